#include "engine/platform/Threads.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/threading.h>
#endif

namespace kivvo {

bool CanStartThreads() {
#if defined(__EMSCRIPTEN__)
    // The build without threads answers no; the threaded one asks whether
    // the page has shared memory.
    static const bool can = emscripten_has_threading_support() != 0;
    return can;
#else
    return true;
#endif
}

}  // namespace kivvo
