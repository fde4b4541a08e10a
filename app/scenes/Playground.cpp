// The playground scene.
#include "app/scenes/Playground.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "drawing/free/BrushSizeHandler.h"
#include "drawing/free/ScrollColorPallete.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageRenderer.h"
#include "engine/ui/Widgets.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/LineConfig.h"
#include "painting/camera/BrushwellRaycaster.h"
#include "painting/camera/ScreenCameraController.h"
#include "painting/canvas/CanvasController.h"
#include "painting/controls/BrushControls.h"
#include "painting/controls/HistoryButtons.h"
#include "painting/controls/PageControls.h"
#include "painting/controls/SliderControllers.h"
#include "painting/filters/CameraControllFilter.h"
#include "engine/storage/Paths.h"

namespace kivvo {
namespace {

// Pictures of the interface, loaded once per scene build.
class SpriteBox {
public:
    // Loads a picture at its first request and wraps the same texture for later ones. The handle
    // picture, for example, is asked for by four sliders and the palette's scroll bar but loaded
    // once. Whatever LoadAsset returned is kept, so a path is not tried twice within one build.
    Sprite Get(const std::string& path) {
        auto it = m_Cache.find(path);
        if (it == m_Cache.end()) it = m_Cache.emplace(path, Texture::LoadAsset(path)).first;
        return Sprite::Whole(it->second);
    }

private:
    std::map<std::string, std::shared_ptr<Texture>> m_Cache;
};

// Two or more fingers on the page zoom and pan instead of painting: the
// camera-control filter gets every point of the group, and nothing is painted
// until the last finger lifts (a finger left alone pans). One finger paints.
class PinchToZoom : public FilterWithNextNode {
protected:
    // Returns true to let the point go on to the painting filters and false to stop it here. With
    // two fingers down the latch is set; when the first lifts, two lines are still open, so the
    // latch holds and the other finger pans. That finger's last point finds one open line and
    // clears the latch, and the next single finger paints.
    bool FilterBody(BrushContext& c) override {
        const size_t open = c.SourceInputHandler ? c.SourceInputHandler->ContextByLineId().size() : 0;
        if (open >= 2) m_Pinching = true;
        if (!m_Pinching) return true;
        // Called directly and not as a node of the chain, so the camera filter handles the point
        // without passing it on.
        m_Camera.FilterBody(c);
        // Cleared only after the camera has had the last point. That point still returns false, so
        // the end of a pinch leaves no dot on the page.
        if (c.IsLastPointInLine && open <= 1) m_Pinching = false;
        return false;
    }

private:
    CameraControllFilter m_Camera;
    // Stays set between points, because the finger that remains after a pinch would look like a
    // painting finger if only the open lines were counted.
    bool m_Pinching = false;
};

// A copy of the brush of assets/brushes/NAME.json, of its own so the pinch
// node stays in this scene, with PinchToZoom ahead of its chain.
std::shared_ptr<Brush> PlaygroundBrush(const std::string& name) {
    const std::filesystem::path folder = Paths::AssetsFolder() / "brushes";
    std::ifstream in(folder / (name + ".json"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // `in` is false if the file did not open, and the text is then not handed to the loader. Both
    // kinds of failure end in the one null check below.
    std::shared_ptr<Brush> brush = in ? BrushLibrary::LoadFromText(text.str(), folder, name) : nullptr;
    if (!brush) {
        Log::Errorf("playground: brush '{}' could not be read", name);
        return nullptr;
    }
    // The new node takes the brush's old first filter as its next one and becomes the start
    // itself. StartFilter and NextFilter are plain pointers, while the Filters list owns the node;
    // moving the unique_ptr there does not move the node, so the pointer taken just before stays
    // valid.
    auto pinch = std::make_unique<PinchToZoom>();
    pinch->NextFilter = brush->StartFilter;
    brush->StartFilter = pinch.get();
    brush->Filters.push_back(std::move(pinch));
    return brush;
}

// One palette entry. The name serves twice: as the start of the toggle's object name, such as `Red
// colour`, and as the ColorName given to its controller.
struct PaletteColor {
    const char* name;
    Color color;
};

// Sixteen colours a child recognises, in rainbow order.
constexpr PaletteColor PALETTE[] = {
    {"Red", {0.91f, 0.16f, 0.18f}},    {"Coral", {1.0f, 0.44f, 0.38f}},   {"Orange", {1.0f, 0.62f, 0.26f}},
    {"Yellow", {1.0f, 0.79f, 0.24f}},  {"Lime", {0.70f, 0.88f, 0.25f}},   {"Green", {0.49f, 0.85f, 0.34f}},
    {"Teal", {0.15f, 0.70f, 0.62f}},   {"Sky", {0.31f, 0.76f, 0.97f}},    {"Blue", {0.16f, 0.38f, 0.85f}},
    {"Lilac", {0.70f, 0.53f, 1.0f}},   {"Purple", {0.50f, 0.24f, 0.72f}}, {"Pink", {1.0f, 0.56f, 0.69f}},
    {"Brown", {0.55f, 0.34f, 0.18f}},  {"Grey", {0.55f, 0.55f, 0.58f}},   {"Black", {0.10f, 0.09f, 0.13f}},
    {"White", {1, 1, 1}},
};

// One row of the brush panel. `brush` is the file name without its ending under assets/brushes and
// also the start of the object's name, so renaming it changes both.
struct BrushButton {
    BrushType type;
    const char* brush;
    const char* picture;
};

// The panel loop in BuildPlayground runs over exactly six rows and centres them with 2.5, so
// another row here needs both numbers changed there.
constexpr BrushButton BRUSHES[] = {
    {BrushType::Standard, "Standard", "drawing/brushes/standard.png"},
    {BrushType::Crayon, "Crayon", "drawing/brushes/crayon.png"},
    {BrushType::Glitter, "Glitter", "drawing/brushes/glitter.png"},
    {BrushType::Rainbow, "Rainbow", "drawing/brushes/rainbow.png"},
    {BrushType::Stamp, "Stamp", "drawing/brushes/stamp.png"},
    {BrushType::Eraser, "Eraser", "drawing/brushes/eraser.png"},
};

using ui::Place;

using ui::AddImage;

// The object is named after its text, so `Hue` gives `Hue label`. The box stays 300 by 50 whatever
// the font size.
ui::Text* AddLabel(SceneObject* parent, const std::string& text, Vec2 position, int size = 34) {
    SceneObject* o = Place(ui::CreateUIObject(text + " label", parent), {0.5f, 0.5f}, position, {300, 50});
    auto* t = o->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->bold = true;
    t->color = {0.17f, 0.14f, 0.25f, 1};
    return t;
}

// A horizontal slider: track, fill, handle.
ui::Slider* MakeSlider(SceneObject* parent, SpriteBox& sprites, const std::string& name, Vec2 position, float mn,
                       float mx) {
    SceneObject* o = Place(ui::CreateUIObject(name, parent), {0.5f, 1}, position, {300, 44});
    AddImage(o, sprites.Get("ui/scroll/scroll_track_h.png"));
    // The two areas are stretched over the track and serve as the frames in which the slider
    // places the fill and the handle.
    SceneObject* fillArea = ui::CreateUIObject("Fill Area", o);
    fillArea->GetComponent<RectTransform>()->Stretch();
    SceneObject* fill = ui::CreateUIObject("Fill", fillArea);
    fill->GetComponent<RectTransform>()->Stretch();
    // The fill lies over the track and would otherwise take the presses meant for the slider.
    AddImage(fill, {}, {0.49f, 0.85f, 0.34f, 0.8f})->raycastTarget = false;
    SceneObject* handleArea = ui::CreateUIObject("Handle Slide Area", o);
    handleArea->GetComponent<RectTransform>()->Stretch();
    SceneObject* handle = ui::CreateUIObject("Handle", handleArea);
    handle->GetComponent<RectTransform>()->sizeDelta = {44, 60};
    AddImage(handle, sprites.Get("ui/scroll/scroll_handle_v.png"));
    auto* slider = o->AddComponent<ui::Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    slider->minValue = mn;
    slider->maxValue = mx;
    // Finds the image that AddImage put on the handle above, so that call has to come first.
    slider->targetGraphic = handle->GetComponent<ui::Image>();
    return slider;
}

// The slider row along the top: one row, or two on a narrow (portrait) screen,
// where the row would not fit the canvas's width in reference units.
Vec2 SliderPlace(int i, const Canvas& ui) {
    // A scale of zero, as on a canvas not yet laid out, would make the division below meaningless,
    // so it counts as 1.
    const float scale = ui.scaleFactor() > 0 ? ui.scaleFactor() : 1.0f;
    // Compares reference units, not pixels: 1920 pixels at scale 1 give the single row, 1080 at
    // scale 1 the two rows. A single row of four reaches from -690 to 690, which is 1380 units and
    // fits in 1500.
    const bool narrow = Screen::width() / scale < 1500;
    // Wide: x is -540, -180, 180 and 540, so sliders 300 wide stand 60 apart. Narrow: sliders 0
    // and 1 share the upper row at x -200 and 200, and sliders 2 and 3 the lower one. The formulas
    // are meant for indexes 0 to 3.
    return narrow ? Vec2{i % 2 == 0 ? -200.0f : 200.0f, i < 2 ? -70.0f : -180.0f} : Vec2{-540.0f + 360.0f * i, -70.0f};
}

// Lays the playground out again for a new window shape: the slider rows, and
// the drawing camera fitted to the page in the new aspect.
class PlaygroundLayout : public Component, public IScreenShapeListener {
public:
    Handle<Canvas> m_Interface;
    // The position in this list is the index given to SliderPlace, so sliders must be added in the
    // order they were first placed.
    std::vector<Handle<RectTransform>> m_Sliders;
    Handle<ScreenCameraController> m_Camera;

    void OnScreenShapeChanged() override {
        if (Canvas* ui = m_Interface.Get()) {
            // Brings the canvas up to date first, because SliderPlace reads its scale factor and
            // would otherwise choose the rows from the old window.
            ui->UpdateLayout();
            for (size_t i = 0; i < m_Sliders.size(); ++i)
                if (RectTransform* rt = m_Sliders[i].Get()) rt->SetAnchoredPosition(SliderPlace(int(i), *ui));
        }
        if (ScreenCameraController* c = m_Camera.Get()) {
            // The size is fitted anew before the bounds are checked, so the check works on the new
            // size and not on the zoom of the old shape.
            c->CameraSize.ResetSize();
            c->CameraSize.CheckBounds();
        }
    }
};

}  // namespace

// Builds the page and camera first and the interface after them, because the buttons, toggles and
// sliders are given the canvas or the line as they are made. The one LineConfig is what ties the
// controls together: brush, colour and size choices are all written to it, and the drawing camera
// works with the same object.
void BuildPlayground(Scene&) {
    SpriteBox sprites;

    // --- the page and the drawing camera ---
    SceneObject* lineObject = SceneObject::Create("LineConfig");
    auto* line = lineObject->AddComponent<LineConfig>();
    // The same colour as the toggle that starts switched on in the palette; that toggle is set
    // without a notification, so the line needs its colour here.
    line->Color.SetColor(PALETTE[0].color);

    SceneObject* canvasObject = SceneObject::Create("Canvas");
    // The page takes one world unit per screen pixel, centred on the origin. At 1920 by 1080 the
    // three markers stand at (-960, -540), (960, -540) and (-960, 540): a corner and the ends of
    // the two sides that meet there. They are placed once, so a later window change refits the
    // camera and leaves the page's size alone.
    float w = float(Screen::width()), h = float(Screen::height());
    SceneObject* corner = SceneObject::Create("ViewPort", canvasObject);
    corner->localPosition = {-w / 2, -h / 2, 0};
    SceneObject* right = SceneObject::Create("WidthPoint", canvasObject);
    right->localPosition = {w / 2, -h / 2, 0};
    SceneObject* top = SceneObject::Create("HeightPoint", canvasObject);
    top->localPosition = {-w / 2, h / 2, 0};
    auto* canvas = canvasObject->AddConfigured<CanvasController>([&](CanvasController& c) {
        c.DefaultBGColor = Color::White();
        c.m_ViewPortGO = corner;
        c.m_WidthPoint = right;
        c.m_HeightPoint = top;
    });
    Handle<CanvasController> canvasHandle(canvas);
    canvasObject->AddConfigured<SetFullScreenImage>([&](SetFullScreenImage& s) { s._canvasController = canvas; });
    // The picture is shown where the back layer stands, behind the stroke
    // previews the drawing camera shows at the canvas's brush offset.
    if (BackLayerController* layer = canvas->BackLayerController()) {
        auto* display = layer->gameObject()->AddComponent<ImageRenderer>();
        // Looks the back layer up at each call instead of holding its image, so a destroyed canvas
        // or a missing layer yields null and not a stale pointer.
        display->source = [canvasHandle]() -> Image* {
            CanvasController* c = canvasHandle.Get();
            BackLayerController* back = c ? c->BackLayerController() : nullptr;
            return back ? &back->RenderTexture().image : nullptr;
        };
    }

    SceneObject* cameraObject = SceneObject::Create("DrawingCamera");
    cameraObject->tag = "MainCamera";
    // Stands back from the page, whose markers lie at z 0.
    cameraObject->localPosition = {0, 0, -10};
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
    auto* screenInput = cameraObject->AddConfigured<ScreenCameraController>([&](ScreenCameraController& s) {
        s.Canvas = canvas;
        s.LineConfig = line;
        s.ZoomOnMouseScroll = true;
    });
    cameraObject->AddConfigured<BrushwellRaycaster>([&](BrushwellRaycaster& r) { r._canvasController = canvas; });

    // --- the interface ---
    Canvas* ui = ui::CreateCanvas("Interface", 10);
    SceneObject* root = ui->gameObject();

    // Brushes down the left side, one on at a time.
    SceneObject* brushPanel = Place(ui::CreateUIObject("Brushes", root), {0, 0.5f}, {85, 0}, {150, 1000});
    auto* brushGroup = brushPanel->AddComponent<ui::ToggleGroup>();
    for (int i = 0; i < 6; ++i) {
        const BrushButton& b = BRUSHES[i];
        // The six buttons stand at y 400, 240, 80, -80, -240 and -400. At 154 units high and 160
        // apart they leave gaps of 6.
        SceneObject* o = Place(ui::CreateUIObject(std::string(b.brush) + " brush", brushPanel), {0.5f, 0.5f},
                               {0, (2.5f - i) * 160.0f}, {110, 154});
        auto* picture = AddImage(o, sprites.Get(b.picture));
        SceneObject* ring = ui::CreateUIObject("Selected", o);
        ring->GetComponent<RectTransform>()->Stretch();
        auto* ringImage = AddImage(ring, sprites.Get("drawing/brushes/brush_selected.png"));
        // The ring covers the button's picture and must let the press through to it.
        ringImage->raycastTarget = false;
        auto* toggle = o->AddComponent<ui::Toggle>();
        toggle->targetGraphic = picture;
        toggle->graphic = ringImage;
        toggle->SetGroup(brushGroup);
        // Loaded for each button, so every brush has its own pinch node and its own latch.
        auto brush = PlaygroundBrush(b.brush);
        // The Standard button sets it again when it starts; the line is never without a brush.
        if (b.type == BrushType::Standard) line->Brush = brush;
        o->AddConfigured<ChangeBrushOnClickController>([&](ChangeBrushOnClickController& c) {
            c.m_BrushType = b.type;
            c.LineConfig = line;
            c.Brush = brush;
        });
    }

    // The palette: a vertical scroll view of colour toggles beside the brushes.
    // Its scroll bar is left for ScrollColorPallete to find, so it also plays
    // the scroll sound.
    constexpr int COUNT = int(std::size(PALETTE));
    constexpr float STEP = 118;
    SceneObject* palette = Place(ui::CreateUIObject("Palette", root), {0, 0.5f}, {250, -20}, {170, 900});
    AddImage(palette, {}, {1, 1, 1, 0.85f});
    SceneObject* viewObject = ui::CreateUIObject("ScrollView", palette);
    viewObject->GetComponent<RectTransform>()->Stretch();
    SceneObject* viewport = ui::CreateUIObject("Viewport", viewObject);
    {
        auto* rt = viewport->GetComponent<RectTransform>();
        rt->Stretch();
        // On a stretched rectangle the size is relative to the parent: 170 - 34 gives 136 wide and
        // 900 - 20 gives 880 high. Moved 14 to the left, the viewport leaves 31 units free at the
        // right for the scroll bar.
        rt->sizeDelta = {-34, -20};
        rt->SetAnchoredPosition({-14, 0});
    }
    viewport->AddComponent<RectMask2D>();
    SceneObject* content = ui::CreateUIObject("Content", viewport);
    {
        auto* rt = content->GetComponent<RectTransform>();
        // Tied to the viewport's top edge with the pivot at its own top, so the content grows
        // downwards and the view opens on the first colour.
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        // Sixteen colours give 16 * 118 + 10 = 1898 units against the viewport's 880, so there is
        // something to scroll. The height follows the table when a colour is added.
        rt->sizeDelta = {0, COUNT * STEP + 10};
        rt->SetAnchoredPosition({0, 0});
    }
    auto* colorGroup = content->AddComponent<ui::ToggleGroup>();
    for (int i = 0; i < COUNT; ++i) {
        SceneObject* o = Place(ui::CreateUIObject(std::string(PALETTE[i].name) + " colour", content), {0.5f, 1},
                               {0, -64 - i * STEP}, {100, 100});
        auto* fill = AddImage(o, sprites.Get("ui/swatch/swatch_fill.png"), PALETTE[i].color);
        SceneObject* outline = ui::CreateUIObject("Outline", o);
        outline->GetComponent<RectTransform>()->Stretch();
        AddImage(outline, sprites.Get("ui/swatch/swatch_outline.png"))->raycastTarget = false;
        SceneObject* ring = Place(ui::CreateUIObject("Selected", o), {0.5f, 0.5f}, {0, 0}, {120, 120});
        auto* ringImage = AddImage(ring, sprites.Get("ui/swatch/swatch_selected.png"));
        ringImage->raycastTarget = false;
        auto* toggle = o->AddComponent<ui::Toggle>();
        toggle->targetGraphic = fill;
        toggle->graphic = ringImage;
        // The first colour is switched on quietly and before the toggle joins its group.
        toggle->SetIsOnWithoutNotify(i == 0);
        toggle->SetGroup(colorGroup);
        o->AddConfigured<BrushColorToggleController>([&](BrushColorToggleController& c) {
            c.LineConfig = line;
            c.ColorName = PALETTE[i].name;
            c.Color = PALETTE[i].color;
        });
    }
    SceneObject* bar = Place(ui::CreateUIObject("Scrollbar", viewObject), {1, 0.5f}, {-18, 0}, {26, 860});
    AddImage(bar, sprites.Get("ui/scroll/scroll_track_v.png"));
    SceneObject* slideArea = ui::CreateUIObject("Sliding Area", bar);
    slideArea->GetComponent<RectTransform>()->Stretch();
    SceneObject* handle = ui::CreateUIObject("Handle", slideArea);
    handle->GetComponent<RectTransform>()->Stretch();  // across the bar; the scroll bar sets its length
    auto* handleImage = AddImage(handle, sprites.Get("ui/scroll/scroll_handle_v.png"));
    auto* scrollbar = bar->AddComponent<ui::Scrollbar>();
    scrollbar->handleRect = handle->GetComponent<RectTransform>();
    scrollbar->targetGraphic = handleImage;
    scrollbar->direction = ui::ScrollbarDirection::BottomToTop;
    auto* scroll = viewObject->AddComponent<ui::ScrollRect>();
    scroll->content = content->GetComponent<RectTransform>();
    scroll->viewport = viewport->GetComponent<RectTransform>();
    scroll->horizontal = false;
    scroll->movementType = ui::MovementType::Clamped;
    scroll->verticalScrollbar = scrollbar;
    // Added after the scroll bar is in place, since it searches for the bar itself.
    palette->AddComponent<ScrollColorPallete>();

    // Undo, redo, clear and the size toggles down the right side.
    SceneObject* tools = Place(ui::CreateUIObject("Tools", root), {1, 0.5f}, {-90, 0}, {160, 1000});
    // Makes only the picture at height `y` of the tools panel. The caller adds the Button and
    // whatever acts on the click.
    auto button = [&](const char* name, const char* picture, float y) {
        SceneObject* o = Place(ui::CreateUIObject(name, tools), {0.5f, 0.5f}, {0, y}, {130, 130});
        AddImage(o, sprites.Get(picture));
        return o;
    };
    SceneObject* undo = button("Undo", "ui/buttons/undo.png", 420);
    undo->AddComponent<ui::Button>();
    undo->AddConfigured<UndoActiveButtonController>([&](UndoActiveButtonController& c) { c.Canvas = canvas; });
    SceneObject* redo = button("Redo", "ui/buttons/redo.png", 280);
    redo->AddComponent<ui::Button>();
    redo->AddConfigured<RedoActiveButtonController>([&](RedoActiveButtonController& c) { c.Canvas = canvas; });
    SceneObject* clear = button("Clear", "ui/buttons/clear.png", 140);
    // Clear acts through the canvas handle captured here, while undo and redo leave the click to
    // their controller components.
    clear->AddComponent<ui::Button>()->onClick.AddListener([canvasHandle] {
        if (CanvasController* c = canvasHandle.Get()) c->ClearCanvas();
    });
    // Sits on the panel itself, but only the toggles given this group below belong to it; undo,
    // redo and clear are plain buttons.
    auto* sizeGroup = tools->AddComponent<ui::ToggleGroup>();
    const float SIZES[] = {0.5f, 1.0f, 2.0f};
    for (int i = 0; i < 3; ++i) {
        // The toggles stand at y -10, -135 and -260, under the clear button at 140. The number in
        // the name, 1 to 3, also picks the picture file.
        SceneObject* o = Place(ui::CreateUIObject("Size " + std::to_string(i + 1), tools), {0.5f, 0.5f},
                               {0, -10.0f - i * 125.0f}, {100, 100});
        auto* picture = AddImage(o, sprites.Get("ui/size/size_" + std::to_string(i + 1) + ".png"));
        SceneObject* ring = Place(ui::CreateUIObject("Selected", o), {0.5f, 0.5f}, {0, 0}, {116, 116});
        auto* ringImage = AddImage(ring, sprites.Get("ui/size/size_selected.png"));
        ringImage->raycastTarget = false;
        auto* toggle = o->AddComponent<ui::Toggle>();
        toggle->targetGraphic = picture;
        toggle->graphic = ringImage;
        // The middle toggle, with scale 1.0, starts switched on.
        toggle->SetIsOnWithoutNotify(i == 1);
        toggle->SetGroup(sizeGroup);
        o->AddConfigured<BrushSizeHandler>([&](BrushSizeHandler& s) {
            s.ScaleValue = SIZES[i];
            s.LineConfig = line;
        });
    }

    // Sliders along the top.
    struct SliderSpec {
        const char* name;
        float mn, mx;
    };
    // The order decides each slider's place through SliderPlace, and the name decides its
    // controller in the loop below. The last branch there takes any name that is not matched, so a
    // new slider needs its own branch before it.
    const SliderSpec specs[] = {{"Alpha", 0, 1}, {"Hue", 0, 1}, {"Size", 0.2f, 3}, {"Spacing", 0.5f, 30}};
    // Created before the loop, which hands it each slider as it is made.
    auto* layout = root->AddComponent<PlaygroundLayout>();
    layout->m_Interface = ui;
    layout->m_Camera = screenInput;
    for (int i = 0; i < 4; ++i) {
        const SliderSpec& s = specs[i];
        // Uses the same SliderPlace as PlaygroundLayout, so the first layout and the one after a
        // window change agree.
        ui::Slider* slider = MakeSlider(root, sprites, std::string(s.name) + " slider", SliderPlace(i, *ui), s.mn, s.mx);
        layout->m_Sliders.emplace_back(slider->gameObject()->GetComponent<RectTransform>());
        AddLabel(slider->gameObject(), s.name, {0, 48}, 30);
        SceneObject* o = slider->gameObject();
        if (std::string_view(s.name) == "Alpha")
            o->AddConfigured<BrushAlphaSliderController>([&](BrushAlphaSliderController& c) { c.LineConfig = line; });
        else if (std::string_view(s.name) == "Hue")
            o->AddConfigured<BrushHueSliderController>([&](BrushHueSliderController& c) { c.LineConfig = line; });
        else if (std::string_view(s.name) == "Size")
            o->AddConfigured<BrushSizeSliderController>([&](BrushSizeSliderController& c) { c.LineConfig = line; });
        else
            o->AddConfigured<BrushSpacingSliderController>([&](BrushSpacingSliderController& c) { c.LineConfig = line; });
    }
}

// RegisterScenes registers the same builder under the literal name `Playground`; this one takes
// its name from the constant.
void RegisterPlaygroundScene() { World::RegisterScene(std::string(PLAYGROUND_SCENE), BuildPlayground); }

}  // namespace kivvo
