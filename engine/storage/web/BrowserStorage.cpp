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
int g_Started = 0;
int g_Finished = 0;
}  // namespace

void RequestSync() { g_Requested.store(true, std::memory_order_release); }

void SyncIfRequested() {
    if (g_Running || !g_Requested.exchange(false, std::memory_order_acq_rel)) return;
    g_Running = true;
    ++g_Started;
    kivvo_js_sync_data();
}

int SyncsStarted() { return g_Started; }
int SyncsFinished() { return g_Finished; }

}  // namespace kivvo::BrowserStorage

extern "C" EMSCRIPTEN_KEEPALIVE void kivvo_web_storage_synced(int ok) {
    using namespace kivvo::BrowserStorage;
    g_Running = false;
    ++g_Finished;
    if (!ok) kivvo::Log::Error("The data folder could not be copied to IndexedDB; it is tried again after the next write");
}
