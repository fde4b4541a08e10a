// The colouring page popup: one picture button per shipped colouring page in
// a vertical scroll view. A button shows the child's coloured version of its
// page once there is one (its default icon before) and opens the page in the
// colouring scene. One popup lives for the whole run.
#pragma once

#include <memory>
#include <vector>

#include "core/AppEvents.h"
#include "core/EventManager.h"
#include "core/FrameLoading.h"
#include "engine/object/Scene.h"
#include "engine/ui/Widgets.h"
#include "painting/page/IPageConfig.h"

namespace kivvo {

namespace KivvoDrawingGame::Character {
class InactiveDetection;
}

class IconButtonController : public Component, public EventListener<FadeInCompleted> {
public:
    int32_t ID = 0;
    std::shared_ptr<IPageConfig> pageScriptableObject;
    std::shared_ptr<IPageConfig> _pageConfig;
    Handle<FrameLoading> m_FrameLoading;
    Handle<ui::Image> m_RawImage;
    // The image showing the icon (the button's target graphic's picture).
    Handle<ui::Image> m_IconImage;
    Handle<ui::Button> m_Button;

    const std::shared_ptr<IPageConfig>& PageConfig() const { return _pageConfig; }
    void OnButtonClick();
    void OnEvent(FadeInCompleted e) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    Routine SetupIcon(bool isCalledFromStart);
    // The first-start copy of an uncoloured page as its user icon.
    SavePicture UntouchedPageIcon(const Image& defaultIcon);
    Routine ShowLoading();
    int m_ClickListener = 0;
};

class ColoringImageSelectionPopup : public Component, public Singleton<ColoringImageSelectionPopup> {
public:
    static constexpr float SCROLL_ANIMATION_TIME = 0.5f;
    static constexpr float SCROLL_SOUND_STEP = 0.002f;
    static constexpr int POPUP_CANVAS_ORDER = 800;

    Handle<SceneObject> m_Popup;
    Handle<ui::ScrollRect> m_ScrollView;
    Handle<ui::Scrollbar> m_Scrollbar;
    Handle<KivvoDrawingGame::Character::InactiveDetection> m_InactiveDetection;
    float m_LastScrollValue = 0;

    const std::vector<std::shared_ptr<IPageConfig>>& PageConfigList() const { return m_PageConfigList; }

    void Show();
    void Hide();
    void OnClose();
    void OnScroll(float value);
    void OnScroll();
    void EnableInput(bool enable);
    bool IsShown() const;

    // The popup: the existing one, or a new one with a button per page of assets/pages/pages.json
    // on a canvas of its own above the scenes (registered with the home screen's popups).
    static ColoringImageSelectionPopup* CreateDefault();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine ScrollReset();
    KivvoDrawingGame::Character::InactiveDetection* Detection();

    std::vector<std::shared_ptr<IPageConfig>> m_PageConfigList;
    RoutineHandle m_ScrollRoutine;
    int m_ScrollListener = 0;
};

}  // namespace kivvo
