// Whether this process may start threads. Always on the desktop; in the
// browser only in the threaded build, which the page loads where it is
// cross-origin isolated (shared memory). Where it cannot, the engine's
// workers do their work on the main thread instead: the row workers count 0,
// the file writer writes in the call that queues, thumbnails decode at the
// frame hook, clip tables decode on first use.
#pragma once

namespace kivvo {

bool CanStartThreads();

}  // namespace kivvo
