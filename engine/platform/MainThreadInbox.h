// Answers of background work handed back to the main thread: workers post a
// callable from any thread; the inbox runs what was posted at the start of
// the next frame (frame phase 1), never inside the call that posted it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kivvo {

class MainThreadInbox {
public:
    // Create on the main thread: it adds its frame hook.
    MainThreadInbox();
    ~MainThreadInbox();
    MainThreadInbox(const MainThreadInbox&) = delete;
    MainThreadInbox& operator=(const MainThreadInbox&) = delete;

    // Any thread. Posts made after the inbox is gone are dropped.
    void Post(std::function<void()> work);
    // Runs what is waiting now (the frame hook calls it; tests may too).
    void Drain();

    // Runs of the stepped clock (scripted, headless): an inbox that has a way
    // to wait for its work (SetWaitForWork) waits for it at each frame before
    // running the answers, so the answers come at the same frame however fast
    // the machine or the frame. Process-wide; off by default.
    static void SetAnswerByNextFrame(bool on);
    static bool AnswersByNextFrame();
    // How this inbox's owner waits until its running work has posted (bounded
    // by the owner). Main thread, before the first frame that needs it.
    void SetWaitForWork(std::function<void()> wait) { m_WaitForWork = std::move(wait); }

    // A poster that stays valid after the inbox is destroyed (for workers that
    // may outlive their owner).
    std::function<void(std::function<void()>)> Poster() const;

private:
    struct Shared {
        std::mutex lock;
        std::vector<std::function<void()>> waiting;
        bool open = true;
    };
    std::shared_ptr<Shared> m_Shared;
    std::function<void()> m_WaitForWork;
    int m_Hook = 0;
};

}  // namespace kivvo
