// Background, board, canvas, cameras and effects of a drawing scene.
#include "drawing/common/DrawingStage.h"

#include <algorithm>
#include <cmath>

#include "core/Constants.h"
#include "core/Extension.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "painting/brush/LineConfig.h"
#include "painting/camera/BrushwellRaycaster.h"
#include "painting/camera/ScreenCameraController.h"
#include "painting/canvas/CanvasController.h"

namespace kivvo {
namespace {

// The drawing camera's fitted half-height (landscape), in canvas units.
constexpr float DRAWING_HALF_HEIGHT = 567.0f;
// The board art: frame 1442 × 1050 around the 1322 × 930 page.
constexpr float FRAME_HALF_WIDTH = 721.0f;
constexpr float FRAME_HALF_HEIGHT = 525.0f;
constexpr float UI_HEIGHT = 1080.0f;
// Interface units kept between the board and the bottom of a phone's screen.
constexpr float BOTTOM_MARGIN = 24.0f;

int EnsureLayer(int index, const char* name) {
    int layer = Layers::NameToLayer(name);
    if (layer >= 0) return layer;
    if (!Layers::Define(index, name)) return 0;
    return index;
}

void SetLayerTree(SceneObject* o, int layer) {
    o->layer = layer;
    for (auto& c : o->children()) SetLayerTree(c.get(), layer);
}

SceneObject* BoardSprite(const std::string& name, SceneObject* parent, const std::string& picture, int layer,
                         Vec2 pivot = {0.5f, 0.5f}) {
    SceneObject* o = SceneObject::Create(name, parent);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Whole(Texture::LoadAsset(picture), DrawingStageLayout::CANVAS_UNITS_PER_BOARD_UNIT, pivot);
    o->layer = layer;
    return o;
}

Camera* BoardWorldCamera(const std::string& name, float depth, uint32_t mask, bool clear) {
    SceneObject* o = SceneObject::Create(name);
    o->localPosition = {0, 0, -10};
    auto* cam = o->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->depth = depth;
    cam->cullingMask = mask;
    cam->clearFlags = clear ? CameraClearFlags::SolidColor : CameraClearFlags::Nothing;
    cam->backgroundColor = {0.98f, 0.94f, 0.86f, 1};
    return cam;
}

ParticleEmitter* Effect(const std::string& name, const std::string& file, SceneObject* parent, int layer) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->layer = layer;
    auto* e = o->AddComponent<ParticleEmitter>();
    e->LoadAsset("particles/" + file + ".json");
    e->unitScale = 1.0f / DrawingStageLayout::CANVAS_UNITS_PER_BOARD_UNIT;
    e->sortingOrder = 10;
    o->SetActive(false);
    return e;
}

// The screen input controller sets its camera to clear when it starts; over
// the background and the board behind the page it must not. Added after the
// controller, so its Start runs after the controller's.
class KeepCameraUncleared : public Component {
protected:
    void Start() override {
        if (auto* cam = gameObject()->GetComponent<Camera>()) cam->clearFlags = CameraClearFlags::Nothing;
    }
};

// The background is scaled to the screen's width (the scene manager does it
// at start and the relayout on a new shape); on screens wider than the art's
// shape that crops it. Its bottom edge (the desk, the paint pots the mascot
// stands among) stays on the screen's bottom edge, so only wall is cropped.
class BackgroundOnTheFloor : public Component {
public:
    Handle<Camera> m_Camera;
    float m_HalfHeight = 0;  // of the art, in its own units

protected:
    void LateUpdate() override {
        const Camera* cam = m_Camera.Get();
        if (!cam) return;
        SceneObject* o = gameObject();
        const float bottom = cam->gameObject()->position().y - cam->orthographicSize;
        o->localPosition = {o->localPosition.x, bottom + m_HalfHeight * o->localScale.y, o->localPosition.z};
    }
};

Rect BoardViewport(float inset) {
    return {0, inset, float(Screen::width()), std::max(1.0f, float(Screen::height()) - 2 * inset)};
}

// The page at `canvasPosition` (canvas world) and the board's mask, dummy
// board and frame over it (board world, local to the board parent, which
// stands at the origin when it is not dropping in).
struct BoardPlace {
    Handle<SceneObject> Canvas, Mask, Dummy, Frame;

    void Set(Vec3 canvasPosition) const {
        if (SceneObject* c = Canvas.Get()) c->localPosition = canvasPosition;
        const Vec3 maskAt = DrawingStageLayout::BoardPoint(canvasPosition, -5);
        // The frame object stands above the board's centre by the tablet constants' difference.
        const float frameLift =
            Constants::TABLET_BOARD_FRAME_POSITION.y - Constants::TABLET_NEON_BOARD_MASK_POSITION.y;
        if (SceneObject* o = Mask.Get()) o->localPosition = maskAt;
        if (SceneObject* o = Dummy.Get()) o->localPosition = {maskAt.x, maskAt.y, maskAt.z - 0.1f};
        if (SceneObject* o = Frame.Get()) o->localPosition = {maskAt.x, maskAt.y + frameLift, maskAt.z};
    }
};

// Lays the stage out again for a new screen shape (a resized window, a turned
// device): the board cameras' viewport, the drawing camera's fit and the
// background's width. A new shape class (phone, tablet) also moves the page
// and its board to that arrangement's place; the picture goes with the page.
class DrawingStageRelayout : public Component, public IScreenShapeListener {
public:
    Handle<Camera> m_BoardCamera, m_FrontCamera;
    Handle<ScreenCameraController> m_ScreenInput;
    Handle<SceneObject> m_BG;
    BoardPlace m_Board;
    Vec3 m_CanvasPosition{};
    bool m_Tablet = false;

    void OnScreenShapeChanged() override {
        const int w = Screen::width(), h = Screen::height();
        if (w > 0 && h > 0 && Extension::IsTablet(w, h) != m_Tablet) {
            const DrawingStageLayout fresh = DrawingStageLayout::Compute(w, h);
            m_Tablet = fresh.Tablet;
            m_CanvasPosition = fresh.CanvasPosition;
            m_Board.Set(m_CanvasPosition);
        }
        DrawingStageLayout l = DrawingStageLayout::Compute(w, h, m_Tablet, m_CanvasPosition);
        const Rect rect = BoardViewport(l.ViewportInset);
        if (Camera* c = m_BoardCamera.Get()) c->SetPixelRect(rect);
        if (Camera* c = m_FrontCamera.Get()) c->SetPixelRect(rect);
        if (ScreenCameraController* input = m_ScreenInput.Get()) {
            input->CameraSize.ViewPortOffset.top = l.ViewportInset;
            input->CameraSize.ViewPortOffset.bottom = l.ViewportInset;
            input->CameraSize.ResetSize();
        }
        if (SceneObject* bg = m_BG.Get(); bg && h > 0) {
            const float s = float(w) / float(h) * 1000.0f / 2048.0f;
            bg->localScale = {s, s, s};
        }
    }
};

}  // namespace

namespace DrawingLayers {
int Background() { return EnsureLayer(12, "DrawingBackground"); }
int Board() { return EnsureLayer(10, "DrawingBoard"); }
int BoardFront() { return EnsureLayer(11, "DrawingBoardFront"); }
}  // namespace DrawingLayers

Vec3 DrawingStageLayout::BoardPoint(Vec3 p, float z) {
    return {p.x / CANVAS_UNITS_PER_BOARD_UNIT, p.y / CANVAS_UNITS_PER_BOARD_UNIT, z};
}

DrawingStageLayout DrawingStageLayout::Compute(int w, int h) {
    const bool tablet = Extension::IsTablet(w, h);
    if (!tablet || w <= 0 || h <= 0) return Compute(w, h, tablet, PHONE_BOARD_POSITION);
    // Tablets: the page stands midway between the side columns (at the
    // tablet's height), so the room on both sides bounds its size alike and
    // the board is as big as the columns let it be.
    const float halfUi = UI_HEIGHT * float(w) / float(h) * 0.5f;
    const float centreUi = (LEFT_RESERVE - RIGHT_RESERVE_TABLET) * 0.5f;
    const float y = Constants::TABLET_BOARD_POSITION.y;
    float f = std::max(DRAWING_HALF_HEIGHT * 2 / UI_HEIGHT,
                       FRAME_HALF_WIDTH / std::max(1.0f, halfUi - (LEFT_RESERVE + RIGHT_RESERVE_TABLET) * 0.5f));
    f = std::max(f, (FRAME_HALF_HEIGHT - y) / (UI_HEIGHT * 0.5f - BOTTOM_RESERVE_TABLET));
    return Compute(w, h, true, {centreUi * f, y, Constants::TABLET_BOARD_POSITION.z});
}

DrawingStageLayout DrawingStageLayout::Compute(int w, int h, bool tablet, Vec3 canvasPosition) {
    DrawingStageLayout l;
    l.Tablet = tablet;
    l.CanvasPosition = canvasPosition;
    if (w <= 0 || h <= 0) return l;
    // Canvas units per interface unit: the full-screen fit, or more where the
    // frame would reach under the side columns (or the tablet's size list).
    const float halfUi = UI_HEIGHT * float(w) / float(h) * 0.5f;
    const float right = l.Tablet ? RIGHT_RESERVE_TABLET : RIGHT_RESERVE_PHONE;
    const float x = l.CanvasPosition.x, y = l.CanvasPosition.y;
    float f = DRAWING_HALF_HEIGHT * 2 / UI_HEIGHT;
    f = std::max(f, (FRAME_HALF_WIDTH - x) / std::max(1.0f, halfUi - LEFT_RESERVE));
    f = std::max(f, (FRAME_HALF_WIDTH + x) / std::max(1.0f, halfUi - right));
    f = std::max(f, (FRAME_HALF_HEIGHT - y) / (UI_HEIGHT * 0.5f - (l.Tablet ? BOTTOM_RESERVE_TABLET : BOTTOM_MARGIN)));
    const float shown = DRAWING_HALF_HEIGHT * 2 / f / UI_HEIGHT;  // viewport height / screen height
    l.ViewportInset = std::max(0.0f, (1.0f - shown) * 0.5f * float(h));
    return l;
}

DrawingStage BuildDrawingStage(const DrawingStageArt& art) {
    DrawingStage s;
    s.Layout = DrawingStageLayout::Compute(Screen::width(), Screen::height());
    const int bgLayer = DrawingLayers::Background();
    const int boardLayer = DrawingLayers::Board();
    const int frontLayer = DrawingLayers::BoardFront();
    const int kivvoLayer = std::max(0, Layers::NameToLayer(Constants::COLLISION_LAYER[1]));
    const uint32_t boardWorld = (1u << bgLayer) | (1u << boardLayer) | (1u << frontLayer) | (1u << kivvoLayer);

    // --- the line configuration shared by the controls ---
    SceneObject* lineObject = SceneObject::Create("LineConfig");
    s.Line = lineObject->AddComponent<LineConfig>();

    // --- the page ---
    SceneObject* canvasObject = SceneObject::Create("Canvas");
    canvasObject->localPosition = s.Layout.CanvasPosition;
    const float hw = Constants::CANVAS_SIZE.x * 0.5f, hh = Constants::CANVAS_SIZE.y * 0.5f;
    SceneObject* corner = SceneObject::Create("ViewPort", canvasObject);
    corner->localPosition = {-hw, -hh, 0};
    SceneObject* widthPoint = SceneObject::Create("WidthPoint", canvasObject);
    widthPoint->localPosition = {hw, -hh, 0};
    SceneObject* heightPoint = SceneObject::Create("HeightPoint", canvasObject);
    heightPoint->localPosition = {-hw, hh, 0};
    s.Canvas = canvasObject->AddConfigured<CanvasController>([&](CanvasController& c) {
        c._startPageConfig = art.StartPage;
        c.DefaultBGColor = art.Paper;
        c.m_ViewPortGO = corner;
        c.m_WidthPoint = widthPoint;
        c.m_HeightPoint = heightPoint;
    });
    Handle<CanvasController> canvasHandle(s.Canvas);
    if (BackLayerController* layer = s.Canvas->BackLayerController()) {
        auto* display = layer->gameObject()->AddComponent<ImageRenderer>();
        s.Display = display;
        display->source = [canvasHandle]() -> Image* {
            CanvasController* c = canvasHandle.Get();
            BackLayerController* back = c ? c->BackLayerController() : nullptr;
            return back ? &back->RenderTexture().image : nullptr;
        };
    }

    // --- cameras, far to near ---
    const float inset = s.Layout.ViewportInset;
    const Rect boardRect = BoardViewport(inset);
    s.BGCamera = BoardWorldCamera("BGCamera", -3, 1u << bgLayer, true);
    s.BoardCamera = BoardWorldCamera("BoardCamera", -2, 1u << boardLayer, false);
    s.BoardCamera->SetPixelRect(boardRect);
    SceneObject* drawingCameraObject = SceneObject::Create("DrawingCamera");
    drawingCameraObject->tag = "MainCamera";
    s.DrawingCamera = drawingCameraObject->AddComponent<Camera>();
    s.DrawingCamera->depth = -1;
    s.DrawingCamera->cullingMask = ~boardWorld;
    s.ScreenInput = drawingCameraObject->AddConfigured<ScreenCameraController>([&](ScreenCameraController& c) {
        c.Canvas = s.Canvas;
        c.LineConfig = s.Line;
        c.CameraSize.ViewPortOffset.top = inset;
        c.CameraSize.ViewPortOffset.bottom = inset;
        c.CameraSize.CanvasMargin = {0, 0};
    });
    drawingCameraObject->AddConfigured<BrushwellRaycaster>([&](BrushwellRaycaster& r) { r._canvasController = s.Canvas; });
    drawingCameraObject->AddComponent<KeepCameraUncleared>();
    s.FrontCamera = BoardWorldCamera("FrontCamera", 0, (1u << frontLayer) | (1u << kivvoLayer), false);
    s.FrontCamera->SetPixelRect(boardRect);

    // --- the background, scaled to the screen's width by the manager ---
    s.BG = SceneObject::Create("BG");
    std::shared_ptr<Texture> bgTexture = Texture::LoadAsset(art.Background);
    s.BG->AddComponent<SpriteRenderer>()->sprite = Sprite::Whole(bgTexture, 100);
    s.BG->layer = bgLayer;
    // The art spans the width; on screens taller than it (tablets) its top and
    // bottom rows are drawn on above and below.
    if (bgTexture) {
        const Sprite whole = Sprite::Whole(bgTexture, 100);
        const Vec2 size = whole.size();
        s.BG->AddConfigured<BackgroundOnTheFloor>([&](BackgroundOnTheFloor& f) {
            f.m_Camera = s.BGCamera;
            f.m_HalfHeight = size.y * 0.5f;
        });
        for (int side = 0; side < 2; ++side) {
            SceneObject* o = SceneObject::Create(side ? "BGBottom" : "BGTop", s.BG);
            o->layer = bgLayer;
            auto* r = o->AddComponent<SpriteRenderer>();
            r->sprite = whole;
            r->sprite.rect = {whole.rect.x, side ? whole.rect.y + whole.rect.height - 2 : whole.rect.y, whole.rect.width, 2};
            r->sprite.pivot = {0.5f, side ? 1.0f : 0.0f};
            r->drawSize = {size.x, size.y};
            o->localPosition = {0, side ? -size.y * 0.5f + 0.01f : size.y * 0.5f - 0.01f, 0.1f};
        }
    }

    // --- the board: it drops in with the mask and dummy board behind the page and the frame over it ---
    s.BoardParent = SceneObject::Create("BoardParent");
    s.BoardParent->layer = boardLayer;
    const float frameLift = Constants::TABLET_BOARD_FRAME_POSITION.y - Constants::TABLET_NEON_BOARD_MASK_POSITION.y;
    const float frameHeight = 2 * FRAME_HALF_HEIGHT / DrawingStageLayout::CANVAS_UNITS_PER_BOARD_UNIT;
    s.Mask = BoardSprite("Mask", s.BoardParent, art.Mask, boardLayer);
    s.DummyBoard = BoardSprite("DummyBoard", s.BoardParent, art.Dummy, boardLayer);
    s.BoardFrame = BoardSprite("BoardFrame", s.BoardParent, art.Frame, frontLayer, {0.5f, 0.5f + frameLift / frameHeight});
    const BoardPlace board{canvasObject, s.Mask, s.DummyBoard, s.BoardFrame};
    board.Set(s.Layout.CanvasPosition);

    // --- effects that follow the finger (board world, over the page) ---
    SceneObject* effects = SceneObject::Create("Effects");
    effects->layer = frontLayer;
    s.PaintEffect = Effect("PaintParticleEffect", "paint", effects, frontLayer);
    s.EraseEffect = Effect("EraseParticleEffect", "erase", effects, frontLayer);
    s.StampEffect = Effect("StampParticleEffect", "stamp", effects, frontLayer);

    // --- the interface: sized by the screen height, like the board ---
    s.Ui = ui::CreateCanvas("DrawingUI", 10);
    s.Ui->matchWidthOrHeight = 1;
    s.UiRoot = s.Ui->gameObject();
    s.UiGroup = s.UiRoot->AddComponent<CanvasGroup>();
    auto column = [&](const char* name, float anchorX) {
        SceneObject* o = ui::CreateUIObject(name, s.UiRoot);
        auto* rt = o->GetComponent<RectTransform>();
        rt->anchorMin = {anchorX, 0};
        rt->anchorMax = {anchorX, 1};
        rt->sizeDelta = {0, 0};
        rt->SetAnchoredPosition({0, 0});
        return o;
    };
    s.Left = column("LeftControls", 0);
    s.Right = column("RightControls", 1);
    SetLayerTree(effects, frontLayer);
    s.UiRoot->AddConfigured<DrawingStageRelayout>([&](DrawingStageRelayout& r) {
        r.m_BoardCamera = s.BoardCamera;
        r.m_FrontCamera = s.FrontCamera;
        r.m_ScreenInput = s.ScreenInput;
        r.m_BG = s.BG;
        r.m_Board = board;
        r.m_CanvasPosition = s.Layout.CanvasPosition;
        r.m_Tablet = s.Layout.Tablet;
    });
    return s;
}

}  // namespace kivvo
