// Base of the components a camera draws in world space (sprites, meshes,
// skeletons, particles). Every renderable is listed from construction to
// destruction; each frame a camera takes those active and enabled, sorts them
// by sortingOrder, then by z (far first), then by creation order, and calls
// Render with its transform. Subclasses are free to use every callback.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/math/Affine.h"
#include "engine/object/Component.h"

namespace kivvo {

class Camera;
class SceneObject;

// The object's local (x, y) → world (x, y) transform.
Affine2 LocalToWorldMatrix(const SceneObject& object);

struct RenderContext {
    SDL_Renderer* renderer = nullptr;
    // World (x, y) → renderer pixels (top-left origin of the viewport, y down).
    Affine2 worldToPixels;
    const Camera* camera = nullptr;
};

class Renderable : public Component {
public:
    int sortingOrder = 0;
    // Draws itself; called only while active and enabled, with an open renderer.
    virtual void Render(const RenderContext& ctx) = 0;
    // Whether this draw leaves nothing of what was drawn before it to be seen
    // in a viewport of `width` × `height` pixels: the camera then skips the
    // renderables sorted below it.
    virtual bool HidesViewport(const RenderContext&, float /*width*/, float /*height*/) const { return false; }

    // Every renderable in creation order (the cameras skip inactive ones).
    static const std::vector<Renderable*>& All();
    uint64_t enableSerial() const { return m_Serial; }

    Renderable();
    ~Renderable() override;

private:
    uint64_t m_Serial = 0;
};

}  // namespace kivvo
