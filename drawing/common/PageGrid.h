// The page popups' shared frame and tile geometry: a dimmed backdrop, the
// panel with its title and close button, a vertical scroll view of page
// tiles in a grid, and one tile (card, icon window, loading spinner). What
// differs between the popups (tile scale, columns, gaps, panel size, title)
// is a PageGrid value.
#pragma once

#include <functional>
#include <string>

#include "engine/math/Vec.h"

namespace kivvo {

namespace KivvoDrawingGame {
class FrameLoading;
}
class RectTransform;
class SceneObject;
namespace ui {
class Button;
class Image;
class ScrollRect;
class Scrollbar;
}

// Interface units throughout (the popups' canvases match the screen height,
// 1080 units high). The card art is 460 × 350 with its icon window
// (400 × 282) at (30, 30) from its top-left corner.
struct PageGrid {
    float TileScale = 0.8f;
    int Columns = 3;
    Vec2 Gap{40, 34};
    // From the content's top edge to the first row's top edge.
    float Top = 20;
    Vec2 Panel{1360, 860};
    float ViewHeight = 640;

    Vec2 Tile() const { return {460 * TileScale, 350 * TileScale}; }
    Vec2 Icon() const { return {400 * TileScale, 282 * TileScale}; }
    // The icon window's centre from the tile's top centre.
    Vec2 IconCentre() const { return {0, -30 * TileScale - Icon().y * 0.5f}; }
    Vec2 Step() const { return Tile() + Gap; }
    float ViewWidth() const { return float(Columns) * Step().x + 20; }
    // Slot i (row by row, left to right), the tile's centre from the content's top centre.
    Vec2 Slot(int i) const;
    // Height of the content holding `count` tiles; never below the view's.
    float ContentHeight(int count) const;
};

struct PageTile {
    SceneObject* Object = nullptr;
    ui::Button* Button = nullptr;
    ui::Image* Icon = nullptr;  // clear until a picture is set
    KivvoDrawingGame::FrameLoading* Loading = nullptr;
};

// A tile named `name` under `content` at `slot`; `card` is the card picture
// (assets/ui/popup/...); `iconName` names the icon window object.
PageTile MakePageTile(const std::string& name, SceneObject* content, const PageGrid& grid, Vec2 slot,
                      const std::string& card = "ui/popup/page_tile.png", const std::string& iconName = "Icon");

struct PagePopupFrame {
    SceneObject* Backdrop = nullptr;  // shown and hidden as the popup
    SceneObject* Panel = nullptr;
    SceneObject* View = nullptr;      // the scroll view
    RectTransform* Viewport = nullptr;
    SceneObject* Content = nullptr;   // the tiles' parent, anchored at the view's top
    ui::ScrollRect* Scroll = nullptr;
    ui::Scrollbar* Scrollbar = nullptr;
};

// The backdrop, panel, title, close button ("OnClose") and the scroll view, under `root`.
PagePopupFrame MakePagePopupFrame(SceneObject* root, const std::string& title, const PageGrid& grid,
                                  std::function<void()> onClose);

// Round buttons a child taps are at least this many interface units across
// (about 9 mm on a 6.5-inch 2340 × 1080 phone).
inline constexpr float MIN_TAP_SIZE = 130;

}  // namespace kivvo
