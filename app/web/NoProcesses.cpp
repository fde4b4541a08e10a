// A page starts no programs: the desktop's mail-program share sheet is never
// installed in the browser build (BrowserShareSheet is), and a call that gets
// here all the same is refused as a system without processes would.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}
