// Colour-tag parsing.
#include "engine/render/RichText.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kivvo::RichText {
namespace {

// Reads colour tags out of a text and hands back coloured runs, a yes or no, or the bare words.
// Walk is the one scanner behind Parse, HasTags and StripTags, which differ only in the callbacks
// they pass, so they agree on what counts as a tag.
constexpr std::string_view kOpen = "<color=#";
constexpr std::string_view kClose = "</color>";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool StartsWithNoCase(std::string_view s, size_t at, std::string_view prefix) {
    // `at` must not exceed s.size(), or the unsigned subtraction wraps. Only `s` is lowered below,
    // so `prefix` has to be lower case already.
    if (s.size() - at < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = s[at + i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// An opening tag at `at`: its colour and length.
std::optional<std::pair<Color, size_t>> ReadOpen(std::string_view s, size_t at) {
    if (!StartsWithNoCase(s, at, kOpen)) return std::nullopt;
    size_t digits = at + kOpen.size();
    size_t end = s.find('>', digits);
    if (end == std::string_view::npos) return std::nullopt;
    size_t n = end - digits;
    if (n != 6 && n != 8) return std::nullopt;
    // Alpha starts at 255 for the six-digit form: FF8000 gives 255, 128, 0, 255.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n; i += 2) {
        int hi = HexValue(s[digits + i]), lo = HexValue(s[digits + i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = uint8_t(hi * 16 + lo);
    }
    Color c{bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f};
    // The length includes the closing '>': 8 + 6 + 1 = 15 for a six-digit tag.
    return std::make_pair(c, end + 1 - at);
}

void Append(std::vector<TextRun>& runs, std::string_view text, Color color) {
    if (text.empty()) return;
    // Joining equal colours keeps a tag that changes nothing from splitting a run.
    if (!runs.empty() && runs.back().color == color) runs.back().text.append(text);
    else runs.push_back({std::string(text), color});
}

// Walks the text, calling `tag` at every tag read and `plain` for the rest.
template <typename Plain, typename Open, typename Close>
void Walk(std::string_view s, Plain plain, Open open, Close close) {
    size_t i = 0, start = 0;
    int depth = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            if (auto tag = ReadOpen(s, i)) {
                plain(s.substr(start, i - start));
                open(tag->first);
                ++depth;
                i += tag->second;
                start = i;
                continue;
            }
            // At depth 0 a closing tag stays plain text, so `close` never runs without a matching
            // `open`; Parse's stack relies on this.
            if (depth > 0 && StartsWithNoCase(s, i, kClose)) {
                plain(s.substr(start, i - start));
                close();
                --depth;
                i += kClose.size();
                start = i;
                continue;
            }
        }
        // `start` stays put, so a '<' that begins no tag remains in the pending plain text.
        ++i;
    }
    plain(s.substr(start));
}

}  // namespace

std::vector<TextRun> Parse(const std::string& text, Color baseColor) {
    std::vector<TextRun> runs;
    // The base colour sits at the bottom and is never popped, so back() is always valid.
    std::vector<Color> stack{baseColor};
    Walk(
        text, [&](std::string_view t) { Append(runs, t, stack.back()); },
        [&](Color c) { stack.push_back(c); }, [&] { stack.pop_back(); });
    return runs;
}

bool HasTags(const std::string& text) {
    bool found = false;
    Walk(text, [](std::string_view) {}, [&](Color) { found = true; }, [] {});
    return found;
}

std::string StripTags(const std::string& text) {
    std::string out;
    Walk(text, [&](std::string_view t) { out.append(t); }, [](Color) {}, [] {});
    return out;
}

}  // namespace kivvo::RichText
