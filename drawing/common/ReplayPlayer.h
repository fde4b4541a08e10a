// Plays a page's recorded drawing into an interface picture: the strokes
// file replays on a board of its own, and every frame the picture shows the
// board as it stands, with the brush sounds. The pace is the drawing's own,
// sped up so that the whole takes at most MAX_SECONDS. Stopping gives the
// picture its own sprite back; an ended replay keeps its last frame (the
// saved picture). A neon page replays glowing, as the neon board shows it;
// the board under the glow is still the saved picture. Every start and end
// is published (ReplayStarted, ReplayEnded) for the mascot who watches.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/Graphic.h"
#include "painting/replay/StrokeReplay.h"

namespace kivvo {

class BloomEffect;
class Texture;

class ReplayPlayer : public Component {
public:
    static constexpr float MAX_SECONDS = 20;

    // Starts replaying `page` into `display` (and the page's outline into
    // `outline`, when given), with the neon board's glow when `glow`; false,
    // with nothing changed, when the page has no replay. A replay already
    // playing is stopped first.
    bool Play(std::shared_ptr<IPageConfig> page, ui::Image* display, ui::Image* outline = nullptr, bool glow = false);
    // Ends a replay at once (a tap); the display gets its sprite back.
    void Stop();
    bool IsPlaying() const { return m_Replay != nullptr; }
    // Timeline milliseconds per second of play (at least 1000).
    float Speed() const { return m_Speed; }
    // The board's picture (null when nothing was played).
    const Image* Picture() const;
    // What the display shows: the board's picture, or its glowing copy.
    const Image* Shown() const;
    // Replays playing now, in every player.
    static int PlayingCount() { return s_Playing; }
    // Called once when a replay has run to its end.
    std::function<void()> OnFinished;

    // The replay of `page` as an animated PNG: `frames` pictures (the page
    // with its outline, scaled by `scale`) evenly along the timeline, the
    // last the finished picture, held longer; each glowing as the neon board
    // does when `glow`. Viewers that do not animate show the finished picture.
    // None when the page has no replay. Made at once; ReplayAnimation makes
    // the same file over frames.
    static std::optional<std::vector<uint8_t>> RenderAnimation(std::shared_ptr<IPageConfig> page, int frames = 48,
                                                               float scale = 0.5f, bool glow = false);

    // A bloom with the neon board's look on a replay board's object; on
    // screen its knee follows the board's scale, in an animated picture the
    // page's own.
    static BloomEffect* AddGlow(SceneObject* board, bool onScreen);

    // The clip the brush of a replayed line sounds with.
    static std::string_view ClipFor(std::string_view brushName);

protected:
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Show();
    void EndSounds();
    // The replay stops playing (it ended or was stopped): counted and published.
    void Ended(bool finished);

    static inline int s_Playing = 0;

    std::unique_ptr<StrokeReplay> m_Replay;
    std::optional<ReplayBoard> m_Board;
    Handle<ui::Image> m_Display;
    Handle<ui::Image> m_Outline;
    Sprite m_DisplaySprite, m_OutlineSprite;
    bool m_OutlineWasActive = false;
    std::shared_ptr<Texture> m_Texture;
    Handle<BloomEffect> m_Glow;  // on the board's object, driven here
    double m_TimelineMs = 0;
    float m_Speed = 1000;
    int m_OpenLines = 0;
    std::string_view m_Clip;
    std::string m_Brush;
};

}  // namespace kivvo
