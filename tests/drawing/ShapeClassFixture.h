// A drawing scene whose window changes shape class (desktop, phone, tablet)
// while a child draws: where its controls stand, compared with a scene
// loaded at that shape, and what the child made and chose.
#pragma once

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/common/DrawingSceneManager.h"
#include "engine/app/LayoutCheck.h"
#include "engine/app/Screen.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/BackLayerController.h"
#include "painting/camera/ScreenCameraController.h"
#include "painting/canvas/CanvasController.h"
#include "painting/undo/UndoManager.h"
#include "tests/support/InputEvents.h"

namespace kivvo::test {

// Takes two kinds of snapshot of a drawing scene and compares them, so that a test can resize the
// window and see what moved or was lost. PlacesNow maps the interface by path, and
// ExpectSamePlaces holds that map against one from a scene loaded at the same size; StateNow
// copies the picture and the choices, and ExpectSameState holds them against an earlier copy.
// TapControl and StrokeAcross act on the scene in between and advance it through the caller's step
// function. Controls are looked up by name at each use, so a control rebuilt by a resize is still
// found.
struct Shape {
    int width, height;
};
// Desktop, phone, tablet and back.
inline const std::vector<Shape> SHAPE_ROUND{{2340, 1080}, {2048, 1536}, {1920, 1080}};
// The same sizes as SHAPE_ROUND in another order: 1920x1080 stands first here and last there, so
// one index names different shapes in the two lists.
inline const std::vector<Shape> SHAPES{{1920, 1080}, {2340, 1080}, {2048, 1536}};

// The rectangle stays zero for a hidden object, and also for a shown one that
// LayoutCheck::ScreenRect cannot measure.
struct Place {
    bool shown = false;
    Rect rect{};
};
using Places = std::map<std::string, Place>;

// Walks depth first, a parent before its children. Children get the plain path, without their
// parent's number, so keys depend on child order: two siblings A under P, each with a child B,
// give P/A, P/A/B, P/A#2 and P/A/B#2.
inline void CollectPlaces(const SceneObject* o, const std::string& path, Places& out) {
    Place p;
    p.shown = o->activeInHierarchy();
    if (p.shown && !LayoutCheck::ScreenRect(o, p.rect)) p.rect = {};
    std::string key = path;
    for (int n = 2; out.count(key); ++n) key = path + "#" + std::to_string(n);
    out[key] = p;
    for (const auto& c : o->children()) CollectPlaces(c.get(), path + "/" + c->name(), out);
}

// Every object of the scene's interface, by its path, with whether it shows
// and its rectangle on the screen; and the page and board frame.
inline Places PlacesNow(const DrawingSceneManager& m) {
    Places out;
    if (const SceneObject* ui = World::Find("DrawingUI")) CollectPlaces(ui, "DrawingUI", out);
    // These two are recorded by position() with no size, so comparing them finds a shift but not a
    // change of scale. Either may be null and is then left out of the map.
    for (const SceneObject* o : {m.m_CanvasController ? m.m_CanvasController->gameObject() : nullptr,
                                 m.m_BoardFrame.Get()}) {
        if (!o) continue;
        const Vec3 at = o->position();
        out["board:" + o->name()] = {true, {at.x, at.y, 0, 0}};
    }
    return out;
}

inline std::string Describe(const Place& p) {
    if (!p.shown) return "hidden";
    return std::to_string(p.rect.x) + "," + std::to_string(p.rect.y) + " " + std::to_string(p.rect.width) + "x" +
           std::to_string(p.rect.height);
}

// Goes through both maps, so that missing and surplus objects are both reported. The failures are
// non-fatal, and one run lists every difference.
inline void ExpectSamePlaces(const Places& got, const Places& fresh, const std::string& shape) {
    for (const auto& [path, want] : fresh) {
        const auto it = got.find(path);
        if (it == got.end()) {
            ADD_FAILURE() << shape << ": " << path << " is missing";
            continue;
        }
        const Place& p = it->second;
        // Two hidden objects match whatever their rectangles. For shown ones each of the four
        // figures may differ by less than half a unit: x of 100 against 100.4 passes, against
        // 100.5 fails.
        const bool same = p.shown == want.shown &&
                          (!p.shown || (std::abs(p.rect.x - want.rect.x) < 0.5f && std::abs(p.rect.y - want.rect.y) < 0.5f &&
                                        std::abs(p.rect.width - want.rect.width) < 0.5f &&
                                        std::abs(p.rect.height - want.rect.height) < 0.5f));
        EXPECT_TRUE(same) << shape << ": " << path << " is " << Describe(p) << ", a scene loaded at this shape has "
                          << Describe(want);
    }
    for (const auto& [path, p] : got)
        if (!fresh.count(path)) ADD_FAILURE() << shape << ": " << path << " is not in a scene loaded at this shape";
}

inline void FindNamed(SceneObject* o, const std::string& name, std::vector<SceneObject*>& out) {
    if (o->name() == name) out.push_back(o);
    for (const auto& c : o->children()) FindNamed(c.get(), name, out);
}

// The object named `name` under the scene's interface: the one showing, else the first.
inline SceneObject* Control(const std::string& name) {
    std::vector<SceneObject*> all;
    if (SceneObject* ui = World::Find("DrawingUI")) FindNamed(ui, name, all);
    // Several objects may share a name, so the first active one in tree order wins. A hidden one
    // can still be returned, which is why TapControl checks again that it shows.
    for (SceneObject* o : all)
        if (o->activeInHierarchy()) return o;
    return all.empty() ? nullptr : all.front();
}

// What the child has made and chosen.
struct ChildState {
    std::vector<unsigned char> pixels;
    const void* brush = nullptr;
    Color color{};
    float scale = 0;
    size_t history = 0;
    bool undoLit = false, redoLit = false;
};

// Whatever is absent leaves its default: no back layer gives an empty picture, no line
// configuration a null brush. An Undo or Redo object that is found must carry a ui::Button, since
// the component is used unchecked.
inline ChildState StateNow(const DrawingSceneManager& m) {
    ChildState s;
    CanvasController* canvas = m.m_CanvasController.Get();
    if (BackLayerController* back = canvas ? canvas->BackLayerController() : nullptr) {
        const Image& image = back->RenderTexture().image;
        const auto* bytes = reinterpret_cast<const unsigned char*>(image.Data());
        // The bytes are copied, so drawing after the snapshot cannot alter it.
        s.pixels.assign(bytes, bytes + image.ByteSize());
    }
    if (canvas && canvas->UndoManager()) s.history = canvas->UndoManager()->HistoryCount();
    if (const LineConfig* line = m.LineConfig.Get()) {
        // Kept only to compare identity; the snapshot does not own the brush, and nothing here
        // reads through the pointer.
        s.brush = line->Brush.get();
        s.color = line->Color.Color();
        s.scale = line->Scale;
    }
    if (SceneObject* undo = Control("Undo")) s.undoLit = undo->GetComponent<ui::Button>()->interactable();
    if (SceneObject* redo = Control("Redo")) s.redoLit = redo->GetComponent<ui::Button>()->interactable();
    return s;
}

inline void ExpectSameState(const ChildState& got, const ChildState& before, const std::string& shape) {
    // The sizes are compared first, so memcmp never reads past the shorter picture.
    EXPECT_TRUE(got.pixels.size() == before.pixels.size() &&
                std::memcmp(got.pixels.data(), before.pixels.data(), got.pixels.size()) == 0)
        << shape << ": the picture changed";
    EXPECT_EQ(got.brush, before.brush) << shape;
    EXPECT_EQ(got.color.r, before.color.r) << shape;
    EXPECT_EQ(got.color.g, before.color.g) << shape;
    EXPECT_EQ(got.color.b, before.color.b) << shape;
    EXPECT_EQ(got.scale, before.scale) << shape;
    EXPECT_EQ(got.history, before.history) << shape;
    EXPECT_EQ(got.undoLit, before.undoLit) << shape;
    EXPECT_EQ(got.redoLit, before.redoLit) << shape;
}

// A tap at the centre of the named control, as a finger makes it.
inline bool TapControl(const std::string& name, const std::function<void()>& step) {
    SceneObject* o = Control(name);
    Rect r{};
    if (!o || !o->activeInHierarchy() || !LayoutCheck::ScreenRect(o, r)) return false;
    // The point is fixed before the press, so the release lands there even if the control moves
    // during the first step. A rectangle at (100, 40) of 60x20 gives (130, 50).
    const Vec2 at = ScreenOf(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    FingerDown(0, at.x, at.y);
    // Stepping here lets the scene run with the finger down before it is lifted.
    step();
    FingerUp(0, at.x, at.y);
    step();
    return true;
}

// A stroke across the page, `dy` page pixels above its centre.
inline void StrokeAcross(const DrawingSceneManager& m, float dy, const std::function<void()>& step) {
    // The controller, the canvas and its object must exist, as none is checked. The stroke goes
    // straight to the controller, not through finger events.
    auto* input = World::FindObjectOfType<ScreenCameraController>();
    const Vec3 k = m.m_CanvasController->gameObject()->position();
    LineConfig* line = m.LineConfig.Get();
    input->BeginLine(line, 0, {k.x - 300, k.y + dy}, false);
    // With the page centre at x = 0 the stroke begins at -300, passes -200 to 300 in hundreds and
    // ends at 400, all before the single step.
    for (int i = 1; i <= 6; ++i) input->ContinueLine(0, {k.x - 300 + 100.0f * i, k.y + dy}, false);
    input->EndLine(0, {k.x + 400, k.y + dy});
    step();
}

inline std::string Name(const Shape& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// The toggle named `name` is on.
inline bool IsOn(const std::string& name) {
    // A missing object or one without a Toggle also reads as off, so a false result does not prove
    // that the toggle exists.
    SceneObject* o = Control(name);
    const ui::Toggle* t = o ? o->GetComponent<ui::Toggle>() : nullptr;
    return t && t->isOn();
}

}  // namespace kivvo::test
