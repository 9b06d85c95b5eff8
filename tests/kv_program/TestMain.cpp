// The program's tests run inside the program's own application object, so
// that its last guard is the one under test.
#include "GuardedApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Widget tests need no screen, also when the suite is only listed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CGuardedApplication app(argc, argv);
    Q_INIT_RESOURCE(kelvora);
    return RUN_ALL_TESTS();
}
