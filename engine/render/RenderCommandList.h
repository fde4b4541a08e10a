// Draw commands recorded by game code and drawn by a camera after everything
// else it renders (brush previews that show for one frame, then are cleared).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Affine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderable.h"

namespace kivvo {

class RenderCommandList {
public:
    explicit RenderCommandList(std::string name = "") : m_Name(std::move(name)) {}
    const std::string& name() const { return m_Name; }

    // Draws `mesh` (world units after `localToWorld`) with `texture`, tinted.
    void DrawMesh(std::shared_ptr<const Mesh> mesh, const Affine2& localToWorld,
                  std::shared_ptr<Texture> texture, Color tint = Color::White());
    // Arbitrary drawing with the camera's context.
    void DrawCustom(std::function<void(const RenderContext&)> draw);
    void Clear() { m_Commands.clear(); }
    size_t size() const { return m_Commands.size(); }

    void Execute(const RenderContext& ctx) const;

private:
    struct Command {
        std::shared_ptr<const Mesh> mesh;
        Affine2 localToWorld;
        std::shared_ptr<Texture> texture;
        Color tint;
        std::function<void(const RenderContext&)> custom;
    };
    std::string m_Name;
    std::vector<Command> m_Commands;
};

}  // namespace kivvo
