// Scene building shared by both galleries: a screen canvas in pixels with a
// panel in reference units scaled by the screen factor, the rows (scroll
// view, content, scrollbar, belt), the frames, buttons and the viewer.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/math/Vec.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/render/Sprite.h"

namespace kivvo {

class Canvas;
class ConveyorBelt;
class DrawingImageFullScreen;
class RectTransform;
class SceneObject;
struct FrameImageData;
namespace ui {
class Button;
class Image;
class ScrollRect;
}  // namespace ui

namespace GalleryLayout {

// Reference frame of the gallery's layout (the room's).
inline constexpr Vec2 REFERENCE{1920, 1080};
inline constexpr float FRAME_SCALE = 0.85f;

// The room's screen factor: heights of screens wider than the reference
// match, otherwise widths.
float ScreenFactor();
// A canvas whose units are screen pixels (its own scale 1).
Canvas* CreatePixelCanvas(const std::string& name, int sortingOrder);
// A panel of the screen's size in reference units, centred on the canvas;
// the caller scales it by the screen factor. At least `minWidth` wide.
SceneObject* CreatePanel(const std::string& name, SceneObject* canvas, float minWidth = 0);

ui::Image* AddImage(SceneObject* o, const Sprite& sprite);
// A round button named `name` at `position` from its anchor (reference units).
ui::Button* AddButton(SceneObject* parent, const std::string& name, const std::string& picture, Vec2 anchor,
                      Vec2 position, float size = 150);

struct Row {
    ui::ScrollRect* view = nullptr;
    RectTransform* content = nullptr;
    ConveyorBelt* belt = nullptr;
};
inline constexpr float ROW_HEIGHT = 420;
// A row across the whole panel, its centre `centreY` reference units above
// the panel's, with a scrollbar and (when asked) a belt under the frames.
Row BuildRow(SceneObject* panel, const std::string& viewName, const std::string& contentName,
             const std::string& barName, float centreY, bool belt, int beltDirection);
// Centres (reference units from the panel's) of the two rows on a panel of
// `panelHeight`, below a header band of `header`: spread evenly over the
// height, so a tall screen shows no empty band.
std::pair<float, float> RowCentres(float panelHeight, float header);

struct FrameParts {
    SceneObject* frame = nullptr;
    ui::Image* board = nullptr;
    ui::Image* icon = nullptr;
    ui::Button* picture = nullptr;  // the picture's button, "OnImageClick"
};
// One frame object under `row` (not yet named or placed; the row's list places it).
FrameParts BuildFrame(SceneObject* row, bool flipped, float scale = FRAME_SCALE);
// The frame looks of a template: the flipped one is the mirror image, so
// its pictures tilt the other way.
std::vector<FrameImageData> FrameLooks(bool flipped);

// The full-screen viewer on its own canvas above the gallery.
DrawingImageFullScreen* BuildViewer(int sortingOrder);

}  // namespace GalleryLayout

class GalleryWall;
class MultiResolution;

// Lays a gallery out again when the screen changes shape: its pixel canvases
// take the new size, its panels the screen's size in reference units and
// their scale, the parents' rows their new centres, and the wall's rows are
// laid out again keeping the picture at each view's centre. Runs in frame
// phase 6 of the frame that sees the new shape, after the scale factors of
// MultiResolution (phase 1) are known.
class GalleryScreenFit : public Component, public IScreenShapeListener {
public:
    enum class Scale { ScreenFactor, MultiResolution };
    struct Panel {
        Handle<SceneObject> object;
        float minWidth = 0;
        Scale scale = Scale::ScreenFactor;
    };
    // --- scene set-up ---
    std::vector<Handle<Canvas>> m_Canvases;
    std::vector<Panel> m_Panels;
    Handle<GalleryWall> m_Wall;
    // The scene's screen adapter when it is the gallery's own (the parents'
    // gallery): fitted again first, matching the height on screens wider
    // than its reference and the width on others.
    Handle<MultiResolution> m_MultiResolution;
    // Whatever else follows the shape (the wall picture's cover, the rows' centres).
    std::function<void()> m_Extra;

    void OnScreenShapeChanged() override { m_Pending = true; }
    // Lays everything out for the screen now.
    void Fit();

protected:
    void LateUpdate() override {
        if (!m_Pending) return;
        m_Pending = false;
        Fit();
    }

private:
    bool m_Pending = false;
};

namespace GalleryLayout {

}  // namespace GalleryLayout
}  // namespace kivvo
