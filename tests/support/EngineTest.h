// Fixture for tests that run frames: empty world, stepped clock at 60 frames
// per second, seeded random source, a temporary data folder of its own.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace kivvo::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `frames` whole frames.
    void Step(int frames = 1);
    // Runs frames until `seconds` of stepped time have passed.
    void StepSeconds(float seconds);

    const std::filesystem::path& DataDir() const { return m_DataDir; }

private:
    std::filesystem::path m_DataDir;
};

// A fresh temporary folder, removed by the caller.
std::filesystem::path MakeTempDir(const std::string& prefix = "kivvo-test-");

}  // namespace kivvo::test
