// The build without threads: SDL's thread code (never reached, since no
// thread starts) names scheduling and semaphore calls that Emscripten's C
// library has only with threads. Each answers that it is not supported.
#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>

extern "C" {

int pthread_getschedparam(pthread_t, int*, sched_param*) { return ENOSYS; }
int pthread_setschedparam(pthread_t, int, const sched_param*) { return ENOSYS; }
int sched_get_priority_max(int) {
    errno = ENOSYS;
    return -1;
}
int sched_get_priority_min(int) {
    errno = ENOSYS;
    return -1;
}
int sem_timedwait(sem_t*, const timespec*) {
    errno = ENOSYS;
    return -1;
}

}  // extern "C"
