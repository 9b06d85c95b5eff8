// The program's tests run inside the program's own application object, so
// that its last guard is the one under test.
#include "GuardedApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // No display is needed, also when the tests are only being listed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CGuardedApplication app(argc, argv);
    Q_INIT_RESOURCE(kelvora);
    return RUN_ALL_TESTS();
}
