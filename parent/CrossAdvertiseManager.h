// The "more games" panel: asks the promotion service for the maker's other
// games, shows one item per game that is out (icon, name, description, a
// try-now button) and opens a game's store page. It reports what happens to
// its listeners (the parent screen turns the reports into sounds, message
// boxes and analytics). The service's answer is outside data: it is parsed
// strictly (APIRequests), icons go through the PNG decoder's limits, and only
// http and https addresses are fetched or opened.
// The first manager becomes Instance and survives scene loads with its items
// and the data it received; a later copy destroys its own object.
// However long the list, item objects exist only for the games in or near
// the view (a virtual list binds pooled items to games as it scrolls); a
// game's icon is fetched when its item is first shown and kept for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/object/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/VirtualList.h"

namespace kivvo {

class Animator;

// One game of the service's list (a JSON object; every field is required).
struct CrossAdGameData {
    int id = 0;
    std::string name;
    std::string description;
    std::string icon;  // address of the icon picture
    bool coming_soon = false;
    std::string app_store_link;
    std::string play_store_link;
};

// The service's answer: {"CrossAdGameDataList": [ ... ]}.
struct CrossAdsGamesData {
    std::vector<CrossAdGameData> CrossAdGameDataList;
    bool IsCrossAdGameDataLoaded() const { return !CrossAdGameDataList.empty(); }
};

// What the panel reports, in the order listeners declare them.
class ICrossAdGameEvents {
public:
    virtual ~ICrossAdGameEvents() = default;
    virtual void OnNetworkError(const std::string& message) = 0;
    virtual void OnImageDownloadFailed(const std::string& message) = 0;
    virtual void OnAPIResponseFailed(const std::string& message) = 0;
    virtual void OnGameButtonClicked(const std::string& gameName) = 0;
    virtual void OnResponseReceived() = 0;
    virtual void OnCloseButtonCliked() = 0;
    virtual void OnLearnMoreButtonClicked() = 0;
};

// The listener list the manager and its items share: a listener added after
// an item was set up is heard by that item too. Destroyed engine objects are
// skipped; other listeners must remove themselves before they die.
class CrossAdGameEventList {
public:
    // False when `listener` is already in the list (or null).
    bool Add(ICrossAdGameEvents* listener);
    // False when it was not in the list.
    bool Remove(ICrossAdGameEvents* listener);
    bool Contains(const ICrossAdGameEvents* listener) const;
    size_t size() const { return m_Listeners.size(); }
    // Calls `tell` on every live listener; one that leaves meanwhile is skipped.
    void ForEach(const std::function<void(ICrossAdGameEvents&)>& tell);

private:
    struct Entry {
        ICrossAdGameEvents* events = nullptr;
        std::weak_ptr<void> lifetime;
        bool tracked = false;
    };
    std::vector<Entry> m_Listeners;
};

class CrossAdvertiseGameItem : public Component {
public:
    static constexpr const char* GAME_LOGO = "Game";
    static constexpr const char* IMAGE_DOWNLOAD_ERROR = "Image couldn't downloaded!";

    // --- scene set-up ---
    Handle<ui::Text> m_NameText;
    Handle<ui::Text> m_Description;
    Handle<ui::Image> m_Logo;

    // --- state ---
    int m_Id = -1;
    CrossAdGameData m_CrossAdGameData;
    std::shared_ptr<CrossAdGameEventList> m_CrossAdGameEvents;

    // Shows the game's texts and, when the network is there, fetches its icon.
    // `connected`: the answer of the connectivity check already made for this
    // showing of the panel; none runs a check of the item's own.
    void Setup(const CrossAdGameData& data, std::shared_ptr<CrossAdGameEventList> listeners,
               std::optional<bool> connected = std::nullopt);
    // The connectivity answer: fetches the icon, or tells of the network.
    void OnConnectivity(bool connected);
    // Shows the game's name and description (and keeps the game and listeners).
    void ShowTexts(const CrossAdGameData& data, std::shared_ptr<CrossAdGameEventList> listeners);
    // The try-now button: tells the listeners and opens the game's store page.
    void OnTryNowClicked();
    // Fetches the icon as `name`; an address other than http or https is
    // refused (logged) and reported as a failed download.
    void SendImageRequest(const std::string& name);
    // `sprite` none: the icon could not be had.
    void OnImageDownloaded(const std::string& name, const std::optional<Sprite>& sprite);
    int GetId() const { return m_Id; }

    // The logo's size in canvas units (the icon is scaled to it).
    Vec2 LogoSize() const;
};

class CrossAdvertiseManager : public Component, public Singleton<CrossAdvertiseManager> {
public:
    static constexpr const char* INTERNET_NOT_REACHABLE = "Internet is not reachable";
    static constexpr const char* SEND_REQUEST_KEY = "bundle_id";
    static constexpr const char* SHOW_POPUP = "Show";
    static constexpr const char* HIDE_POPUP = "Hide";
    // Games shown at most when the settings name no number ("crosspromo.maxGames").
    static constexpr int MAX_GAMES = 50;

    // Builds one item object under `parent` for a game id (its CrossAdvertiseGameItem set up later).
    using ItemTemplate = std::function<CrossAdvertiseGameItem*(SceneObject* parent, int id)>;

    // --- scene set-up (addresses: the "crosspromo" settings) ---
    std::string m_HostURL;
    std::string m_APIName;
    std::string m_LernMoreLink;
    ItemTemplate m_CrossAdPrefab;
    // The rectangle of item k in the parent (local units, relative to its
    // pivot), and the parent's size for n items (layout of the scene set-up).
    std::function<Rect(int k)> m_ItemRect;
    std::function<void(SceneObject* parent, int count)> m_SizeContent;
    // Keeps items for the games in or near the view.
    Handle<ui::VirtualList> m_List;
    int m_MaxGames = MAX_GAMES;
    Handle<Animator> m_PopupAnimator;
    Handle<SceneObject> m_CrossAdPopup;
    Handle<SceneObject> m_PrefabParent;

    // --- state ---
    std::optional<CrossAdsGamesData> m_CrossGamesDatas;
    std::shared_ptr<CrossAdGameEventList> m_CrossAdGameEvents = std::make_shared<CrossAdGameEventList>();
    // The item objects made (those showing a game and those pooled).
    std::vector<Handle<CrossAdvertiseGameItem>> m_CrossAdvertisementItems;
    // The games shown, in list order (out, unique, at most m_MaxGames).
    std::vector<CrossAdGameData> m_ShownGames;
    // Icons that came, by game id (none: it could not be had).
    std::unordered_map<int, std::optional<Sprite>> m_Icons;
    std::unordered_set<int> m_IconsAsked;

    void Show();
    void Hide();
    bool IsPopupOpned() const;
    bool IsGameDataLoaded() const;
    void AddCrossAdGameEvent(ICrossAdGameEvents* listener);
    void RemoveCrossAdGameEvent(ICrossAdGameEvents* listener);
    void OnLearnMoreButtonClicked();
    void SendAPIRequest();
    void ShowGames();
    bool CrossAdvertiseGameItemExist(int id) const;
    // The item showing game `id` now, or null (far from the view).
    CrossAdvertiseGameItem* ItemOf(int id) const;
    // The virtual list's binding: game k into an item, and the item back to the pool.
    void BindItem(SceneObject* item, int k);
    void UnbindItem(SceneObject* item, int k);

    // Handlers of the APIRequests notifications (heard while enabled).
    void APIResponseReceived(const CrossAdsGamesData& data);
    void APIResponseFailed(const std::string& message);
    void NetworkError(const std::string& message);

    // Package identifier sent as "bundle_id" (the store's app identifier setting).
    static std::string AppPackageIdentifier();

    // Screen canvas order of the panel: over the scenes, under the gate (800),
    // the message box (850), the loading indicator (900) and the fader (1000).
    static constexpr int CROSS_PROMO_CANVAS_ORDER = 700;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Closes a panel left open by a scene change: it belongs to the screen that opened it.
    void Update() override;

private:
    uint64_t m_ShownAtLoad = 0;
    // The connectivity answer of this showing (one check per showing).
    std::optional<bool> m_Connected;
    uint64_t m_Showing = 0;
    int m_ReceivedListener = 0, m_FailedListener = 0, m_NetworkListener = 0;
};

// The process's panel: CrossAdvertiseManager::Instance() when it exists;
// otherwise the panel on its own screen canvas, surviving scene loads, hidden.
// Objects: the close button `Hide`, `OnLearnMoreButtonClicked`, the items
// `CrossAdvertiseGameItem/<id>` with their `OnTryNowClicked` button.
CrossAdvertiseManager* BuildCrossAdvertisePanel();

}  // namespace kivvo
