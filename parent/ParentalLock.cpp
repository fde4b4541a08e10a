// The parental gate's panel.
#include "parent/ParentalLock.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Random.h"
#include "engine/log/Log.h"
#include "parent/ParentalGateManager.h"

namespace kivvo {

// Runs one number-word challenge at a time. Init draws the digits and writes their words, then
// each key press is compared with the first digit still pending: a match removes it and wraps its
// word in colour tags, and anything else ends the showing. The pending digits, the text and the
// highlight offset must advance together. Every ending reports before it resets, because the reset
// also drops the callback.
std::string ColorToHtmlRGB(Color color) {
    auto byte = [](float v) {
        // A NaN passes through clamp unchanged and has no meaningful rounding, so it becomes 0. As
        // an ordinary case, 0.5 gives 127.5, which rounds to 128 and prints as 80.
        if (!(v == v)) v = 0;  // NaN
        return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return fmt::format("{:02X}{:02X}{:02X}", byte(color.r), byte(color.g), byte(color.b));
}

void ParentalLock::Awake() {
    if (m_NumbersText.size() > MAX_NUMBER_WORDS) {
        Log::Warningf("The parental gate takes at most {} number words; {} given, the rest are left out",
                      MAX_NUMBER_WORDS, m_NumbersText.size());
        // A word's index is stored as one character, '0' plus the index, so an eleventh word would
        // be stored as ':' rather than a digit.
        m_NumbersText.resize(MAX_NUMBER_WORDS);
    }
    if (m_NumbersText.empty()) {
        Log::Warning("The parental gate has no number words; the ten English words are used");
        m_NumbersText = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    }
}

void ParentalLock::Init(Callback callback) {
    gameObject()->SetActive(true);
    ParentalLockCallBack = std::move(callback);
    SetAnimation(ParentalLockanimation::ScreenIn);

    m_TotalNumbers = Random::Range(MIN_VALUE_OF_RANDOM_NUMBER, MAX_VALUE_OF_RANDOM_NUMBER);
    m_RandomNumberString.clear();
    m_RandomNumberTotalStringCount = 0;
    std::string display;
    for (int i = 0; i < m_TotalNumbers; ++i) {
        // The index picks the word and is also the key expected for it. Draws are independent, so
        // a digit may repeat.
        int digit = Random::Range(0, int(m_NumbersText.size()));
        display += m_NumbersText[size_t(digit)];
        m_RandomNumberString += char('0' + digit);
        if (i < m_TotalNumbers - 1) display += m_ComaSpaceTag;
    }
    SetText(display);
}

void ParentalLock::OnNumberButtonClicked(int number) {
    ParentalGateManager::OnNumberButtonClicked.Invoke(number);
    // The emptiness test must come first, since front() on an empty string is undefined. A key
    // pressed with no digits pending therefore counts as a mismatch.
    bool matches = !m_RandomNumberString.empty() && number >= 0 && number < int(m_NumbersText.size()) &&
                   m_RandomNumberString.front() - '0' == number;
    if (!matches) {
        Report(false);
        Hide();
        return;
    }
    m_RandomNumberString.erase(0, 1);
    const std::string& word = m_NumbersText[size_t(number)];
    std::string text = CurrentText();
    // Positions count bytes; every length below is counted the same way, so
    // the tags land around the word whatever its letters.
    size_t at = m_TotalNumbers == int(m_RandomNumberString.size()) + 1 ? 0 : size_t(m_RandomNumberTotalStringCount);
    at = std::min(at, text.size());
    text.insert(at, m_ColorStartTag);
    text.insert(std::min(at + m_ColorStartTag.size() + word.size(), text.size()), m_ColorEndTag);
    SetText(text);
    // Moves past the tagged word and its separator. With the default tags, "four" adds 15 + 4 + 8
    // + 2 = 29, so the next start tag goes in at byte 29, just before the second word.
    m_RandomNumberTotalStringCount +=
        int(m_ColorStartTag.size() + word.size() + m_ColorEndTag.size() + m_ComaSpaceTag.size());
    if (m_RandomNumberString.empty()) {
        Report(true);
        Hide();
    }
}

void ParentalLock::OnCloseButtonClicked() {
    Report(false);
    ParentalGateManager::CloseButtonClicked.Invoke();
    ResetParameters();
    gameObject()->SetActive(false);
}

void ParentalLock::SetHighlightColor(Color color) { m_ColorStartTag = "<color=#" + ColorToHtmlRGB(color) + ">"; }

void ParentalLock::SetAnimation(ParentalLockanimation animation) {
    if (!m_ParentalLockAnimatior) return;
    if (animation == ParentalLockanimation::ScreenIn) m_ParentalLockAnimatior->SetTrigger(SCREEN_IN);
    else if (animation == ParentalLockanimation::ScreenOut) m_ParentalLockAnimatior->SetTrigger(SCREEN_OUT);
}

void ParentalLock::Hide() {
    ResetParameters();
    gameObject()->SetActive(false);
}

void ParentalLock::ResetParameters() {
    SetText("");
    m_RandomNumberTotalStringCount = 0;
    m_RandomNumberString.clear();
    m_TotalNumbers = 0;
    ParentalLockCallBack = nullptr;
}

std::string ParentalLock::CurrentText() const { return m_RandomNumberText ? m_RandomNumberText->text : std::string(); }

void ParentalLock::SetText(const std::string& text) {
    if (m_RandomNumberText) m_RandomNumberText->text = text;
}

void ParentalLock::Report(bool passed) {
    // The callback is moved out and the member cleared before the call, so a nested report from
    // inside it finds nothing to call.
    Callback callback = std::move(ParentalLockCallBack);
    ParentalLockCallBack = nullptr;
    if (callback) callback(passed);
}

}  // namespace kivvo
