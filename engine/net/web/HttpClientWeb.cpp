// HTTP client of the browser build: the browser's own fetch (Emscripten's
// fetch API) in place of libcurl and its workers. The rules are the desktop
// client's: http and https only, the same size cap and time-out, at most a
// few requests at once, answers delivered on the main thread at a frame
// boundary. The browser follows redirects itself and sends no cookies
// (no credentials are asked for).
#include "engine/net/HttpClient.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "engine/app/App.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/storage/Config.h"

namespace kivvo::net {
namespace {

// Sends requests through the browser's fetch and holds the answers until a frame hook runs their
// callbacks. A request waits in a queue until a slot is free, then lives in the running table
// while the browser works on it; when it ends, its outcome is queued for delivery and the freed
// slot goes to the next in line. There are no locks, so calls, fetch callbacks and the hook all
// have to happen on one thread. Fetch callbacks are plain functions that reach the shared state
// through the pointer stored with each fetch.
bool IsHttpAddress(const std::string& url) {
    auto starts = [&](std::string_view p) {
        if (url.size() <= p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    if (!starts("http://") && !starts("https://")) return false;
    // Taking bytes as unsigned keeps UTF-8 bytes above 0x7f from turning negative and being
    // refused as control characters.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

// Works byte by byte: '&' (0x26) becomes %26 and U+00E9, two bytes in UTF-8, becomes %C3%A9.
std::string UrlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that isalnum is defined for every byte and the shift below gives an index from
    // 0 to 15.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

struct HttpClient::State {
    struct Job {
        int id;
        std::string url;
        bool post;
        std::string body;
    };
    struct Running {
        emscripten_fetch_t* fetch = nullptr;
        std::string body;   // kept alive while the browser sends it
        double started = 0;
        // Set by the progress callback; Finish or Deliver acts on it, whichever comes first.
        bool tooLarge = false;
        bool cancelled = false;
    };
    HttpSettings settings;
    std::deque<Job> queue;
    std::map<int, HttpCallback> callbacks;
    std::map<int, Running> running;
    std::deque<std::pair<int, HttpResponse>> done;
    int nextId = 1;

    // Called whenever a job is added or a slot may have opened. With a limit of 4 and six
    // requests, four start and two stay queued in order.
    void StartWaiting() {
        while (!queue.empty() && int(running.size()) < settings.maxRequestsAtOnce) {
            Job job = std::move(queue.front());
            queue.pop_front();
            // References to map entries stay valid while others come and go, so the body moved in
            // here keeps the address given to the browser below.
            Running& r = running[job.id];
            r.body = std::move(job.body);
            r.started = Time::realtimeSinceStartup();
            emscripten_fetch_attr_t attr;
            emscripten_fetch_attr_init(&attr);
            std::strcpy(attr.requestMethod, job.post ? "POST" : "GET");
            attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
            // At least 1 ms, because the browser takes a time-out of 0 as none.
            attr.timeoutMSecs = static_cast<unsigned long>(std::max(1.0, settings.timeoutSeconds * 1000));
            attr.userData = this;
            // These lambdas capture nothing, as the API takes plain function pointers; the state
            // comes back through userData.
            attr.onsuccess = [](emscripten_fetch_t* f) { Finish(f, false); };
            attr.onerror = [](emscripten_fetch_t* f) { Finish(f, true); };
            attr.onprogress = [](emscripten_fetch_t* f) {
                auto* s = static_cast<State*>(f->userData);
                const uint64_t cap = s->settings.maxResponseBytes;
                // Either the announced total or the bytes received so far may pass the cap, so an
                // answer without a length is caught too. The test on `id` keeps running[id] from
                // creating an entry for an unknown fetch.
                if (const int id = s->IdOf(f); id && (f->totalBytes > cap || f->dataOffset + f->numBytes > cap))
                    s->running[id].tooLarge = true;
            };
            // Static, so the list outlives this call; the null ends it.
            static const char* formHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
            if (job.post) {
                attr.requestHeaders = formHeaders;
                attr.requestData = r.body.data();
                attr.requestDataSize = r.body.size();
            }
            r.fetch = emscripten_fetch(&attr, job.url.c_str());
            if (!r.fetch) {
                // The result keeps its NetworkError default. `r` must not be used after the erase,
                // and the loop goes on with the next job.
                HttpResponse failed;
                failed.error = "the browser could not start the request";
                running.erase(job.id);
                done.emplace_back(job.id, std::move(failed));
            }
        }
    }

    // A linear search is enough, since the table never grows past the request limit. 0 can mean
    // "not found" because ids start at 1.
    int IdOf(emscripten_fetch_t* f) const {
        for (const auto& [id, r] : running)
            if (r.fetch == f) return id;
        return 0;
    }

    static void Finish(emscripten_fetch_t* f, bool failed) {
        auto* s = static_cast<State*>(f->userData);
        const int id = s->IdOf(f);
        if (id == 0) {
            emscripten_fetch_close(f);
            return;
        }
        Running& r = s->running[id];
        HttpResponse response;
        response.status = f->status;
        const size_t cap = s->settings.maxResponseBytes;
        // The size is checked again here, in case no progress call marked the fetch before it
        // ended.
        if (r.tooLarge || f->numBytes > cap) {
            response.result = HttpResult::TooLarge;
            response.error = "the answer is larger than " + std::to_string(cap) + " bytes";
        } else if (failed && f->status == 0) {
            const double took = Time::realtimeSinceStartup() - r.started;
            // Time-outs and other failures arrive through the same callback, so elapsed time tells
            // them apart: with a 10 s limit, a failure after 9.5 s or more counts as timed out.
            if (took >= s->settings.timeoutSeconds * 0.95) {
                response.result = HttpResult::TimedOut;
                response.error = "timed out after " + std::to_string(int(took)) + " s";
            } else {
                response.result = HttpResult::NetworkError;
                response.error = std::string("no answer: ") + (f->statusText[0] ? f->statusText : "network error");
            }
        } else if (f->status >= 400) {
            response.result = HttpResult::ProtocolError;
            response.error = "the server answered " + std::to_string(f->status);
        } else {
            response.result = HttpResult::Success;
        }
        // The bytes are copied because closing the fetch below frees them; an answer with no data
        // leaves the body empty.
        if ((response.result == HttpResult::Success || response.result == HttpResult::ProtocolError) && f->data)
            response.body.assign(f->data, size_t(f->numBytes));
        // Read before the erase, which destroys the entry `r` refers to.
        const bool cancelled = r.cancelled;
        // Must come before StartWaiting, which counts the entries to find a free slot.
        s->running.erase(id);
        emscripten_fetch_close(f);
        if (!cancelled) s->done.emplace_back(id, std::move(response));
        s->StartWaiting();
    }

    // Main thread, at the frame hook.
    void Deliver() {
        // An answer past the cap is stopped here, outside the browser's callbacks.
        for (auto it = running.begin(); it != running.end();) {
            if (it->second.tooLarge && it->second.fetch) {
                const int id = it->first;
                emscripten_fetch_close(it->second.fetch);
                HttpResponse big;
                big.result = HttpResult::TooLarge;
                big.error = "the answer is larger than " + std::to_string(settings.maxResponseBytes) + " bytes";
                const bool cancelled = it->second.cancelled;
                it = running.erase(it);
                if (!cancelled) done.emplace_back(id, std::move(big));
            } else {
                ++it;
            }
        }
        StartWaiting();
        std::deque<std::pair<int, HttpResponse>> ready;
        // Callbacks work through a separate batch, so answers they cause to be queued wait for the
        // next frame.
        ready.swap(done);
        for (auto& [id, response] : ready) {
            auto it = callbacks.find(id);
            if (it == callbacks.end()) continue;  // cancelled
            // Moved out and erased before the call: the callback may start or cancel requests,
            // which changes this map.
            HttpCallback callback = std::move(it->second);
            callbacks.erase(it);
            if (callback) callback(response);
        }
    }
};

HttpClient::HttpClient(HttpSettings settings) : m_Settings(settings), m_State(std::make_shared<State>()) {
    // At least one slot, or StartWaiting would never start anything.
    m_Settings.maxRequestsAtOnce = std::clamp(m_Settings.maxRequestsAtOnce, 1, 16);
    m_State->settings = m_Settings;
    std::weak_ptr<State> weak = m_State;
    // The weak pointer leaves the client as the state's only lasting owner; the lock holds it for
    // the length of one Deliver.
    m_HookId = App::AddHook(FramePhase::PlatformEvents, [weak] {
        if (auto s = weak.lock()) s->Deliver();
    });
}

HttpClient::~HttpClient() {
    // Removed first, so that no frame delivers from a state that is being emptied.
    App::RemoveHook(m_HookId);
    for (auto& [id, r] : m_State->running)
        if (r.fetch) emscripten_fetch_close(r.fetch);
    m_State->running.clear();
    m_State->queue.clear();
    m_State->callbacks.clear();
}

int HttpClient::Get(const std::string& url, HttpCallback callback) {
    return Start(url, false, {}, std::move(callback));
}

// Separators are added after encoding, so an '&' or '=' inside a value cannot split a field: "a"
// with "1&2" gives a=1%262.
int HttpClient::PostForm(const std::string& url, const FormFields& fields, HttpCallback callback) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += UrlEncode(name) + '=' + UrlEncode(value);
    }
    return Start(url, true, std::move(body), std::move(callback));
}

int HttpClient::Start(std::string url, bool post, std::string body, HttpCallback callback) {
    State& s = *m_State;
    int id = s.nextId++;
    s.callbacks[id] = std::move(callback);
    if (!IsHttpAddress(url)) {
        HttpResponse refused;
        refused.result = HttpResult::Refused;
        refused.error = "only http and https addresses are fetched";
        // Goes through the same queue as real answers, so the callback waits for the hook even
        // when nothing was sent.
        s.done.emplace_back(id, std::move(refused));
        return id;
    }
    s.queue.push_back({id, std::move(url), post, std::move(body)});
    // Hands the job to the browser within this call if a slot is free; otherwise it stays queued
    // until Finish or Deliver tries again.
    s.StartWaiting();
    return id;
}

void HttpClient::Cancel(int id) {
    State& s = *m_State;
    s.callbacks.erase(id);
    std::erase_if(s.queue, [id](const State::Job& j) { return j.id == id; });
    // Only marks the entry, which holds its slot until the fetch ends; the mark keeps its answer
    // out of `done`.
    if (auto it = s.running.find(id); it != s.running.end()) it->second.cancelled = true;
}

// Counts queued and running requests as well as answers not yet delivered, since each keeps its
// callback until then.
size_t HttpClient::PendingCount() const { return m_State->callbacks.size(); }

// The browser answers between frames, never while the main thread waits.
bool HttpClient::WaitForAnswer(std::chrono::milliseconds) const { return !m_State->done.empty(); }

// A page cannot hold a frame until the network answers: answers always
// arrive when they come (the browser build runs on the real clock).
void HttpClient::SetAnswerByNextFrame(bool on) {
    if (on) Log::Warning("HTTP answers cannot be held for the next frame in a browser; they arrive when they come");
}

HttpClient& HttpClient::Shared() {
    // The lambda runs once, at the first call, so later configuration changes do not reach this
    // client.
    static HttpClient* shared = [] {
        HttpSettings s;
        s.connectTimeoutSeconds = Config::GetNumber("network.connectTimeoutSeconds", s.connectTimeoutSeconds);
        s.timeoutSeconds = Config::GetNumber("network.timeoutSeconds", s.timeoutSeconds);
        double cap = Config::GetNumber("network.maxResponseBytes", double(s.maxResponseBytes));
        // Clamped while still a double, as converting a negative or huge value to size_t is
        // undefined.
        s.maxResponseBytes = static_cast<size_t>(std::clamp(cap, 1024.0, 64.0 * 1024 * 1024));
        s.maxRequestsAtOnce = static_cast<int>(Config::GetNumber("network.maxRequestsAtOnce", s.maxRequestsAtOnce));
        return new HttpClient(s);
    }();
    return *shared;
}

}  // namespace kivvo::net
