// The parent screen's controller: back, the parents' gallery, about us, rate
// the app, more games, share the app, and the music and sound switches. It
// decides when to invite the parent to rate the app (a visit counter tested
// against the Fibonacci sequence, and the first closing of about us), and it
// turns the message box's, the about-us panel's and the cross-promotion
// panel's reports into sounds, boxes and analytics events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/AppEvents.h"
#include "core/EventManager.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "parent/AboutUsManager.h"
#include "parent/CommonMessageBoxManager.h"
#include "parent/CrossAdvertiseManager.h"

namespace kivvo {

class Scene;

class ParentalHUDManager : public Component,
                           public EventListener<FadeInCompleted>,
                           public ICommonMessageEvents,
                           public ICrossAdGameEvents {
public:
    static const std::string SHARE_MESSAGE;
    static constexpr const char* RATE_US_MESSAGE =
        "We are happy to know your kid enjoys our app! Your feedback is important for Kivvo and her team!";
    static constexpr const char* NETWORK_ERROR_MESSAGE = "Please check your internet connection and try again.";
    // The more-games list came but holds nothing to show (not a list, empty, too large).
    static constexpr const char* NOTHING_TO_SHOW_MESSAGE = "There is nothing to show now.\nPlease try again later.";
    static constexpr const char* NOT_SHARED_MESSAGE = "The game was not shared:\nno program to share it with was found.";
    static constexpr const char* DONT_SHOW_RATEUS_AGAIN_KEY = "DontShowRateUsAgain";
    static constexpr const char* OPEN_PARENTAL_SCENE_COUNTER_KEY = "ShowRateUsCounter";
    static constexpr const char* ABOUT_US_OPEN_COUNTER_KEY = "AboutUsOpenCounter";
    // Smallest visit count that can invite rating.
    static constexpr int MIN_FIBONACI_NUMBER = 2;
    // The about-us closing count that invites rating unconditionally.
    static constexpr int OPEN_ABOUT_US_COUNT_FOR_RATE_US = 1;

    // --- scene set-up ---
    Handle<SceneObject> m_RateUsButton;
    Handle<AboutUsManager> m_AboutUsManager;
    Handle<ui::Toggle> m_MusicToggle;
    Handle<ui::Toggle> m_SoundToggle;
    Handle<SceneObject> m_MusicOffImage;
    Handle<SceneObject> m_SoundOffImage;

    // --- the three stored values, shared by every instance for the whole run ---
    // Loads them from the preferences (default 0) the first time it is called
    // in a run; later calls do nothing.
    static void Init();
    // True exactly when the stored integer is 1.
    static bool DontShowRateUsAgain();
    static int32_t OpenParentalSceneCounter();
    static int32_t AboutUsOpenCounter();
    // Each setter stores the value under its key and flushes the preferences.
    static void SetDontShowRateUsAgain(bool value);
    static void SetOpenParentalSceneCounter(int32_t value);
    static void SetAboutUsOpenCounter(int32_t value);
    // Forgets the loaded values, as a new run would (tests).
    static void ResetForTests();

    // Plays "OpenPopup" unless rating was chosen, then invites rating when
    // `ignoreCount` or the visit count is a Fibonacci number.
    void ShowRateUsPopup(bool ignoreCount);
    // Shows the stored switches on the toggles and their off marks, and sets
    // the sound manager's music switch.
    void SetMusicSoundToggle();
    // True when n > 1 and n is a term of FibonaciSeries(n).
    static bool IsFibonaciNumber(int32_t n);
    // The first max + 1 terms of 1, 2, 3, 5, 8, … (fewer, with a log line,
    // when a term no longer fits in 64 bits); empty for a negative max.
    static std::vector<int64_t> FibonaciSeries(int32_t max);

    // --- buttons ---
    void OnBack();
    void OnParentsArtGallery();
    void OnAboutUs();
    void OnRateUs();
    void OnMoreGamesClicked();
    void OnShareButtonClicked();
    void OnMusicChanged();
    void OnSoundChanged();

    // --- message box ---
    void OnYesRateAllowOKTriggered(MessageBoxTye type, ButtonType button) override;
    void OnNoCancelDontAllowTriggered(MessageBoxTye type, ButtonType button) override;
    void OnLaterTriggered(MessageBoxTye type, ButtonType button) override;
    void OnCloseTriggered(MessageBoxTye type, ButtonType button) override;

    // --- about-us panel ---
    void AboutUsClosed();
    void AnyLinkClickedInAboutUs(URLName link);

    // --- cross-promotion panel ---
    void OnNetworkError(const std::string& message) override;
    void OnImageDownloadFailed(const std::string& message) override;
    void OnAPIResponseFailed(const std::string& message) override;
    void OnGameButtonClicked(const std::string& gameName) override;
    void OnResponseReceived() override;
    void OnCloseButtonCliked() override;
    void OnLearnMoreButtonClicked() override;

    void OnEvent(FadeInCompleted e) override;

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void HideRateUsButton();
    // Opens the store page; only a link handed over to the system stores
    // DontShowRateUsAgain and hides the rate button, so a parent whose browser
    // did not open is invited again.
    void RateTheApp();
    // More games could not show a list: `message` in the OK box, panel closed.
    void MoreGamesFailed(const char* message);
    // The back key: closes the more-games panel when it is open, and leaves
    // the screen only when nothing else lies over it.
    void OnBackKey();

    int m_AboutUsClosedListener = 0;
    int m_LinkClickedListener = 0;
};

// The parent screen: background, buttons, toggles, the about-us and
// more-games panels and the controller.
void BuildParentalScene(Scene& scene);

}  // namespace kivvo
