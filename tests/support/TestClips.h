// Small generated sounds for tests: sine tones or silence of a chosen length,
// as WAV bytes, as WAV files, or decoded into clips (the mixer must be open).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace kivvo::test {

// 16-bit mono PCM WAV: a sine of `frequency` Hz (0: silence), `seconds` long.
std::vector<uint8_t> MakeWav(float seconds, float frequency = 440.0f, int sampleRate = 44100,
                             float amplitude = 0.25f);
// Writes MakeWav to `file` (folders made as needed); false when it cannot.
bool WriteWav(const std::filesystem::path& file, float seconds, float frequency = 440.0f);
// A decoded clip named `name`, made at the mixer's own rate so its length is
// `seconds` to the sample. Null when the mixer is not open.
std::shared_ptr<AudioClip> MakeClip(const std::string& name, float seconds, float frequency = 440.0f);

}  // namespace kivvo::test
