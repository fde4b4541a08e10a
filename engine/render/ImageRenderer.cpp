// CPU image display.
#include "engine/render/ImageRenderer.h"

#include "engine/object/SceneObject.h"
#include "engine/render/Draw.h"
#include "engine/render/Renderer.h"

namespace kivvo {

// Feeds a CPU picture into a streaming texture and draws that texture as a tinted quad in the
// world. Render runs Upload first, so the quad already holds the image's latest marked changes.
// The texture lives on between frames and is replaced only when the image's size changes.
void ImageRenderer::Upload() {
    Image* image = source ? source() : nullptr;
    if (!image || image->IsEmpty()) return;
    // A new texture, or a renderer opened again, needs the whole picture.
    if (!m_Texture || m_Texture->width() != image->width() || m_Texture->height() != image->height() ||
        m_Generation != Renderer::Generation()) {
        if (!m_Texture || m_Texture->width() != image->width() || m_Texture->height() != image->height())
            m_Texture = Texture::CreateStreaming(image->width(), image->height());
        m_Generation = Renderer::Generation();
        // After a reopen the texture object is kept although the new renderer has none of its
        // pixels, so the Update below must resend everything, not just the last edits.
        image->MarkDirty({0, 0, image->width(), image->height()});
    }
    m_Texture->Update(*image);
}

void ImageRenderer::Render(const RenderContext& ctx) {
    Upload();
    if (!m_Texture || color.a <= 0) return;
    SDL_Texture* tex = m_Texture->sdl();
    if (!tex) return;
    float w = m_Texture->width() * unitsPerPixel, h = m_Texture->height() * unitsPerPixel;
    Affine2 m = ctx.worldToPixels * LocalToWorldMatrix(*gameObject());
    // A 200 x 100 image at 0.5 units per pixel spans -50..50 by -25..25 around the object's
    // origin.
    Vec2 c[4] = {m.Apply({-w / 2, -h / 2}), m.Apply({w / 2, -h / 2}), m.Apply({w / 2, h / 2}), m.Apply({-w / 2, h / 2})};
    Draw::Quad(ctx.renderer, tex, c, {0, 0}, {1, 1}, color);
}

}  // namespace kivvo
