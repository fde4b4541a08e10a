// Requests to the promotion service and the strict reading of its answer.
#include "parent/APIRequests.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/image/ImageOps.h"
#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/storage/Config.h"

namespace kivvo {

// ------------------------------------------------------------ APIRequests

ThumbnailCache& APIRequests::Icons() {
    // The decoder is built on the first call and kept, so the icon-side setting is read once per
    // instance and a later change to it has no effect here.
    if (!m_Icons) {
        ThumbnailSettings s;
        const double side = Config::GetNumber("crosspromo.maxIconSide", MonoExtention::MAX_ICON_SIDE);
        // The clamp runs on the double before the cast to int, so an oversized setting cannot
        // overflow. A setting of 0 or -5 becomes 1.
        s.maxWidth = s.maxHeight = int(std::clamp(side, 1.0, double(Png::MAX_DIMENSION)));
        s.boxWidth = s.boxHeight = 256;
        // 32u << 20 is 33,554,432 bytes, or 32 MiB.
        s.budgetBytes = 32u << 20;
        m_Icons = std::make_unique<ThumbnailCache>(s);
    }
    return *m_Icons;
}

namespace {

// The field of `object` named `key` when it has the JSON type `want`.
const nlohmann::json* Field(const nlohmann::json& object, const char* key, nlohmann::json::value_t want) {
    auto it = object.find(key);
    if (it == object.end()) return nullptr;
    // Integers come as signed or unsigned; both are accepted where an int is wanted.
    bool integer = want == nlohmann::json::value_t::number_integer;
    // The parser stores 7 as unsigned and -7 as signed, so a plain type compare against
    // number_integer would refuse 7. A value written 7.0 is a float and is refused.
    if (integer ? !it->is_number_integer() : it->type() != want) return nullptr;
    // The pointer leads into `object`, so it is good only while that JSON value lives unchanged.
    return &*it;
}

// Reads one entry all or nothing: `out` is written after every check has passed, so a false return
// leaves it untouched. Extra fields are ignored.
bool ReadGame(const nlohmann::json& j, CrossAdGameData& out) {
    using V = nlohmann::json::value_t;
    if (!j.is_object()) return false;
    const nlohmann::json* id = Field(j, "id", V::number_integer);
    const nlohmann::json* name = Field(j, "name", V::string);
    const nlohmann::json* description = Field(j, "description", V::string);
    const nlohmann::json* icon = Field(j, "icon", V::string);
    const nlohmann::json* comingSoon = Field(j, "coming_soon", V::boolean);
    const nlohmann::json* appStore = Field(j, "app_store_link", V::string);
    const nlohmann::json* playStore = Field(j, "play_store_link", V::string);
    if (!id || !name || !description || !icon || !comingSoon || !appStore || !playStore) return false;
    // An id outside int would wrap into another game's id.
    if (id->is_number_unsigned() ? id->get<uint64_t>() > uint64_t(INT32_MAX)
                                 : (id->get<int64_t>() < INT32_MIN || id->get<int64_t>() > INT32_MAX))
        return false;
    // The range check above makes this cast exact. Without it an id of 4294967297 would arrive as
    // 1.
    out.id = static_cast<int>(id->get<int64_t>());
    out.name = name->get<std::string>();
    out.description = description->get<std::string>();
    out.icon = icon->get<std::string>();
    out.coming_soon = comingSoon->get<bool>();
    out.app_store_link = appStore->get<std::string>();
    out.play_store_link = playStore->get<std::string>();
    return true;
}

}  // namespace

// One bad entry rejects the whole list, so callers never see a partly read answer. An empty array
// is still a valid result here; APIResponseReceived decides what that means.
std::optional<CrossAdsGamesData> APIRequests::ParseGamesData(std::string_view text, size_t maxBytes) {
    // The length is checked before parsing, so an oversized answer costs no parse time or memory.
    if (text.size() > maxBytes) {
        Log::Errorf("The games list is {} bytes, more than the {} accepted", text.size(), maxBytes);
        return std::nullopt;
    }
    // With exceptions switched off, malformed text yields a discarded value, which the next line
    // tests, rather than a throw.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    auto list = root.find("CrossAdGameDataList");
    if (list == root.end() || !list->is_array()) return std::nullopt;
    CrossAdsGamesData data;
    data.CrossAdGameDataList.reserve(list->size());
    for (const nlohmann::json& game : *list) {
        CrossAdGameData g;
        if (!ReadGame(game, g)) return std::nullopt;
        data.CrossAdGameDataList.push_back(std::move(g));
    }
    return data;
}

// Trims slashes at the joint alone: "host/api//" and "/games" give "host/api/games". A side that
// is empty or all slashes drops out, and the other is returned without a separator.
std::string APIRequests::JoinPath(const std::string& host, const std::string& name) {
    size_t end = host.find_last_not_of('/');
    std::string left = end == std::string::npos ? std::string() : host.substr(0, end + 1);
    size_t start = name.find_first_not_of('/');
    std::string right = start == std::string::npos ? std::string() : name.substr(start);
    if (left.empty()) return right;
    if (right.empty()) return left;
    return left + "/" + right;
}

size_t APIRequests::MaxResponseBytesSetting() {
    return static_cast<size_t>(
        Config::GetInt("crosspromo.maxResponseBytes", int64_t(MAX_RESPONSE_BYTES), 1, int64_t(1) << 30));
}

APIRequests* APIRequests::CreateDefault() {
    if (APIRequests* existing = Instance()) return existing;
    SceneObject* object = SceneObject::Create("APIRequests");
    auto* requests = object->AddConfigured<APIRequests>([](APIRequests& r) {
        r.m_MaxResponseBytes = MaxResponseBytesSetting();
    });
    // The new component is handed out only if it holds the singleton that Awake claims; otherwise
    // the caller gets null and has to check for it.
    return Instance() == requests ? requests : nullptr;
}

void APIRequests::Awake() { ClaimInstance(this, DuplicatePolicy::DestroyObject); }

void APIRequests::OnDestroy() { ReleaseInstance(this); }

void APIRequests::SendRequest(const std::string& hostURL, const net::FormFields& dataToSend,
                              const std::string& APIName) {
    // The answer comes later, when this component may already be destroyed, so the callback holds
    // a handle and looks it up again.
    Handle<APIRequests> self(this);
    // The form is copied inside SendPOSTRequest before it returns, so `dataToSend` need not
    // outlive this call.
    MonoExtention::SendPOSTRequest(this, JoinPath(hostURL, APIName), &dataToSend, [self](const std::string& text) {
        if (APIRequests* r = self.Get()) r->APIResponseReceived(text);
    });
}

// Ends in exactly one of the two notifications, so a listener to both always learns how an answer
// turned out. A request that got no answer never reaches this method and raises OnNetworkError
// instead.
void APIRequests::APIResponseReceived(const std::string& text) {
    std::optional<CrossAdsGamesData> data = ParseGamesData(text, m_MaxResponseBytes);
    // An empty list is no list: it leaves nothing loaded, and the next opening asks again.
    if (data && !data->IsCrossAdGameDataLoaded()) Log::Warning("The games list is empty");
    if (!data || !data->IsCrossAdGameDataLoaded()) {
        OnAPIResponseFailed.Invoke(API_RESPONSE_NOT_RECEIVED);
        return;
    }
    // Listeners receive a reference to a local value, so one that needs the list later must copy
    // it.
    OnAPIResponseReceived.Invoke(*data);
}

// ------------------------------------------------------------ MonoExtention

namespace {

// Holds a request for the time it runs; a worker destroyed before the answer
// (the world torn down) takes its request with it.
std::shared_ptr<net::HttpClient>& Client() {
    // Returned by reference so that SetHttpClient can replace the pointer itself. Null stands for
    // the shared client.
    static std::shared_ptr<net::HttpClient> client;
    return client;
}

// Ties a running request to a scene object. The worker remembers its client from the moment it is
// made, so a later SetHttpClient does not affect requests already sent.
class RequestWorker : public Component {
public:
    // Zero means there is nothing to cancel: no request has been started yet, or Finish has seen
    // its answer.
    int m_RequestId = 0;
    // The client the request went to (null: the shared one, which lives on).
    std::shared_ptr<net::HttpClient> m_Client = Client();

protected:
    void OnDestroy() override {
        // The cancel must go to the client that issued the id, which may differ from the one
        // installed now.
        if (m_RequestId) (m_Client ? *m_Client : net::HttpClient::Shared()).Cancel(m_RequestId);
    }
};

// The number is used before it is raised, so the first worker is "API0". Form posts and icons
// share the prefix but count separately, so two live workers can have the same name; find them by
// handle, not by name.
SceneObject* MakeWorker(const char* prefix, int& counter) {
    SceneObject* worker = SceneObject::Create(std::string(prefix) + std::to_string(counter));
    ++counter;
    // The answer must find its worker after a scene change too.
    SceneObject::DontDestroyOnLoad(worker);
    return worker;
}

void Finish(const Handle<SceneObject>& worker) {
    if (SceneObject* w = worker.Get()) {
        // Clearing the id first keeps OnDestroy from cancelling a request that has already been
        // answered.
        if (auto* job = w->GetComponent<RequestWorker>()) job->m_RequestId = 0;
        SceneObject::Destroy(w);
    }
}

bool NoAnswer(net::HttpResult result) {
    return result == net::HttpResult::NetworkError || result == net::HttpResult::TimedOut ||
           result == net::HttpResult::Refused;
}

}  // namespace

namespace MonoExtention {

// Makes the APIRequests object when there is none, so icons can be fetched before any games list
// was asked for.
ThumbnailCache& IconDecoder() {
    APIRequests* requests = APIRequests::Instance();
    if (!requests) requests = APIRequests::CreateDefault();
    return requests->Icons();
}

void SetHttpClient(std::shared_ptr<net::HttpClient> client) { Client() = std::move(client); }

// The reference is borrowed from the installed client, so don't keep it across a call to
// SetHttpClient.
net::HttpClient& Http() { return Client() ? *Client() : net::HttpClient::Shared(); }

void SendPOSTRequest(Component* host, const std::string& url, const net::FormFields* data,
                     ResponseHandler responseHandler) {
    SceneObject* worker = MakeWorker(CROSS_AD_GAMES_API, CROSS_AD_GAMES_API_COUNT);
    objects.emplace_back(worker);
    net::FormFields form;
    // Copying lets the caller's form go away as soon as this function returns.
    if (data) form = *data;
    else Log::Error("Data Null");
    Handle<Component> owner(host);
    Handle<SceneObject> self(worker);
    auto* job = worker->AddComponent<RequestWorker>();
    job->m_RequestId = (job->m_Client ? *job->m_Client : net::HttpClient::Shared()).PostForm(url, form, [owner, self, responseHandler](const net::HttpResponse& r) {
        // Each worker removes itself: removing the oldest instead could stop
        // a request that is still running when answers come out of order.
        std::erase_if(objects, [&](const Handle<SceneObject>& o) { return !o || o == self; });
        // The worker is removed before the host is checked, so it also goes away when nobody is
        // left to hear the answer.
        Finish(self);
        if (!owner) return;
        // On this path the handler is not called, so a caller waiting on it must also listen to
        // OnNetworkError.
        if (NoAnswer(r.result)) {
            Log::Error("error" + r.error);
            APIRequests::OnNetworkError.Invoke(r.error);
            return;
        }
        // An HTTP error still hands its body on; an answer over the size cap
        // arrives empty, and neither reads as a games list.
        if (!r.Completed()) Log::Error("error" + r.error);
        if (responseHandler) responseHandler(r.body);
    });
}

// Runs in two stages: the worker covers the download, then the icon decoder turns the bytes into a
// texture. While the host lives, failures also reach the handler, as an empty sprite with the same
// `name`, so a caller with several icons under way can match them up.
void GetSprite(Component* host, const std::string& name, const std::string& url, SpriteHandler responseHandler,
               Vec2 fitInside) {
    SceneObject* worker = MakeWorker(IMAGE_API, IMAGE_API_COUNT);
    Handle<Component> owner(host);
    Handle<SceneObject> self(worker);
    auto* job = worker->AddComponent<RequestWorker>();
    job->m_RequestId = (job->m_Client ? *job->m_Client : net::HttpClient::Shared()).Get(url, [owner, self, name, url, fitInside, responseHandler](const net::HttpResponse& r) {
        // The worker's job ends with the download; the decode that follows does not depend on it.
        Finish(self);
        if (!owner) return;
        // Stricter than the form post: a ProtocolError also counts as a failed fetch and raises
        // OnNetworkError.
        if (NoAnswer(r.result) || r.result == net::HttpResult::ProtocolError) {
            Log::Error("Error in getting response of " + url);
            if (responseHandler) responseHandler(name, std::nullopt);
            APIRequests::OnNetworkError.Invoke(r.error);
            return;
        }
        // An answer that came but cannot be used costs this icon alone; OnNetworkError is not
        // raised.
        if (!r.Completed()) {
            Log::Errorf("Icon {} not used: {}", url, r.error);
            if (responseHandler) responseHandler(name, std::nullopt);
            return;
        }
        // Decoded off the main thread; the answer comes at a later frame.
        const int boxW = fitInside.x >= 1 ? int(std::lround(fitInside.x)) : 0;
        // Sides are rounded to whole pixels, so 99.6 becomes 100. A side below 1, as when no size
        // is given, is passed as 0.
        const int boxH = fitInside.y >= 1 ? int(std::lround(fitInside.y)) : 0;
        IconDecoder().Decode(
            "icon " + url, r.body,
            [owner, name, url, responseHandler](std::shared_ptr<Texture> texture) {
                // Checked a second time because the host can be destroyed between the download and
                // the end of the decode.
                if (!owner) return;
                std::optional<Sprite> sprite;
                if (texture) sprite = Sprite::Whole(std::move(texture), 100, {0.5f, 0.5f});
                else Log::Errorf("Icon {} is not a picture that can be shown", url);
                // Reached with an empty sprite when the decode gave no texture, so the caller
                // still gets its reply.
                if (responseHandler) responseHandler(name, sprite);
            },
            boxW, boxH);
    });
}

}  // namespace MonoExtention

}  // namespace kivvo
