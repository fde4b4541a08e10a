// The common message box: one app-wide service that shows modal boxes of six
// kinds over a transparent blocking background. Requests queue up; one box is
// on screen at a time and the next shows when it is hidden. The manager does
// not act on the buttons: it forwards every press, with the box kind and the
// button, to the registered listeners, and a listener hides the box.
// The first manager becomes Instance and survives scene loads; a later copy
// destroys its own object.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Scene.h"
#include "engine/ui/Graphic.h"

namespace kivvo {

enum class MessageBoxTye : int32_t {
    None = -1,
    YesNoClose = 0,
    OKCancel = 1,
    OK = 2,
    YesNoLater = 3,
    RateUs = 4,
    AllowDontAllow = 5,
};

enum class ButtonType : int32_t { Yes = 0, No = 1, OK = 2, Cancel = 3, Later = 4, RateUs = 5, Allow = 6, DontAllow = 7, Close = 8 };

// "YesNoClose", "OK", ... ("None" for None and unknown values).
const char* MessageBoxTyeName(MessageBoxTye kind);
const char* ButtonTypeName(ButtonType button);

// Listeners hear every press with the box kind and the button.
class ICommonMessageEvents {
public:
    virtual ~ICommonMessageEvents() = default;
    virtual void OnYesRateAllowOKTriggered(MessageBoxTye kind, ButtonType button) = 0;
    virtual void OnNoCancelDontAllowTriggered(MessageBoxTye kind, ButtonType button) = 0;
    virtual void OnLaterTriggered(MessageBoxTye kind, ButtonType button) = 0;
    virtual void OnCloseTriggered(MessageBoxTye kind, ButtonType button) = 0;
};

// One box of the scene: its kind, its message text and its object (which
// carries the box's Animator).
struct MessageBoxData {
    MessageBoxTye MessageBoxType = MessageBoxTye::None;
    Handle<ui::Text> MessageText;
    Handle<SceneObject> MessageBoxGO;
};

// A queued request.
struct MessageData {
    ::kivvo::MessageBoxTye MessageBoxTye = ::kivvo::MessageBoxTye::None;
    std::string Message;
    MessageData() = default;
    MessageData(::kivvo::MessageBoxTye kind, std::string message) : MessageBoxTye(kind), Message(std::move(message)) {}
};

class CommonMessageBoxManager : public Component, public Singleton<CommonMessageBoxManager> {
public:
    static constexpr const char* CLOSE_ANIMATION_TRRIGER_NAME = "Close";
    static constexpr const char* APPEAR_ACTIVE_STATE_NAME = "Appear";

    // --- scene set-up ---
    std::vector<MessageBoxData> m_MessageBoxes;  // each kind once
    Handle<SceneObject> m_TransparentBG;

    // --- state ---
    std::deque<MessageData> m_MessageBoxList;    // the queue, head first
    MessageBoxTye m_CurrentMessageBox = MessageBoxTye::None;

    // Appends unless registered already (logged). A listener that is also an
    // engine object is skipped once it has been destroyed; others must remove
    // themselves before they die.
    void AddIMessageEvent(ICommonMessageEvents* listener);
    void RemoveIMessageEvent(ICommonMessageEvents* listener);
    size_t MessageEventCount() const { return m_CommonMessageEvents.size(); }

    // Queues a box; it shows now when no box is on screen.
    void ShowMessageBox(MessageBoxTye kind, const std::string& message);
    // Closes the visible box of that kind, only while it rests in its "Appear"
    // state; otherwise the request is dropped.
    void HideMessageBox(MessageBoxTye kind);

    // Button entry points, bound to each box's buttons with the button's value.
    void OnOKMessageBoxButtonClicked(int buttonType);
    void OnOKCancelMessageBoxButtonClicked(int buttonType);
    void OnYesNoCloseMessageBoxButtonClicked(int buttonType);
    void OnYesNoLatterMessageBoxButtonClicked(int buttonType);
    void OnRateUsCancleButtonClicked(int buttonType);
    void OnAllowDontAllowButtonClicked(int buttonType);

    // The box data of `kind`; null (logged) unless exactly one exists.
    const MessageBoxData* FindMessageBox(MessageBoxTye kind) const;

    // The process's message box: the existing instance, or a new canvas (over
    // the gate, under the loading indicator and the fader) with one box per
    // kind from assets/parent/messagebox/. Objects: `MessageBox/<Kind>`, its
    // text `MessageText`, its buttons `MessageBox/<Kind>/<Button>`.
    static CommonMessageBoxManager* CreateDefault();
    static constexpr int MESSAGE_BOX_CANVAS_ORDER = 850;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowMessage(MessageBoxTye kind, const std::string& message);
    void CloseMessageBox(MessageBoxTye kind);
    enum class Route { YesRateAllowOK, NoCancelDontAllow, Later, Close };
    void Send(Route route, MessageBoxTye kind, ButtonType button);

    struct Listener {
        ICommonMessageEvents* events = nullptr;
        std::weak_ptr<void> lifetime;  // set when the listener is an engine object
        bool tracked = false;
    };
    std::vector<Listener> m_CommonMessageEvents;
};

}  // namespace kivvo
