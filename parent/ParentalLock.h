// The parental gate's panel: writes 3 or 4 number words ("four, one, seven")
// and asks for the matching digit keys in the same order. Each correct key
// colours its word in the text (colour tags inserted into the rich text);
// one wrong key fails the showing at once. The result goes to the callback
// given to Init: true once the whole sequence is pressed, false on a wrong key
// or on close; at most once per showing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/object/Scene.h"
#include "engine/tween/Animator.h"
#include "engine/ui/Graphic.h"

namespace kivvo {

enum class ParentalLockanimation : int32_t { none = -1, ScreenIn = 0, ScreenOut = 1 };

class ParentalLock : public Component {
public:
    using Callback = std::function<void(bool passed)>;

    // The word count is drawn from [MIN, MAX): 3 or 4.
    static constexpr int MIN_VALUE_OF_RANDOM_NUMBER = 3;
    static constexpr int MAX_VALUE_OF_RANDOM_NUMBER = 5;
    static constexpr const char* SCREEN_IN = "ScreenIn";
    static constexpr const char* SCREEN_OUT = "ScreenOut";
    // Digits are single characters, so the word list holds at most ten words.
    static constexpr size_t MAX_NUMBER_WORDS = 10;

    // --- scene set-up ---
    Handle<ui::Text> m_RandomNumberText;   // the challenge (rich text)
    Handle<Animator> m_ParentalLockAnimatior;
    std::vector<std::string> m_NumbersText{"zero", "one", "two", "three", "four",
                                           "five", "six", "seven", "eight", "nine"};

    // --- state of the current showing ---
    Callback ParentalLockCallBack;
    std::string m_RandomNumberString;      // digits still to press, in order
    int m_TotalNumbers = 0;
    std::string m_ColorStartTag = "<color=#FFDF3B>";
    std::string m_ColorEndTag = "</color>";
    std::string m_ComaSpaceTag = ", ";
    // Length of the text's already highlighted part: where the next start tag goes.
    int m_RandomNumberTotalStringCount = 0;

    // Shows the panel with a fresh challenge; `callback` hears the result.
    void Init(Callback callback);
    // Bound to the ten digit keys (0..9).
    void OnNumberButtonClicked(int number);
    // Bound to the close key: callback(false), then the close notification.
    void OnCloseButtonClicked();
    // "<color=#RRGGBB>" from the colour (upper-case hex, alpha ignored).
    void SetHighlightColor(Color color);
    void SetAnimation(ParentalLockanimation animation);
    // Clears the showing and deactivates the panel.
    void Hide();
    void ResetParameters();

    // The challenge text as shown, tags included (empty without a text element).
    std::string CurrentText() const;

protected:
    void Awake() override;

private:
    void SetText(const std::string& text);
    // Calls the showing's callback once (it is cleared first).
    void Report(bool passed);
};

// "RRGGBB" of a colour, upper case, each channel rounded from 0..1.
std::string ColorToHtmlRGB(Color color);

}  // namespace kivvo
