// A small HTTP server on 127.0.0.1 for tests of the HTTP client, on a port of
// its own. Routes:
//   /ok           200 "hello"
//   /missing      404
//   /hang         accepts and never answers (until the server stops)
//   /big          200 with a body of `bigBytes` bytes
//   /to-file      302 to file:///etc/passwd
//   /to-ok        302 to /ok
//   /echo         200 with the request body
// A test may add its own routes (SetHandler); they are asked first.
// Every request (head and body) is kept for tests that check what was sent.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kivvo::test {

struct HttpRequest {
    std::string method;  // "GET", "POST"
    std::string path;    // as sent, query included
    std::string body;
};

struct HttpReply {
    int status = 0;  // 0: not handled here, the built-in routes answer
    std::string body;
    std::string contentType = "text/plain";
    int delayMs = 0;  // waits this long before answering (cut short when the server stops)
};

class TestHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool IsRunning() const { return m_Port != 0; }
    int port() const { return m_Port; }
    std::string Url(const std::string& path) const;
    std::vector<std::string> Requests() const;

    size_t bigBytes = 64 * 1024;

    // Routes of the test's own, asked before the built-in ones. Set it
    // before requests arrive; it runs on the server's connection threads.
    void SetHandler(Handler handler);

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
    Handler m_Handler;
};

}  // namespace kivvo::test
