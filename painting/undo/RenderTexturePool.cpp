// Pool of page-sized undo targets.
#include "painting/undo/RenderTexturePool.h"

#include <string>

namespace kivvo {

RenderTexturePool::RenderTexturePool(int32_t poolSize, RenderTextureDescriptor rtDescriptor) : _descriptor(rtDescriptor) {
    for (int32_t i = 0; i < poolSize; ++i) AddNewTextureToPool();
}

// Names are not unique: lent targets are not counted, so a pool of three with one lent out names
// its next target RTPoolItem_2 again.
void RenderTexturePool::AddNewTextureToPool() {
    auto rt = std::make_unique<RenderTarget>(TextureUtil::CreateRenderTexture(
        static_cast<float>(_descriptor.width), static_cast<float>(_descriptor.height),
        "RTPoolItem_" + std::to_string(_texturePool.size())));
    _texturePool.push_back(std::move(rt));
}

std::unique_ptr<RenderTarget> RenderTexturePool::Fetch() {
    if (_texturePool.empty()) AddNewTextureToPool();
    auto rt = std::move(_texturePool.front());
    _texturePool.pop_front();
    return rt;
}

void RenderTexturePool::Release(std::unique_ptr<RenderTarget> rt) {
    if (!rt) return;
    // Keeps every queued target at the descriptor's size, so Fetch can hand out the front one
    // unchecked. A mismatched one is freed on return.
    if (rt->width() != _descriptor.width || rt->height() != _descriptor.height) return;
    _texturePool.push_back(std::move(rt));
}

}  // namespace kivvo
