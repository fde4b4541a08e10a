// Test entry: quiet console log (the capture still sees every line), dummy
// SDL drivers, no display or sound card needed, and the test configuration,
// which points every address the game may use at 127.0.0.1.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/log/Log.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("KIVVO_CONFIG", KIVVO_TEST_CONFIG, 0);
    if (!std::getenv("KIVVO_TEST_VERBOSE")) kivvo::Log::SetConsoleEnabled(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
