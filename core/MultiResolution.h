// Screen-size adapter: two static scale factors that several scenes read,
// applied to a world object and a safe-area world object; the camera is set
// to `m_PixelPerUnit` screen pixels per world unit.
#pragma once

#include <cstdint>

#include "engine/app/Screen.h"
#include "engine/math/Vec.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

namespace kivvo {

class Camera;
class SceneObject;

class MultiResolution : public Component, public IScreenShapeListener {
public:
    enum class Match : int32_t { WidthFit = 0, HeightFit = 1 };

    // Scene set-up.
    Vec2 m_RefrenceResolution{1920, 1080};
    Match m_Match = Match::WidthFit;
    float m_PixelPerUnit = 100;
    Handle<SceneObject> m_World;
    Handle<SceneObject> m_SafeAreaWorld;
    Handle<Camera> m_Camera;

    static inline float ScaleFactor = 1;
    static inline float SafeAreaScaleFactor = 1;

    bool IsSafeAreaExist() const { return m_IsSafeAreaExist; }

    // The window changed shape: both factors and the camera again, and the safe-area move.
    void OnScreenShapeChanged() override;

protected:
    void Awake() override;
    void Update() override;

private:
    ScreenOrientation m_LastScreenOrientation = ScreenOrientation::Unknown;
    bool m_IsSafeAreaExist = false;
};

}  // namespace kivvo
