// The steps the three drawing scenes share: set-up for phones and tablets,
// the start sequence, the board drop-in, brush choice with the palette
// shrink and expand, the particle effect and stroke sounds that follow the
// finger, the mascot's painting animation, save and back, the scene change on
// FadeInCompleted with the interstitial rule, and the back key.
//
// A scene's manager derives from DrawingSceneManager and fills `Config` in
// its constructor (what differs between the scenes is data there); the few
// steps that differ in kind are virtual (see "Steps a scene may replace").
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/AppEvents.h"
#include "core/EventManager.h"
#include "core/GameTypes.h"
#include "core/Loading.h"
#include "engine/app/Screen.h"
#include "drawing/common/BlankPageIndex.h"
#include "engine/input/InputRouter.h"
#include "engine/math/Vec.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "mascot/KivvoGameplay.h"
#include "parent/CommonMessageBoxManager.h"
#include "services/AdvertisementTypes.h"

namespace kivvo {

class Camera;
class CanvasController;
class CanvasGroup;
class LineConfig;
struct DrawingColumns;
struct DrawingStage;
class ParticleEmitter;
class RectTransform;
namespace ui {
class Toggle;
}

// One brush and the colour list shown while it is chosen.
struct BrushColorMappingData {
    kivvo::BrushType BrushType = kivvo::BrushType::None;
    Handle<SceneObject> ColorList;
};

enum class DrawingEvent { FadeInCompleted, StartDrawingLine, ContinueDrawingLine, EndDrawingLine, BrushSelection,
                          ColorSelection };

// What the drawing scenes configure. Defaults are the free drawing scene's.
struct DrawingSceneConfig {
    // The event-bus subscriptions, in the order they are made when the
    // manager is enabled and dropped when it is disabled.
    std::vector<DrawingEvent> ListenOrder{DrawingEvent::FadeInCompleted, DrawingEvent::StartDrawingLine,
                                          DrawingEvent::ContinueDrawingLine, DrawingEvent::EndDrawingLine,
                                          DrawingEvent::BrushSelection};
    std::vector<DrawingEvent> StopOrder{DrawingEvent::FadeInCompleted, DrawingEvent::StartDrawingLine,
                                        DrawingEvent::ContinueDrawingLine, DrawingEvent::EndDrawingLine,
                                        DrawingEvent::BrushSelection};
    std::string BackgroundMusic = "NormalDrawingBG";
    // Writes "start" to the log as the first start step.
    bool LogStart = true;
    // True: the screen is revealed before the music and input steps; false: after them.
    bool FadeOutBeforeMusic = true;
    // Tablets show the tablet size list and palette instead of the phone ones.
    bool TabletSwapsControls = true;
    // Choosing the brush already chosen is ignored (except for the brushes listed in SameBrushHandledFor).
    bool IgnoreSameBrush = true;
    std::vector<BrushType> SameBrushHandledFor;
    // The brushes for which the palette shrinks (and on phones the size list takes the colours' place).
    std::vector<BrushType> PaletteShrinksFor{BrushType::Eraser};
    // Seconds between a save and the page popup.
    float PopupDelay = 1.0f;
    // A clear canvas on save or back deletes the page (true) or is saved like any other (false).
    bool DeleteWhenClear = true;
    // On back with a drawn canvas: save and index at once, then fade (0), or
    // show the loading indicator, save, and index and fade this many seconds later.
    float BackIndexDelay = 0.0f;
    // The page index the open page is added to and removed from (none: colouring).
    std::optional<BlankPageIndexConfig> PageIndex;
};

class DrawingSceneManager : public Component,
                            public EventListener<FadeInCompleted>,
                            public EventListener<StartDrawingLine>,
                            public EventListener<ContinueDrawingLine>,
                            public EventListener<EndDrawingLine>,
                            public EventListener<BrushSelection>,
                            public EventListener<ColorSelection>,
                            public IInterstitialAd,
                            public IScreenShapeListener {
public:
    static constexpr float CAMERA_DISTANCE = 6.2f;
    static constexpr float STANDARD_CAMERA_SIZE = 5.0f;
    static constexpr float PIXEL_PER_UNIT = 100.0f;
    static constexpr float BG_WIDTH = 2048.0f;
    static constexpr float MOVING_DURATION = 1.0f;
    static constexpr float BOARD_DROP_HEIGHT = 10.0f;
    static constexpr float BOARD_DROP_TIME = 0.3f;
    static constexpr float COLOR_PALLET_SHRINK_SIZE_X = 245.0f;
    static constexpr float COLOR_PALLET_SHRINK_POSITION_X = 901.5f;
    static constexpr float COLOR_PALLET_EXPAND_SIZE_X = 367.0f;
    static constexpr float COLOR_PALLET_EXPAND_POSITION_X = 840.5f;
    static constexpr float COLOR_PALLET_SHRINK_SIZE_TABLET_X = 160.0f;
    static constexpr float COLOR_PALLET_SHRINK_POSITION_TABLET_X = 942.0f;
    static constexpr float COLOR_PALLET_EXPAND_SIZE_TABLET_X = 275.0f;
    static constexpr float COLOR_PALLET_EXPAND_POSITION_TABLET_X = 885.0f;

    DrawingSceneConfig Config;

    // --- scene set-up ---
    Handle<SceneObject> m_BoardFrame;
    Handle<SceneObject> m_Mask;
    Handle<CanvasController> m_CanvasController;
    Handle<kivvo::LineConfig> LineConfig;
    std::vector<BrushColorMappingData> m_BrushColorMappingDatas;
    Handle<RectTransform> m_ColorsPos;
    Handle<RectTransform> m_SizesPos;
    Handle<SceneObject> SizeListGO;
    Handle<SceneObject> m_TabletSizeGO;
    Handle<RectTransform> m_ColorPalletBG;
    Handle<RectTransform> m_TabletColorPalletBG;
    Handle<ui::Toggle> m_CanvasColorToggle;
    Handle<Camera> m_BGCamera;
    Handle<Camera> m_InputCamera;
    Handle<SceneObject> m_BG;
    Handle<CanvasGroup> m_CanvasGroup;
    Handle<KivvoGameplay> m_Kivvo;
    Handle<ParticleEmitter> m_PaintParticleEffct;
    Handle<ParticleEmitter> m_EraseParticleEffect;
    Handle<ParticleEmitter> m_StampParticleEffct;
    Handle<SceneObject> m_BoardParent;
    Handle<SceneObject> m_DummyBoard;
    // Moves the controls whose place differs between the phone (false) and the
    // tablet (true) arrangement (set by the scene's builder).
    std::function<void(bool tablet)> m_ArrangeControls;

    // Takes the built board and controls: TakeStage what every scene has,
    // TakeColourColumns the colour lists, palettes and size list of the scenes
    // that have them.
    void TakeStage(const DrawingStage& stage, const DrawingColumns& controls);
    void TakeColourColumns(const DrawingColumns& controls);

    // --- run-time state ---
    Handle<ParticleEmitter> m_CurrentEffectForPaint;
    BrushType m_CurrentSelectedBrush = BrushType::None;
    static inline Vec3 m_MouseWorldPosition{};
    bool m_IsBrushingStarted = false;
    int32_t m_PaintAnimationCount = 0;

    // --- bound to the scene's controls ---
    void OnBack();
    void OnSave();
    // Label under the toggle: "White" while on, "Black" while off.
    void OnCanvasColorChange();

    void OnEvent(BrushSelection e) override;
    void OnEvent(StartDrawingLine e) override;
    void OnEvent(ContinueDrawingLine e) override;
    void OnEvent(EndDrawingLine e) override;
    void OnEvent(FadeInCompleted e) override;
    void OnEvent(ColorSelection e) override;

    // Interstitial callbacks: an advert closing sets the counter back to 0; the others do nothing.
    void OnLoadedInterestitialAd(AdvertisementPlatform) override {}
    void OnShowInterestitialAd(AdvertisementPlatform) override {}
    void OnCloseInterestitialAd(AdvertisementPlatform platform) override;
    void OnLoadFailedInterestitialAd(AdvertisementPlatform, const std::string&) override {}
    void OnInterestitialNotAvailable(AdvertisementPlatform, const std::string&) override {}

    // Shown in an OK box when a save could not be written.
    static constexpr std::string_view SAVE_FAILED_MESSAGE =
        "Oh no! Your drawing\nwas not saved.\nAsk a grown-up for help.";

    // A new shape class (phone, tablet) re-arranges the controls at once.
    void OnScreenShapeChanged() override;
    bool IsTabletLayout() const { return m_TabletLayout; }

    // Palette shrink (true) or expand (false), per the layout.
    void MoveSizeAtColorPlace(bool setPos);
    // The routine handle of the popup wait (tests look at it).
    bool IsPopupPending() const { return m_PopupRoutine.IsRunning(); }
    // A save or the way out is under way: the scene takes no input until it is over.
    bool IsInTransition() const { return m_Transition.IsUp(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // --- steps a scene may replace ---
    // The brush announcement after the same-brush check (free drawing: palette,
    // colour lists, white for Glitter/Rainbow/Stamp).
    virtual void ApplyBrush(BrushType brush);
    // A colour toggle changed (only when ColorSelection is listened to).
    virtual void ApplyColor() {}
    // Runs at the end of the start sequence, before the analytics event.
    virtual void ExtraStartStep() {}
    // Removes the open page from its index (pages without an index do nothing).
    // Saving adds the record itself, once the page's files are on disk.
    virtual void DeleteBlankPage();
    // Opens the scene's page popup.
    virtual void ShowPagePopup() {}

    void PlayBoardAnimation();
    void SetMouseWorldPosition();
    void PlayParticleEffects();
    void ShowInterstatialAds();
    Routine ShowCanvasSelectionPopup();
    Routine GoToMainMenu();
    std::string SceneText() const;

private:
    // The arrangement the controls stand in (tablet or phone), the screen's
    // shape class.
    bool m_TabletLayout = false;
    // Moves, shows and hides the controls for the arrangement; the chosen
    // size and the palette's shrink carry over.
    void ShowControlsOf(bool tablet);
    void Listen(DrawingEvent e, bool on);
    void RegisterInterstitialCallback(bool on);
    // Saves the page (its record follows the files) or deletes it when it is clear.
    void SaveOrDelete();
    // True when the last save's files or record could not be written (waits
    // for the writer when the outcome is not known yet).
    bool LastSaveFailed();
    // The child hears of it: Kivvo is sad and an OK box says so; the drawing stays open.
    void TellSaveFailed();

    // Hides the save-failed box when its OK is pressed (listens while the manager is enabled).
    struct SaveFailedBox : ICommonMessageEvents {
        bool shown = false;
        void OnYesRateAllowOKTriggered(MessageBoxTye kind, ButtonType button) override;
        void OnNoCancelDontAllowTriggered(MessageBoxTye, ButtonType) override {}
        void OnLaterTriggered(MessageBoxTye, ButtonType) override {}
        void OnCloseTriggered(MessageBoxTye, ButtonType) override {}
    };
    SaveFailedBox m_SaveFailedBox;

    struct SaveOutcome {
        bool ended = false;
        bool ok = false;
    };
    std::shared_ptr<SaveOutcome> m_LastSave;

    RoutineHandle m_PopupRoutine;
    RoutineHandle m_BackRoutine;
    // From a save until its popup shows, and from back until the scene is gone:
    // no touch, mouse press or back key reaches the scene (the index and the
    // open page must not change under a save or a fade).
    LayerHandle m_Transition;
    // The loading indicator while this scene waits on it; released with the scene.
    LoadingHandle m_Loading;
};

}  // namespace kivvo
