// The common message box service and its default boxes.
#include "parent/CommonMessageBoxManager.h"

#include <algorithm>
#include <utility>

#include "engine/input/InputRouter.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/tween/Animator.h"
#include "engine/ui/Widgets.h"

namespace kivvo {

// The returned text is also a key: CreateDefault builds both object names and picture paths from
// it, so MessageBoxTye::OK loads "parent/messagebox/box_OK.png". Renaming a string here means
// renaming the picture as well.
const char* MessageBoxTyeName(MessageBoxTye kind) {
    switch (kind) {
        case MessageBoxTye::YesNoClose: return "YesNoClose";
        case MessageBoxTye::OKCancel: return "OKCancel";
        case MessageBoxTye::OK: return "OK";
        case MessageBoxTye::YesNoLater: return "YesNoLater";
        case MessageBoxTye::RateUs: return "RateUs";
        case MessageBoxTye::AllowDontAllow: return "AllowDontAllow";
        default: return "None";
    }
}

// The name becomes the last part of a button's object name, which CreateDefault writes when it
// builds the button and searches for again when it binds the press.
const char* ButtonTypeName(ButtonType button) {
    switch (button) {
        case ButtonType::Yes: return "Yes";
        case ButtonType::No: return "No";
        case ButtonType::OK: return "OK";
        case ButtonType::Cancel: return "Cancel";
        case ButtonType::Later: return "Later";
        case ButtonType::RateUs: return "RateUs";
        case ButtonType::Allow: return "Allow";
        case ButtonType::DontAllow: return "DontAllow";
        case ButtonType::Close: return "Close";
    }
    // Reached by a value outside the enumeration, which can occur because the entry points cast
    // plain integers to ButtonType.
    return "None";
}

// --- listeners ---

void CommonMessageBoxManager::AddIMessageEvent(ICommonMessageEvents* listener) {
    if (!listener) return;
    // Identity is the interface pointer. A second entry for the same listener would make Send
    // deliver each press to it twice.
    for (auto& l : m_CommonMessageEvents)
        if (l.events == listener) {
            Log::Warning("The ICommonMessageEvents you want to add, it's already added.");
            return;
        }
    Listener entry{listener, {}, false};
    // A cross-cast from the interface to the engine's object base. It gives null for a plain
    // listener, whose entry then stays untracked and relies on RemoveIMessageEvent being called in
    // time.
    if (auto* object = dynamic_cast<Object*>(listener)) {
        entry.lifetime = object->LifetimeToken();
        entry.tracked = true;
    }
    m_CommonMessageEvents.push_back(std::move(entry));
}

// The pointer is compared and not dereferenced, so a listener may call this from its own
// destructor.
void CommonMessageBoxManager::RemoveIMessageEvent(ICommonMessageEvents* listener) {
    auto it = std::find_if(m_CommonMessageEvents.begin(), m_CommonMessageEvents.end(),
                           [listener](const Listener& l) { return l.events == listener; });
    if (it == m_CommonMessageEvents.end()) {
        Log::Warning("The ICommonMessageEvents you want to remove, it's already removed.");
        return;
    }
    m_CommonMessageEvents.erase(it);
}

// Delivers one press to the listeners in the order they registered. The queue and the visible box
// stay as they are: a listener that wants the box gone calls HideMessageBox itself.
void CommonMessageBoxManager::Send(Route route, MessageBoxTye kind, ButtonType button) {
    // A listener may add or remove listeners, or hide the box, while it hears
    // the press: walk a copy, and skip whoever has left meanwhile.
    std::vector<Listener> snapshot = m_CommonMessageEvents;
    for (const Listener& l : snapshot) {
        // Asked again for each listener, because an earlier one in this same walk may have removed
        // it. The tracked flag matters in the next test: an untracked entry holds an empty weak
        // pointer, which reports expired, and would otherwise be skipped every time.
        bool registered = std::any_of(m_CommonMessageEvents.begin(), m_CommonMessageEvents.end(),
                                      [&](const Listener& r) { return r.events == l.events; });
        if (!registered || (l.tracked && l.lifetime.expired())) continue;
        switch (route) {
            case Route::YesRateAllowOK: l.events->OnYesRateAllowOKTriggered(kind, button); break;
            case Route::NoCancelDontAllow: l.events->OnNoCancelDontAllowTriggered(kind, button); break;
            case Route::Later: l.events->OnLaterTriggered(kind, button); break;
            case Route::Close: l.events->OnCloseTriggered(kind, button); break;
        }
    }
}

// --- the queue ---

void CommonMessageBoxManager::ShowMessageBox(MessageBoxTye kind, const std::string& message) {
    // The request joins the queue even when it can show at once, because the box on screen stays
    // at the head until CloseMessageBox pops it. With OK showing, a request for RateUs gives the
    // queue [OK, RateUs] and returns at the next line.
    m_MessageBoxList.emplace_back(kind, message);
    if (m_CurrentMessageBox != MessageBoxTye::None) return;
    if (!m_MessageBoxList.empty()) {
        const MessageData& head = m_MessageBoxList.front();
        // Set before the box is activated, so a request made during the activation finds a current
        // box and waits in the queue.
        m_CurrentMessageBox = head.MessageBoxTye;
        ShowMessage(head.MessageBoxTye, head.Message);
    }
}

// One pass raises the box of this kind and lowers the others, which keeps at most one kind visible
// whatever was active before. Entries whose object is gone are passed over.
void CommonMessageBoxManager::ShowMessage(MessageBoxTye kind, const std::string& message) {
    for (MessageBoxData& box : m_MessageBoxes) {
        if (!box.MessageBoxGO) continue;
        if (box.MessageBoxType == kind) {
            if (m_TransparentBG) m_TransparentBG->SetActive(true);
            box.MessageBoxGO->SetActive(true);
            if (box.MessageText) box.MessageText->text = message;
        } else {
            box.MessageBoxGO->SetActive(false);
        }
    }
}

// The result points into m_MessageBoxes, so it holds only until that vector changes.
const MessageBoxData* CommonMessageBoxManager::FindMessageBox(MessageBoxTye kind) const {
    const MessageBoxData* found = nullptr;
    int count = 0;
    // The loop runs to the end instead of stopping at the first match, since a second box of the
    // same kind must be noticed too.
    for (const MessageBoxData& box : m_MessageBoxes)
        if (box.MessageBoxType == kind) {
            found = &box;
            ++count;
        }
    if (count != 1) {
        Log::Errorf("FindMessageBox: {} boxes of kind {} (exactly one expected)", count, MessageBoxTyeName(kind));
        return nullptr;
    }
    return found;
}

// Passes on to CloseMessageBox only for a box that is really up. That matters because closing pops
// the queue head: a hide for a box that is not showing would throw away somebody else's request.
void CommonMessageBoxManager::HideMessageBox(MessageBoxTye kind) {
    const MessageBoxData* box = FindMessageBox(kind);
    if (!box || !box->MessageBoxGO || !box->MessageBoxGO->activeInHierarchy()) return;
    // A box without an animator has no entrance to wait for: it always rests.
    Animator* animator = box->MessageBoxGO->GetComponent<Animator>();
    // While "Open" still plays (0.3 s) the request is dropped and not remembered, so the caller
    // has to ask again once the box rests.
    if (animator && !animator->IsInState(APPEAR_ACTIVE_STATE_NAME)) return;
    if (animator) animator->SetTrigger(CLOSE_ANIMATION_TRRIGER_NAME);
    CloseMessageBox(kind);
}

// Takes the current box down and brings up the next request. From [OK, RateUs], closing OK pops
// it, makes RateUs the current kind and shows it; from [OK] alone the current kind returns to
// None, which lets the next ShowMessageBox show immediately.
void CommonMessageBoxManager::CloseMessageBox(MessageBoxTye kind) {
    if (const MessageBoxData* box = FindMessageBox(kind); box && box->MessageBoxGO) box->MessageBoxGO->SetActive(false);
    // The background goes down before the next box is considered; ShowMessage raises it again when
    // one follows.
    if (m_TransparentBG) m_TransparentBG->SetActive(false);
    // The head is popped without comparing its kind, relying on the visible box being the one at
    // the head.
    if (!m_MessageBoxList.empty()) m_MessageBoxList.pop_front();
    if (m_MessageBoxList.empty()) {
        m_CurrentMessageBox = MessageBoxTye::None;
        return;
    }
    const MessageData& head = m_MessageBoxList.front();
    m_CurrentMessageBox = head.MessageBoxTye;
    ShowMessage(head.MessageBoxTye, head.Message);
}

// --- button routing ---

void CommonMessageBoxManager::OnOKMessageBoxButtonClicked(int buttonType) {
    // The integer comes from the button binding. A value this box has no button for is ignored
    // without a log, here and in the other entry points.
    if (ButtonType(buttonType) == ButtonType::OK) Send(Route::YesRateAllowOK, MessageBoxTye::OK, ButtonType::OK);
}

void CommonMessageBoxManager::OnOKCancelMessageBoxButtonClicked(int buttonType) {
    // For example 3 is ButtonType::Cancel, so the listeners hear OnNoCancelDontAllowTriggered with
    // kind OKCancel.
    auto b = ButtonType(buttonType);
    if (b == ButtonType::OK) Send(Route::YesRateAllowOK, MessageBoxTye::OKCancel, b);
    else if (b == ButtonType::Cancel) Send(Route::NoCancelDontAllow, MessageBoxTye::OKCancel, b);
}

void CommonMessageBoxManager::OnYesNoCloseMessageBoxButtonClicked(int buttonType) {
    auto b = ButtonType(buttonType);
    // The close key has its own route, so a listener can tell a dismissal from an answer of No.
    if (b == ButtonType::Yes) Send(Route::YesRateAllowOK, MessageBoxTye::YesNoClose, b);
    else if (b == ButtonType::No) Send(Route::NoCancelDontAllow, MessageBoxTye::YesNoClose, b);
    else if (b == ButtonType::Close) Send(Route::Close, MessageBoxTye::YesNoClose, b);
}

void CommonMessageBoxManager::OnYesNoLatterMessageBoxButtonClicked(int buttonType) {
    auto b = ButtonType(buttonType);
    // Later also has a route of its own and is not folded into the refusal.
    if (b == ButtonType::Yes) Send(Route::YesRateAllowOK, MessageBoxTye::YesNoLater, b);
    else if (b == ButtonType::No) Send(Route::NoCancelDontAllow, MessageBoxTye::YesNoLater, b);
    else if (b == ButtonType::Later) Send(Route::Later, MessageBoxTye::YesNoLater, b);
}

void CommonMessageBoxManager::OnRateUsCancleButtonClicked(int buttonType) {
    auto b = ButtonType(buttonType);
    // Rating travels the same route as Yes, OK and Allow. Listeners separate them by the kind and
    // button arguments.
    if (b == ButtonType::RateUs) Send(Route::YesRateAllowOK, MessageBoxTye::RateUs, b);
    else if (b == ButtonType::Cancel) Send(Route::NoCancelDontAllow, MessageBoxTye::RateUs, b);
}

void CommonMessageBoxManager::OnAllowDontAllowButtonClicked(int buttonType) {
    auto b = ButtonType(buttonType);
    if (b == ButtonType::Allow) Send(Route::YesRateAllowOK, MessageBoxTye::AllowDontAllow, b);
    else if (b == ButtonType::DontAllow) Send(Route::NoCancelDontAllow, MessageBoxTye::AllowDontAllow, b);
}

// --- lifetime ---

void CommonMessageBoxManager::Awake() { ClaimInstance(this, DuplicatePolicy::DestroyObject); }

void CommonMessageBoxManager::OnDestroy() { ReleaseInstance(this); }

// --- the default boxes ---

namespace {

// Colour channels run from 0 to 1, hence the division: 0x2B is 43, and 43 / 255 is about 0.17.
constexpr Color kInk{0x2B / 255.0f, 0x23 / 255.0f, 0x40 / 255.0f, 1};

struct ButtonLook {
    ButtonType type;
    // The bare picture name; CreateDefault adds the folder and the ".png" ending.
    const char* picture;
    // The width before CreateDefault multiplies it by its widening factor.
    float width;
};

struct BoxLook {
    MessageBoxTye kind;
    // A pointer to the member function that receives this box's presses, called through the
    // manager's handle when a button fires.
    void (CommonMessageBoxManager::*entry)(int);
    std::vector<ButtonLook> buttons;  // along the bottom, left to right
    bool closeButton = false;         // the round close button in the top-left corner
};

// One row per kind drives both the building loop and the binding loop in CreateDefault. The order
// of buttons in a row has a meaning beyond layout: without a close button, the last one is what
// the back key presses.
const std::vector<BoxLook>& Looks() {
    using M = CommonMessageBoxManager;
    // Built on the first call and kept, so both loops see the same rows in the same order.
    static const std::vector<BoxLook> looks = {
        {MessageBoxTye::YesNoClose, &M::OnYesNoCloseMessageBoxButtonClicked,
         {{ButtonType::Yes, "button_yes", 300}, {ButtonType::No, "button_no", 300}}, true},
        {MessageBoxTye::OKCancel, &M::OnOKCancelMessageBoxButtonClicked,
         {{ButtonType::OK, "button_ok", 300}, {ButtonType::Cancel, "button_cancel", 300}}},
        {MessageBoxTye::OK, &M::OnOKMessageBoxButtonClicked, {{ButtonType::OK, "button_ok", 300}}},
        {MessageBoxTye::YesNoLater, &M::OnYesNoLatterMessageBoxButtonClicked,
         {{ButtonType::Yes, "button_yes", 300}, {ButtonType::No, "button_no", 300},
          {ButtonType::Later, "button_later", 300}}},
        {MessageBoxTye::RateUs, &M::OnRateUsCancleButtonClicked,
         {{ButtonType::RateUs, "button_rate_us", 340}, {ButtonType::Cancel, "button_cancel", 300}}},
        {MessageBoxTye::AllowDontAllow, &M::OnAllowDontAllowButtonClicked,
         {{ButtonType::Allow, "button_allow", 300}, {ButtonType::DontAllow, "button_dont_allow", 340}}},
    };
    return looks;
}

// Expects an object that already has a RectTransform. The image is returned so that a button can
// use it as its target graphic.
ui::Image* Picture(SceneObject* o, const std::string& asset, Vec2 size, Vec2 at) {
    auto* rt = o->GetComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(at);
    auto* image = o->AddComponent<ui::Image>();
    image->sprite = Sprite::Whole(Texture::LoadAsset(asset));
    image->preserveAspect = true;
    return image;
}

}  // namespace

// Builds the boxes first, then the manager that owns them, then binds the buttons, because a press
// needs the finished manager as its target.
CommonMessageBoxManager* CommonMessageBoxManager::CreateDefault() {
    if (CommonMessageBoxManager* existing = Instance()) return existing;
    Canvas* canvas = ui::CreateCanvas("CommonMessageBox", MESSAGE_BOX_CANVAS_ORDER);
    SceneObject* root = canvas->gameObject();

    // See-through, but it takes every touch that misses the box.
    SceneObject* background = ui::CreateUIObject("TransparentBG", root);
    background->GetComponent<RectTransform>()->Stretch();
    background->AddComponent<ui::Image>()->color = {kInk.r, kInk.g, kInk.b, 0.35f};
    // Inactive until ShowMessage raises it, otherwise it would take touches with no box showing.
    background->SetActive(false);

    std::vector<MessageBoxData> boxes;
    for (const BoxLook& look : Looks()) {
        std::string kindName = MessageBoxTyeName(look.kind);
        SceneObject* box = ui::CreateUIObject("MessageBox/" + kindName, root);
        Picture(box, "parent/messagebox/box_" + kindName + ".png", {1000, 620}, {0, 0});

        SceneObject* textObject = ui::CreateUIObject("MessageText", box);
        auto* rt = textObject->GetComponent<RectTransform>();
        // Centred 40 above the middle, the text spans −90 to 170, clear of the buttons, whose tops
        // lie near −131 at the highest.
        rt->sizeDelta = {820, 260};
        rt->SetAnchoredPosition({0, 40});
        auto* text = textObject->AddComponent<ui::Text>();
        text->fontSize = 50;
        text->bold = true;
        text->color = kInk;

        size_t n = look.buttons.size();
        // Buttons a finger can hit (at least 130 units high); three share the
        // width, so they are less widened and stay inside the rim.
        const float step = n >= 3 ? 325.0f : 400.0f, height = n >= 3 ? 138.0f : 130.0f;
        // Three buttons of 300 become 312 wide at a step of 325, leaving gaps of 13, and the outer
        // edges reach 481 of the box's half width of 500. One or two buttons of 300 become about
        // 355 wide.
        const float widen = n >= 3 ? 1.04f : 130.0f / 110.0f;
        for (size_t i = 0; i < n; ++i) {
            const ButtonLook& b = look.buttons[i];
            SceneObject* o = ui::CreateUIObject("MessageBox/" + kindName + "/" + ButtonTypeName(b.type), box);
            // The row is centred on the box: three buttons sit at −325, 0 and 325, two at −200 and
            // 200, a single one at 0.
            ui::Image* face = Picture(o, std::string("parent/messagebox/") + b.picture + ".png", {b.width * widen, height},
                                      {(float(i) - float(n - 1) / 2) * step, -200});
            o->AddComponent<ui::Button>()->targetGraphic = face;
        }
        if (look.closeButton) {
            SceneObject* o = ui::CreateUIObject("MessageBox/" + kindName + "/Close", box);
            ui::Image* face = Picture(o, "ui/buttons/close.png", {136, 136}, {-450, 250});
            o->AddComponent<ui::Button>()->targetGraphic = face;
        }

        // Open: the box grows in from 70 %; then it rests in "Appear" until
        // "Close" (the box is deactivated as the close fires).
        auto* animator = box->AddComponent<Animator>();
        // The animation steps hold a handle, not a pointer, so a step that runs after the box is
        // destroyed does nothing.
        Handle<SceneObject> boxHandle = box;
        auto scale = [boxHandle](float s) {
            if (boxHandle) boxHandle->localScale = {s, s, 1};
        };
        // The easing overshoots before it settles, so the box grows slightly past full size and
        // returns to 1 when the state hands over to the resting one.
        animator->AddState({"Open", 0.3f, TweenType::EaseOutBack, [scale](float t) { scale(0.7f + 0.3f * t); },
                            APPEAR_ACTIVE_STATE_NAME});
        animator->AddState({APPEAR_ACTIVE_STATE_NAME, 0, TweenType::Linear, [scale](float) { scale(1); }, ""});
        animator->AddState({"Closed", 0.15f, TweenType::EaseInQuad, [scale](float t) { scale(1 - 0.3f * t); }, ""});
        animator->AddTrigger(CLOSE_ANIMATION_TRRIGER_NAME, "Closed");
        box->SetActive(false);
        // Pushed in the order of Looks(), which lets the binding loop below pair boxes[k] with
        // Looks()[k].
        boxes.push_back({look.kind, text, box});
    }

    auto* manager = root->AddConfigured<CommonMessageBoxManager>([&](CommonMessageBoxManager& m) {
        m.m_MessageBoxes = boxes;
        m.m_TransparentBG = background;
    });
    // Bind every button to its box's entry point with the button's value.
    Handle<CommonMessageBoxManager> target = manager;
    for (size_t k = 0; k < Looks().size(); ++k) {
        const BoxLook& look = Looks()[k];
        SceneObject* box = boxes[k].MessageBoxGO.Get();
        std::vector<ButtonType> types;
        for (auto& b : look.buttons) types.push_back(b.type);
        // Appended last on purpose: types.back() below then picks the close key for the back key.
        if (look.closeButton) types.push_back(ButtonType::Close);
        for (ButtonType type : types) {
            // The name must match the one given when the button was created, because the result is
            // used without a null check.
            SceneObject* o = box->Find("MessageBox/" + std::string(MessageBoxTyeName(look.kind)) + "/" + ButtonTypeName(type));
            auto entry = look.entry;
            Handle<SceneObject> boxHandle = box;
            o->GetComponent<ui::Button>()->onClick.AddListener([target, entry, type, boxHandle] {
                // A box takes presses once it rests: a press while it grows in
                // would reach the listeners while their hide is dropped, so a
                // parent's tap would count (sound, analytics) and leave the box up.
                if (SceneObject* b = boxHandle.Get())
                    if (Animator* a = b->GetComponent<Animator>(); a && !a->IsInState(APPEAR_ACTIVE_STATE_NAME)) return;
                // A press on No in the YesNoLater box calls
                // OnYesNoLatterMessageBoxButtonClicked(1), which sends it down the refusal route.
                if (target) (target.Get()->*entry)(int(type));
            });
        }
        // Up, the box is an input layer; the back key presses its way out
        // (the close key, else its last button), as a finger on that button would.
        const ButtonType back = types.back();
        Handle<SceneObject> backButton =
            box->Find("MessageBox/" + std::string(MessageBoxTyeName(look.kind)) + "/" + ButtonTypeName(back));
        // The back key invokes the button's own onClick, so it passes the same resting check as a
        // finger and is ignored while the box grows in.
        ModalLayer::Attach(box, InputLayer::MessageBox, [backButton] {
            if (SceneObject* o = backButton.Get())
                if (ui::Button* b = o->GetComponent<ui::Button>()) b->onClick.Invoke();
        });
    }
    return manager;
}

}  // namespace kivvo
