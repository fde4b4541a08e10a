// The parental gate overlay and its default panel.
#include "parent/ParentalGateManager.h"

#include <string>

#include "engine/input/InputRouter.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/tween/Animator.h"

namespace kivvo {

namespace {

// Color takes channels from 0 to 1, so each byte is divided by 255: 0x2B is 43, which gives a red
// of about 0.17.
constexpr Color kInk{0x2B / 255.0f, 0x23 / 255.0f, 0x40 / 255.0f, 1};
constexpr Vec2 kPanelSize{1200, 880};
constexpr float kPanelScale = 0.9f;  // leaves a margin on the widest phone shapes
constexpr float kKeySize = 150;
// Distance between key centres: 150-wide keys leave gaps of 40, and five columns span 4 * 190 +
// 150 = 910, inside the panel's width of 1200.
constexpr float kKeyStep = 190;

// The object must already have a RectTransform, as the result of GetComponent is used unchecked;
// objects from ui::CreateUIObject are passed here.
ui::Image* AddPicture(SceneObject* o, const std::string& asset, Vec2 size) {
    o->GetComponent<RectTransform>()->sizeDelta = size;
    auto* image = o->AddComponent<ui::Image>();
    image->sprite = Sprite::Whole(Texture::LoadAsset(asset));
    image->preserveAspect = true;
    return image;
}

ui::Text* AddText(SceneObject* parent, const std::string& name, Vec2 at, Vec2 size, int fontSize) {
    SceneObject* o = ui::CreateUIObject(name, parent);
    auto* rt = o->GetComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(at);
    auto* text = o->AddComponent<ui::Text>();
    text->fontSize = fontSize;
    text->bold = true;
    text->color = kInk;
    return text;
}

}  // namespace

// Builds from the canvas inward and adds the manager last, because its Awake needs a finished
// lock. A second call returns the existing instance and builds nothing.
ParentalGateManager* ParentalGateManager::CreateDefault() {
    if (ParentalGateManager* existing = Instance()) return existing;
    Canvas* canvas = ui::CreateCanvas("ParentalGate", GATE_CANVAS_ORDER);
    SceneObject* root = canvas->gameObject();

    SceneObject* lockObject = ui::CreateUIObject("ParentalLock", root);
    lockObject->GetComponent<RectTransform>()->Stretch();
    // The dimmed backdrop takes every touch that misses the panel.
    SceneObject* blocker = ui::CreateUIObject("Blocker", lockObject);
    blocker->GetComponent<RectTransform>()->Stretch();
    auto* dim = blocker->AddComponent<ui::Image>();
    // Kept as a constant apart from the image, because the animation overwrites the image's alpha
    // and has to scale from the full 0.6 each time.
    const Color dimColor{kInk.r, kInk.g, kInk.b, 0.6f};
    dim->color = dimColor;

    SceneObject* panel = ui::CreateUIObject("Panel", lockObject);
    AddPicture(panel, "parent/gate/gate_panel.png", kPanelSize);
    panel->localScale = {kPanelScale, kPanelScale, 1};

    ui::Text* hint = AddText(panel, "Instruction", {0, 255}, {900, 70}, 46);
    hint->text = "Tap these numbers in order:";
    ui::Text* challenge = AddText(panel, "m_RandomNumberText", {0, 140}, {1080, 150}, 104);
    challenge->outlineWidth = 5;
    challenge->outlineColor = kInk;

    lockObject->SetActive(false);  // configured while inactive: the lock wakes with its set-up
    auto* lock = lockObject->AddComponent<ParentalLock>();
    lock->m_RandomNumberText = challenge;

    // Keys 1 … 5 over 6 … 9, 0, as on a phone's number row.
    for (int i = 0; i < 10; ++i) {
        // Maps the slot to its digit: slot 0 gives 1, slot 8 gives 9, and slot 9 wraps to 0.
        int digit = (i + 1) % 10;
        SceneObject* key = ui::CreateUIObject("OnNumberButtonClicked/" + std::to_string(digit), panel);
        ui::Image* face = AddPicture(key, "parent/gate/digit_" + std::to_string(digit) + ".png", {kKeySize, kKeySize});
        // Offsets from the panel's centre: slot 7 (digit 8) is column 2 of the second row, so x is
        // (2 - 2) * 190 = 0 and y is -60 - 190 = -250.
        key->GetComponent<RectTransform>()->SetAnchoredPosition(
            {(i % 5 - 2) * kKeyStep, i < 5 ? -60.0f : -60.0f - kKeyStep});
        auto* button = key->AddComponent<ui::Button>();
        button->targetGraphic = face;
        // The click handler holds a handle instead of a raw pointer, so a press after the lock is
        // destroyed does nothing.
        Handle<ParentalLock> target = lock;
        button->onClick.AddListener([target, digit] {
            if (target) target->OnNumberButtonClicked(digit);
        });
    }
    SceneObject* close = ui::CreateUIObject("OnCloseButtonClicked", panel);
    ui::Image* closeFace = AddPicture(close, "ui/buttons/close.png", {150, 150});
    // Works out to (-560, 380), just inside the panel's upper left corner.
    close->GetComponent<RectTransform>()->SetAnchoredPosition({-kPanelSize.x / 2 + 40, kPanelSize.y / 2 - 60});
    auto* closeButton = close->AddComponent<ui::Button>();
    closeButton->targetGraphic = closeFace;
    Handle<ParentalLock> closeTarget = lock;
    closeButton->onClick.AddListener([closeTarget] {
        if (closeTarget) closeTarget->OnCloseButtonClicked();
    });

    // ScreenIn: the panel springs up from 60 % as the backdrop darkens;
    // ScreenOut: the reverse, quicker.
    auto* animator = lockObject->AddComponent<Animator>();
    Handle<SceneObject> panelHandle = panel;
    Handle<ui::Image> dimHandle = dim;
    // Both arguments are fractions of the resting look, so pose(1, 1) gives a scale of 0.9 and an
    // alpha of 0.6. A new pose must keep multiplying by kPanelScale, or the panel would jump in
    // size when the animation ends.
    auto pose = [panelHandle, dimHandle, dimColor](float scale, float alpha) {
        if (panelHandle) panelHandle->localScale = {kPanelScale * scale, kPanelScale * scale, 1};
        if (dimHandle) dimHandle->color.a = dimColor.a * alpha;
    };
    // EaseOutBack runs past 1 before it settles, which makes the spring: t = 1.1 gives 0.6 + 0.44
    // = 1.04 of the resting scale. The alpha is capped at 1 so that the backdrop does not
    // overshoot with it.
    animator->AddState({ParentalLock::SCREEN_IN, 0.25f, TweenType::EaseOutBack,
                        [pose](float t) { pose(0.6f + 0.4f * t, std::min(1.0f, t)); }, "Shown"});
    animator->AddState({"Shown", 0, TweenType::Linear, [pose](float) { pose(1, 1); }, ""});
    // Starts from the pose that Shown holds, so closing a resting panel begins without a jump.
    animator->AddState({ParentalLock::SCREEN_OUT, 0.15f, TweenType::EaseInQuad,
                        [pose](float t) { pose(1 - 0.4f * t, 1 - t); }, ""});
    animator->AddTrigger(ParentalLock::SCREEN_IN, ParentalLock::SCREEN_IN);
    animator->AddTrigger(ParentalLock::SCREEN_OUT, ParentalLock::SCREEN_OUT);
    lock->m_ParentalLockAnimatior = animator;

    // The lock is handed over in the configuring callback because Awake hides it, colours it and
    // attaches its modal layer only when m_ParentalLock is set.
    return root->AddConfigured<ParentalGateManager>([&](ParentalGateManager& m) { m.m_ParentalLock = lock; });
}

void ParentalGateManager::Awake() {
    // Must stay first: a duplicate leaves here before it can hide the panel or attach a modal
    // layer.
    if (!ClaimInstance(this, DuplicatePolicy::DestroyObject)) return;
    if (m_ParentalLock) {
        m_ParentalLock->Hide();
        m_ParentalLock->SetHighlightColor(m_HighlightedNumberTextColor);
        // While the panel is up nothing under it takes a touch; the back key is its close key.
        ModalLayer::Attach(m_ParentalLock->gameObject(), InputLayer::Gate, [lock = m_ParentalLock] {
            if (ParentalLock* l = lock.Get()) l->OnCloseButtonClicked();
        });
    }
}

void ParentalGateManager::OnDestroy() { ReleaseInstance(this); }

// Without a panel the answer is false, given before Show returns, so a caller must be ready to
// hear its callback during the call. The callback may be empty; it is tested because calling an
// empty std::function throws.
void ParentalGateManager::Show(ParentalLock::Callback onUnlock) {
    if (!m_ParentalLock) {
        Log::Error("The parental gate has no panel: the request is refused");
        if (onUnlock) onUnlock(false);
        return;
    }
    m_ParentalLock->Init(std::move(onUnlock));
}

// Looks at the whole hierarchy, so the gate also counts as hidden when a parent of the panel is
// inactive.
bool ParentalGateManager::IsShown() const { return m_ParentalLock && m_ParentalLock->gameObject()->activeInHierarchy(); }

}  // namespace kivvo
