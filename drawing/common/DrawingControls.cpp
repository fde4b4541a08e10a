// Interface controls of the drawing scenes.
#include "drawing/common/DrawingControls.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/AudioClipName.h"
#include "core/SoundManager.h"
#include "drawing/free/BrushSizeHandler.h"
#include "engine/app/Time.h"
#include "drawing/common/PageGrid.h"
#include "drawing/free/ScrollColorPallete.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"
#include "painting/controls/BrushControls.h"
#include "painting/controls/HistoryButtons.h"

namespace kivvo {
namespace {

// Builds the touch controls of the drawing scenes as trees of UI objects, and holds the helpers
// that read or rearrange them afterwards. Fixed-size parts go through PlaceUI, and parts that fill
// their parent go through Stretched. Brush, colour and size choices follow one pattern: a toggle
// in a group, a highlight picture as its graphic, and a controller component that is handed the
// LineConfig the choice applies to. The size list is built first and then laid out by
// LayOutSizeList, which callers run again when the arrangement changes. SweepScrollbar and
// PlayScrollSound work on a lastValue that the caller owns and passes to both.
Sprite Picture(const std::string& path) { return Sprite::Whole(Texture::LoadAsset(path)); }

using ui::AddImage;

SceneObject* Stretched(const std::string& name, SceneObject* parent) {
    SceneObject* o = ui::CreateUIObject(name, parent);
    o->GetComponent<RectTransform>()->Stretch();
    return o;
}

}  // namespace

// Nests bar, sliding area and handle, then puts the ScrollRect on the view and links the three. It
// neither clips nor sizes anything: the caller gives the viewport its mask and the content its
// height, as MakeColorList does.
ui::ScrollRect* MakeVerticalScroll(SceneObject* view, SceneObject* viewport, SceneObject* content, Vec2 barPosition,
                                   Vec2 barSize) {
    SceneObject* bar = PlaceUI("Scrollbar", view, {1, 0.5f}, barPosition, barSize);
    AddImage(bar, Picture("ui/scroll/scroll_track_v.png"));
    SceneObject* slideArea = Stretched("Sliding Area", bar);
    SceneObject* handle = Stretched("Handle", slideArea);
    auto* handleImage = AddImage(handle, Picture("ui/scroll/scroll_handle_v.png"));
    auto* scrollbar = bar->AddComponent<ui::Scrollbar>();
    scrollbar->handleRect = handle->GetComponent<RectTransform>();
    scrollbar->targetGraphic = handleImage;
    scrollbar->direction = ui::ScrollbarDirection::BottomToTop;
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    scroll->content = content->GetComponent<RectTransform>();
    scroll->viewport = viewport->GetComponent<RectTransform>();
    scroll->horizontal = false;
    scroll->movementType = ui::MovementType::Clamped;
    scroll->verticalScrollbar = scrollbar;
    return scroll;
}

// A missing file, broken JSON or an absent key ends in one logged error and an empty list. A
// malformed entry is skipped without a log line, so positions in the result can differ from
// positions in the file.
std::vector<PaletteColor> LoadPalette(const std::string& key) {
    std::vector<PaletteColor> out;
    std::ifstream in(Paths::Asset("ui/palette.json"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // With the last argument false the parser returns a discarded value instead of throwing, which
    // the next test catches.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    // The order of the tests matters: contains() is false for a document that is not an object, so
    // doc[key] is reached only when the key exists. Indexing an array by a string would throw, and
    // indexing this non-const object by a missing key would insert it.
    if (!in || doc.is_discarded() || !doc.contains(key) || !doc[key].is_array()) {
        Log::Errorf("palette: no colour list '{}' in ui/palette.json", key);
        return out;
    }
    for (const auto& c : doc[key]) {
        if (!c.is_object() || !c.contains("Color") || !c["Color"].is_array() || c["Color"].size() != 4) continue;
        const auto& v = c["Color"];
        // Checked before get<float>(), which throws on a value that is not a number. The numbers
        // are taken as they are, with no clamping.
        if (!v[0].is_number() || !v[1].is_number() || !v[2].is_number() || !v[3].is_number()) continue;
        // A missing or non-text name becomes "Colour" and the entry is kept. MakeColorList builds
        // object names from it, so several unnamed colours share one object name.
        const auto name = c.find("Name");
        out.push_back({name != c.end() && name->is_string() ? name->get<std::string>() : std::string("Colour"),
                       Color{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()}});
    }
    return out;
}

SceneObject* PlaceUI(const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 position, Vec2 size) {
    SceneObject* o = ui::CreateUIObject(name, parent);
    auto* rt = o->GetComponent<RectTransform>();
    // Equal anchors pin the object to a point of the parent, so sizeDelta is its real size and
    // does not change with the parent's.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return o;
}

ui::Button* MakeRoundButton(const std::string& name, SceneObject* parent, const std::string& picture, Vec2 anchor,
                            Vec2 position, float size, std::function<void()> onClick) {
    SceneObject* o = PlaceUI(name, parent, anchor, position, {size, size});
    auto* img = AddImage(o, Picture(picture));
    auto* button = o->AddComponent<ui::Button>();
    button->targetGraphic = img;
    // With a null onClick the button gets no listener here. BuildDrawingColumns makes back and
    // save this way and returns them to its caller.
    if (onClick) button->onClick.AddListener(std::move(onClick));
    return button;
}

// BrushName serves both as the BrushLibrary key and as the end of the button's object name.
// MakeBrushColumn starts with the Standard entry on, so a list without one starts with no brush
// switched on.
std::vector<BrushButtonSpec> BlankPageBrushes() {
    return {
        {BrushType::Standard, "Standard", "drawing/brushes/standard.png"},
        {BrushType::Crayon, "Crayon", "drawing/brushes/crayon.png"},
        {BrushType::Glitter, "Glitter", "drawing/brushes/glitter.png"},
        {BrushType::Rainbow, "Rainbow", "drawing/brushes/rainbow.png"},
        {BrushType::Stamp, "Stamp", "drawing/brushes/stamp.png"},
        {BrushType::Eraser, "Eraser", "drawing/brushes/eraser.png"},
    };
}

SceneObject* MakeBrushColumn(SceneObject* parent, LineConfig* line, const std::vector<BrushButtonSpec>& brushes,
                             Vec2 anchor, Vec2 position, Vec2 cell, int columns) {
    // Keeps the divisions below from dividing by zero. Rows round up: 5 brushes in 2 columns give
    // (5 + 1) / 2 = 3 rows.
    columns = std::max(1, columns);
    const int rows = (int(brushes.size()) + columns - 1) / columns;
    const Vec2 size{cell.x * float(columns), cell.y * float(rows)};
    SceneObject* column = PlaceUI("Brushes", parent, anchor, position, size);
    auto* group = column->AddComponent<ui::ToggleGroup>();
    // Button pictures are 200 × 280, fitted into the cell; the glow behind the
    // chosen one is the same size. The whole cell takes the finger.
    const float pictureH = std::min(cell.y * 0.96f, (cell.x * 0.92f) * 280 / 200);
    // The smaller height limit wins, which keeps the proportions. A cell of 138 × 158 allows
    // 151.68 by height and 177.7 by width, so the picture is about 108 × 152.
    const Vec2 picture{pictureH * 200 / 280, pictureH};
    for (size_t i = 0; i < brushes.size(); ++i) {
        const BrushButtonSpec& b = brushes[i];
        const int col = int(i) % columns, row = int(i) / columns;
        // Offsets run from the grid's centre with y upwards, so index 0 is top left. With 6
        // brushes in 2 columns of 138 × 158 cells the grid is 276 × 474, and index 3 (column 1,
        // row 1) lands at x = -138 + 207 = 69, y = 237 - 237 = 0.
        const Vec2 at{-size.x * 0.5f + cell.x * (float(col) + 0.5f), size.y * 0.5f - cell.y * (float(row) + 0.5f)};
        SceneObject* o = PlaceUI("Brush/" + b.BrushName, column, {0.5f, 0.5f}, at, cell - Vec2{8, 8});
        SceneObject* glow = PlaceUI("Selected", o, {0.5f, 0.5f}, {0, 0}, picture);
        auto* glowImage = AddImage(glow, Picture("drawing/brushes/brush_selected.png"));
        glowImage->raycastTarget = false;
        SceneObject* pictureObject = PlaceUI("Picture", o, {0.5f, 0.5f}, {0, 0}, picture);
        AddImage(pictureObject, Picture(b.Picture))->raycastTarget = false;
        // The toggle's own graphic takes the touches; it draws nothing.
        auto* hit = AddImage(o, {}, {1, 1, 1, 0});
        auto* toggle = o->AddComponent<ui::Toggle>();
        toggle->targetGraphic = hit;
        toggle->graphic = glowImage;
        toggle->SetIsOnWithoutNotify(b.Type == BrushType::Standard);
        toggle->SetGroup(group);
        std::shared_ptr<Brush> brush = BrushLibrary::Get(b.BrushName);
        // The Standard toggle was switched on without notifying, so the line is given its brush
        // directly to match what the column shows.
        if (b.Type == BrushType::Standard && line) line->Brush = brush;
        o->AddConfigured<ChangeBrushOnClickController>([&](ChangeBrushOnClickController& c) {
            c.m_BrushType = b.Type;
            c.LineConfig = line;
            c.Brush = brush;
        });
    }
    return column;
}

SceneObject* MakeColorList(const std::string& name, SceneObject* parent, LineConfig* line,
                           const std::vector<PaletteColor>& colors, Vec2 position, Vec2 size) {
    constexpr float SWATCH = MIN_TAP_SIZE, STEP = SWATCH + 18, BAR = 18;
    SceneObject* list = PlaceUI(name, parent, {0.5f, 0.5f}, position, size);
    SceneObject* view = Stretched("ScrollView", list);
    SceneObject* viewport = ui::CreateUIObject("Viewport", view);
    {
        auto* rt = viewport->GetComponent<RectTransform>();
        rt->Stretch();
        // On a stretched rect sizeDelta is added to the parent's size: 26 units narrower and 12
        // lower. Moving it left by half of the 26 keeps the left edge in place and leaves all the
        // room for the bar on the right.
        rt->sizeDelta = {-(BAR + 8), -12};
        rt->SetAnchoredPosition({-(BAR + 8) * 0.5f, 0});
    }
    viewport->AddComponent<RectMask2D>();
    SceneObject* content = ui::CreateUIObject("Content", viewport);
    {
        auto* rt = content->GetComponent<RectTransform>();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        // Anchored and pivoted at the top edge, the content hangs down from the viewport's top,
        // and more colours lengthen it downwards. Swatch i sits half a step plus i steps below
        // that edge.
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {0, float(colors.size()) * STEP};
        rt->SetAnchoredPosition({0, 0});
    }
    auto* group = content->AddComponent<ui::ToggleGroup>();
    for (size_t i = 0; i < colors.size(); ++i) {
        SceneObject* o =
            PlaceUI("Color/" + colors[i].Name, content, {0.5f, 1}, {0, -STEP * 0.5f - float(i) * STEP}, {SWATCH, SWATCH});
        auto* fill = AddImage(o, Picture("ui/swatch/swatch_fill.png"), colors[i].Value);
        SceneObject* outline = Stretched("Outline", o);
        AddImage(outline, Picture("ui/swatch/swatch_outline.png"))->raycastTarget = false;
        SceneObject* ring = PlaceUI("Selected", o, {0.5f, 0.5f}, {0, 0}, {SWATCH + 16, SWATCH + 16});
        auto* ringImage = AddImage(ring, Picture("ui/swatch/swatch_selected.png"));
        ringImage->raycastTarget = false;
        auto* toggle = o->AddComponent<ui::Toggle>();
        toggle->targetGraphic = fill;
        toggle->graphic = ringImage;
        toggle->SetIsOnWithoutNotify(i == 0);
        toggle->SetGroup(group);
        o->AddConfigured<BrushColorToggleController>([&](BrushColorToggleController& c) {
            c.LineConfig = line;
            c.ColorName = colors[i].Name;
            c.Color = colors[i].Value;
        });
    }
    // The bar's centre is 11 units in from the right edge, so it covers 2 to 20 units from it and
    // stays clear of the viewport, which ends at 26. Its height leaves 12 units free above and
    // below.
    MakeVerticalScroll(view, viewport, content, {-BAR * 0.5f - 2, 0}, {BAR, size.y - 24});
    list->AddComponent<ScrollColorPallete>();
    list->SetActive(false);
    return list;
}

namespace {
constexpr float SIZE_DOT = MIN_TAP_SIZE, SIZE_STEP = SIZE_DOT + 16;
}  // namespace

SceneObject* MakeSizeList(const std::string& name, SceneObject* parent, LineConfig* line,
                          const std::vector<float>& scales, int initial, Vec2 anchor, Vec2 position, bool vertical) {
    // Size zero and the dots' shared place at the centre are temporary; LayOutSizeList at the end
    // sets both.
    SceneObject* list = PlaceUI(name, parent, anchor, position, {0, 0});
    // The panel behind a row; a column stands on the palette and has none.
    AddImage(list, Picture("ui/size/size_panel.png"));
    auto* group = list->AddComponent<ui::ToggleGroup>();
    for (size_t i = 0; i < scales.size(); ++i) {
        const std::string index = std::to_string(i + 1);
        SceneObject* o = PlaceUI("Size/" + index, list, {0.5f, 0.5f}, {0, 0}, {SIZE_DOT, SIZE_DOT});
        // There are four dot pictures, so a fifth and later size reuse the fourth.
        auto* picture = AddImage(o, Picture("ui/size/size_" + std::to_string(std::min<size_t>(i + 1, 4)) + ".png"));
        SceneObject* ring = PlaceUI("Selected", o, {0.5f, 0.5f}, {0, 0}, {SIZE_DOT + 16, SIZE_DOT + 16});
        auto* ringImage = AddImage(ring, Picture("ui/size/size_selected.png"));
        ringImage->raycastTarget = false;
        auto* toggle = o->AddComponent<ui::Toggle>();
        toggle->targetGraphic = picture;
        toggle->graphic = ringImage;
        // The index counts from 0 while object names count from 1: initial 1 turns on "Size/2". A
        // value outside the list turns none on.
        toggle->SetIsOnWithoutNotify(int(i) == initial);
        toggle->SetGroup(group);
        o->AddConfigured<BrushSizeHandler>([&](BrushSizeHandler& s) {
            s.ScaleValue = scales[i];
            s.LineConfig = line;
        });
    }
    LayOutSizeList(list, vertical);
    return list;
}

// Touches only positions, the list's size and the panel's visibility, so it can be run again on a
// list in use and the chosen size stays. The toggles must be direct children of the list; for a
// held list that means passing the holder's first child, not the holder.
void LayOutSizeList(SceneObject* list, bool vertical) {
    if (!list) return;
    std::vector<RectTransform*> dots;
    for (const auto& c : list->children())
        if (c->GetComponent<ui::Toggle>()) dots.push_back(c->GetComponent<RectTransform>());
    // One step per dot plus 12 units of margin at each end.
    const float length = SIZE_STEP * float(dots.size()) + 24;
    if (auto* rt = list->GetComponent<RectTransform>())
        rt->sizeDelta = vertical ? Vec2{SIZE_DOT + 20, length} : Vec2{length, SIZE_DOT + 20};
    if (auto* panel = list->GetComponent<ui::Image>()) panel->SetEnabled(!vertical);
    for (size_t i = 0; i < dots.size(); ++i) {
        // Counts down from the far end. With three dots and a step S the length is 3S + 24, giving
        // S, 0 and -S. A column uses this as y, so the first dot is on top; a row negates it as x,
        // so the first dot is on the left.
        const float along = length * 0.5f - 12 - SIZE_STEP * (float(i) + 0.5f);
        if (dots[i]) dots[i]->SetAnchoredPosition(vertical ? Vec2{0, along} : Vec2{-along, 0});
    }
}

// Counts toggles only, skipping other children, so the index matches the order of the scales the
// list was built from and fits another list made from the same scales.
int ChosenSize(const SceneObject* list) {
    if (!list) return -1;
    int index = 0;
    for (const auto& c : list->children()) {
        const auto* toggle = c->GetComponent<ui::Toggle>();
        if (!toggle) continue;
        if (toggle->isOn()) return index;
        ++index;
    }
    return -1;
}

void ChooseSizeWithoutNotify(SceneObject* list, int chosen) {
    // A negative index leaves the list as it is, so the -1 from ChosenSize can be passed straight
    // in.
    if (!list || chosen < 0) return;
    int index = 0;
    for (const auto& c : list->children()) {
        auto* toggle = c->GetComponent<ui::Toggle>();
        if (!toggle) continue;
        toggle->SetIsOnWithoutNotify(index++ == chosen);
    }
}

RectTransform* MakePanel(const std::string& name, SceneObject* parent, const std::string& picture, float x, float y,
                         Vec2 size) {
    SceneObject* o = PlaceUI(name, parent, {0.5f, 0.5f}, {x, y}, size);
    // The panel is a backdrop and must not catch touches meant for what lies around it.
    AddImage(o, Picture(picture))->raycastTarget = false;
    return o->GetComponent<RectTransform>();
}

// The buttons stand at -STEP, 0 and STEP in a row three steps wide, which leaves 12 units between
// neighbours. Undo and redo get no click listener here; their controllers are handed the canvas
// instead.
SceneObject* MakeHistoryRow(SceneObject* parent, CanvasController* canvas, Vec2 anchor, Vec2 position) {
    constexpr float SIZE = MIN_TAP_SIZE, STEP = SIZE + 12;
    SceneObject* row = PlaceUI("HistoryButtons", parent, anchor, position, {STEP * 3, SIZE});
    Handle<CanvasController> canvasHandle(canvas);
    ui::Button* undo = MakeRoundButton("Undo", row, "ui/buttons/undo.png", {0.5f, 0.5f}, {-STEP, 0}, SIZE, nullptr);
    undo->gameObject()->AddConfigured<UndoActiveButtonController>([&](UndoActiveButtonController& c) { c.Canvas = canvas; });
    ui::Button* redo = MakeRoundButton("Redo", row, "ui/buttons/redo.png", {0.5f, 0.5f}, {0, 0}, SIZE, nullptr);
    redo->gameObject()->AddConfigured<RedoActiveButtonController>([&](RedoActiveButtonController& c) { c.Canvas = canvas; });
    // The click can come long after the row was built, so the listener holds a handle and does
    // nothing once the canvas is gone.
    MakeRoundButton("ClearCanvas", row, "ui/buttons/clear.png", {0.5f, 0.5f}, {STEP, 0}, SIZE, [canvasHandle] {
        if (CanvasController* c = canvasHandle.Get()) c->ClearCanvas();
    });
    return row;
}

// The routine keeps lastValue by reference across its waits, so the caller's variable must outlive
// it. The bar is held by handle and may disappear at any time.
Routine SweepScrollbar(Handle<ui::Scrollbar> handle, float& lastValue) {
    ui::Scrollbar* bar = handle.Get();
    if (!bar) co_return;
    bar->SetValue(0);
    lastValue = 0;
    for (float t = 0;; t += Time::deltaTime()) {
        // Looked up again after each wait, since the bar may have been destroyed in the meantime;
        // the sweep then just ends.
        bar = handle.Get();
        if (!bar) co_return;
        const float v = 2 * t;
        // Frame times rarely add up to exactly half a second, so the end is set outright: at t =
        // 0.52, v would be 1.04 and the bar gets 1.
        if (v >= 1) {
            bar->SetValue(1);
            lastValue = 1;
            co_return;
        }
        bar->SetValue(v);
        lastValue = v;
        co_await EndOfFrame{};
    }
}

void PlayScrollSound(float value, float& lastValue, float step, ui::ScrollRect* view) {
    const float previous = lastValue;
    // Stored before any early return, so each call is compared with the one just before it, not
    // with the last one that sounded. With a step of 0.1, moving 0.40 to 0.46 to 0.52 stays
    // silent, and a following jump to 0.65 can play.
    lastValue = value;
    if (std::fabs(value - previous) < step) return;
    ui::Scrollbar* vertical = view ? view->verticalScrollbar.Get() : nullptr;
    // Without a view, without a vertical bar or with the bar hidden there is no sound, though
    // lastValue has already been updated.
    if (!vertical || !vertical->gameObject()->activeInHierarchy()) return;
    SoundManager* s = SoundManager::Instance();
    if (s && !s->IsSFXPlaying(AudioClipName::ScrollUI)) s->PlaySFX(AudioClipName::ScrollUI, false, 1.0f);
}

}  // namespace kivvo
