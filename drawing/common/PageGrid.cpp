// Page popup frame and tiles.
#include "drawing/common/PageGrid.h"

#include <algorithm>

#include "core/FrameLoading.h"
#include "drawing/common/DrawingControls.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"

namespace kivvo {
namespace {

Sprite Picture(const std::string& path) { return Sprite::Whole(Texture::LoadAsset(path)); }

using ui::AddImage;

}  // namespace

// Columns are centred on x = 0 and rows run downwards, so y is negative. With the default grid a
// step is 408 × 314, and slot 3 wraps to column 0 of row 1: x = -408, y = -20 - 140 - 314 = -474.
// Columns below 1 count as 1, which keeps the division and remainder defined.
Vec2 PageGrid::Slot(int i) const {
    const int columns = std::max(1, Columns);
    const int col = i % columns, row = i / columns;
    const Vec2 step = Step();
    return {(float(col) - float(columns - 1) * 0.5f) * step.x, -Top - Tile().y * 0.5f - float(row) * step.y};
}

float PageGrid::ContentHeight(int count) const {
    const int columns = std::max(1, Columns);
    // Rounds up, so a part-filled last row gets its full height: 7 tiles in 3 columns give 3 rows.
    // A negative count is taken as none.
    const int rows = (std::max(0, count) + columns - 1) / columns;
    // Each row adds a whole step, gap included. By default 3 rows need 40 + 942 = 982 units, while
    // one row (354) is raised to the view's 640.
    return std::max(ViewHeight, 2 * Top + float(rows) * Step().y);
}

PageTile MakePageTile(const std::string& name, SceneObject* content, const PageGrid& grid, Vec2 slot,
                      const std::string& card, const std::string& iconName) {
    PageTile tile;
    SceneObject* o = PlaceUI(name, content, {0.5f, 1}, slot, grid.Tile());
    auto* cardImage = AddImage(o, Picture(card));
    tile.Object = o;
    tile.Button = o->AddComponent<ui::Button>();
    tile.Button->targetGraphic = cardImage;
    SceneObject* icon = PlaceUI(iconName, o, {0.5f, 1}, grid.IconCentre(), grid.Icon());
    tile.Icon = AddImage(icon, {}, Color::Clear());
    // The pictures laid over the card take no raycasts, so a tap on them still reaches the card,
    // the button's target graphic.
    tile.Icon->raycastTarget = false;
    SceneObject* spinnerBack = PlaceUI("FrameLoading", o, {0.5f, 1}, grid.IconCentre(), grid.Icon());
    AddImage(spinnerBack, {}, {1, 1, 1, 0.6f})->raycastTarget = false;
    const float spinnerSize = std::min(grid.Icon().x, grid.Icon().y) * 0.45f;
    SceneObject* spinner = PlaceUI("Spinner", spinnerBack, {0.5f, 0.5f}, {0, 0}, {spinnerSize, spinnerSize});
    AddImage(spinner, Picture("ui/loading/spinner.png"))->raycastTarget = false;
    // The loader sits on the tile rather than on the spinner's backing, so hiding the backing
    // leaves the loader's own object active.
    tile.Loading = o->AddConfigured<FrameLoading>([&](FrameLoading& f) {
        f.m_Background = spinnerBack;
        f.m_Image = spinner;
    });
    // The spinner is a child of the backing, so this hides both.
    spinnerBack->SetActive(false);
    return tile;
}

PagePopupFrame MakePagePopupFrame(SceneObject* root, const std::string& title, const PageGrid& grid,
                                  std::function<void()> onClose) {
    PagePopupFrame frame;
    // The backdrop dims the scene and takes every touch meant for it.
    SceneObject* backdrop = ui::CreateUIObject("Popup", root);
    backdrop->GetComponent<RectTransform>()->Stretch();
    AddImage(backdrop, {}, {0.08f, 0.06f, 0.16f, 0.55f});
    SceneObject* panel = PlaceUI("Panel", backdrop, {0.5f, 0.5f}, {0, -10}, grid.Panel);
    AddImage(panel, Picture("ui/popup/popup_panel.png"));
    SceneObject* header = PlaceUI("Header", panel, {0.5f, 1}, {0, -20}, {560, 112});
    AddImage(header, Picture("ui/popup/popup_header.png"))->raycastTarget = false;
    SceneObject* titleObject = ui::CreateUIObject("Title", header);
    titleObject->GetComponent<RectTransform>()->Stretch();
    auto* titleText = titleObject->AddComponent<ui::Text>();
    titleText->text = title;
    titleText->fontSize = 54;
    titleText->bold = true;
    titleText->color = Color::White();
    MakeRoundButton("OnClose", panel, "ui/buttons/close.png", {1, 1}, {-80, -80}, MIN_TAP_SIZE, std::move(onClose));

    SceneObject* view = PlaceUI("ScrollView", panel, {0.5f, 0.5f}, {-10, -60}, {grid.ViewWidth(), grid.ViewHeight});
    SceneObject* viewport = ui::CreateUIObject("Viewport", view);
    viewport->GetComponent<RectTransform>()->Stretch();
    viewport->AddComponent<RectMask2D>();
    SceneObject* content = ui::CreateUIObject("Content", viewport);
    {
        // Anchored along the viewport's top edge with its pivot there, the content keeps its top
        // in place and grows downwards, as Slot's offsets expect. It starts one view high; more
        // rows need the height from ContentHeight.
        auto* rt = content->GetComponent<RectTransform>();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {0, grid.ViewHeight};
        rt->SetAnchoredPosition({0, 0});
    }
    auto* scroll = MakeVerticalScroll(view, viewport, content, {24, 0}, {26, grid.ViewHeight - 20});

    // The frame holds plain pointers to objects in the tree under `root`, so they are good only
    // while that tree lives.
    frame.Backdrop = backdrop;
    frame.Panel = panel;
    frame.View = view;
    frame.Viewport = viewport->GetComponent<RectTransform>();
    frame.Content = content;
    frame.Scroll = scroll;
    frame.Scrollbar = scroll->verticalScrollbar.Get();
    return frame;
}

}  // namespace kivvo
