// Building the galleries' canvases, rows, frames, buttons and viewer.
#include "gallery/GalleryLayout.h"

#include "core/MultiResolution.h"
#include "engine/app/Screen.h"
#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "gallery/GalleryPictures.h"
#include "gallery/GalleryWall.h"
#include "gallery/KidFrame.h"

namespace kivvo::GalleryLayout {

namespace {

using ui::Place;

// Builds the galleries' interface in code: canvases measured in screen pixels, panels laid out in
// reference units, and on them scrolling rows, frames and the full-screen viewer. A panel's size
// is the screen divided by ScreenFactor, so scaling it by that factor fills the screen while its
// children keep their reference sizes. The builders hand back the parts that their callers go on
// to wire up. GalleryScreenFit::Fit later repeats the canvas and panel measurements on the
// existing objects.
Sprite Picture(const std::string& asset) { return Sprite::Whole(Texture::LoadAsset(asset)); }

// The belt's long tile: the seamless short tile repeated over the wrap pitch.
Sprite BeltStrip() {
    // The weak pointer lets rows share one strip texture without keeping it alive; after its last
    // owner lets go, the next call builds it again.
    static std::weak_ptr<Texture> cached;
    if (auto t = cached.lock()) return Sprite::Whole(t);
    std::optional<Image> tile = Png::DecodeFile(Paths::Asset("home/belt_tile.png"));
    // A tile of zero width is refused too, because the width is the divisor in the copy below.
    if (!tile || tile->width() <= 0) {
        Log::Warning("Gallery: home/belt_tile.png is missing; the belts are left out");
        return {};
    }
    Image strip(int(ConveyorBelt::WRAP_PITCH), tile->height());
    // Each column copies the tile's column at x modulo the tile width: with a tile 64 pixels wide,
    // column 130 takes column 2. The strip's own ends match only when the pitch is a whole
    // multiple of that width.
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) strip.Row(y)[x] = tile->Row(y)[x % tile->width()];
    auto texture = Texture::FromImage(strip);
    cached = texture;
    return Sprite::Whole(texture);
}

}  // namespace

// Gives the largest scale at which the reference rectangle still fits the screen: a screen wider
// in shape is limited by its height, others by their width. With a reference of 2000 x 1000, a
// 3000 x 1000 screen would give 1 and a 1000 x 1000 screen 0.5. Sizes below 1 count as 1, which
// avoids a division by zero.
float ScreenFactor() {
    const float w = float(std::max(1, Screen::width())), h = float(std::max(1, Screen::height()));
    return w / h > REFERENCE.x / REFERENCE.y ? h / REFERENCE.y : w / REFERENCE.x;
}

// The reference resolution is the screen's own size, so a canvas unit is one pixel and scaling is
// left to the panels. It is a snapshot, which Fit has to write again when the size changes.
Canvas* CreatePixelCanvas(const std::string& name, int sortingOrder) {
    Canvas* canvas = ui::CreateCanvas(name, sortingOrder);
    canvas->referenceResolution = {float(std::max(1, Screen::width())), float(std::max(1, Screen::height()))};
    canvas->matchWidthOrHeight = 0;
    return canvas;
}

namespace {
void SizePanel(RectTransform* rt, float minWidth) {
    // Filled out to the screen's shape; the screen factor scales it back.
    const float factor = ScreenFactor();
    // At a factor of 0.5, a screen 1000 pixels wide gives a panel 2000 units wide. A larger
    // minWidth makes the panel reach past the screen's sides; the height has no such minimum.
    rt->sizeDelta = {std::max(minWidth, float(std::max(1, Screen::width())) / factor),
                     float(std::max(1, Screen::height())) / factor};
}
}  // namespace

// With both anchors on one point, sizeDelta is the panel's whole size, and the central pivot makes
// it scale evenly about the middle. The scale itself is left to the caller.
SceneObject* CreatePanel(const std::string& name, SceneObject* canvas, float minWidth) {
    SceneObject* panel = ui::CreateUIObject(name, canvas);
    auto* rt = panel->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    SizePanel(rt, minWidth);
    rt->SetAnchoredPosition({0, 0});
    return panel;
}

ui::Image* AddImage(SceneObject* o, const Sprite& sprite) {
    auto* image = o->AddComponent<ui::Image>();
    image->sprite = sprite;
    return image;
}

ui::Button* AddButton(SceneObject* parent, const std::string& name, const std::string& picture, Vec2 anchor,
                      Vec2 position, float size) {
    SceneObject* o = Place(ui::CreateUIObject(name, parent), anchor, position, {size, size});
    auto* image = AddImage(o, Picture(picture));
    auto* button = o->AddComponent<ui::Button>();
    button->targetGraphic = image;
    return button;
}

// Returns the upper and lower row's centre, measured from the panel's middle. The height two rows
// leave over is split into three equal gaps. With rows 300 high, a panel of 1000 and a header of
// 80, top is 420, bottom -480 and the gap 100, so the centres are 170 and -230. On a low panel the
// gap stops at 0.
std::pair<float, float> RowCentres(float panelHeight, float header) {
    constexpr float BOTTOM_MARGIN = 20;
    const float top = panelHeight * 0.5f - header, bottom = -panelHeight * 0.5f + BOTTOM_MARGIN;
    const float gap = std::max(0.0f, (top - bottom - 2 * ROW_HEIGHT) / 3);
    return {top - gap - ROW_HEIGHT * 0.5f, bottom + gap + ROW_HEIGHT * 0.5f};
}

// The children are made from back to front: belt, content, scroll bar. The view carries the mask
// that clips them, and the ScrollRect comes last because it joins the content and the bar.
Row BuildRow(SceneObject* panel, const std::string& viewName, const std::string& contentName,
             const std::string& barName, float centreY, bool belt, int beltDirection) {
    Row row;
    SceneObject* view = ui::CreateUIObject(viewName, panel);
    {
        auto* rt = view->GetComponent<RectTransform>();
        // The anchors span the panel's width, so a sizeDelta of 0 means exactly as wide, and the
        // row follows when Fit resizes the panel.
        rt->anchorMin = {0, 0.5f};
        rt->anchorMax = {1, 0.5f};
        rt->sizeDelta = {0, ROW_HEIGHT};
        rt->SetAnchoredPosition({0, centreY});
    }
    // Clear, but it catches drags between the frames.
    AddImage(view, {})->color = {1, 1, 1, 0};
    view->AddComponent<RectMask2D>();

    if (belt) {
        SceneObject* beltObject = Place(ui::CreateUIObject("ConveyorBelt", view), {0.5f, 0}, {0, 70}, {0, 0});
        auto* component = beltObject->AddComponent<ConveyorBelt>();
        component->m_Direction = beltDirection;
        const Sprite strip = BeltStrip();
        // Without a strip the belt component still exists with an empty image list, so row.belt is
        // set whenever a belt was asked for.
        if (strip.IsValid())
            for (int i = 0; i < 3; ++i) {
                SceneObject* tile = Place(ui::CreateUIObject("Tile" + std::to_string(i), beltObject), {0.5f, 0.5f},
                                          {0, 0}, {ConveyorBelt::WRAP_PITCH, 100});
                auto* image = AddImage(tile, strip);
                // The tiles let touches through to the clear image of the view behind them.
                image->raycastTarget = false;
                component->m_ImageList.emplace_back(image);
            }
        row.belt = component;
    }

    SceneObject* content = ui::CreateUIObject(contentName, view);
    {
        auto* rt = content->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0.5f};
        // With the pivot on the left edge, the content grows to the right and its start stays put.
        // Its first width is just the padding of both ends.
        rt->pivot = {0, 0.5f};
        rt->sizeDelta = {2 * GalleryWall::ROW_PADDING, ROW_HEIGHT};
        rt->SetAnchoredPosition({0, 0});
    }
    row.content = content->GetComponent<RectTransform>();

    SceneObject* bar = ui::CreateUIObject(barName, view);
    {
        auto* rt = bar->GetComponent<RectTransform>();
        // The bar covers the middle 40 percent of the view's width, from 0.3 to 0.7.
        rt->anchorMin = {0.3f, 0};
        rt->anchorMax = {0.7f, 0};
        rt->sizeDelta = {0, 22};
        rt->SetAnchoredPosition({0, 12});
    }
    AddImage(bar, Picture("ui/scroll/scroll_track_h.png"));
    SceneObject* area = ui::CreateUIObject("Sliding Area", bar);
    area->GetComponent<RectTransform>()->Stretch();
    SceneObject* handle = ui::CreateUIObject("Handle", area);
    handle->GetComponent<RectTransform>()->Stretch();
    auto* handleImage = AddImage(handle, Picture("ui/scroll/scroll_handle_h.png"));
    auto* scrollbar = bar->AddComponent<ui::Scrollbar>();
    scrollbar->handleRect = handle->GetComponent<RectTransform>();
    scrollbar->targetGraphic = handleImage;
    scrollbar->direction = ui::ScrollbarDirection::LeftToRight;

    auto* scroll = view->AddComponent<ui::ScrollRect>();
    scroll->content = row.content;
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->movementType = ui::MovementType::Elastic;
    scroll->horizontalScrollbar = scrollbar;
    row.view = scroll;
    // The link waits until here because the belt is made before the scroll view.
    if (row.belt) row.belt->m_ScrollView = scroll;
    return row;
}

// The looks are loaded once and copied for each caller, so turning a rotation of 3 into -3 for the
// flipped row leaves the stored list as it was. An empty result is not remembered: the next call
// loads again.
std::vector<FrameImageData> FrameLooks(bool flipped) {
    static std::vector<FrameImageData> looks;
    if (looks.empty()) looks = GalleryPictures::LoadFrameLooks();
    std::vector<FrameImageData> out = looks;
    if (flipped)
        for (auto& look : out) look.RotationZ = -look.RotationZ;
    return out;
}

FrameParts BuildFrame(SceneObject* row, bool flipped, float scale) {
    FrameParts parts;
    SceneObject* frame = ui::CreateUIObject("Frame", row);
    {
        auto* rt = frame->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0.5f};
        rt->sizeDelta = {480, 420};
        rt->SetAnchoredPosition({0, 30});
        frame->localScale = Vec3::One() * scale;
    }
    SceneObject* board = Place(ui::CreateUIObject("Board", frame), {0.5f, 0.5f}, {0, 0}, {480, 420});
    // Only the board is mirrored. The picture is its sibling, not its child, so the drawing keeps
    // its direction.
    if (flipped) board->localScale.x = -1;
    parts.board = AddImage(board, {});
    parts.board->raycastTarget = false;
    // The frame's window: 360 × 254 at (60, 96) from the frame's top-left.
    // The picture object's name is the name a saved copy gets.
    SceneObject* icon = Place(ui::CreateUIObject("KivvoDrawing", frame), {0.5f, 0.5f}, {0, -13}, {360, 254});
    parts.icon = AddImage(icon, {});
    // A picture of another shape is fitted into the window, not stretched to fill it.
    parts.icon->preserveAspect = true;
    parts.icon->raycastTarget = false;
    SceneObject* button = ui::CreateUIObject("OnImageClick", icon);
    button->GetComponent<RectTransform>()->Stretch();
    // This clear image catches the tap, since the picture itself takes no raycasts.
    AddImage(button, {})->color = {1, 1, 1, 0};
    parts.picture = button->AddComponent<ui::Button>();
    parts.picture->targetGraphic = parts.icon;
    parts.frame = frame;
    return parts;
}

DrawingImageFullScreen* BuildViewer(int sortingOrder) {
    Canvas* canvas = CreatePixelCanvas("DrawingImageFullScreen", sortingOrder);
    SceneObject* root = CreatePanel("FullScreenPanel", canvas->gameObject());
    root->localScale = Vec3::One() * ScreenFactor();
    SceneObject* popup = ui::CreateUIObject("Popup", root);
    // With stretched anchors sizeDelta is added to the panel's size, so the 4000 set below adds
    // 2000 units on each side.
    popup->GetComponent<RectTransform>()->Stretch();
    // Wider than the panel, so the dimming reaches every edge of any screen.
    popup->GetComponent<RectTransform>()->sizeDelta = {4000, 4000};
    AddImage(popup, {})->color = {0.1f, 0.05f, 0.2f, 0.82f};
    SceneObject* parent = Place(ui::CreateUIObject("ImageParent", popup), {0.5f, 0.5f}, {0, -10}, {400, 282});
    // Six units larger on each side than the picture area, 400 + 12 by 282 + 12, so a white edge
    // shows around it.
    SceneObject* framed = Place(ui::CreateUIObject("PictureBorder", parent), {0.5f, 0.5f}, {0, 0}, {412, 294});
    AddImage(framed, {})->color = {1, 1, 1, 1};
    SceneObject* display = Place(ui::CreateUIObject("DisplayImage", parent), {0.5f, 0.5f}, {0, 0}, {400, 282});
    auto* displayImage = AddImage(display, {});
    displayImage->preserveAspect = true;
    // A replay draws the board under the page's outline.
    SceneObject* outline = Place(ui::CreateUIObject("ReplayOutline", parent), {0.5f, 0.5f}, {0, 0}, {400, 282});
    auto* outlineImage = AddImage(outline, {});
    outlineImage->preserveAspect = true;
    outlineImage->raycastTarget = false;
    outline->SetActive(false);
    ui::Button* close = AddButton(popup, "Close", "ui/buttons/close.png", {0.5f, 0.5f}, {660, 420}, 140);
    ui::Button* play = AddButton(popup, "OnPlayReplay", "ui/buttons/play.png", {0.5f, 0.5f}, {660, -420}, 140);
    // While it replays, a tap on the picture stops it.
    SceneObject* stopArea = Place(ui::CreateUIObject("OnStopReplay", parent), {0.5f, 0.5f}, {0, 0}, {400, 282});
    // Made after the picture and the outline, the clear stop area lies over both and gets the tap
    // first.
    auto* stopImage = AddImage(stopArea, {});
    stopImage->color = {1, 1, 1, 0};
    auto* stop = stopArea->AddComponent<ui::Button>();
    stop->targetGraphic = stopImage;

    auto* viewer = root->AddConfigured<DrawingImageFullScreen>([&](DrawingImageFullScreen& v) {
        v.m_DisplayImage = displayImage;
        v.m_Popup = popup;
        v.m_ImageParent = parent;
        v.m_PlayButton = play;
        v.m_StopButton = stop;
        v.m_ReplayOutline = outlineImage;
        v.m_Player = popup->AddComponent<ReplayPlayer>();
    });
    // The click handlers share this handle, so a click that comes after the viewer is destroyed
    // does nothing.
    Handle<DrawingImageFullScreen> handle(viewer);
    close->onClick.AddListener([handle] {
        if (DrawingImageFullScreen* v = handle.Get()) v->Close();
    });
    play->onClick.AddListener([handle] {
        if (DrawingImageFullScreen* v = handle.Get()) v->OnPlayReplay();
    });
    stop->onClick.AddListener([handle] {
        if (DrawingImageFullScreen* v = handle.Get()) v->OnStopReplay();
    });
    return viewer;
}

}  // namespace kivvo::GalleryLayout

namespace kivvo {

// The order matters: MultiResolution is updated first because panels may take its ScaleFactor,
// then canvases and panels get their sizes, and the rows are laid out last, from the updated
// layouts.
void GalleryScreenFit::Fit() {
    const float w = float(std::max(1, Screen::width())), h = float(std::max(1, Screen::height()));
    Log::Infof("Gallery laid out again for {} x {}", Screen::width(), Screen::height());
    if (MultiResolution* m = m_MultiResolution.Get()) {
        // The same rule as in ScreenFactor, measured against this component's own reference
        // resolution.
        m->m_Match = w / h > m->m_RefrenceResolution.x / m->m_RefrenceResolution.y ? MultiResolution::Match::HeightFit
                                                                                  : MultiResolution::Match::WidthFit;
        m->OnScreenShapeChanged();
    }
    for (auto& c : m_Canvases)
        if (Canvas* canvas = c.Get()) canvas->referenceResolution = {w, h};
    for (Panel& p : m_Panels) {
        SceneObject* o = p.object.Get();
        auto* rt = o ? o->GetComponent<RectTransform>() : nullptr;
        // A panel whose object is gone, or has no RectTransform, is passed over.
        if (!rt) continue;
        GalleryLayout::SizePanel(rt, p.minWidth);
        const float scale =
            p.scale == Scale::ScreenFactor ? GalleryLayout::ScreenFactor() : MultiResolution::ScaleFactor;
        o->localScale = Vec3::One() * scale;
    }
    // Runs between the panel sizes and the layout update, so it can read the new sizes and its own
    // changes are still taken in.
    if (m_Extra) m_Extra();
    Canvas::UpdateAllLayouts();
    if (GalleryWall* wall = m_Wall.Get()) wall->RelayoutRows();
}

}  // namespace kivvo
