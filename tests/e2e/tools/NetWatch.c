/* Preloaded into a game run by tests/e2e/offline.sh: writes every address the
 * process connects or sends to, and every host name it looks up, one line
 * each, to the file $KIVVO_NETWATCH_LOG ("connect 127.0.0.1:9", "lookup
 * example.org"), after a first line "watching PROGRAM". The calls themselves go
 * on unchanged. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>

/* Defines connect, sendto and getaddrinfo ahead of the C library's own, so the program's calls
   arrive here first. Each wrapper writes its line through note, then passes its arguments to the
   real function and returns that result. The lock keeps threads of one process from writing lines
   at the same time. */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

/* Opens and closes the file for each line, so the line is written out before the real call starts.
   Append mode adds to what is there. Without the variable nothing is logged. */
static void note(const char* what, const char* detail) {
    const char* path = getenv("KIVVO_NETWATCH_LOG");
    if (!path || !*path) return;
    pthread_mutex_lock(&lock);
    FILE* f = fopen(path, "a");
    if (f) {
        fprintf(f, "%s %s\n", what, detail);
        fclose(f);
    }
    pthread_mutex_unlock(&lock);
}

static void note_address(const char* what, const struct sockaddr* a, socklen_t len) {
    char text[INET6_ADDRSTRLEN + 16] = "?";
    /* The family field may be read only if the length covers it. */
    if (!a || len < sizeof(sa_family_t)) {
        note(what, "(none)");
        return;
    }
    if (a->sa_family == AF_UNIX) return; /* local sockets (the display, the sound server) */
    /* An address too short for its family falls through to the last branch; on Linux a short IPv4
       one is logged as family-2. */
    if (a->sa_family == AF_INET && len >= sizeof(struct sockaddr_in)) {
        const struct sockaddr_in* in = (const struct sockaddr_in*)a;
        char ip[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &in->sin_addr, ip, sizeof ip);
        /* Ports are in network byte order; without ntohs, port 80 would show as 20480 on a
           little-endian machine. */
        snprintf(text, sizeof text, "%s:%u", ip, ntohs(in->sin_port));
    } else if (a->sa_family == AF_INET6 && len >= sizeof(struct sockaddr_in6)) {
        const struct sockaddr_in6* in = (const struct sockaddr_in6*)a;
        char ip[INET6_ADDRSTRLEN];
        inet_ntop(AF_INET6, &in->sin6_addr, ip, sizeof ip);
        snprintf(text, sizeof text, "[%s]:%u", ip, ntohs(in->sin6_port));
    } else {
        snprintf(text, sizeof text, "family-%d", (int)a->sa_family);
    }
    note(what, text);
}

__attribute__((constructor)) static void loaded(void) {
    char name[256] = "?";
    FILE* f = fopen("/proc/self/comm", "r");
    if (f) {
        /* The kernel ends the name with a newline, which is cut here. If nothing can be read, the
           name stays "?". */
        if (fgets(name, sizeof name, f)) name[strcspn(name, "\n")] = 0;
        fclose(f);
    }
    note("watching", name);
}

int connect(int fd, const struct sockaddr* a, socklen_t len) {
    static int (*real)(int, const struct sockaddr*, socklen_t);
    /* RTLD_NEXT finds the definition after this library's; calling connect by name would come back
       here. */
    if (!real) real = (int (*)(int, const struct sockaddr*, socklen_t))dlsym(RTLD_NEXT, "connect");
    note_address("connect", a, len);
    return real(fd, a, len);
}

ssize_t sendto(int fd, const void* buf, size_t n, int flags, const struct sockaddr* a, socklen_t len) {
    static ssize_t (*real)(int, const void*, size_t, int, const struct sockaddr*, socklen_t);
    if (!real) real = (ssize_t (*)(int, const void*, size_t, int, const struct sockaddr*, socklen_t))dlsym(RTLD_NEXT, "sendto");
    /* A connected socket may send with no address, and its connect call has already been noted. */
    if (a) note_address("sendto", a, len);
    return real(fd, buf, n, flags, a, len);
}

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** res) {
    static int (*real)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    if (!real) real = (int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**))dlsym(RTLD_NEXT, "getaddrinfo");
    /* A null node is legal when a service is given. */
    note("lookup", node ? node : "(none)");
    return real(node, service, hints, res);
}
