// Test entry point: keeps the console log off stderr unless FURLONG_TEST_LOG is set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Log::SetEcho(std::getenv("FURLONG_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
