// Playing a recorded drawing into a picture.
#include "drawing/common/ReplayPlayer.h"

#include "drawing/common/ReplayAnimation.h"

#include <algorithm>
#include <cmath>

#include "core/AppEvents.h"
#include "core/AudioClipName.h"
#include "core/MultiResolution.h"
#include "core/SoundManager.h"
#include "engine/app/Time.h"
#include "engine/image/ImageOps.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Texture.h"
#include "painting/bloom/BloomEffect.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"

namespace kivvo {

// The match is by exact name; other names, the empty one included, get the painting sound.
std::string_view ReplayPlayer::ClipFor(std::string_view brush) {
    if (brush == "Stamp") return AudioClipName::StampSFX;
    if (brush == "Eraser" || brush == "NeonEraser") return AudioClipName::ErasingSFX;
    return AudioClipName::PaintingSFX;
}

// Its own frame step has no source: the player feeds it, so nothing else
// takes the board's dirty marks.
BloomEffect* ReplayPlayer::AddGlow(SceneObject* board, bool onScreen) {
    if (!board) return nullptr;
    BloomEffect* bloom = board->AddComponent<BloomEffect>();
    NeonGlow::ApplyTo(*bloom);
    // On screen the knee is the board's; an animated picture keeps the page's own.
    if (onScreen && MultiResolution::ScaleFactor > 0) bloom->softThreshold /= MultiResolution::ScaleFactor;
    return bloom;
}

bool ReplayPlayer::Play(std::shared_ptr<IPageConfig> page, ui::Image* display, ui::Image* outline, bool glow) {
    if (!display) return false;
    std::optional<StrokeLog> log = LoadStrokes(page.get());
    if (!log) return false;
    std::optional<ReplayBoard> board = MakeReplayBoard(page, *log);  // at the scene's root: its world place is exact
    if (!board) return false;
    // Comes after every check that can fail, so a page without a replay leaves the one now playing
    // untouched.
    Stop();
    m_Board = board;
    m_Glow = glow ? AddGlow(board->object, true) : nullptr;
    m_Replay = std::make_unique<StrokeReplay>(std::move(*log), board->canvas, board->input, board->line);
    // In timeline milliseconds per second: a 60000 ms drawing plays at 3000 and lasts 20 seconds,
    // while an 8000 ms one would come to 400 and is raised to 1000, its own pace.
    m_Speed = std::max(1000.0f, float(m_Replay->DurationMs()) / MAX_SECONDS);
    m_TimelineMs = 0;
    m_OpenLines = 0;
    m_Display = display;
    // Read after Stop, which has put the display's own sprite back; before it, a second Play on
    // the same display would remember the old replay's texture as the sprite to restore.
    m_DisplaySprite = display->sprite;
    m_Outline = outline;
    if (outline) {
        // An image without a sprite would draw a plain rectangle: shown only with an outline.
        m_OutlineSprite = outline->sprite;
        m_OutlineWasActive = outline->gameObject()->activeSelf();
        const bool has = board->canvas->OutlineTexture != nullptr;
        outline->sprite = has ? Sprite::Whole(Texture::FromImage(*board->canvas->OutlineTexture)) : Sprite{};
        outline->gameObject()->SetActive(has);
    }
    Image& picture = board->canvas->BackLayerController()->RenderTexture().image;
    m_Texture = Texture::CreateStreaming(picture.width(), picture.height());
    // Marks everything as changed, so the first Show glows the whole picture and not just the
    // first strokes.
    picture.MarkDirty({0, 0, picture.width(), picture.height()});
    m_Replay->OnEvent = [this](const StrokeEvent& e) {
        switch (e.Op) {
            case StrokeOp::Config:
                if (m_Board) m_Brush = BrushLibrary::NameOf(m_Board->line->Brush.get());
                break;
            case StrokeOp::Begin:
                // Lines can overlap, so they are counted: the sound starts with the first one open
                // and stops when the last one ends.
                if (m_OpenLines++ == 0) {
                    m_Clip = ClipFor(m_Brush);
                    if (SoundManager* s = SoundManager::Instance(); s && !s->IsSFXPlaying(m_Clip))
                        s->PlaySFX(m_Clip, false, 1.0f);
                }
                break;
            case StrokeOp::End:
                // The test above zero keeps an End without its Begin from pushing the count
                // negative, which would silence the next line.
                if (m_OpenLines > 0 && --m_OpenLines == 0) EndSounds();
                break;
            case StrokeOp::Dot:
                // A dot has no end to wait for, so its clip is not kept in m_Clip and EndSounds
                // does not cut it off.
                if (SoundManager* s = SoundManager::Instance(); s && !s->IsSFXPlaying(ClipFor(m_Brush)))
                    s->PlaySFX(ClipFor(m_Brush), false, 1.0f);
                break;
            default:
                break;
        }
    };
    Show();
    // Counted last, once nothing can fail any more; Ended takes it back, on finishing or on Stop.
    ReplayStarted::Trigger(++s_Playing);
    return true;
}

const Image* ReplayPlayer::Picture() const {
    return m_Board && m_Board->canvas && m_Board->canvas->BackLayerController()
               ? &m_Board->canvas->BackLayerController()->RenderTexture().image
               : nullptr;
}

const Image* ReplayPlayer::Shown() const {
    if (BloomEffect* glow = m_Glow.Get()) return &glow->Destination();
    return Picture();
}

void ReplayPlayer::Show() {
    ui::Image* display = m_Display.Get();
    if (!display || !m_Board || !m_Texture) return;
    Image& picture = m_Board->canvas->BackLayerController()->RenderTexture().image;
    if (BloomEffect* glow = m_Glow.Get()) {
        // Only what the frame's strokes can reach is glowed again and sent.
        const PixelRect changed = picture.TakeDirty();
        // Nothing changed means the glowing copy from the last frame still holds.
        if (!changed.IsEmpty()) glow->OnRenderImage(picture, glow->Destination(), changed);
        m_Texture->Update(glow->Destination());
    } else {
        m_Texture->Update(picture);
    }
    if (display->sprite.texture != m_Texture) display->sprite = Sprite::Whole(m_Texture);
}

void ReplayPlayer::Ended(bool finished) {
    s_Playing = std::max(0, s_Playing - 1);
    ReplayEnded::Trigger(finished, s_Playing);
}

void ReplayPlayer::EndSounds() {
    if (SoundManager* s = SoundManager::Instance(); s && !m_Clip.empty()) s->StopSFX(m_Clip);
    m_Clip = {};
}

void ReplayPlayer::Update() {
    if (!m_Replay) return;
    // At 60 frames a second and a speed of 3000, each frame moves the timeline on by 50 ms.
    m_TimelineMs += double(Time::deltaTime()) * m_Speed;
    m_Replay->PlayUntil(static_cast<int64_t>(m_TimelineMs));
    Show();
    if (m_Replay->Finished()) {
        if (m_Replay->Failed()) Log::Warning("The replay stopped early; the picture shown is not the saved one");
        EndSounds();
        // Cleared before the news goes out, so listeners see IsPlaying as false, and a Play or
        // Stop called from OnFinished does not publish a second end. The board and texture stay,
        // which keeps the last frame on the display.
        m_Replay.reset();
        Ended(true);
        if (OnFinished) OnFinished();
    }
}

void ReplayPlayer::Stop() {
    EndSounds();
    // A replay that ran to its end still has its board but no m_Replay: its sprites must go back,
    // yet its end was already published.
    const bool had = m_Board.has_value();
    const bool playing = m_Replay != nullptr;
    m_Replay.reset();
    m_Glow = nullptr;
    if (m_Board && m_Board->object) SceneObject::Destroy(m_Board->object);
    m_Board.reset();
    m_Texture.reset();
    if (playing) Ended(false);
    // Without a board there is nothing to restore, so a repeated Stop, as from OnDisable and then
    // OnDestroy, leaves the display alone.
    if (!had) return;
    if (ui::Image* d = m_Display.Get()) d->sprite = m_DisplaySprite;
    if (ui::Image* o = m_Outline.Get()) {
        o->sprite = m_OutlineSprite;
        o->gameObject()->SetActive(m_OutlineWasActive);
    }
    m_Display = nullptr;
    m_Outline = nullptr;
    m_DisplaySprite = m_OutlineSprite = {};
}

std::optional<std::vector<uint8_t>> ReplayPlayer::RenderAnimation(std::shared_ptr<IPageConfig> page, int frames,
                                                                  float scale, bool glow) {
    // Made without a thread, since Finish runs all the Steps in one go on the caller's thread.
    std::unique_ptr<ReplayAnimation> job = ReplayAnimation::Start(std::move(page), {frames, scale, glow}, false);
    return job ? job->Finish() : std::nullopt;
}

void ReplayPlayer::OnDisable() { Stop(); }

void ReplayPlayer::OnDestroy() { Stop(); }

}  // namespace kivvo
