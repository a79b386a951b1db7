#include "components/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Widgets need the application object; its error box is replaced per test by a recorder.
    lirko::Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
