// The page-sized pictures the undo history lends to its snapshots: made once
// per page, handed out oldest first and given back, so no stroke allocates one.
#pragma once

#include <deque>
#include <memory>

#include "painting/page/TextureUtil.h"

namespace kivvo {

class RenderTexturePool {
public:
    RenderTexturePool(int32_t poolSize, RenderTextureDescriptor rtDescriptor);

    bool HasItems() const { return !_texturePool.empty(); }
    size_t Count() const { return _texturePool.size(); }
    const RenderTextureDescriptor& Descriptor() const { return _descriptor; }

    // Makes one target named "RTPoolItem_" + the number queued at that moment.
    void AddNewTextureToPool();
    // The oldest free target (one is made first when none is free).
    std::unique_ptr<RenderTarget> Fetch();
    // Takes `rt` back. A target of another size (from an older page) is dropped.
    void Release(std::unique_ptr<RenderTarget> rt);

private:
    std::deque<std::unique_ptr<RenderTarget>> _texturePool;
    RenderTextureDescriptor _descriptor;
};

}  // namespace kivvo
