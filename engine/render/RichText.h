// The rich text the game's texts use: colour tags only.
//   <color=#RRGGBB>words</color>     words in that colour
//   <color=#RRGGBBAA>words</color>   with alpha
// Hex digits in either case; tags may nest (</color> ends the innermost). Any
// other '<' — an unknown tag, a malformed colour — is shown as written, and an
// unclosed tag colours the text up to the end.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Vec.h"

namespace kivvo {

struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

namespace RichText {

// Runs of `text` in order; text outside any tag has `baseColor`. Neighbouring
// runs of one colour are merged; empty runs are left out.
std::vector<TextRun> Parse(const std::string& text, Color baseColor);
// True when `text` holds at least one colour tag that Parse would read.
bool HasTags(const std::string& text);
// The text without the tags Parse reads.
std::string StripTags(const std::string& text);

}  // namespace RichText
}  // namespace kivvo
