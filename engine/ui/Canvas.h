// A screen-space canvas: the root of a user-interface tree, scaled from the
// 1920 × 1080 reference to the screen, drawn over the cameras in sorting
// order. Graphics draw in hierarchy order (later siblings on top).
// CanvasGroup fades, disables or lets touches through a subtree; RectMask2D
// clips its children's drawing and hits to its rectangle.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/math/Vec.h"
#include "engine/object/Component.h"

namespace kivvo {

class SceneObject;
class RectTransform;

class Canvas : public Component {
public:
    Vec2 referenceResolution{1920, 1080};
    // 0 matches the width, 1 the height, between: a log blend of both.
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    float scaleFactor() const;
    RectTransform* rectTransform() const;

    // Lays out every canvas (once per frame before events; again in the render
    // phase, whether the frame is drawn or not).
    static void UpdateAllLayouts();
    void UpdateLayout();
    // Lays out, then draws the tree.
    void Draw(SDL_Renderer* r);

    static std::vector<Canvas*> All();  // enabled canvases, by sorting order

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Layout();              // the render phase's part on every frame
    void Paint(SDL_Renderer* r);  // the drawing, on drawn frames
    int m_Overlay = 0;
};

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Product of the group alphas from `o` up to its canvas.
    static float AlphaOf(const SceneObject* o);
    static bool AllowsRaycasts(const SceneObject* o);
    static bool AllowsInteraction(const SceneObject* o);
};

class RectMask2D : public Component {
public:
    // Screen rectangle (bounds of the object's corners).
    Rect ScreenRect() const;
    // False when a RectMask2D above `o` clips `screen` away.
    static bool PassesMasks(const SceneObject* o, Vec2 screen);
};

}  // namespace kivvo
