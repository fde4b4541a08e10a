// Base of the components a camera draws in world space (sprites, meshes,
// skeletons, particles). Enabled renderables are listed for the cameras; each
// frame a camera sorts them by sortingOrder, then by z (far first), then by
// the order they were enabled in, and calls Render with its transform.
// A subclass that overrides OnEnable or OnDisable calls Renderable's too.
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

    // Enabled renderables in the order they became enabled (for the cameras).
    static const std::vector<Renderable*>& All();
    uint64_t enableSerial() const { return m_EnableSerial; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    ~Renderable() override;

private:
    uint64_t m_EnableSerial = 0;
};

}  // namespace kivvo
