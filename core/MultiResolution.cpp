// Screen-size adapter.
#include "core/MultiResolution.h"

#include <cmath>

#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"

namespace kivvo {

// Fits the game to the screen. Awake derives two scale factors from the screen, the safe area and
// the reference size, and applies them to the world objects and the camera. Update shifts the
// safe-area world once per orientation change, and only in WidthFit. A change of shape reruns
// Awake and forgets the last orientation, which makes the next Update place that world again. The
// factors are static, so the instance that ran last sets them for all readers.
void MultiResolution::Awake() {
    const float W = static_cast<float>(Screen::width());
    const float H = static_cast<float>(Screen::height());
    const Rect safe = Screen::safeArea();
    const float safeX = std::trunc(safe.x);
    // Only unequal left and right insets on a narrower safe area count.
    m_IsSafeAreaExist = safeX != std::trunc(W - (safe.width + safeX)) && (W - safe.width) != 0;

    // Zero or negative set-up values fall back to the defaults, which keeps the divisions below
    // away from zero.
    const float refW = m_RefrenceResolution.x > 0 ? m_RefrenceResolution.x : 1920;
    const float refH = m_RefrenceResolution.y > 0 ? m_RefrenceResolution.y : 1080;
    const float ppu = m_PixelPerUnit > 0 ? m_PixelPerUnit : 100;
    if (m_Match == Match::WidthFit) {
        ScaleFactor = W / refW;
        SafeAreaScaleFactor = safe.width / refW;
    } else {
        ScaleFactor = H / refH;
        SafeAreaScaleFactor = safe.height / refH;
    }
    // Half the screen height in world units: 1080 pixels at 100 per unit give 5.4.
    if (Camera* cam = m_Camera.Get()) cam->orthographicSize = H / (2 * ppu);
    if (SceneObject* w = m_World.Get()) w->localScale = Vec3::One() * ScaleFactor;
    if (SceneObject* s = m_SafeAreaWorld.Get()) s->localScale = Vec3::One() * SafeAreaScaleFactor;
}

void MultiResolution::OnScreenShapeChanged() {
    Awake();
    m_LastScreenOrientation = ScreenOrientation::Unknown;
}

void MultiResolution::Update() {
    if (!m_IsSafeAreaExist || Screen::orientation() == m_LastScreenOrientation || m_Match == Match::HeightFit) return;
    m_LastScreenOrientation = Screen::orientation();
    SceneObject* s = m_SafeAreaWorld.Get();
    if (!s) return;
    const float W = static_cast<float>(Screen::width());
    const Rect safe = Screen::safeArea();
    const float ppu = m_PixelPerUnit > 0 ? m_PixelPerUnit : 100;
    // A safe area at the left edge moves the world left by half the right inset.
    float px = std::trunc(safe.x) != 0 ? safe.x / (2 * ppu) : (safe.width - W) / (2 * ppu);
    // With 100 pixels per unit, a left inset of 100 gives +0.5; no left inset and a safe width of
    // 2300 on a 2400 screen give -0.5.
    s->localPosition = {px, 0, 0};
}

}  // namespace kivvo
