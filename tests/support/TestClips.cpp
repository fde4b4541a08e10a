// Generated test sounds.
#include "tests/support/TestClips.h"

#include <SDL_mixer.h>

#include <cmath>
#include <fstream>
#include <numbers>

namespace kivvo::test {
namespace {

// Builds PCM WAV bytes in memory, then either writes them to a file or lets the mixer decode them
// into a clip. MakeWav is the shared source: WriteWav takes its default rate and amplitude, while
// MakeClip first asks the open mixer for its rate. The Put helpers append low byte first whatever
// the host's byte order, so fields must be put in exact file order.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> MakeWav(float seconds, float frequency, int sampleRate, float amplitude) {
    // A negative length counts as zero and leaves a bare 44-byte header; 0.5 s at 44100 Hz gives
    // 22050 samples, 44100 data bytes.
    const uint32_t samples = static_cast<uint32_t>(std::lround(std::max(0.0f, seconds) * sampleRate));
    const uint32_t dataBytes = samples * 2;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<uint32_t>(sampleRate));
    Put32(out, static_cast<uint32_t>(sampleRate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (uint32_t i = 0; i < samples; ++i) {
        double s = frequency > 0 ? amplitude * std::sin(2 * std::numbers::pi * frequency * i / sampleRate) : 0.0;
        // Going through int16_t keeps the sign bits of negative samples; the default amplitude
        // 0.25 peaks at 8192.
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))));
    }
    return out;
}

bool WriteWav(const std::filesystem::path& file, float seconds, float frequency) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    auto bytes = MakeWav(seconds, frequency);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream state also covers a failed open, so ec needs no check.
    return static_cast<bool>(out);
}

std::shared_ptr<AudioClip> MakeClip(const std::string& name, float seconds, float frequency) {
    if (!Audio::IsOpen()) return nullptr;
    int rate = 44100;
    Mix_QuerySpec(&rate, nullptr, nullptr);
    auto bytes = MakeWav(seconds, frequency, rate);
    return AudioClip::FromMemory(bytes.data(), bytes.size(), name);
}

}  // namespace kivvo::test
