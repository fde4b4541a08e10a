// HTTP client over libcurl: a few worker threads, answers queued for the
// main thread's frame hook.
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/app/App.h"
#include "engine/storage/Config.h"

namespace kivvo::net {
namespace {

// Fetches over libcurl on worker threads that are started on demand, and gives the answers back
// from a frame hook. A request gets an id, its callback is stored under that id and its job is
// queued; a worker performs it without holding the lock and queues the response, which the hook
// later matches to the callback. One mutex guards the queues, maps and counters they share. An id
// with no stored callback counts as cancelled, so its answer is dropped. Workers use the state
// through a raw pointer, so they must be joined before it is released.
struct Job {
    int id;
    std::string url;
    bool post;
    std::string body;
};

bool IsHttpAddress(const std::string& url) {
    auto starts = [&](std::string_view p) {
        if (url.size() <= p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    if (!starts("http://") && !starts("https://")) return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

struct Sink {
    std::string body;
    size_t cap;
    bool tooLarge = false;
};

// Runs on the worker inside curl_easy_perform, once per chunk. With a cap of 1024 and 1000 bytes
// held, 24 more fit and 25 stop the transfer.
size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    if (sink->body.size() + n > sink->cap) {
        sink->tooLarge = true;
        return 0;  // makes the transfer fail
    }
    sink->body.append(data, n);
    return n;
}

// A nonzero return makes libcurl abort, so a raised flag takes effect at the next progress call,
// not at once.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// Runs without the state's mutex. `r` starts out as NetworkError, so the early return only has to
// fill in the text.
HttpResponse Perform(const Job& job, const HttpSettings& s, std::atomic<bool>& abort) {
    HttpResponse r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "the HTTP library could not start a request";
        return r;
    }
    Sink sink{{}, s.maxResponseBytes};
    char errors[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its time-outs, which does not work with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The floor of 1 ms matters because libcurl reads 0 as its default here, and as no limit at
    // all for the total time-out below.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1.0, s.connectTimeoutSeconds * 1000)));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1.0, s.timeoutSeconds * 1000)));
    // Stops early when the server announces its size; Write covers answers that come without a
    // length.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxResponseBytes));
    // The game's name only: nothing about the device or its user.
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Kivvo");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // libcurl calls the progress function only when this is off; without it a cancel could not
    // interrupt a transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &abort);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
    if (job.post) {
        // Must come before COPYPOSTFIELDS, which copies at once and would otherwise measure the
        // body as a C string.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, job.body.c_str());
    }
    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);

    std::string detail = errors[0] ? errors : curl_easy_strerror(code);
    // Tested first, because a transfer stopped by Write comes back as a general write error.
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.result = HttpResult::TooLarge;
        r.error = "the answer is larger than " + std::to_string(s.maxResponseBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.result = HttpResult::TimedOut;
        r.error = "timed out: " + detail;
    } else if (code != CURLE_OK) {
        r.result = HttpResult::NetworkError;
        r.error = detail;
    } else if (r.status >= 400) {
        r.result = HttpResult::ProtocolError;
        r.error = "the server answered " + std::to_string(r.status);
    } else {
        r.result = HttpResult::Success;
    }
    // An error answer keeps its body for the callback; partial data from a broken or oversized
    // transfer is dropped.
    if (r.result == HttpResult::Success || r.result == HttpResult::ProtocolError) r.body = std::move(sink.body);
    return r;
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClient::State {
    HttpSettings settings;
    mutable std::mutex mutex;
    std::condition_variable work;
    mutable std::condition_variable answered;
    std::deque<Job> queue;
    std::map<int, HttpCallback> callbacks;                       // main thread's side
    std::map<int, std::shared_ptr<std::atomic<bool>>> running;   // abort flags
    std::deque<std::pair<int, HttpResponse>> done;
    std::vector<std::thread> workers;
    // Workers now waiting for a job; Start compares it with the queue length to decide on a new
    // thread.
    int idle = 0;
    int nextId = 1;
    bool stopping = false;

    void WorkerLoop() {
        std::unique_lock lock(mutex);
        for (;;) {
            ++idle;
            work.wait(lock, [&] { return stopping || !queue.empty(); });
            --idle;
            // Stopping wins over queued jobs, which are then never started.
            if (stopping) return;
            Job job = std::move(queue.front());
            queue.pop_front();
            auto abort = std::make_shared<std::atomic<bool>>(false);
            // Registered under the same lock that took the job off the queue, so Cancel finds a
            // job in one place or the other, with no gap between.
            running[job.id] = abort;
            lock.unlock();
            HttpResponse response = Perform(job, settings, *abort);
            lock.lock();
            running.erase(job.id);
            if (stopping) return;
            // A request cancelled during the transfer leaves no answer behind.
            if (!abort->load()) {
                done.emplace_back(job.id, std::move(response));
                answered.notify_all();
            }
        }
    }

    // Main thread, at the frame hook.
    void Deliver() {
        std::deque<std::pair<int, HttpResponse>> ready;
        {
            // Swapping the batch out means an answer queued by a callback, such as a refused
            // address, waits for the next frame.
            std::lock_guard lock(mutex);
            ready.swap(done);
        }
        for (auto& [id, response] : ready) {
            HttpCallback callback;
            {
                // Released before the callback runs, since the callback may call Get or Cancel,
                // which take the same mutex. Looking up each id in turn also lets one callback
                // cancel a later answer of this batch.
                std::lock_guard lock(mutex);
                auto it = callbacks.find(id);
                if (it == callbacks.end()) continue;  // cancelled
                callback = std::move(it->second);
                callbacks.erase(it);
            }
            if (callback) callback(response);
        }
    }
};

namespace {
constexpr double MIN_SECONDS = 0.001, MAX_SECONDS = 3600;
constexpr double MIN_RESPONSE_BYTES = 1024, MAX_RESPONSE_BYTES = 64.0 * 1024 * 1024;
constexpr int MAX_REQUESTS_AT_ONCE = 16;
}  // namespace

HttpSettings HttpSettings::Clamped(HttpSettings s) {
    s.connectTimeoutSeconds = Config::Clamp(s.connectTimeoutSeconds, 5, MIN_SECONDS, MAX_SECONDS);
    s.timeoutSeconds = Config::Clamp(s.timeoutSeconds, 10, MIN_SECONDS, MAX_SECONDS);
    s.maxResponseBytes = std::clamp(s.maxResponseBytes, size_t(MIN_RESPONSE_BYTES), size_t(MAX_RESPONSE_BYTES));
    // At least 1, as with 0 Start would never create a worker; 40 becomes 16.
    s.maxRequestsAtOnce = std::clamp(s.maxRequestsAtOnce, 1, MAX_REQUESTS_AT_ONCE);
    return s;
}

HttpSettings HttpSettings::FromConfig() {
    HttpSettings s;
    s.connectTimeoutSeconds =
        Config::GetNumberIn("network.connectTimeoutSeconds", s.connectTimeoutSeconds, MIN_SECONDS, MAX_SECONDS);
    s.timeoutSeconds = Config::GetNumberIn("network.timeoutSeconds", s.timeoutSeconds, MIN_SECONDS, MAX_SECONDS);
    s.maxResponseBytes = static_cast<size_t>(Config::GetInt("network.maxResponseBytes", int64_t(s.maxResponseBytes),
                                                            int64_t(MIN_RESPONSE_BYTES), int64_t(MAX_RESPONSE_BYTES)));
    s.maxRequestsAtOnce =
        static_cast<int>(Config::GetInt("network.maxRequestsAtOnce", s.maxRequestsAtOnce, 1, MAX_REQUESTS_AT_ONCE));
    return s;
}

HttpClient::HttpClient(HttpSettings settings)
    : m_Settings(HttpSettings::Clamped(settings)), m_State(std::make_shared<State>()) {
    GlobalInit();
    // Set before any worker exists and not changed afterwards, which lets workers read it
    // unlocked.
    m_State->settings = m_Settings;
    std::weak_ptr<State> weak = m_State;
    // The locked pointer keeps the state alive through Deliver even if a callback destroys the
    // client.
    m_HookId = App::AddHook(FramePhase::PlatformEvents, [weak] {
        if (auto s = weak.lock()) s->Deliver();
    });
}

HttpClient::~HttpClient() {
    App::RemoveHook(m_HookId);
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_State->mutex);
        m_State->stopping = true;
        for (auto& [id, flag] : m_State->running) flag->store(true);
        m_State->queue.clear();
        m_State->callbacks.clear();
        // Taken out so that they can be joined without the lock: a worker needs the mutex to leave
        // its loop, and joining while holding it would deadlock.
        workers.swap(m_State->workers);
    }
    m_State->work.notify_all();
    for (std::thread& t : workers) t.join();
}

int HttpClient::Get(const std::string& url, HttpCallback callback) {
    return Start(url, false, {}, std::move(callback));
}

// Names and values are escaped separately, so only the separators stay bare: "a b" with "1&2"
// gives a%20b=1%262.
int HttpClient::PostForm(const std::string& url, const FormFields& fields, HttpCallback callback) {
    std::string body;
    for (const auto& [name, value] : fields) {
        char* n = curl_easy_escape(nullptr, name.c_str(), static_cast<int>(name.size()));
        char* v = curl_easy_escape(nullptr, value.c_str(), static_cast<int>(value.size()));
        if (!body.empty()) body += '&';
        body += n ? n : "";
        body += '=';
        body += v ? v : "";
        curl_free(n);
        curl_free(v);
    }
    return Start(url, true, std::move(body), std::move(callback));
}

int HttpClient::Start(std::string url, bool post, std::string body, HttpCallback callback) {
    State& s = *m_State;
    std::lock_guard lock(s.mutex);
    // Ids start at 1.
    int id = s.nextId++;
    s.callbacks[id] = std::move(callback);
    if (!IsHttpAddress(url)) {
        HttpResponse refused;
        refused.result = HttpResult::Refused;
        refused.error = "only http and https addresses are fetched";
        // Queued like any other answer, so the callback does not run inside the caller's own call.
        s.done.emplace_back(id, std::move(refused));
        s.answered.notify_all();
        return id;
    }
    s.queue.push_back({id, std::move(url), post, std::move(body)});
    // A thread is added only when jobs outnumber waiting workers. With one idle worker, the first
    // job reuses it; a second one queued before it wakes makes 2 > 1 and adds a thread, up to the
    // limit.
    if (static_cast<int>(s.queue.size()) > s.idle && static_cast<int>(s.workers.size()) < m_Settings.maxRequestsAtOnce)
        s.workers.emplace_back([state = m_State.get()] { state->WorkerLoop(); });
    s.work.notify_one();
    return id;
}

// A request may be queued, running or already answered. In the last case losing its callback is
// enough, as Deliver then skips it.
void HttpClient::Cancel(int id) {
    State& s = *m_State;
    std::lock_guard lock(s.mutex);
    s.callbacks.erase(id);
    std::erase_if(s.queue, [id](const Job& j) { return j.id == id; });
    if (auto it = s.running.find(id); it != s.running.end()) it->second->store(true);
}

size_t HttpClient::PendingCount() const {
    std::lock_guard lock(m_State->mutex);
    return m_State->callbacks.size();
}

bool HttpClient::WaitForAnswer(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_State->mutex);
    // Only looks and does not deliver: the callback still needs a frame, and the answer found may
    // belong to a cancelled request.
    return m_State->answered.wait_for(lock, timeout, [&] { return !m_State->done.empty(); });
}

// The configuration is read at the first call only; later changes to it do not reach this client.
HttpClient& HttpClient::Shared() {
    // Lives to the end of the process: its workers may still be waiting on
    // the network when static objects are destroyed.
    static HttpClient* shared = new HttpClient(HttpSettings::FromConfig());
    return *shared;
}

}  // namespace kivvo::net
