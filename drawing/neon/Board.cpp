// Neon scene board scaling.
#include "drawing/neon/Board.h"

#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"

namespace kivvo {

float Board::ScaleFor(float screenHeight, float imageHeight) {
    // Written as a negated test so that NaN is refused along with zero and negative heights.
    if (!(imageHeight > 0)) return 0;
    // A 1000 high image on a 1080 high screen gets 1.08 × 1.175 = 1.269.
    return screenHeight / imageHeight * BUFFER_SCALE;
}

void Board::Awake() { m_Image = gameObject()->GetComponent<RectTransform>(); }

void Board::Start() {
    RectTransform* image = m_Image.Get();
    if (!image) return;
    const float s = ScaleFor(float(Screen::height()), image->rect().height);
    if (s == 0) {
        // A zero scale would make the board vanish for good.
        Log::Warningf("Board '{}' has no height; left unscaled", gameObject()->name());
        return;
    }
    SceneObject* o = gameObject();
    o->localScale = {s, s, s};
    // At s = 1.44863 the position stays as it is; at 1.269 it shrinks to about 0.876 of its
    // distance.
    o->localPosition = o->localPosition * s / REFERENCE_SCALE;
}

}  // namespace kivvo
