// The animated picture of a replay, made over frames.
#include "drawing/common/ReplayAnimation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "drawing/common/ReplayPlayer.h"
#include "engine/image/ImageOps.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/platform/MainThreadInbox.h"
#include "engine/simd/RowWorkers.h"
#include "painting/bloom/BloomEffect.h"
#include "painting/canvas/CanvasController.h"

namespace kivvo {

// The thread that compresses what the Steps capture, in their order.
struct ReplayAnimation::Compressor {
    // Guards waiting, cover, finish, busy and ended, which Step and the thread share. The encoder
    // is not under it: the thread alone works it until ended is set, and after that Step takes the
    // file from it.
    std::mutex lock;
    std::condition_variable wake, idle;
    std::deque<Apng::Frame> waiting;
    std::optional<Image> cover;
    bool finish = false;  // no picture comes after those waiting
    bool busy = false;    // one is being compressed
    bool ended = false;   // the file is made, or it failed, or the job was cancelled
    std::atomic<bool> cancel{false};
    Apng::Encoder encoder;
    std::thread thread;

    // The thread starts in the body, when the fields above it are already built, because Run uses
    // them from its first line.
    Compressor(int w, int h) : encoder(w, h, true) { thread = std::thread([this] { Run(); }); }
    ~Compressor() {
        {
            // Setting cancel under the lock keeps Run from missing the wake between testing its
            // condition and going to sleep; the join below would then wait forever.
            std::lock_guard<std::mutex> guard(lock);
            cancel = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
    // Works in slices of ROWS_PER_STEP so that a cancel is noticed between two slices rather than
    // after a whole picture.
    void Compress() {
        while (!cancel && encoder.Step(ROWS_PER_STEP)) {
        }
    }
    void Run() {
        std::unique_lock<std::mutex> l(lock);
        while (true) {
            wake.wait(l, [&] { return cancel || finish || !waiting.empty(); });
            if (cancel) break;
            if (waiting.empty()) {
                // Every picture is in: the cover, then the end.
                std::optional<Image> last = std::move(cover);
                busy = true;
                // The lock is given up while rows are compressed, here and below, so a Step on the
                // main thread never waits for a picture's compression just to look at the queue.
                l.unlock();
                encoder.Finish(last ? &*last : nullptr);
                Compress();
                l.lock();
                break;
            }
            Apng::Frame f = std::move(waiting.front());
            // The picture leaves the queue before it is compressed, so MAX_WAITING does not count
            // it: three can wait while a fourth is being worked on.
            waiting.pop_front();
            busy = true;
            l.unlock();
            encoder.Add(std::move(f));
            Compress();
            l.lock();
            busy = false;
            idle.notify_all();
            if (encoder.Failed()) break;
        }
        // Every way out of the loop arrives here holding the lock. The finishing branch leaves
        // busy set, so it is cleared here, and the notify frees a Step waiting on idle even after
        // a failure or a cancel.
        busy = false;
        ended = true;
        idle.notify_all();
    }
};

bool ReplayAnimation::GameHasWorkers() { return simd::RowWorkers::Shared().workers() > 0; }

std::unique_ptr<ReplayAnimation> ReplayAnimation::Start(std::shared_ptr<IPageConfig> page, Options options,
                                                         bool threaded) {
    std::optional<StrokeLog> log = LoadStrokes(page.get());
    if (!log) return nullptr;
    std::optional<ReplayBoard> board = MakeReplayBoard(page, *log);
    if (!board) return nullptr;
    std::unique_ptr<ReplayAnimation> job(new ReplayAnimation());
    job->m_Page = std::move(page);
    options.frames = std::clamp(options.frames, 2, 600);
    // A NaN would come through clamp as a NaN, so a scale that is not finite becomes 1 first.
    options.scale = std::clamp(std::isfinite(options.scale) ? options.scale : 1.0f, 0.05f, 1.0f);
    job->m_Options = options;
    job->m_Replay = std::make_unique<StrokeReplay>(std::move(*log), board->canvas, board->input, board->line);
    job->m_BoardObject = board->object;
    // Points into the board's own canvas, so it is good only while the board stands; EndBoard
    // clears both together.
    job->m_Picture = &board->canvas->BackLayerController()->RenderTexture().image;
    job->m_Glow = options.glow ? ReplayPlayer::AddGlow(board->object, false) : nullptr;
    job->m_W = std::max(1, int(std::lround(job->m_Picture->width() * options.scale)));
    job->m_H = std::max(1, int(std::lround(job->m_Picture->height() * options.scale)));
    if (board->canvas->OutlineTexture) {
        job->m_Outline.emplace(job->m_W, job->m_H);
        ImageOps::BlitScaled(*board->canvas->OutlineTexture, *job->m_Outline);
    }
    // About ten seconds of animation, then the finished picture for two.
    job->m_Delay = static_cast<uint16_t>(std::clamp(10000 / options.frames, 40, 500));
    // Exactly one of m_Thread and m_Encoder is made, and Step chooses its path by whether m_Thread
    // is there.
    if (threaded) job->m_Thread = std::make_unique<Compressor>(job->m_W, job->m_H);
    else job->m_Encoder = std::make_unique<Apng::Encoder>(job->m_W, job->m_H, true);
    return job;
}

ReplayAnimation::~ReplayAnimation() { Cancel(); }

void ReplayAnimation::EndBoard() {
    if (SceneObject* o = m_BoardObject.Get()) SceneObject::Destroy(o);
    m_BoardObject = nullptr;
    m_Picture = nullptr;
    m_Glow = nullptr;
}

void ReplayAnimation::Cancel() {
    m_Thread.reset();  // joins
    m_Encoder.reset();
    EndBoard();
    m_Replay.reset();
    m_Cover.reset();
    // A job already Done or Failed keeps its state, so the destructor and Fail can call this at
    // any time.
    if (m_State == State::Making) m_State = State::Cancelled;
}

void ReplayAnimation::Fail(const char* why) {
    Log::Errorf("The animated picture of a replay cannot be made: {}", why);
    Cancel();
    // Written after Cancel, which would otherwise leave the state at Cancelled.
    m_State = State::Failed;
}

Apng::Frame ReplayAnimation::Capture() {
    const bool last = m_Captured + 1 == m_Options.frames;
    if (last) m_Replay->PlayAll();
    else m_Replay->PlayUntil(m_Replay->DurationMs() * (m_Captured + 1) / m_Options.frames);
    Apng::Frame f{Image(m_W, m_H), last ? uint16_t(2000) : m_Delay};
    Image& picture = *m_Picture;
    if (BloomEffect* bloom = m_Glow.Get()) {
        PixelRect changed = picture.TakeDirty();
        // The first picture has no earlier glow to patch, so the whole area is glowed; later ones
        // redo only what the strokes changed.
        if (bloom->Destination().IsEmpty()) changed = {0, 0, picture.width(), picture.height()};
        if (!changed.IsEmpty()) bloom->OnRenderImage(picture, bloom->Destination(), changed);
        ImageOps::BlitScaled(bloom->Destination(), f.picture);
    } else {
        ImageOps::BlitScaled(picture, f.picture);
    }
    // Drawn after the glow and the scaling, so the outline itself does not glow.
    if (m_Outline) ImageOps::DrawOver(*m_Outline, f.picture);
    ++m_Captured;
    if (last) {
        // Viewers that do not animate show the finished picture.
        m_Cover = f.picture;
        EndBoard();
    }
    return f;
}

ReplayAnimation::State ReplayAnimation::Step() {
    if (m_State != State::Making) return m_State;
    const bool capturing = m_Captured < m_Options.frames;
    if (capturing && !m_BoardObject.Get()) {
        // The scene it was made in has gone.
        Log::Warning("The animated picture of a replay was left unfinished: its board is gone");
        Cancel();
        return m_State;
    }
    // Checked before the last picture is captured, so a replay that broke off ends in Failed and
    // not in a file with a wrong final picture.
    if (capturing && m_Captured + 1 == m_Options.frames) {
        // The finished picture is the saved one only when the whole replay ran.
        m_Replay->PlayAll();
        if (m_Replay->Failed()) {
            Fail("its replay stopped early");
            return m_State;
        }
    }
    if (Compressor* c = m_Thread.get()) {
        std::unique_lock<std::mutex> l(c->lock);
        // Scripted runs: the thread keeps pace with the frames, so what a
        // run sees comes at the same frame on any machine.
        if (MainThreadInbox::AnswersByNextFrame())
            c->idle.wait(l, [&] { return c->ended || (c->waiting.empty() && !c->busy); });
        if (capturing && c->waiting.size() < MAX_WAITING) {
            // The lock is not needed while capturing: only Step adds to the queue, so meanwhile it
            // can only shrink and the limit still holds.
            l.unlock();
            Apng::Frame f = Capture();
            l.lock();
            c->waiting.push_back(std::move(f));
            // The cover and finish go in under the same lock as the last picture, so the thread
            // cannot see finish without its cover.
            if (m_Captured == m_Options.frames) {
                c->cover = std::move(m_Cover);
                c->finish = true;
            }
            c->wake.notify_all();
        }
        if (!c->ended) return m_State;
        l.unlock();
        std::optional<std::vector<uint8_t>> file = c->encoder.Take();
        // Joins the thread, which may still be leaving Run after setting ended.
        m_Thread.reset();
        if (!file) {
            Fail("its pictures could not be compressed");
            return m_State;
        }
        m_File = std::move(file);
        m_State = State::Done;
        return m_State;
    }
    // A frame either captures a picture or compresses some rows, not both.
    Apng::Encoder& e = *m_Encoder;
    // Without a thread there is no queue: the next picture is captured only when the one before
    // has no rows left.
    if (capturing && e.RowsLeft() == 0) {
        e.Add(Capture());
        if (m_Captured == m_Options.frames) {
            e.Finish(&*m_Cover);
            m_Cover.reset();
        }
    } else {
        e.Step(ROWS_PER_STEP);
    }
    if (e.Failed()) {
        Fail("its pictures could not be compressed");
    } else if (e.Done()) {
        m_File = e.Take();
        m_Encoder.reset();
        m_State = State::Done;
    }
    return m_State;
}

std::optional<std::vector<uint8_t>> ReplayAnimation::Take() {
    std::optional<std::vector<uint8_t>> file = std::move(m_File);
    // An optional that was moved from still counts as filled, so it is emptied here for a second
    // Take to give none.
    m_File.reset();
    return file;
}

std::optional<std::vector<uint8_t>> ReplayAnimation::Finish() {
    while (Step() == State::Making) {
    }
    return Take();
}

}  // namespace kivvo
