// The HTTP client: GET and form POST over libcurl on worker threads, the
// answer delivered on the main thread at the start of a frame (never inside
// the call that asked).
//
// Safe by default: http and https only (redirects too), TLS peers and host
// names verified, a connect and a total time-out, a cap on the response size,
// at most a few requests at once (the rest wait their turn), no cookies, and
// nothing about the device or the child in any request.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kivvo::net {

enum class HttpResult {
    Success,        // an answer with a status below 400
    ProtocolError,  // an answer with a status of 400 or more
    NetworkError,   // no answer: refused, unreachable, TLS failure, bad redirect
    TimedOut,
    TooLarge,       // the response passed the size cap
    Refused,        // not an http or https address: nothing was sent
};

struct HttpResponse {
    HttpResult result = HttpResult::NetworkError;
    long status = 0;      // HTTP status; 0 when none came
    std::string body;
    std::string error;    // what went wrong, fit for the log
    // Finished without a network or protocol error.
    bool Completed() const { return result == HttpResult::Success; }
};

using HttpCallback = std::function<void(const HttpResponse&)>;
using FormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpSettings {
    double connectTimeoutSeconds = 5;
    double timeoutSeconds = 10;
    size_t maxResponseBytes = 2 * 1024 * 1024;
    int maxRequestsAtOnce = 4;

    // The "network" settings, each held to its range before it becomes an
    // integer (timeouts 1 ms..1 h, answers 1 KiB..64 MiB, 1..16 requests).
    static HttpSettings FromConfig();
    // `s` with every value held to those ranges (what a client runs with).
    static HttpSettings Clamped(HttpSettings s);
};

class HttpClient {
public:
    explicit HttpClient(HttpSettings settings = {});
    // Stops every request still running; their callbacks never run.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Each returns a request id; `callback` runs exactly once on the main
    // thread at a frame boundary, unless the request is cancelled first.
    int Get(const std::string& url, HttpCallback callback);
    // Fields are sent URL-encoded (application/x-www-form-urlencoded).
    int PostForm(const std::string& url, const FormFields& fields, HttpCallback callback);
    // The callback of `id` will not run; a running transfer is stopped.
    void Cancel(int id);

    // Requests whose callback has not run yet.
    size_t PendingCount() const;
    // Waits at most `timeout` until some answer is ready for the next frame
    // (tests wait on answers with this, never with sleeps). True when one is.
    bool WaitForAnswer(std::chrono::milliseconds timeout) const;

    const HttpSettings& settings() const { return m_Settings; }

    // The process's client, with the settings of the "network" configuration.
    static HttpClient& Shared();

    struct State;

private:
    int Start(std::string url, bool post, std::string body, HttpCallback callback);
    HttpSettings m_Settings;
    std::shared_ptr<State> m_State;
    int m_HookId = 0;
};

}  // namespace kivvo::net
