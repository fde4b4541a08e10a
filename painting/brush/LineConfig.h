// The configuration the next line is drawn with: brush, colour, spacing, size
// and pattern picture. A component of the drawing scene.
#pragma once

#include <memory>

#include "engine/object/Component.h"
#include "painting/brush/PointColor.h"
#include "painting/raster/Material.h"

namespace kivvo {

class Brush;

class LineConfig : public Component {
public:
    LineConfig() : m_InstanceId(NewInstanceId()) {}

    std::shared_ptr<kivvo::Brush> Brush;
    kivvo::PointColor Color = kivvo::PointColor::White();
    float Spacing = 1.0f;     // world units (page pixels), for adjustable spacing
    float Scale = 1.0f;       // swatch size multiplier
    RasterTexture Texture;   // pattern picture for the texture filters

    int32_t GetInstanceID() const { return m_InstanceId; }

protected:
    void Start() override;

private:
    int32_t m_InstanceId;
};

}  // namespace kivvo
