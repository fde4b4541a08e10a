// Scales a board image of the neon drawing scene to the screen height: on its
// first frame the image's scale becomes s = screen height / image height ×
// BUFFER_SCALE, and its position is multiplied by s / REFERENCE_SCALE.
#pragma once

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/RectTransform.h"

namespace kivvo {

class Board : public Component {
public:
    static constexpr float BUFFER_SCALE = 1.175f;
    static constexpr float REFERENCE_SCALE = 1.44863f;

    Handle<RectTransform> m_Image;

    // The scale Start applies for a screen `screenHeight` pixels high; 0 for an
    // image without height.
    static float ScaleFor(float screenHeight, float imageHeight);

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace kivvo
