#include "tests/support/EngineTest.h"
TEST(Smoke, Builds) { EXPECT_TRUE(true); }
