// Requests to the promotion service: the games list by form POST and icon
// pictures by GET. APIRequests sends the list request and turns the answer
// into a CrossAdsGamesData (or a failure) told through its static
// notifications; MonoExtention runs each request on a short-lived worker
// object named "API<n>" that goes away when the answer is in.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/object/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/ThumbnailCache.h"
#include "engine/ui/Widgets.h"
#include "parent/CrossAdvertiseManager.h"

namespace kivvo {

class APIRequests : public Component, public Singleton<APIRequests> {
public:
    static constexpr const char* API_RESPONSE_NOT_RECEIVED = "API response not received";
    // Largest games list accepted, when the settings name none ("crosspromo.maxResponseBytes").
    static constexpr size_t MAX_RESPONSE_BYTES = 256 * 1024;

    static inline ui::Event<const CrossAdsGamesData&> OnAPIResponseReceived;
    static inline ui::Event<const std::string&> OnAPIResponseFailed;
    static inline ui::Event<const std::string&> OnNetworkError;

    size_t m_MaxResponseBytes = MAX_RESPONSE_BYTES;
    // The "crosspromo.maxResponseBytes" setting held to 1 byte..1 GiB.
    static size_t MaxResponseBytesSetting();

    // Posts `dataToSend` as a form to `hostURL` + "/" + `APIName`; the answer
    // goes to APIResponseReceived.
    void SendRequest(const std::string& hostURL, const net::FormFields& dataToSend, const std::string& APIName);
    // Parses the answer; tells OnAPIResponseReceived or OnAPIResponseFailed.
    void APIResponseReceived(const std::string& text);

    // The games list in `text`, none when it is not JSON of the expected
    // shape (every field present with its type, the list an array) or is
    // longer than `maxBytes`.
    static std::optional<CrossAdsGamesData> ParseGamesData(std::string_view text, size_t maxBytes = MAX_RESPONSE_BYTES);
    // "a/b" joined with exactly one "/" between.
    static std::string JoinPath(const std::string& host, const std::string& name);

    // The existing instance, or a new "APIRequests" object (surviving scene loads).
    static APIRequests* CreateDefault();

    // The decoder of downloaded icons (made on first use).
    ThumbnailCache& Icons();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<ThumbnailCache> m_Icons;
};

namespace MonoExtention {

inline constexpr const char* CROSS_AD_GAMES_API = "API";
inline constexpr const char* IMAGE_API = "API";
// Running counters of the workers made for each kind of request.
inline int CROSS_AD_GAMES_API_COUNT = 0;
inline int IMAGE_API_COUNT = 0;
// The live workers of form posts, oldest first.
inline std::vector<Handle<SceneObject>> objects;

using ResponseHandler = std::function<void(const std::string& text)>;
using SpriteHandler = std::function<void(const std::string& name, const std::optional<Sprite>& sprite)>;

// Posts `data` (every pair a form field; null: logged, an empty form) to
// `url` on a new worker. The answer's text goes to `responseHandler`, also
// for an HTTP error; an answer that never came raises
// APIRequests::OnNetworkError. Nothing is called once `host` is gone.
void SendPOSTRequest(Component* host, const std::string& url, const net::FormFields* data,
                     ResponseHandler responseHandler);
// Fetches the picture at `url` on a new worker and hands it to
// `responseHandler` as a sprite over the whole picture (pivot at the centre),
// scaled down to fit `fitInside` pixels when that is set. A picture that
// cannot be fetched or decoded gives none; one that never came also raises
// APIRequests::OnNetworkError.
void GetSprite(Component* host, const std::string& name, const std::string& url, SpriteHandler responseHandler,
               Vec2 fitInside = {});

// Downloaded icons are decoded here, on worker threads; a picture whose
// header claims more than `crosspromo.maxIconSide` pixels a side (1024 when
// unset) is refused with a log line before it is decoded.
inline constexpr int MAX_ICON_SIDE = 1024;
ThumbnailCache& IconDecoder();

// The client requests go through (null: the shared client). Tests set one
// with short time-outs.
void SetHttpClient(std::shared_ptr<net::HttpClient> client);
net::HttpClient& Http();

}  // namespace MonoExtention

}  // namespace kivvo
