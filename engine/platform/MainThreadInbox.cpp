// Main-thread inbox.
#include "engine/platform/MainThreadInbox.h"

#include <atomic>

#include "engine/app/App.h"
#include "engine/log/Log.h"

namespace kivvo {
namespace {
// Posted callables collect in a locked list, and a hook in the PlatformEvents phase takes the list
// and runs it on the main thread. Posters hold that list weakly, so a post made after the inbox is
// gone does nothing. With this process-wide flag on, an inbox that has a wait function calls it
// before draining.
std::atomic<bool> g_AnswerByNextFrame{false};
}

void MainThreadInbox::SetAnswerByNextFrame(bool on) { g_AnswerByNextFrame = on; }
bool MainThreadInbox::AnswersByNextFrame() { return g_AnswerByNextFrame; }

MainThreadInbox::MainThreadInbox() : m_Shared(std::make_shared<Shared>()) {
    m_Hook = App::AddHook(FramePhase::PlatformEvents, [this] {
        if (m_WaitForWork && g_AnswerByNextFrame) m_WaitForWork();
        Drain();
    });
}

// The hook captures this, so it is removed first. Closing under the lock then makes a poster that
// already holds the shared state drop its work.
MainThreadInbox::~MainThreadInbox() {
    App::RemoveHook(m_Hook);
    std::lock_guard<std::mutex> guard(m_Shared->lock);
    m_Shared->open = false;
    m_Shared->waiting.clear();
}

void MainThreadInbox::Post(std::function<void()> work) { Poster()(std::move(work)); }

std::function<void(std::function<void()>)> MainThreadInbox::Poster() const {
    std::weak_ptr<Shared> weak = m_Shared;
    return [weak](std::function<void()> work) {
        auto shared = weak.lock();
        if (!shared) return;
        std::lock_guard<std::mutex> guard(shared->lock);
        if (shared->open) shared->waiting.push_back(std::move(work));
    };
}

void MainThreadInbox::Drain() {
    std::vector<std::function<void()>> now;
    {
        std::lock_guard<std::mutex> guard(m_Shared->lock);
        // Swapping lets the work run without the lock, so it may post again; such posts wait for
        // the next Drain.
        now.swap(m_Shared->waiting);
    }
    for (auto& work : now) {
        try {
            if (work) work();
        } catch (const std::exception& e) {
            Log::Errorf("A background answer failed on the main thread: {}", e.what());
        } catch (...) {
            Log::Error("A background answer failed on the main thread");
        }
    }
}

}  // namespace kivvo
