// The parent screen's controller.
#include "parent/ParentalHUDManager.h"

#include <algorithm>
#include <limits>

#include "core/AudioClipName.h"
#include "core/FadeInFadeOut.h"
#include "core/GameDataContainer.h"
#include "core/SceneLoadManager.h"
#include "core/SoundManager.h"
#include "engine/input/InputRouter.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/platform/ShareSheet.h"
#include "gallery/AppShareManager.h"
#include "input/InputManager.h"
#include "parent/RateUsManager.h"
#include "services/AnalyticsHelper.h"
#include "services/AnalyticsManager.h"

namespace kivvo {

namespace {

// The stored values as this run knows them.
struct StoredValues {
    // Tells "not read yet" apart from a stored 0, which is also the default of each value.
    bool loaded = false;
    int32_t dontShowRateUsAgain = 0;
    // Saved under the key "ShowRateUsCounter", which differs from this name; renaming the key
    // would lose the counts already stored.
    int32_t openParentalSceneCounter = 0;
    int32_t aboutUsOpenCounter = 0;
};
// A function-local static is built on first use and lives until the program ends, so the values
// outlast each controller and scene.
StoredValues& Stored() {
    static StoredValues values;
    return values;
}

void Store(const char* key, int32_t value) {
    Preferences::SetInt(key, value);
    Preferences::Save();
}

// This helper and those below look their manager up at each call and skip the work when it is
// absent, so the controller also runs in a scene set up without those services.
void PlayEffect(std::string_view clip) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySFX(clip, false, 1);
}
void Progress(ProgressionStatus status, std::string_view name) {
    if (AnalyticsManager* a = AnalyticsManager::Instance()) a->TriggerProgressEvent(status, name);
}
void EnableInput(bool on) {
    if (InputManager* input = InputManager::Instance()) input->Enable(on);
}
// Only starts the fade. The scene is loaded in OnEvent, when FadeInCompleted reports that the fade
// is done.
void FadeTo(SceneName scene) {
    if (FadeInFadeOut* fader = FadeInFadeOut::Instance()) fader->FadeInScreen(scene);
}
void ShowBox(MessageBoxTye type, const std::string& text) {
    if (CommonMessageBoxManager* box = CommonMessageBoxManager::Instance()) box->ShowMessageBox(type, text);
}
void HideBox(MessageBoxTye type) {
    if (CommonMessageBoxManager* box = CommonMessageBoxManager::Instance()) box->HideMessageBox(type);
}
// The result decides whether rating counts as done, so a run without the service has to return
// false: RateTheApp then keeps the button and later invitations.
bool OpenStorePage() {
    if (RateUsManager* rate = RateUsManager::Instance()) return rate->OnRateUs();
    Log::Warning("Rate us: no rate-us service in this run; the store page stays closed");
    return false;
}
// True also proves that the panel's instance exists; OnBackKey and MoreGamesFailed rely on this
// when they use Instance() without a test.
bool MoreGamesOpen() {
    const CrossAdvertiseManager* panel = CrossAdvertiseManager::Instance();
    return panel && panel->IsPopupOpned();
}

// Terms past this one exceed every 32-bit visit count (the 46th term is
// 2 971 215 073), so a longer list cannot change the answer.
constexpr int32_t FIBONACI_TERMS_FOR_INT32 = 46;

}  // namespace

const std::string ParentalHUDManager::SHARE_MESSAGE =
    "My baby is having a lot of fun with Kivvo as they draw and color! I'm sure your baby will love it too! Come "
    "develop their inner creativity with Kivvo Drawing and Coloring! \n"
    "Kivvo Drawing and Coloring is full of fun, enjoyment and would help improve your kid's creativity! Download now!";

// ---------------------------------------------------------------- stored values

void ParentalHUDManager::Init() {
    StoredValues& s = Stored();
    if (s.loaded) return;
    s.dontShowRateUsAgain = Preferences::GetInt(DONT_SHOW_RATEUS_AGAIN_KEY, 0);
    s.openParentalSceneCounter = Preferences::GetInt(OPEN_PARENTAL_SCENE_COUNTER_KEY, 0);
    s.aboutUsOpenCounter = Preferences::GetInt(ABOUT_US_OPEN_COUNTER_KEY, 0);
    s.loaded = true;
}

bool ParentalHUDManager::DontShowRateUsAgain() {
    Init();
    // Compares with 1 instead of testing for non-zero, so a stored 2 reads as false.
    return Stored().dontShowRateUsAgain == 1;
}
int32_t ParentalHUDManager::OpenParentalSceneCounter() {
    Init();
    return Stored().openParentalSceneCounter;
}
int32_t ParentalHUDManager::AboutUsOpenCounter() {
    Init();
    return Stored().aboutUsOpenCounter;
}

void ParentalHUDManager::SetDontShowRateUsAgain(bool value) {
    Init();
    Stored().dontShowRateUsAgain = value ? 1 : 0;
    Store(DONT_SHOW_RATEUS_AGAIN_KEY, Stored().dontShowRateUsAgain);
}
// The copy in memory changes along with the preferences, since Init reads them only once and the
// getters would otherwise return the old count.
void ParentalHUDManager::SetOpenParentalSceneCounter(int32_t value) {
    Init();
    Stored().openParentalSceneCounter = value;
    Store(OPEN_PARENTAL_SCENE_COUNTER_KEY, value);
}
void ParentalHUDManager::SetAboutUsOpenCounter(int32_t value) {
    Init();
    Stored().aboutUsOpenCounter = value;
    Store(ABOUT_US_OPEN_COUNTER_KEY, value);
}

// Clears only the copy in memory. The preferences keep their values, and the next getter loads
// them again.
void ParentalHUDManager::ResetForTests() { Stored() = StoredValues{}; }

// ---------------------------------------------------------------- rating rule

std::vector<int64_t> ParentalHUDManager::FibonaciSeries(int32_t max) {
    std::vector<int64_t> terms;
    if (max < 0) return terms;
    // The addition is done in size_t, so the largest int32_t does not overflow. The cap keeps a
    // huge max from reserving memory for terms that can never exist: 91 terms fit in 64 bits.
    terms.reserve(std::min<size_t>(size_t(max) + 1, 93));
    int64_t term = 1, next = 2;
    bool nextFits = true;
    // The counter is 64-bit because with max at the int32_t limit a 32-bit counter would overflow
    // before i <= max became false.
    for (int64_t i = 0; i <= max; ++i) {
        if (i > 0) {
            if (!nextFits) {
                Log::Errorf("FibonaciSeries term {} does not fit in 64 bits; {} terms kept", i + 1, terms.size());
                break;
            }
            // Moves the pair one step on: from term 2 and next 3, term becomes 3 and next becomes
            // 3 + 2 = 5.
            const int64_t before = term;
            term = next;
            // Tested by subtraction before adding, because signed overflow is undefined. When the
            // sum does not fit, the current term is still valid and is kept; the loop stops on the
            // following pass.
            nextFits = next <= std::numeric_limits<int64_t>::max() - before;
            if (nextFits) next += before;
        }
        terms.push_back(term);
    }
    return terms;
}

// Asking for n + 1 terms is always enough, since the terms grow at least as fast as their
// positions. For n = 4 the list is 1, 2, 3, 5, 8 and the answer is false; for n = 5 it is true.
bool ParentalHUDManager::IsFibonaciNumber(int32_t n) {
    // 1 is a term of the series but is refused here, so the first visit never invites rating by
    // its count.
    if (n <= 1) return false;
    const auto terms = FibonaciSeries(std::min(n, FIBONACI_TERMS_FOR_INT32));
    return std::find(terms.begin(), terms.end(), int64_t(n)) != terms.end();
}

void ParentalHUDManager::ShowRateUsPopup(bool ignoreCount) {
    if (DontShowRateUsAgain()) return;
    // Played whether or not the box follows.
    PlayEffect(AudioClipName::OpenPopup);
    // With ignoreCount false, visit 4 gets the sound alone, while visit 5 gets the sound and the
    // box. The parent's answer comes back through OnYesRateAllowOKTriggered or
    // OnNoCancelDontAllowTriggered.
    if (ignoreCount || IsFibonaciNumber(OpenParentalSceneCounter())) ShowBox(MessageBoxTye::RateUs, RATE_US_MESSAGE);
}

// ---------------------------------------------------------------- lifecycle

void ParentalHUDManager::OnEnable() {
    // Each registration made here is undone in OnDisable; add and remove them in pairs, or a
    // disabled controller would go on reacting.
    EventRegister::EventStartListening<FadeInCompleted>(this);
    if (CommonMessageBoxManager* box = CommonMessageBoxManager::Instance()) box->AddIMessageEvent(this);
    if (CrossAdvertiseManager* panel = CrossAdvertiseManager::Instance()) panel->AddCrossAdGameEvent(this);
    // The about-us events are static and can outlive this controller, so the listeners hold a
    // handle and check it instead of capturing this.
    Handle<ParentalHUDManager> self(this);
    m_AboutUsClosedListener = AboutUsManager::OnAboutUsClosed.AddListener([self] {
        if (ParentalHUDManager* hud = self.Get()) hud->AboutUsClosed();
    });
    m_LinkClickedListener = AboutUsManager::OnAnyLinkClicked.AddListener([self](URLName link) {
        if (ParentalHUDManager* hud = self.Get()) hud->AnyLinkClickedInAboutUs(link);
    });
}

void ParentalHUDManager::OnDisable() {
    EventRegister::EventStopListening<FadeInCompleted>(this);
    // The managers are looked up again and tested, as either may already be gone when this
    // controller is disabled.
    if (CommonMessageBoxManager* box = CommonMessageBoxManager::Instance()) box->RemoveIMessageEvent(this);
    if (CrossAdvertiseManager* panel = CrossAdvertiseManager::Instance()) panel->RemoveCrossAdGameEvent(this);
    AboutUsManager::OnAboutUsClosed.RemoveListener(m_AboutUsClosedListener);
    AboutUsManager::OnAnyLinkClicked.RemoveListener(m_LinkClickedListener);
    m_AboutUsClosedListener = m_LinkClickedListener = 0;
}

void ParentalHUDManager::Start() {
    // Stays off while the parent screen is in use; OnBack turns it on again before the fade to the
    // main menu.
    EnableInput(false);
    if (SoundManager* s = SoundManager::Instance()) s->Stop();
    if (FadeInFadeOut* fader = FadeInFadeOut::Instance()) fader->FadeOutScreen();

    if (SceneObject* rate = m_RateUsButton.Get()) rate->SetActive(!DontShowRateUsAgain());
    // Counted before the invitation is considered, so the current visit is included: the second
    // visit raises the count to 2, a Fibonacci number, and shows the box.
    SetOpenParentalSceneCounter(OpenParentalSceneCounter() + 1);
    ShowRateUsPopup(false);
    SetMusicSoundToggle();
    if (AboutUsManager* about = m_AboutUsManager.Get()) about->Hide();
}

void ParentalHUDManager::Update() {
    // Only when no layer (message box, gate, panel, fade) lies over the screen.
    if (InputRouter::SceneBackKeyUp()) OnBackKey();
}

// The checks run in order and each one that matches ends the call, so one key press closes one
// thing at most and leaves the screen only when none applies.
void ParentalHUDManager::OnBackKey() {
    // The about-us panel takes the key itself; the frames' order is not fixed,
    // so a panel closed by this very key counts as open.
    if (const AboutUsManager* about = m_AboutUsManager.Get())
        if (about->IsShown() || about->ClosedThisFrame()) return;
    // A box left on screen over the home room would have no listener to close it.
    if (const CommonMessageBoxManager* box = CommonMessageBoxManager::Instance())
        if (box->m_CurrentMessageBox != MessageBoxTye::None) return;
    if (MoreGamesOpen()) {
        CrossAdvertiseManager::Instance()->Hide();
        return;
    }
    OnBack();
}

// ---------------------------------------------------------------- switches

void ParentalHUDManager::SetMusicSoundToggle() {
    auto show = [](int32_t value, ui::Toggle* toggle, SceneObject* offMark) {
        // A stored value other than 0 or 1 leaves the toggle and its mark as the scene set them
        // up.
        if (value != 0 && value != 1) return;
        // Set without notifying, because a change event would run the toggle's handler, which
        // stores the value again and plays a click.
        if (toggle) toggle->SetIsOnWithoutNotify(value == 1);
        if (offMark) offMark->SetActive(value == 0);
    };
    show(GameDataContainer::SoundOnOff(), m_SoundToggle.Get(), m_SoundOffImage.Get());
    show(GameDataContainer::MusicOnOff(), m_MusicToggle.Get(), m_MusicOffImage.Get());
    // Here any value but 0 counts as on, unlike the strict test for the toggles above.
    if (SoundManager* s = SoundManager::Instance()) s->SetBackgroundMusicOn(GameDataContainer::MusicOnOff() != 0);
}

void ParentalHUDManager::OnMusicChanged() {
    const ui::Toggle* toggle = m_MusicToggle.Get();
    // A missing toggle reads as off, so calling this without one stores 0 and shows the off mark.
    const bool on = toggle && toggle->isOn();
    if (SceneObject* mark = m_MusicOffImage.Get()) mark->SetActive(!on);
    GameDataContainer::SetMusicOnOff(on ? 1 : 0);
    // Reads the setting back instead of using the local flag, so the sound manager follows what
    // GameDataContainer holds.
    if (SoundManager* s = SoundManager::Instance()) s->SetBackgroundMusicOn(GameDataContainer::MusicOnOff() != 0);
    PlayEffect(AudioClipName::AnyButton);
}

void ParentalHUDManager::OnSoundChanged() {
    const ui::Toggle* toggle = m_SoundToggle.Get();
    const bool on = toggle && toggle->isOn();
    if (SceneObject* mark = m_SoundOffImage.Get()) mark->SetActive(!on);
    GameDataContainer::SetSoundOnOff(on ? 1 : 0);
    // Set before the click, so switching effects off is silent.
    if (SoundManager* s = SoundManager::Instance()) s->SetSFXOn(GameDataContainer::SoundOnOff() != 0);
    PlayEffect(AudioClipName::AnyButton);
}

// ---------------------------------------------------------------- buttons

void ParentalHUDManager::OnBack() {
    PlayEffect(AudioClipName::Back);
    EnableInput(true);
    FadeTo(SceneName::MainMenuScene);
}

void ParentalHUDManager::OnParentsArtGallery() {
    PlayEffect(AudioClipName::AnyButton);
    FadeTo(SceneName::ParentsArtGallery);
}

void ParentalHUDManager::OnAboutUs() {
    PlayEffect(AudioClipName::AnyButton);
    Progress(ProgressionStatus::Start, AnalyticsHelper::ABOUTUS_OPENED);
    if (AboutUsManager* about = m_AboutUsManager.Get()) about->Show();
}

void ParentalHUDManager::OnRateUs() {
    PlayEffect(AudioClipName::AnyButton);
    // Reported for the press itself, before it is known whether the store page opens.
    Progress(ProgressionStatus::Complete, AnalyticsHelper::RATE_US_CLICKED);
    RateTheApp();
}

void ParentalHUDManager::RateTheApp() {
    if (!OpenStorePage()) return;
    // From here on ShowRateUsPopup returns at once, and Start keeps the rate button hidden on
    // later visits.
    SetDontShowRateUsAgain(true);
    HideRateUsButton();
}

void ParentalHUDManager::OnMoreGamesClicked() {
    PlayEffect(AudioClipName::AnyButton);
    Progress(ProgressionStatus::Complete, AnalyticsHelper::MORE_GAME_CLICKED);
    if (CrossAdvertiseManager* panel = CrossAdvertiseManager::Instance()) panel->Show();
    else Log::Warning("More games: no cross-promotion panel in this run");
}

void ParentalHUDManager::OnShareButtonClicked() {
    PlayEffect(AudioClipName::AnyButton);
    Progress(ProgressionStatus::Complete, AnalyticsHelper::SHARE_APP_CLICKED);
    AppShareManager* share = AppShareManager::Instance();
    if (!share) {
        Log::Warning("Share the app: no share service in this run");
        // The parent sees the same box as for a failed share, so the button never seems dead when
        // the service is missing.
        ShowBox(MessageBoxTye::OK, NOT_SHARED_MESSAGE);
        return;
    }
    // The callback captures nothing and ShowBox finds the box manager afresh, so the result may
    // arrive after this controller is gone. Only Failed is shown; other results pass silently.
    share->ShareAppWithMessage(SHARE_MESSAGE, [](ShareResultKind result, const std::string&) {
        if (result == ShareResultKind::Failed) ShowBox(MessageBoxTye::OK, NOT_SHARED_MESSAGE);
    });
}

void ParentalHUDManager::HideRateUsButton() {
    if (SceneObject* rate = m_RateUsButton.Get()) rate->SetActive(false);
}

// ---------------------------------------------------------------- message box

void ParentalHUDManager::OnYesRateAllowOKTriggered(MessageBoxTye type, ButtonType) {
    if (type == MessageBoxTye::RateUs) {
        PlayEffect(AudioClipName::RateusCancel);
        Progress(ProgressionStatus::Complete, AnalyticsHelper::RATE_US_CLICKED);
        // Closed before the store page is tried, so the box is gone whether or not the page opens.
        HideBox(MessageBoxTye::RateUs);
        RateTheApp();
    } else if (type == MessageBoxTye::OK) {
        PlayEffect(AudioClipName::AnyButton);
        HideBox(MessageBoxTye::OK);
    }
}

// Declining stores nothing, so the next visit with a Fibonacci count invites again. Reports for
// other box types are ignored.
void ParentalHUDManager::OnNoCancelDontAllowTriggered(MessageBoxTye type, ButtonType) {
    if (type != MessageBoxTye::RateUs) return;
    PlayEffect(AudioClipName::RateusCancel);
    Progress(ProgressionStatus::Complete, AnalyticsHelper::RATE_US_CANCLE_CLICKED);
    HideBox(MessageBoxTye::RateUs);
}

// Later and close have no effect here: nothing is stored and this controller does not hide the
// box.
void ParentalHUDManager::OnLaterTriggered(MessageBoxTye, ButtonType) {}
void ParentalHUDManager::OnCloseTriggered(MessageBoxTye, ButtonType) {}

// ---------------------------------------------------------------- about us

void ParentalHUDManager::AboutUsClosed() {
    PlayEffect(AudioClipName::Close);
    // Raised before the comparison, so the first closing makes the count 1 and invites whatever
    // the visit count is. From the second closing on, the visit count decides again.
    SetAboutUsOpenCounter(AboutUsOpenCounter() + 1);
    ShowRateUsPopup(AboutUsOpenCounter() == OPEN_ABOUT_US_COUNT_FOR_RATE_US);
}

void ParentalHUDManager::AnyLinkClickedInAboutUs(URLName link) {
    PlayEffect(AudioClipName::AnyButton);
    // Both parts become std::string because string views cannot be joined with +. The result is a
    // temporary passed on as a view, so it is valid only until the call returns.
    Progress(ProgressionStatus::Complete, std::string(URLNameName(link)) + std::string(AnalyticsHelper::ANY_LINK_CLICKED));
}

// ---------------------------------------------------------------- more games

void ParentalHUDManager::OnNetworkError(const std::string&) { MoreGamesFailed(NETWORK_ERROR_MESSAGE); }

// One failed fetch can be reported both as a network error and as a failed response. The first
// report closes the panel, and the second then finds it closed and stops, so the parent sees one
// box.
void ParentalHUDManager::MoreGamesFailed(const char* message) {
    if (!MoreGamesOpen()) return;
    PlayEffect(AudioClipName::OpenPopup);
    ShowBox(MessageBoxTye::OK, message);
    CrossAdvertiseManager::Instance()->Hide();
}

// The game's name goes in front of a fixed ending, which gives each game its own event name.
void ParentalHUDManager::OnGameButtonClicked(const std::string& gameName) {
    PlayEffect(AudioClipName::AnyButton);
    Progress(ProgressionStatus::Complete, gameName + std::string(AnalyticsHelper::MORE_GAMES_TRY_NOW_CLICKED));
}

// Adds only the sound; hiding the panel is not done here.
void ParentalHUDManager::OnCloseButtonCliked() { PlayEffect(AudioClipName::Close); }

void ParentalHUDManager::OnLearnMoreButtonClicked() {
    PlayEffect(AudioClipName::AnyButton);
    Progress(ProgressionStatus::Complete, AnalyticsHelper::LEARN_MORE_CLICKED);
}

// A list that came but cannot be shown (not a games list, empty, too large)
// would leave an empty panel that reads as "no games": the parent is told and
// the panel closes. An icon that did not show changes nothing here; a fetch
// that failed for want of network also reports OnNetworkError.
void ParentalHUDManager::OnAPIResponseFailed(const std::string&) { MoreGamesFailed(NOTHING_TO_SHOW_MESSAGE); }
void ParentalHUDManager::OnImageDownloadFailed(const std::string&) {}
void ParentalHUDManager::OnResponseReceived() {}

// ---------------------------------------------------------------- scene change

void ParentalHUDManager::OnEvent(FadeInCompleted e) {
    // Last step of a scene change begun by FadeTo. The target comes from the event, not from a
    // member, so a completed fade-in that something else started is followed too while this
    // controller is enabled.
    if (SceneLoadManager* loader = SceneLoadManager::Instance()) loader->LoadScene(e.SceneName, true);
}

}  // namespace kivvo
