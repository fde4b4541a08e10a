#include "engine/storage/web/BrowserStorage.h"

#include <emscripten.h>

#include <atomic>

#include "engine/log/Log.h"

extern "C" {
// app/web/library_kivvo.js: FS.syncfs(false, ...) of the data folder; calls
// kivvo_web_storage_synced(ok) when it ends.
void kivvo_js_sync_data();
}

namespace kivvo::BrowserStorage {
namespace {
std::atomic<bool> g_Requested{false};
bool g_Running = false;
int g_FailuresInARow = 0;
// A copy walks the folder while the writer may still rename a temporary file
// in it; such a copy fails and is simply made again. Only failures that go on
// are worth an error.
constexpr int kFailuresBeforeError = 5;
}  // namespace

void RequestSync() { g_Requested.store(true, std::memory_order_release); }

void SyncIfRequested() {
    if (g_Running || !g_Requested.exchange(false, std::memory_order_acq_rel)) return;
    g_Running = true;
    kivvo_js_sync_data();
}

bool Idle() { return !g_Running && !g_Requested.load(std::memory_order_acquire); }

}  // namespace kivvo::BrowserStorage

extern "C" EMSCRIPTEN_KEEPALIVE void kivvo_web_storage_synced(int ok) {
    using namespace kivvo::BrowserStorage;
    g_Running = false;
    if (ok) {
        g_FailuresInARow = 0;
        return;
    }
    RequestSync();
    if (++g_FailuresInARow == kFailuresBeforeError)
        kivvo::Log::Errorf("The data folder could not be copied to IndexedDB {} times in a row; trying on",
                           kFailuresBeforeError);
}
