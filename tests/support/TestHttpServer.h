// A small HTTP server on 127.0.0.1 for tests of the HTTP client, on a port of
// its own. Routes:
//   /ok           200 "hello"
//   /missing      404
//   /hang         accepts and never answers (until the server stops)
//   /big          200 with a body of `bigBytes` bytes
//   /to-file      302 to file:///etc/passwd
//   /to-ok        302 to /ok
//   /echo         200 with the request body
// Every request (head and body) is kept for tests that check what was sent.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kivvo::test {

class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool IsRunning() const { return m_Port != 0; }
    int port() const { return m_Port; }
    std::string Url(const std::string& path) const;
    std::vector<std::string> Requests() const;

    size_t bigBytes = 64 * 1024;

    // A port on 127.0.0.1 that nothing listens on (connections are refused).
    static int ClosedPort();

private:
    void AcceptLoop();
    void Serve(int fd);

    int m_Listen = -1;
    int m_Wake[2] = {-1, -1};
    int m_Port = 0;
    std::thread m_Thread;
    std::vector<std::thread> m_Connections;
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Requests;
};

}  // namespace kivvo::test
