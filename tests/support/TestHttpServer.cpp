// Test HTTP server: one thread accepting, one per connection.
#include "tests/support/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace kivvo::test {
namespace {

// Serves one request per loopback connection, then closes it. The constructor binds, listens and
// starts AcceptLoop, which gives each accepted socket to a thread running Serve; Serve reads the
// request, records it, asks the test's handler and then falls back to the built-in routes. A pipe
// carries the stop signal: the destructor writes one byte that nobody reads, so the read end stays
// ready and every thread polling it leaves its wait.
int BindLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

// send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that hung up
// early into an error return instead of a SIGPIPE that would end the test process.
void SendAll(int fd, const std::string& s) {
    size_t sent = 0;
    while (sent < s.size()) {
        ssize_t n = send(fd, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += size_t(n);
    }
}

// `extra` must hold whole header lines, each ending in CRLF, because the blank line that ends the
// head follows it directly.
std::string Answer(int status, const std::string& reason, const std::string& body, const std::string& extra = "") {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 302: return "Found";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

TestHttpServer::TestHttpServer() {
    if (pipe(m_Wake) != 0) return;
    int port = 0;
    m_Listen = BindLoopback(port);
    if (m_Listen < 0 || listen(m_Listen, 16) != 0) return;
    // Set only once listening works, so a failed start leaves the port at 0 and IsRunning false.
    m_Port = port;
    m_Thread = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    if (m_Wake[1] >= 0) {
        char c = 'x';
        (void)!write(m_Wake[1], &c, 1);
    }
    // The accept thread goes first, since it alone adds to m_Connections; after that the vector
    // can be walked without a lock. Descriptors are closed last, when no thread polls them any
    // more.
    if (m_Thread.joinable()) m_Thread.join();
    for (std::thread& t : m_Connections) t.join();
    if (m_Listen >= 0) close(m_Listen);
    for (int fd : m_Wake)
        if (fd >= 0) close(fd);
}

int TestHttpServer::ClosedPort() {
    int port = 0;
    int fd = BindLoopback(port);
    if (fd >= 0) close(fd);  // bound but never listening: the port is free and refuses
    return port;
}

std::string TestHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

void TestHttpServer::SetHandler(Handler handler) {
    std::lock_guard lock(m_Mutex);
    m_Handler = std::move(handler);
}

std::vector<std::string> TestHttpServer::Requests() const {
    std::lock_guard lock(m_Mutex);
    return m_Requests;
}

void TestHttpServer::AcceptLoop() {
    for (;;) {
        pollfd fds[2] = {{m_Listen, POLLIN, 0}, {m_Wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) return;
        // Looked at before the listener, so a stop wins over a waiting connection.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = accept(m_Listen, nullptr, nullptr);
        if (fd < 0) continue;
        m_Connections.emplace_back([this, fd] { Serve(fd); });
    }
}

void TestHttpServer::Serve(int fd) {
    std::string request;
    size_t headEnd = std::string::npos, want = 0;
    char buf[4096];
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_Wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 || fds[1].revents) break;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, size_t(n));
        // The search covers all bytes so far, so a blank line split between two reads is still
        // found. The length is parsed once, when the head is complete.
        if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
            const char* key = "Content-Length: ";
            size_t at = request.find(key);
            want = at != std::string::npos && at < headEnd ? std::stoul(request.substr(at + strlen(key))) : 0;
        }
        if (headEnd != std::string::npos && request.size() >= headEnd + 4 + want) break;
    }
    if (headEnd == std::string::npos) {
        close(fd);
        return;
    }
    Handler handler;
    {
        // The handler is copied and run outside the lock, so a slow one does not block other
        // connections or Requests(). Recording comes before the answer: a client holding its reply
        // can already find the request in the list.
        std::lock_guard lock(m_Mutex);
        m_Requests.push_back(request);
        handler = m_Handler;
    }
    // For "POST /echo HTTP/1.1" the spaces are at 4 and 10, so the path is the 5 characters from
    // index 5.
    size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
    std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
    if (handler) {
        HttpReply reply = handler({request.substr(0, sp1), path, request.substr(headEnd + 4)});
        if (reply.status != 0) {
            if (reply.delayMs > 0) {
                pollfd wake{m_Wake[0], POLLIN, 0};
                // The poll doubles as the sleep: 0 means the delay ran out, anything else ends the
                // connection without an answer.
                if (poll(&wake, 1, reply.delayMs) != 0) {
                    close(fd);
                    return;
                }
            }
            SendAll(fd, Answer(reply.status, Reason(reply.status), reply.body, "Content-Type: " + reply.contentType + "\r\n"));
            close(fd);
            return;
        }
    }
    if (path == "/ok") SendAll(fd, Answer(200, "OK", "hello"));
    else if (path == "/big") SendAll(fd, Answer(200, "OK", std::string(bigBytes, 'x')));
    else if (path == "/to-file") SendAll(fd, Answer(302, "Found", "", "Location: file:///etc/passwd\r\n"));
    else if (path == "/to-ok") SendAll(fd, Answer(302, "Found", "", "Location: /ok\r\n"));
    else if (path == "/echo") SendAll(fd, Answer(200, "OK", request.substr(headEnd + 4)));
    else if (path == "/hang") {
        pollfd wake{m_Wake[0], POLLIN, 0};
        poll(&wake, 1, -1);  // until the server stops
    } else SendAll(fd, Answer(404, "Not Found", "no such page"));
    close(fd);
}

}  // namespace kivvo::test
