// The program's tests run inside the program's own application object, so
// that its last guard is the one under test.
#include "GuardedApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    CGuardedApplication app(argc, argv);
    Q_INIT_RESOURCE(kelvora);
    return RUN_ALL_TESTS();
}
