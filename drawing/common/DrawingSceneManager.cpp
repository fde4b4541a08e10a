// The shared steps of the drawing scenes.
#include "drawing/common/DrawingSceneManager.h"
#include "drawing/common/DrawingStage.h"
#include "drawing/common/DrawingColumns.h"

#include <algorithm>

#include "core/AudioClipName.h"
#include "core/Constants.h"
#include "core/Extension.h"
#include "core/FadeInFadeOut.h"
#include "core/GameDataContainer.h"
#include "core/Loading.h"
#include "core/SceneLoadManager.h"
#include "core/SoundManager.h"
#include "drawing/common/DrawingControls.h"
#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Camera.h"
#include "engine/storage/FileWriter.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "input/InputManager.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"
#include "services/AdvertisementManager.h"
#include "services/AnalyticsHelper.h"
#include "services/AnalyticsManager.h"
#include "services/InterstitialFrequency.h"

namespace kivvo {
namespace {

// May be null. The helpers below check for that and do nothing, so the scene's steps can ask for
// sounds without a check of their own.
SoundManager* Sound() { return SoundManager::Instance(); }

void PlaySFX(std::string_view clip) {
    if (SoundManager* s = Sound()) s->PlaySFX(clip, false, 1.0f);
}

void StopSFX(std::string_view clip) {
    if (SoundManager* s = Sound()) s->StopSFX(clip);
}

// Without a sound manager this gives false. A caller then goes on to PlaySFX, which does nothing
// either.
bool IsSFXPlaying(std::string_view clip) {
    SoundManager* s = Sound();
    return s && s->IsSFXPlaying(clip);
}

void Progress(ProgressionStatus status, const std::string& text) {
    if (AnalyticsManager* a = AnalyticsManager::Instance()) a->TriggerProgressEvent(status, text);
}

bool Contains(const std::vector<BrushType>& list, BrushType b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

void SetLocalX(SceneObject* o, float x) {
    if (o) o->localPosition.x = x;
}

}  // namespace

std::string DrawingSceneManager::SceneText() const { return std::string(ToString(GameDataContainer::CurrentScene)); }

// ---------------------------------------------------------------- lifecycle

void DrawingSceneManager::Awake() {
    // The board's place for the arrangement comes with the stage
    // (DrawingStageLayout), which fits it between the columns.
    ShowControlsOf(Extension::IsTablet());
}

// A change of size within the same class (tablet to tablet) is ignored, because ShowControlsOf
// cancels running moves and sets positions at once.
void DrawingSceneManager::OnScreenShapeChanged() {
    const bool tablet = Extension::IsTablet();
    if (tablet != m_TabletLayout) ShowControlsOf(tablet);
}

// Runs from Awake and again when the shape class changes. m_TabletLayout is written before the
// early return, since IsTabletLayout and MoveSizeAtColorPlace read it even in scenes that do not
// swap their controls.
void DrawingSceneManager::ShowControlsOf(bool tablet) {
    m_TabletLayout = tablet;
    if (m_ArrangeControls) m_ArrangeControls(tablet);
    if (!Config.TabletSwapsControls) return;
    // Only tablets swap the side controls: the size row under the board and
    // the tablet's palette. The size chosen in one list is chosen in the other.
    SceneObject* phoneSizes = SizeListGO.Get();
    SceneObject* tabletSizes = m_TabletSizeGO.Get();
    SceneObject* from = tablet ? phoneSizes : tabletSizes;
    SceneObject* to = tablet ? tabletSizes : phoneSizes;
    // The choice is read from the list about to be hidden, so this has to come before the swap
    // below. With one of the two lists missing, nothing is carried over.
    if (from && to) ChooseSizeWithoutNotify(to, ChosenSize(from));
    if (from) from->SetActive(false);
    if (to) to->SetActive(true);
    // Before a brush has been chosen (None) the tablet palette counts as having colours and is
    // shown. After that it needs a mapping entry for the brush whose ColorList is set.
    bool colours = m_CurrentSelectedBrush == BrushType::None;
    for (BrushColorMappingData& entry : m_BrushColorMappingDatas)
        if (entry.BrushType == m_CurrentSelectedBrush && entry.ColorList) colours = true;
    if (RectTransform* r = m_ColorPalletBG.Get()) r->gameObject()->SetActive(!tablet);
    if (RectTransform* r = m_TabletColorPalletBG.Get()) r->gameObject()->SetActive(tablet && colours);
    // The palette takes the chosen brush's shrink at once; a shrink or expand
    // under way ends where it was going.
    const bool shrunk = Contains(Config.PaletteShrinksFor, m_CurrentSelectedBrush);
    if (RectTransform* palette = tablet ? m_TabletColorPalletBG.Get() : m_ColorPalletBG.Get()) {
        // A tween left running would go on writing width and position over the values set below.
        Tween::Cancel(palette->gameObject());
        // Width and x belong together. On the phone, x plus half the width is 901.5 + 122.5 = 1024
        // shrunk and 840.5 + 183.5 = 1024 expanded, so with x as the panel's middle the right edge
        // stays where it is. A new width needs a new x to match.
        palette->SetWidth(tablet ? (shrunk ? COLOR_PALLET_SHRINK_SIZE_TABLET_X : COLOR_PALLET_EXPAND_SIZE_TABLET_X)
                                 : (shrunk ? COLOR_PALLET_SHRINK_SIZE_X : COLOR_PALLET_EXPAND_SIZE_X));
        SetLocalX(palette->gameObject(),
                  tablet ? (shrunk ? COLOR_PALLET_SHRINK_POSITION_TABLET_X : COLOR_PALLET_EXPAND_POSITION_TABLET_X)
                         : (shrunk ? COLOR_PALLET_SHRINK_POSITION_X : COLOR_PALLET_EXPAND_POSITION_X));
    }
    if (phoneSizes) {
        Tween::Cancel(phoneSizes);
        // Shrunk, the size list stands at the colours' place, otherwise at its own. This is done
        // in the tablet arrangement too, while the list is hidden. If the marker is not set, the
        // list stays where the cancelled move left it.
        RectTransform* home = shrunk ? m_ColorsPos.Get() : m_SizesPos.Get();
        if (home) SetLocalX(phoneSizes, home->gameObject()->localPosition.x);
    }
    // The size list's move held touches off until it ended.
    if (CanvasGroup* g = m_CanvasGroup.Get()) g->blocksRaycasts = true;
}

// The event bus takes the event as a type, so the enum value has to be turned into one here. A new
// DrawingEvent needs its own case: there is no default, and a missing one would be passed over at
// run time.
void DrawingSceneManager::Listen(DrawingEvent e, bool on) {
    switch (e) {
        case DrawingEvent::FadeInCompleted:
            on ? EventRegister::EventStartListening<FadeInCompleted>(this)
               : EventRegister::EventStopListening<FadeInCompleted>(this);
            break;
        case DrawingEvent::StartDrawingLine:
            on ? EventRegister::EventStartListening<StartDrawingLine>(this)
               : EventRegister::EventStopListening<StartDrawingLine>(this);
            break;
        case DrawingEvent::ContinueDrawingLine:
            on ? EventRegister::EventStartListening<ContinueDrawingLine>(this)
               : EventRegister::EventStopListening<ContinueDrawingLine>(this);
            break;
        case DrawingEvent::EndDrawingLine:
            on ? EventRegister::EventStartListening<EndDrawingLine>(this)
               : EventRegister::EventStopListening<EndDrawingLine>(this);
            break;
        case DrawingEvent::BrushSelection:
            on ? EventRegister::EventStartListening<BrushSelection>(this)
               : EventRegister::EventStopListening<BrushSelection>(this);
            break;
        case DrawingEvent::ColorSelection:
            on ? EventRegister::EventStartListening<ColorSelection>(this)
               : EventRegister::EventStopListening<ColorSelection>(this);
            break;
    }
}

// What is registered here is undone in OnDisable. An event put into ListenOrder has to be in
// StopOrder too, or this manager would stay registered for it after being disabled.
void DrawingSceneManager::OnEnable() {
    for (DrawingEvent e : Config.ListenOrder) Listen(e, true);
    RegisterInterstitialCallback(true);
    if (CommonMessageBoxManager* box = CommonMessageBoxManager::Instance()) box->AddIMessageEvent(&m_SaveFailedBox);
}

void DrawingSceneManager::OnDisable() {
    for (DrawingEvent e : Config.StopOrder) Listen(e, false);
    RegisterInterstitialCallback(false);
    if (CommonMessageBoxManager* box = CommonMessageBoxManager::Instance()) {
        // The box is a member of this manager and was registered by its address, so it has to be
        // taken out before the manager goes.
        box->RemoveIMessageEvent(&m_SaveFailedBox);
        // A box left up would wait for a listener that is gone.
        if (m_SaveFailedBox.shown) box->HideMessageBox(MessageBoxTye::OK);
        m_SaveFailedBox.shown = false;
    }
}

void DrawingSceneManager::SaveFailedBox::OnYesRateAllowOKTriggered(MessageBoxTye kind, ButtonType) {
    // An OK that does not belong to this scene's own message is ignored. The flag is cleared
    // before the box is hidden, so a second call coming in meanwhile does nothing.
    if (kind != MessageBoxTye::OK || !shown) return;
    shown = false;
    if (CommonMessageBoxManager* box = CommonMessageBoxManager::Instance()) box->HideMessageBox(MessageBoxTye::OK);
}

void DrawingSceneManager::Start() {
    if (Config.LogStart) Log::Info("start");
    auto fadeOut = [] {
        if (FadeInFadeOut* f = FadeInFadeOut::Instance()) f->FadeOutScreen();
    };
    // The reveal happens once per start, either here or after the music and input steps, depending
    // on FadeOutBeforeMusic.
    if (Config.FadeOutBeforeMusic) fadeOut();
    if (SoundManager* s = Sound()) {
        s->Stop();
        s->PlayBackGroundMusic(Config.BackgroundMusic, 1.0f);
    }
    if (InputManager* input = InputManager::Instance()) input->Enable(true);
    // The home screen's touch manager keeps to one finger; drawing takes several.
    Input::SetMultiTouchEnabled(true);
    // Gives the stroke code an effect to begin with; from the first stroke on, StartDrawingLine
    // picks it by brush.
    m_CurrentEffectForPaint = m_PaintParticleEffct;
    if (!Config.FadeOutBeforeMusic) fadeOut();
    if (Camera* bg = m_BGCamera.Get()) bg->orthographicSize = STANDARD_CAMERA_SIZE;
    if (SceneObject* bg = m_BG.Get()) {
        // Scales the background to the width of the view. The orthographic size is half the view's
        // height, so the view is 10 units or 1000 pixels high. At 1920 x 1080 the aspect is 1.778,
        // the view 1778 pixels wide and the scale 1778 / 2048 = 0.868. A height of 0 would divide
        // by zero, so the aspect is then taken as 1.
        const float aspect = Screen::height() > 0 ? float(Screen::width()) / float(Screen::height()) : 1.0f;
        const float s = aspect * 2.0f * STANDARD_CAMERA_SIZE * PIXEL_PER_UNIT / BG_WIDTH;
        bg->localScale = {s, s, s};
    }
    PlayBoardAnimation();
    ExtraStartStep();
    Progress(ProgressionStatus::Start, SceneText() + std::string(AnalyticsHelper::GAMEPLAY_OPENED));
}

void DrawingSceneManager::Update() {
    // The device's back key, on release, when nothing lies over the scene.
    if (InputRouter::SceneBackKeyUp()) OnBack();
}

// ---------------------------------------------------------------- board drop-in

void DrawingSceneManager::PlayBoardAnimation() {
    SceneObject* board = m_BoardParent.Get();
    // Leaves before the canvas is switched off: with no board there is no tween, and so no
    // onComplete to switch it on again.
    if (!board) return;
    // The tween runs in local space: the landing place is the local position before the lift.
    const Vec3 to = board->localPosition;
    // The lift is made in world space and the tween ends in local space, so both positions are
    // read before the board moves.
    const Vec3 landed = board->position();
    board->SetPosition({landed.x, landed.y + BOARD_DROP_HEIGHT, landed.z});
    CanvasController* canvas = m_CanvasController.Get();
    // The canvas is off during the drop. On landing, one step switches it on and hides the dummy
    // board, so the one takes over from the other. The callback holds handles and checks them, as
    // the objects may be gone by then.
    if (canvas) canvas->gameObject()->SetActive(false);
    Handle<CanvasController> canvasHandle(canvas);
    Handle<SceneObject> dummy = m_DummyBoard;
    TweenOptions options;
    options.onComplete = [canvasHandle, dummy] {
        if (CanvasController* c = canvasHandle.Get()) c->gameObject()->SetActive(true);
        if (SceneObject* d = dummy.Get()) d->SetActive(false);
    };
    Tween::Move(board, to, BOARD_DROP_TIME, std::move(options));
}

// ---------------------------------------------------------------- brushes and palette

void DrawingSceneManager::OnEvent(BrushSelection e) {
    const BrushType b = e.BrushType;
    // The current brush starts as None, so the first real choice passes this check. A brush listed
    // in SameBrushHandledFor is applied again even when it is already chosen.
    if (Config.IgnoreSameBrush && b == m_CurrentSelectedBrush && !Contains(Config.SameBrushHandledFor, b)) return;
    ApplyBrush(b);
}

void DrawingSceneManager::ApplyBrush(BrushType b) {
    m_CurrentSelectedBrush = b;
    MoveSizeAtColorPlace(Contains(Config.PaletteShrinksFor, b));
    for (BrushColorMappingData& entry : m_BrushColorMappingDatas) {
        SceneObject* list = entry.ColorList.Get();
        if (!list) continue;
        // Each list goes back to its first toggle before it is hidden, the new brush's list
        // included, so a brush opens with its first colour chosen and not the one last used.
        if (ui::Toggle* first = list->GetComponentInChildren<ui::Toggle>(true)) first->SetIsOn(true);
        list->SetActive(false);
    }
    // These three draw with a white line; without this it would keep whatever colour it had. It
    // comes after the toggles are switched, so nothing they set on the line can replace the white.
    if (b == BrushType::Glitter || b == BrushType::Rainbow || b == BrushType::Stamp)
        if (kivvo::LineConfig* line = LineConfig.Get()) line->Color.SetColor({1, 1, 1, 1});
    bool colours = false;
    for (BrushColorMappingData& entry : m_BrushColorMappingDatas) {
        if (entry.BrushType != b) continue;
        if (SceneObject* list = entry.ColorList.Get()) {
            list->SetActive(true);
            colours = true;
        }
        // The first entry for a brush wins; a second one for the same brush would stay hidden.
        break;
    }
    // The tablet's sizes stand in their row under the board: without colours
    // its palette panel would stand empty, so it shows only with them.
    if (m_TabletLayout && Config.TabletSwapsControls)
        if (RectTransform* palette = m_TabletColorPalletBG.Get()) palette->gameObject()->SetActive(colours);
}

void DrawingSceneManager::OnEvent(ColorSelection) { ApplyColor(); }

// The two directions differ. Expanding is immediate in both layouts. Shrinking is immediate on a
// tablet, but on a phone it slides over MOVING_DURATION with touches held off.
void DrawingSceneManager::MoveSizeAtColorPlace(bool setPos) {
    CanvasGroup* group = m_CanvasGroup.Get();
    Handle<CanvasGroup> groupHandle(group);
    auto blockTouches = [groupHandle](bool on) {
        if (CanvasGroup* g = groupHandle.Get()) g->blocksRaycasts = on;
    };
    SceneObject* sizes = SizeListGO.Get();
    const bool tablet = m_TabletLayout;
    RectTransform* palette = tablet ? m_TabletColorPalletBG.Get() : m_ColorPalletBG.Get();
    const float shrinkW = tablet ? COLOR_PALLET_SHRINK_SIZE_TABLET_X : COLOR_PALLET_SHRINK_SIZE_X;
    const float shrinkX = tablet ? COLOR_PALLET_SHRINK_POSITION_TABLET_X : COLOR_PALLET_SHRINK_POSITION_X;
    const float expandW = tablet ? COLOR_PALLET_EXPAND_SIZE_TABLET_X : COLOR_PALLET_EXPAND_SIZE_X;
    const float expandX = tablet ? COLOR_PALLET_EXPAND_POSITION_TABLET_X : COLOR_PALLET_EXPAND_POSITION_X;
    if (!setPos) {
        if (palette) {
            Tween::Cancel(palette->gameObject());
            palette->SetWidth(expandW);
            SetLocalX(palette->gameObject(), expandX);
        }
        if (sizes) {
            Tween::Cancel(sizes);
            if (RectTransform* home = m_SizesPos.Get()) sizes->localPosition = home->gameObject()->localPosition;
        }
        return;
    }
    // Touches go off here, and each way out below has to bring them back: at once on a tablet,
    // when the size list's move ends on a phone, or on the last line when there is no size list to
    // move.
    blockTouches(false);
    TweenOptions unblock;
    unblock.onComplete = [blockTouches] { blockTouches(true); };
    if (tablet) {
        // A brush that shrinks the palette has no colours: the panel is
        // hidden (ApplyBrush) and takes its shrunk size at once.
        if (palette) {
            Tween::Cancel(palette->gameObject());
            palette->SetWidth(shrinkW);
            SetLocalX(palette->gameObject(), shrinkX);
        }
        blockTouches(true);
        return;
    }
    bool waiting = false;
    if (sizes) {
        // Without the colours' marker the list moves to where it already stands. The tween still
        // runs its full time, and its end gives touches back.
        const float x = m_ColorsPos ? m_ColorsPos->gameObject()->localPosition.x : sizes->localPosition.x;
        Tween::Move(sizes, {x, sizes->localPosition.y, sizes->localPosition.z}, MOVING_DURATION, std::move(unblock));
        waiting = true;
    }
    if (palette) {
        SceneObject* o = palette->gameObject();
        // Both palette tweens last as long as the size list's move, so touches come back when the
        // panel has its final width and place.
        Tween::Resize(palette, {shrinkW, palette->size().y}, MOVING_DURATION);
        Tween::Move(o, {shrinkX, o->localPosition.y, o->localPosition.z}, MOVING_DURATION);
    }
    if (!waiting) blockTouches(true);
}

// ---------------------------------------------------------------- strokes

void DrawingSceneManager::SetMouseWorldPosition() {
    // A touch goes before the mouse. With several fingers down, the effect follows the first
    // touch.
    Vec2 screen = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
    Vec3 world{screen.x, screen.y, 0};
    // The third value passed in is a depth in front of the camera, not a world z, so z is set
    // afterwards to keep the effect on one plane. Without a camera, x and y stay screen pixels.
    if (Camera* cam = m_InputCamera.Get()) world = cam->ScreenToWorldPoint({screen.x, screen.y, CAMERA_DISTANCE});
    world.z = CAMERA_DISTANCE;
    m_MouseWorldPosition = world;
}

void DrawingSceneManager::PlayParticleEffects() {
    ParticleEmitter* effect = m_CurrentEffectForPaint.Get();
    if (effect) effect->gameObject()->SetPosition(m_MouseWorldPosition);
    // Reached when a ContinueDrawingLine arrives with no stroke under way: sounds stop and the
    // effect is hidden instead of starting again.
    if (!m_IsBrushingStarted) {
        StopSFX(AudioClipName::ErasingSFX);
        StopSFX(AudioClipName::PaintingSFX);
        StopSFX(AudioClipName::StampSFX);
        if (effect) effect->gameObject()->SetActive(false);
        return;
    }
    if (effect) {
        effect->gameObject()->SetActive(true);
        // Stopped when the last stroke ended; emitting again (Play does nothing while it plays).
        effect->Play();
    }
    if (m_CurrentSelectedBrush == BrushType::Stamp) {
        // This runs for each move of the finger; without the check the sound would start over each
        // time.
        if (!IsSFXPlaying(AudioClipName::StampSFX)) PlaySFX(AudioClipName::StampSFX);
        if (effect) effect->Play();
        return;
    }
    const std::string_view clip =
        m_CurrentSelectedBrush == BrushType::Eraser ? AudioClipName::ErasingSFX : AudioClipName::PaintingSFX;
    if (!IsSFXPlaying(clip)) PlaySFX(clip);
}

void DrawingSceneManager::OnEvent(StartDrawingLine) {
    // Has to be set before PlayParticleEffects below, which otherwise takes its silent branch and
    // hides the effect.
    m_IsBrushingStarted = true;
    ParticleEmitter* before = m_CurrentEffectForPaint.Get();
    if (before) before->gameObject()->SetActive(true);
    switch (m_CurrentSelectedBrush) {
        case BrushType::Stamp: m_CurrentEffectForPaint = m_StampParticleEffct; break;
        case BrushType::Eraser: m_CurrentEffectForPaint = m_EraseParticleEffect; break;
        default: m_CurrentEffectForPaint = m_PaintParticleEffct; break;
    }
    // The previous brush's effect, shown again above, emits no more where its last stroke ended.
    if (before && before != m_CurrentEffectForPaint.Get()) before->Stop();
    SetMouseWorldPosition();
    PlayParticleEffects();
    if (KivvoGameplay* kivvo = m_Kivvo.Get()) kivvo->StopInactiveDetection();
}

void DrawingSceneManager::OnEvent(ContinueDrawingLine) {
    SetMouseWorldPosition();
    PlayParticleEffects();
}

void DrawingSceneManager::OnEvent(EndDrawingLine) {
    // Nothing here is random: it counts strokes. With a threshold of 3, the third stroke plays the
    // animation and the count returns to 0. If that third stroke was erasing, or Kivvo was already
    // busy, the count stays at 3, the fourth stroke takes it to 0, and the next chance is the
    // seventh.
    if (m_PaintAnimationCount < Constants::PAINT_ANIMATION_PROBABILITY) ++m_PaintAnimationCount;
    else m_PaintAnimationCount = 0;
    m_IsBrushingStarted = false;
    // The effects loop: without this they would go on spraying where the finger lifted.
    if (ParticleEmitter* effect = m_CurrentEffectForPaint.Get()) effect->Stop();
    // The stamp's sound is not stopped here, so a quick tap does not cut it short.
    StopSFX(AudioClipName::ErasingSFX);
    StopSFX(AudioClipName::PaintingSFX);
    KivvoGameplay* kivvo = m_Kivvo.Get();
    if (m_CurrentSelectedBrush != BrushType::Eraser && !(kivvo && kivvo->IsPlayingPaintOrTapAnimation()) &&
        m_PaintAnimationCount == Constants::PAINT_ANIMATION_PROBABILITY) {
        m_PaintAnimationCount = 0;
        if (kivvo) kivvo->PlayPaintAnimation();
    }
}

// ---------------------------------------------------------------- save and back

void DrawingSceneManager::SaveOrDelete() {
    CanvasController* canvas = m_CanvasController.Get();
    if (Config.DeleteWhenClear && (!canvas || canvas->IsClear())) {
        // Forgets an earlier save, so that an old failure is not reported for a page that has just
        // been deleted.
        m_LastSave.reset();
        DeleteBlankPage();
        return;
    }
    if (!canvas) return;
    // Each save gets its own outcome, shared with the writer's callback. The callback can still
    // write to it after the scene has gone, and a late earlier save cannot overwrite the result of
    // a newer one.
    auto outcome = std::make_shared<SaveOutcome>();
    m_LastSave = outcome;
    // The record follows the files: it is written once the picture and the
    // icon are whole on disk, and only then, so a kill or a full disk in
    // between leaves no record without its files. Taken by value: the scene
    // may be gone (back) before the writer is done.
    std::optional<BlankPageIndexConfig> index = Config.PageIndex;
    std::shared_ptr<BlankPageData> page = index && index->CurrentPage ? *index->CurrentPage : nullptr;
    canvas->SaveChangesToDiskOnNextFrame([outcome, index, page](bool ok) {
        // A record that cannot be written makes the whole save count as failed, even with the
        // files on disk. Without a page index the files alone decide.
        if (ok && index) ok = BlankPageIndex::AddPage(*index, page);
        outcome->ended = true;
        outcome->ok = ok;
    });
}

bool DrawingSceneManager::LastSaveFailed() {
    if (!m_LastSave) return false;
    // Usually long done by now (a popup delay or a fade later); if not, the
    // outcome is waited for here, so what follows never depends on the speed of the disk.
    if (!m_LastSave->ended) FileWriter::Shared().Drain();
    return m_LastSave->ended && !m_LastSave->ok;
}

void DrawingSceneManager::TellSaveFailed() {
    Log::Error("The drawing could not be saved; it stays open");
    // Cleared so that the same failure is not told again at the next check.
    m_LastSave.reset();
    // The save or the leave is over: the child may draw, save or leave again.
    m_Transition.Reset();
    if (KivvoGameplay* kivvo = m_Kivvo.Get()) kivvo->PlaySadAnimation();
    if (CommonMessageBoxManager* box = CommonMessageBoxManager::Instance()) {
        // Set before the box opens, because the OK handler ignores presses while it is false.
        m_SaveFailedBox.shown = true;
        box->ShowMessageBox(MessageBoxTye::OK, std::string(SAVE_FAILED_MESSAGE));
    }
}

void DrawingSceneManager::DeleteBlankPage() {
    if (Config.PageIndex) BlankPageIndex::DeleteBlankPage(*Config.PageIndex);
}

void DrawingSceneManager::OnSave() {
    // OnBack tests the same handle, so a second press, or a back during a save, is dropped until
    // the transition is released.
    if (m_Transition) return;
    m_Transition = InputRouter::BeginTransition("Saving");
    PlaySFX(AudioClipName::SavePicture);
    if (KivvoGameplay* kivvo = m_Kivvo.Get()) kivvo->PlayDanceAnimation();
    // The save has to start before the routine, which reads its outcome after the delay.
    SaveOrDelete();
    m_PopupRoutine.Stop();
    m_PopupRoutine = StartRoutine(ShowCanvasSelectionPopup());
}

Routine DrawingSceneManager::ShowCanvasSelectionPopup() {
    if (Loading* l = Loading::Instance()) m_Loading = l->Show();
    co_await WaitSeconds{Config.PopupDelay};
    m_Loading.reset();
    if (LastSaveFailed()) {
        TellSaveFailed();
        co_return;
    }
    // Sent after the check, so a failed save is not counted as a completed one.
    Progress(ProgressionStatus::Complete, SceneText() + std::string(AnalyticsHelper::TICK_MARKED_USED));
    // Released before the popup opens, as the transition would keep touches from it.
    m_Transition.Reset();
    ShowPagePopup();
}

// Takes one of two ways out, and both end in FadeInCompleted, where the next scene is loaded. A
// failed save undoes the leave: TellSaveFailed releases the transition and the drawing stays open.
void DrawingSceneManager::OnBack() {
    if (m_Transition) return;
    // Never given back: the scene is leaving.
    m_Transition = InputRouter::BeginTransition("Leaving");
    PlaySFX(AudioClipName::Back);
    Progress(ProgressionStatus::Complete, std::string(AnalyticsHelper::BACK_FROM_GAMEPLAY) + SceneText());
    InterstitialFrequency::CountExit();
    CanvasController* canvas = m_CanvasController.Get();
    const bool clear = !canvas || canvas->IsClear();
    // With a delay of 0.5, a drawn canvas waits behind the indicator, while a clear one that is to
    // be deleted fades at once, having nothing to write. With a delay of 0, both fade at once.
    if (Config.BackIndexDelay > 0 && !(Config.DeleteWhenClear && clear)) {
        // Saved behind the loading indicator; left a moment later.
        if (Loading* l = Loading::Instance()) m_Loading = l->Show();
        SaveOrDelete();
        m_BackRoutine.Stop();
        m_BackRoutine = StartRoutine(GoToMainMenu());
        return;
    }
    SaveOrDelete();
    // Whether the save held is looked at when the screen is covered (FadeInCompleted).
    if (FadeInFadeOut* f = FadeInFadeOut::Instance()) f->FadeInScreen(SceneName::MainMenuScene);
}

Routine DrawingSceneManager::GoToMainMenu() {
    co_await WaitSeconds{Config.BackIndexDelay};
    m_Loading.reset();
    // Checked before the fade, so after a failure the screen is not covered first.
    if (LastSaveFailed()) {
        TellSaveFailed();
        co_return;
    }
    if (FadeInFadeOut* f = FadeInFadeOut::Instance()) f->FadeInScreen(SceneName::MainMenuScene);
}

void DrawingSceneManager::OnCanvasColorChange() {
    ui::Toggle* toggle = m_CanvasColorToggle.Get();
    if (!toggle) return;
    if (ui::Text* label = toggle->gameObject()->GetComponentInChildren<ui::Text>(true))
        label->text = toggle->isOn() ? "White" : "Black";
}

// ---------------------------------------------------------------- scene change and adverts

void DrawingSceneManager::OnEvent(FadeInCompleted e) {
    // A load is already running; going on would ask for a second advert and a second load.
    if (SceneLoadManager::IsSceneLoading) return;
    // A drawing whose save failed is not left: the screen opens on it again.
    if (LastSaveFailed()) {
        if (FadeInFadeOut* f = FadeInFadeOut::Instance()) f->FadeOutScreen();
        TellSaveFailed();
        return;
    }
    // Comes after the save check, so no advert is shown for a leave that is called off, and before
    // the load, while the screen is covered.
    ShowInterstatialAds();
    if (SceneLoadManager* loader = SceneLoadManager::Instance()) loader->LoadScene(e.SceneName, true);
}

void DrawingSceneManager::ShowInterstatialAds() { InterstitialFrequency::ShowInterstatialAds(); }

void DrawingSceneManager::RegisterInterstitialCallback(bool on) {
    AdvertisementManager* ads = AdvertisementManager::Instance();
    if (!ads) return;
    if (on) ads->AddInterstitialCallback(this);
    else ads->RemoveInterstitialCallback(this);
}

void DrawingSceneManager::OnCloseInterestitialAd(AdvertisementPlatform) { InterstitialFrequency::OnInterstitialClosed(); }

// Has to run before Start, which reads the background camera, the paint effect and the board.
// m_ArrangeControls is wanted earlier still, by Awake; set later, it would first be called at the
// next change of shape class.
void DrawingSceneManager::TakeStage(const DrawingStage& stage, const DrawingColumns& controls) {
    m_BoardFrame = stage.BoardFrame;
    m_Mask = stage.Mask;
    m_CanvasController = stage.Canvas;
    LineConfig = stage.Line;
    m_BGCamera = stage.BGCamera;
    m_InputCamera = stage.FrontCamera;
    m_BG = stage.BG;
    m_CanvasGroup = stage.UiGroup;
    m_Kivvo = controls.Kivvo;
    m_PaintParticleEffct = stage.PaintEffect;
    m_EraseParticleEffect = stage.EraseEffect;
    m_StampParticleEffct = stage.StampEffect;
    m_BoardParent = stage.BoardParent;
    m_DummyBoard = stage.DummyBoard;
    m_ArrangeControls = controls.Arrange;
}

void DrawingSceneManager::TakeColourColumns(const DrawingColumns& controls) {
    m_BrushColorMappingDatas = controls.Mapping;
    m_ColorsPos = controls.ColorsPos;
    m_SizesPos = controls.SizesPos;
    // The first size list is the phone's. SizeLists must not be empty, since front() on an empty
    // list is undefined.
    SizeListGO = controls.SizeLists.front();
    m_TabletSizeGO = controls.TabletSizeList;
    m_ColorPalletBG = controls.Palette;
    m_TabletColorPalletBG = controls.TabletPalette;
}

}  // namespace kivvo
