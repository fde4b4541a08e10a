// The more-games panel, its game items and the shared listener list.
#include "parent/CrossAdvertiseManager.h"

#include <algorithm>
#include <utility>

#include "engine/log/Log.h"
#include "engine/platform/LinkOpener.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/storage/Config.h"
#include "engine/tween/Animator.h"
#include "engine/ui/Widgets.h"
#include "parent/APIRequests.h"
#include "parent/LoadingIndicator.h"
#include "services/NetworkManager.h"

namespace kivvo {

namespace {

// Asks the connectivity check; no check in this build counts as no network.
void CheckInternet(std::function<void(bool)> answer) {
    // The answer can arrive before this function returns, as the fallback below shows, so callers
    // must have their state ready before they ask.
    if (NetworkManager* network = NetworkManager::Instance()) {
        network->CheckInternetConnection(std::move(answer));
        return;
    }
    Log::Warning("No connectivity check: the more-games panel counts the network as unreachable");
    answer(false);
}

void ShowSpinner(bool shown) {
    // Does nothing when no indicator exists, so the panel's logic can call it freely.
    if (LoadingIndicator* spinner = LoadingIndicator::Instance()) shown ? spinner->Show() : spinner->Hide();
}

// The longest start of `text` that, with "..." after it, measures at most
// `width` on one line at `font`; cut after a word where one ends late enough.
std::string Shorten(const std::string& text, const Font& font, float width) {
    // Continuation bytes have the form 10xxxxxx and are passed over, so a cut never splits a
    // character. For the bytes 6E C3 A9 ("né") the one cut is at 1. The full length is not a
    // candidate, since callers come here with text that is already too wide.
    std::vector<size_t> cuts;  // character starts (UTF-8)
    for (size_t i = 1; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
    // A binary search, which measures only a handful of candidates even for a long description. It
    // relies on a longer start not measuring narrower. If the first five cuts fit, lo ends at 5
    // and the text is cut at cuts[4].
    size_t lo = 0, hi = cuts.size();  // cuts[0, lo) fit
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (font.Measure(text.substr(0, cuts[mid]) + "...").x <= width) lo = mid + 1;
        else hi = mid;
    }
    // When not even one character fits beside the dots, the head is empty and the result is just
    // "...".
    std::string head = lo == 0 ? std::string() : text.substr(0, cuts[lo - 1]);
    size_t space = head.find_last_of(' ');
    // In a head of 20 bytes a last space at 15 cuts there, while one at 6 is ignored: losing more
    // than half the text would be worse than breaking a word.
    if (space != std::string::npos && space > head.size() / 2) head.resize(space);
    while (!head.empty() && head.back() == ' ') head.pop_back();
    return head + "...";
}

// Makes a label's outside text fit its rectangle in `lines` lines: a single
// line first gives up to a quarter of its size, then the text is shortened.
void FitLabel(ui::Text* label, int lines) {
    if (!label) return;
    std::string text = label->text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    // Written back before the early returns, so line breaks are gone from the label even when
    // nothing can be measured.
    label->text = text;
    auto* rt = label->rectTransform();
    if (!rt || text.empty()) return;
    // Wrapping wastes part of each line: leave a tenth for it.
    float width = rt->size().x * (lines == 1 ? 1.0f : lines * 0.9f);
    // For a size of 38 the floor is 38 * 3 / 4 = 28 in whole numbers, so 38, 36 and so on down to
    // 28 are tried. The label's own size changes only on success, which keeps the limit fixed
    // during the loop.
    for (int size = label->fontSize; size >= label->fontSize * 3 / 4; size -= 2) {
        std::shared_ptr<Font> font = Font::Get(size, label->bold);
        if (!font) return;  // no font: nothing is drawn anyway
        // The whole text is measured as one line against the total width. A two-line label 340
        // wide has a budget of 340 × 2 × 0.9 = 612.
        if (font->Measure(text).x <= width) {
            label->fontSize = size;
            return;
        }
        if (lines > 1) {  // several lines keep their size and shorten
            label->text = Shorten(text, *font, width);
            return;
        }
    }
    // Reached by a single line that is too wide at every size tried. It takes the smallest size
    // and is shortened there.
    label->fontSize = label->fontSize * 3 / 4;
    if (std::shared_ptr<Font> font = Font::Get(label->fontSize, label->bold)) label->text = Shorten(text, *font, width);
}

}  // namespace

// ------------------------------------------------------------ listeners

bool CrossAdGameEventList::Add(ICrossAdGameEvents* listener) {
    // Reports refusal through the result and leaves the logging to the caller. Uniqueness matters
    // because ForEach calls once per entry.
    if (!listener || Contains(listener)) return false;
    Entry entry{listener, {}, false};
    // Engine objects lend a lifetime token, which lets ForEach skip them after destruction. Any
    // other listener must be removed before it dies.
    if (auto* object = dynamic_cast<Object*>(listener)) {
        entry.lifetime = object->LifetimeToken();
        entry.tracked = true;
    }
    m_Listeners.push_back(std::move(entry));
    return true;
}

// Matches by address without touching the listener.
bool CrossAdGameEventList::Remove(ICrossAdGameEvents* listener) {
    auto it = std::find_if(m_Listeners.begin(), m_Listeners.end(), [&](const Entry& e) { return e.events == listener; });
    if (it == m_Listeners.end()) return false;
    m_Listeners.erase(it);
    return true;
}

bool CrossAdGameEventList::Contains(const ICrossAdGameEvents* listener) const {
    return std::any_of(m_Listeners.begin(), m_Listeners.end(), [&](const Entry& e) { return e.events == listener; });
}

void CrossAdGameEventList::ForEach(const std::function<void(ICrossAdGameEvents&)>& tell) {
    // A listener may hide the panel or leave while it hears: walk a copy.
    std::vector<Entry> snapshot = m_Listeners;
    for (const Entry& e : snapshot) {
        // Membership is tested against the live list, not the copy, so a listener removed by an
        // earlier one in this walk is no longer called.
        if (!Contains(e.events) || (e.tracked && e.lifetime.expired())) continue;
        tell(*e.events);
    }
}

// ------------------------------------------------------------ game item

Vec2 CrossAdvertiseGameItem::LogoSize() const {
    // Without a logo or its rectangle the size is zero. The value goes along with the icon
    // request.
    if (ui::Image* logo = m_Logo.Get())
        if (auto* rt = logo->rectTransform()) return rt->size();
    return {};
}

// Fills the tile from the game's data without starting any request, so BindItem can use it alone
// when the icon is already known or on its way.
void CrossAdvertiseGameItem::ShowTexts(const CrossAdGameData& data, std::shared_ptr<CrossAdGameEventList> listeners) {
    m_CrossAdGameEvents = std::move(listeners);
    m_CrossAdGameData = data;
    // The id is the tile's identity from here on: a late icon answer compares it to learn whether
    // the tile still shows the game it was asked for.
    m_Id = data.id;
    if (m_NameText) {
        m_NameText->text = data.name;
        FitLabel(m_NameText.Get(), 1);
    }
    if (m_Description) {
        m_Description->text = data.description;
        FitLabel(m_Description.Get(), 2);
    }
}

// The optional carries three cases: true or false is an answer the panel already has, and empty
// makes the tile run its own check.
void CrossAdvertiseGameItem::Setup(const CrossAdGameData& data, std::shared_ptr<CrossAdGameEventList> listeners,
                                   std::optional<bool> connected) {
    ShowTexts(data, std::move(listeners));
    // The answer may come after the tile is destroyed, so the callbacks hold a handle and look the
    // tile up again.
    Handle<CrossAdvertiseGameItem> self(this);
    if (connected) {
        // As an answer of a check would, the icon step comes at a later frame
        // (a long list's requests start spread over frames, not in one).
        StartRoutine([](Handle<CrossAdvertiseGameItem> item, bool answer) -> Routine {
            // The handle and the answer are parameters, not captures: a coroutine copies its
            // parameters into its own frame, while captures would live in the temporary lambda,
            // which is gone by the time the next frame resumes.
            co_await NextFrame{};
            if (CrossAdvertiseGameItem* i = item.Get()) i->OnConnectivity(answer);
        }(self, *connected));
        return;
    }
    CheckInternet([self](bool answer) {
        if (CrossAdvertiseGameItem* item = self.Get()) item->OnConnectivity(answer);
    });
}

// The common end of both paths in Setup. Offline, no request is made and the listeners are told;
// the tile keeps its texts and an empty logo.
void CrossAdvertiseGameItem::OnConnectivity(bool connected) {
    if (connected) {
        // The name identifies the picture in the request and reappears in the message if the
        // download fails.
        SendImageRequest(GAME_LOGO + std::to_string(m_Id));
    } else if (m_CrossAdGameEvents) {
        m_CrossAdGameEvents->ForEach(
            [](ICrossAdGameEvents& l) { l.OnNetworkError(CrossAdvertiseManager::INTERNET_NOT_REACHABLE); });
    }
}

void CrossAdvertiseGameItem::SendImageRequest(const std::string& name) {
    const std::string& url = m_CrossAdGameData.icon;
    if (!IsWebLink(url)) {
        Log::Errorf("Icon of game {} refused: only http and https addresses are fetched", m_Id);
        // A refused address takes the ordinary failure path, so listeners hear of it just as they
        // would of a broken download.
        OnImageDownloaded(name, std::nullopt);
        return;
    }
    Handle<CrossAdvertiseGameItem> self(this);
    // Copied now, because the tile may be bound to another game before the answer comes and m_Id
    // would then name the wrong one.
    const int id = m_Id;
    // Marks the icon as under way, so scrolling the game out and back in does not ask for it a
    // second time.
    if (CrossAdvertiseManager* m = CrossAdvertiseManager::Instance()) m->m_IconsAsked.insert(id);
    MonoExtention::GetSprite(
        this, name, url,
        [self, id](const std::string& n, const std::optional<Sprite>& sprite) {
            // The result is recorded with the manager before the tile is looked at, so a download
            // is kept even if its tile is gone. A failure is stored as an empty entry, which
            // BindItem also treats as settled.
            CrossAdvertiseManager* m = CrossAdvertiseManager::Instance();
            if (m) {
                m->m_Icons[id] = sprite;
                m->m_IconsAsked.erase(id);
            }
            CrossAdvertiseGameItem* item = self.Get();
            if (!item) return;
            // If a tile asked for game 7 and has since scrolled on to game 12, the ids differ and
            // the picture must not land here.
            if (item->m_Id == id) {
                item->OnImageDownloaded(n, sprite);
                return;
            }
            // The item shows another game now: the icon goes to the one that
            // shows its game, if any; a failure is told all the same.
            if (CrossAdvertiseGameItem* other = m ? m->ItemOf(id) : nullptr) other->OnImageDownloaded(n, sprite);
            else if (!sprite || !sprite->IsValid()) item->OnImageDownloaded(n, std::nullopt);
        },
        LogoSize());
}

// Success needs a name and a valid sprite; anything else is announced to the listeners with the
// picture's name in the message.
void CrossAdvertiseGameItem::OnImageDownloaded(const std::string& name, const std::optional<Sprite>& sprite) {
    if (!name.empty() && sprite && sprite->IsValid()) {
        if (ui::Image* logo = m_Logo.Get()) {
            logo->sprite = *sprite;
            // Tiles start with a fully transparent logo, so the picture stays invisible until its
            // colour is made opaque.
            logo->color = Color::White();
        }
        return;
    }
    if (m_CrossAdGameEvents)
        m_CrossAdGameEvents->ForEach([&](ICrossAdGameEvents& l) { l.OnImageDownloadFailed(IMAGE_DOWNLOAD_ERROR + name); });
}

// Both checks on the link come before the listeners are told, so a click that opens nothing is not
// reported as one.
void CrossAdvertiseGameItem::OnTryNowClicked() {
    const std::string& link = m_CrossAdGameData.play_store_link;
    if (link.empty()) {
        Log::Error("Game link is Empty");
        return;
    }
    if (!IsWebLink(link)) {
        Log::Errorf("Store link of game {} refused: only http and https addresses are opened", m_Id);
        return;
    }
    std::string gameName = m_CrossAdGameData.name;
    if (m_CrossAdGameEvents) m_CrossAdGameEvents->ForEach([&](ICrossAdGameEvents& l) { l.OnGameButtonClicked(gameName); });
    LinkOpener::Open(link);
}

// ------------------------------------------------------------ manager

std::string CrossAdvertiseManager::AppPackageIdentifier() {
    // Two settings are tried in turn before the built-in identifier. SendAPIRequest sends the
    // result along with the list request.
    std::string id = Config::GetString("store.androidAppIdentifier");
    if (id.empty()) id = Config::GetString("share.androidAppIdentifier");
    return id.empty() ? "com.Tarnwick.fennibarn" : id;
}

void CrossAdvertiseManager::Awake() {
    // A duplicate stops here, before it reads any settings.
    if (!ClaimInstance(this, DuplicatePolicy::DestroyObject)) return;
    // A value set on the component beforehand wins; the settings fill only what is empty.
    if (m_HostURL.empty()) m_HostURL = Config::GetString("crosspromo.hostURL", "https://www.corvane.com/api");
    if (m_APIName.empty()) m_APIName = Config::GetString("crosspromo.apiName", "get-promotion-games.php");
    if (m_LernMoreLink.empty())
        m_LernMoreLink = Config::GetString("crosspromo.learnMoreLink", "https://www.corvane.com/games.php");
    // A negative setting becomes 0, which shows no games. The clamp also matters because ShowGames
    // casts the value to an unsigned size, where −1 would turn into a huge limit.
    m_MaxGames = std::max(0, int(Config::GetNumber("crosspromo.maxGames", m_MaxGames)));
}

void CrossAdvertiseManager::OnDestroy() { ReleaseInstance(this); }

// The request's outcome comes back through static events, not a return value, so the manager must
// be enabled for SendAPIRequest to have any effect on the panel.
void CrossAdvertiseManager::OnEnable() {
    Handle<CrossAdvertiseManager> self(this);
    m_ReceivedListener = APIRequests::OnAPIResponseReceived.AddListener([self](const CrossAdsGamesData& data) {
        if (CrossAdvertiseManager* m = self.Get()) m->APIResponseReceived(data);
    });
    m_FailedListener = APIRequests::OnAPIResponseFailed.AddListener([self](const std::string& message) {
        if (CrossAdvertiseManager* m = self.Get()) m->APIResponseFailed(message);
    });
    m_NetworkListener = APIRequests::OnNetworkError.AddListener([self](const std::string& message) {
        if (CrossAdvertiseManager* m = self.Get()) m->NetworkError(message);
    });
}

// The events are static and outlive this component. Without the removal, each new enabling would
// add another set of handlers and handle every response once more.
void CrossAdvertiseManager::OnDisable() {
    APIRequests::OnAPIResponseReceived.RemoveListener(m_ReceivedListener);
    APIRequests::OnAPIResponseFailed.RemoveListener(m_FailedListener);
    APIRequests::OnNetworkError.RemoveListener(m_NetworkListener);
    m_ReceivedListener = m_FailedListener = m_NetworkListener = 0;
}

void CrossAdvertiseManager::AddCrossAdGameEvent(ICrossAdGameEvents* listener) {
    if (!m_CrossAdGameEvents->Add(listener)) Log::Warning("Already added");
}

void CrossAdvertiseManager::RemoveCrossAdGameEvent(ICrossAdGameEvents* listener) {
    if (!m_CrossAdGameEvents->Remove(listener)) Log::Warning("Already removed");
}

bool CrossAdvertiseManager::IsPopupOpned() const { return m_CrossAdPopup && m_CrossAdPopup->activeSelf(); }

bool CrossAdvertiseManager::IsGameDataLoaded() const {
    return m_CrossGamesDatas.has_value() && m_CrossGamesDatas->IsCrossAdGameDataLoaded();
}

// The manager's canvas can stay up across a scene load, so the panel compares the load count with
// the one noted when it opened. Closing goes through Hide, which means listeners hear of it as of
// a tap on the close button.
void CrossAdvertiseManager::Update() {
    if (IsPopupOpned() && World::LoadCount() != m_ShownAtLoad) {
        Log::Info("Scene changed: the more-games panel closes");
        Hide();
    }
}

void CrossAdvertiseManager::Show() {
    // Noted before the popup becomes active; with an old count, the next Update would take the
    // panel for a leftover from an earlier scene and close it.
    m_ShownAtLoad = World::LoadCount();
    if (m_CrossAdPopup) m_CrossAdPopup->SetActive(true);
    if (m_PopupAnimator) m_PopupAnimator->SetTrigger(SHOW_POPUP);
    // A list received earlier is kept, so a second opening has nothing to wait for and shows no
    // spinner.
    if (!IsGameDataLoaded()) ShowSpinner(true);
    // One check for the whole showing: the list request and every item's icon
    // go by its answer.
    m_Connected.reset();
    // Numbers this showing. If the panel is closed and opened again while a check is pending, the
    // first answer carries 1 while m_Showing is 2, so it is not stored as the connection state of
    // the new showing.
    const uint64_t showing = ++m_Showing;
    Handle<CrossAdvertiseManager> self(this);
    CheckInternet([self, showing](bool connected) {
        CrossAdvertiseManager* m = self.Get();
        if (!m) return;
        if (m->m_Showing == showing) m->m_Connected = connected;
        // With the list already loaded the answer serves only the icons, and no second request
        // goes out.
        if (m->IsGameDataLoaded()) return;
        // m_Connected is set by now for a current answer, so when the response arrives ShowGames
        // can build the tiles without another check.
        if (connected) m->SendAPIRequest();
        else m->NetworkError(INTERNET_NOT_REACHABLE);
    });
}

// Listeners hear of the closing while the popup is still active. The received games and icons are
// kept, so the next Show starts from them; a list request already sent is not cancelled.
void CrossAdvertiseManager::Hide() {
    m_CrossAdGameEvents->ForEach([](ICrossAdGameEvents& l) { l.OnCloseButtonCliked(); });
    ShowSpinner(false);
    if (m_PopupAnimator) m_PopupAnimator->SetTrigger(HIDE_POPUP);
    if (m_CrossAdPopup) m_CrossAdPopup->SetActive(false);
}

void CrossAdvertiseManager::OnLearnMoreButtonClicked() {
    m_CrossAdGameEvents->ForEach([](ICrossAdGameEvents& l) { l.OnLearnMoreButtonClicked(); });
    LinkOpener::Open(m_LernMoreLink);
}

// Creates the request service on demand. The result arrives later in APIResponseReceived,
// APIResponseFailed or NetworkError.
void CrossAdvertiseManager::SendAPIRequest() {
    APIRequests* requests = APIRequests::Instance();
    if (!requests) requests = APIRequests::CreateDefault();
    net::FormFields data = {{SEND_REQUEST_KEY, AppPackageIdentifier()}};
    requests->SendRequest(m_HostURL, data, m_APIName);
}

void CrossAdvertiseManager::APIResponseReceived(const CrossAdsGamesData& data) {
    ShowSpinner(false);
    // Stored before ShowGames, which reads the list from this member and not from a parameter.
    m_CrossGamesDatas = data;
    Log::Infof("Cross promotion games received: {}", data.CrossAdGameDataList.size());
    ShowGames();
    m_CrossAdGameEvents->ForEach([](ICrossAdGameEvents& l) { l.OnResponseReceived(); });
}

// The service answered but its answer was of no use; an unreachable network is told through
// NetworkError and a different listener call.
void CrossAdvertiseManager::APIResponseFailed(const std::string& message) {
    Log::Error(message);
    ShowSpinner(false);
    m_CrossAdGameEvents->ForEach([&](ICrossAdGameEvents& l) { l.OnAPIResponseFailed(message); });
}

void CrossAdvertiseManager::NetworkError(const std::string& message) {
    Log::Error(message);
    m_CrossAdGameEvents->ForEach([&](ICrossAdGameEvents& l) { l.OnNetworkError(message); });
}

bool CrossAdvertiseManager::CrossAdvertiseGameItemExist(int id) const {
    return std::any_of(m_ShownGames.begin(), m_ShownGames.end(), [id](const CrossAdGameData& g) { return g.id == id; });
}

// Finds the tile now showing a game. Tiles are reused, so the result holds only until the next
// binding; an inactive tile does not count even if it still carries the id.
CrossAdvertiseGameItem* CrossAdvertiseManager::ItemOf(int id) const {
    for (const auto& item : m_CrossAdvertisementItems)
        if (item && item->gameObject()->activeSelf() && item->GetId() == id) return item.Get();
    return nullptr;
}

// Adds to m_ShownGames whatever the received list has that is not there yet. Earlier games keep
// their positions, so a repeated response neither duplicates nor reorders them.
void CrossAdvertiseManager::ShowGames() {
    if (!m_CrossGamesDatas) return;
    if (!m_Connected) {
        // No answer for this showing yet: one check, then the items.
        const uint64_t showing = m_Showing;
        Handle<CrossAdvertiseManager> self(this);
        CheckInternet([self, showing](bool connected) {
            CrossAdvertiseManager* m = self.Get();
            // Drops an answer meant for an earlier showing; a newer one gets its own.
            if (!m || m->m_Showing != showing) return;
            // Must be set before the call below: with a value present, the second run passes the
            // test above and goes on to the tiles, so the recursion ends after one step.
            m->m_Connected = connected;
            m->ShowGames();
        });
        return;
    }
    const size_t before = m_ShownGames.size();
    size_t leftOut = 0;
    for (const CrossAdGameData& game : m_CrossGamesDatas->CrossAdGameDataList) {
        Log::Info(game.name);
        // Known and coming-soon games are passed over before the limit is tested, so they are not
        // counted as left out. With a limit of 10, an empty panel and 14 new games of which 2 are
        // coming soon, 10 are shown and 2 are left out.
        if (CrossAdvertiseGameItemExist(game.id) || game.coming_soon) continue;
        // The list is outside data: however long it is, the panel shows a set number.
        if (m_ShownGames.size() >= size_t(m_MaxGames)) {
            ++leftOut;
            continue;
        }
        m_ShownGames.push_back(game);
    }
    if (leftOut > 0) Log::Infof("More games: {} games left out, the panel shows at most {}", leftOut, m_MaxGames);
    // Nothing new arrived, so the list is left alone and the tiles on screen are not bound again.
    if (m_ShownGames.size() == before) return;
    ui::VirtualList* list = m_List.Get();
    if (!m_CrossAdPrefab || !m_PrefabParent || !list) {
        Log::Error("The more-games panel has no item template");
        return;
    }
    // The content takes its new width before the list learns the new count, so the rectangles
    // handed out for the tiles lie within it.
    if (m_SizeContent) m_SizeContent(m_PrefabParent.Get(), int(m_ShownGames.size()));
    list->SetCount(int(m_ShownGames.size()));
    if (list->gameObject()->activeInHierarchy()) list->Refresh();
}

// Puts game k on a tile that may have shown another one before. The icon has three cases: settled
// earlier, asked for and still on its way, or not yet asked, and only the last one starts a
// request.
void CrossAdvertiseManager::BindItem(SceneObject* object, int k) {
    auto* item = object->GetComponent<CrossAdvertiseGameItem>();
    if (!item || k < 0 || k >= int(m_ShownGames.size())) return;
    const CrossAdGameData& game = m_ShownGames[size_t(k)];
    object->SetName("CrossAdvertiseGameItem/" + std::to_string(game.id));
    ui::Image* logo = item->m_Logo.Get();
    if (logo) {
        // Clears the previous game's picture first. Otherwise a reused tile would show the wrong
        // icon until its own arrived, or for good if that failed.
        logo->sprite = {};
        logo->color = {1, 1, 1, 0};
    }
    if (auto icon = m_Icons.find(game.id); icon != m_Icons.end()) {
        // Shown before: its icon (or its failure, already told) is kept.
        item->ShowTexts(game, m_CrossAdGameEvents);
        // An entry without a picture is a remembered failure: the logo stays empty and no new
        // attempt is made.
        if (icon->second && logo) {
            logo->sprite = *icon->second;
            logo->color = Color::White();
        }
    } else if (m_IconsAsked.count(game.id)) {
        item->ShowTexts(game, m_CrossAdGameEvents);  // on its way: it lands here
    } else {
        // Passes the panel's single connectivity answer along, so a row of new tiles does not
        // start a check for each one.
        item->Setup(game, m_CrossAdGameEvents, m_Connected);
    }
}

void CrossAdvertiseManager::UnbindItem(SceneObject* object, int) {
    // With −1 the tile no longer matches the game it showed, so an icon arriving for that game is
    // not put on it.
    if (auto* item = object->GetComponent<CrossAdvertiseGameItem>()) item->m_Id = -1;
    object->SetName("CrossAdvertiseGameItem");
}

// ------------------------------------------------------------ the panel

namespace {

constexpr Color kInk{0x2B / 255.0f, 0x23 / 255.0f, 0x40 / 255.0f, 1};

// The panel art is 1600 × 1000; shown at 90 % it fits the shortest canvas
// (a 2340 × 1080 phone leaves 978 units of height).
constexpr Vec2 PANEL_SIZE{1440, 900};
// Centred in the panel's 1440, this leaves 60 units on either side.
constexpr Vec2 VIEW_SIZE{1320, 600};
// Three tiles with two gaps take 3 × 380 + 2 × 60 = 1260, and with 30 of padding at each end they
// fill the view's 1320 exactly. A change to one of these sizes shifts the point where scrolling
// starts.
constexpr Vec2 TILE_SIZE{380, 470};
constexpr float TILE_GAP = 60;
constexpr float VIEW_PAD = 30;

SceneObject* Place(const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 position, Vec2 size) {
    SceneObject* o = ui::CreateUIObject(name, parent);
    auto* rt = o->GetComponent<RectTransform>();
    // Both anchors at one point make sizeDelta the object's real size; with anchors apart it would
    // be added to the stretch between them.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return o;
}

ui::Image* Picture(SceneObject* o, const std::string& asset) {
    auto* image = o->AddComponent<ui::Image>();
    image->sprite = Sprite::Whole(Texture::LoadAsset(asset));
    image->preserveAspect = true;
    return image;
}

// The picture doubles as the button's target graphic, so the touch area follows the given size.
ui::Button* MakeButton(const std::string& name, SceneObject* parent, const std::string& asset, Vec2 anchor,
                       Vec2 position, Vec2 size, std::function<void()> onClick) {
    SceneObject* o = Place(name, parent, anchor, position, size);
    auto* button = o->AddComponent<ui::Button>();
    button->targetGraphic = Picture(o, asset);
    button->onClick.AddListener(std::move(onClick));
    return button;
}

ui::Text* Label(const std::string& name, SceneObject* parent, Vec2 position, Vec2 size, int fontSize, bool bold) {
    SceneObject* o = Place(name, parent, {0.5f, 0.5f}, position, size);
    auto* text = o->AddComponent<ui::Text>();
    text->fontSize = fontSize;
    text->bold = bold;
    text->color = kInk;
    text->richText = false;  // outside text: shown as it came
    return text;
}

// One row of tiles: centred while they fit, else from the left with the
// content as wide as the row (the view scrolls sideways). The content's pivot
// is its left middle.
float RowLeft(int count) {
    const float step = TILE_SIZE.x + TILE_GAP;
    const float row = count > 0 ? float(count) * step - TILE_GAP : 0;
    // One tile has a row of 380 and a width of 1320, so it starts at 470. Four have a row of 1700
    // and a width of 1760, so they start at the padding of 30 and the view scrolls.
    const float width = std::max(VIEW_SIZE.x, row + 2 * VIEW_PAD);
    return (width - row) / 2;
}

// Gives tile k its place from the total count, because the left edge moves while the row is still
// being centred. With two tiles the row is 820 and starts at 250, so the second begins at 690.
Rect TileRect(int count, int k) {
    const float step = TILE_SIZE.x + TILE_GAP;
    return {RowLeft(count) + float(k) * step, 20 - TILE_SIZE.y / 2, TILE_SIZE.x, TILE_SIZE.y};
}

void SizeTiles(SceneObject* content, int count) {
    const float step = TILE_SIZE.x + TILE_GAP;
    const float row = count > 0 ? float(count) * step - TILE_GAP : 0;
    // The width must follow the same formula as in RowLeft, or the row would sit off centre or run
    // past the content. The height is 0 because the content's anchors stretch it to the viewport.
    content->GetComponent<RectTransform>()->sizeDelta = {std::max(VIEW_SIZE.x, row + 2 * VIEW_PAD), 0};
}

// The id only goes into the object's name; BindItem later renames the tile for the game it shows.
// The position is left at zero, since the list places its tiles by their rectangles.
CrossAdvertiseGameItem* MakeItem(SceneObject* content, int id) {
    SceneObject* tile = Place("CrossAdvertiseGameItem/" + std::to_string(id), content, {0, 0.5f}, {0, 0}, TILE_SIZE);
    Picture(tile, "parent/crosspromo/game_tile.png");
    // Empty until the icon arrives; the tile's own art shows through meanwhile.
    SceneObject* logo = Place("m_Logo", tile, {0.5f, 0.5f}, {0, 54}, {236, 236});
    auto* logoImage = logo->AddComponent<ui::Image>();
    logoImage->color = {1, 1, 1, 0};
    logoImage->preserveAspect = true;
    // The logo lets touches pass to what lies beneath, so it does not get in the way of a drag.
    logoImage->raycastTarget = false;
    ui::Text* name = Label("m_NameText", tile, {0, -110}, {340, 54}, 38, true);
    // Sized for the two lines that ShowTexts asks FitLabel to fill.
    ui::Text* description = Label("m_Description", tile, {0, -161}, {340, 66}, 26, false);
    auto* item = tile->AddComponent<CrossAdvertiseGameItem>();
    item->m_NameText = name;
    item->m_Description = description;
    item->m_Logo = logoImage;
    // The click handler holds a handle, because tiles can be destroyed independently of the
    // handler's captures.
    Handle<CrossAdvertiseGameItem> self(item);
    MakeButton("OnTryNowClicked", tile, "parent/crosspromo/button_try_now.png", {0.5f, 0}, {0, -12}, {276, 95}, [self] {
        if (CrossAdvertiseGameItem* i = self.Get()) i->OnTryNowClicked();
    });
    return item;
}

}  // namespace

// Returns the existing panel if there is one. A new one is built from the outside in and left
// hidden; the manager comes after the popup, content and animator it refers to, and the list after
// the manager its callbacks need.
CrossAdvertiseManager* BuildCrossAdvertisePanel() {
    if (CrossAdvertiseManager* existing = CrossAdvertiseManager::Instance()) return existing;
    APIRequests::CreateDefault();
    Canvas* canvas = ui::CreateCanvas("CrossAdvertisePanel", CrossAdvertiseManager::CROSS_PROMO_CANVAS_ORDER);
    SceneObject* root = canvas->gameObject();

    // The backdrop dims the parent screen and takes every touch meant for it.
    SceneObject* popup = ui::CreateUIObject("CrossAdPopup", root);
    popup->GetComponent<RectTransform>()->Stretch();
    popup->AddComponent<ui::Image>()->color = {kInk.r, kInk.g, kInk.b, 0.55f};

    SceneObject* panel = Place("Panel", popup, {0.5f, 0.5f}, {0, 0}, PANEL_SIZE);
    Picture(panel, "parent/crosspromo/crosspromo_panel.png");
    auto* animator = panel->AddComponent<Animator>();
    Handle<SceneObject> panelHandle(panel);
    auto scale = [panelHandle](float s) {
        if (panelHandle) panelHandle->localScale = {s, s, 1};
    };
    // The animator drives the panel inside the popup, so the backdrop keeps its full size while
    // the panel grows from 70 % to 100 %.
    animator->AddState({"Appear", 0.3f, TweenType::EaseOutBack, [scale](float t) { scale(0.7f + 0.3f * t); }, "Shown"});
    animator->AddState({"Shown", 0, TweenType::Linear, [scale](float) { scale(1); }, ""});
    // Restores full scale without a transition, so a panel closed halfway through its growth is
    // not left at a partial size.
    animator->AddState({"Hidden", 0, TweenType::Linear, [scale](float) { scale(1); }, ""});
    animator->AddTrigger(CrossAdvertiseManager::SHOW_POPUP, "Appear");
    animator->AddTrigger(CrossAdvertiseManager::HIDE_POPUP, "Hidden");

    SceneObject* view = Place("Games", panel, {0.5f, 0.5f}, {0, 25}, VIEW_SIZE);
    SceneObject* viewport = ui::CreateUIObject("Viewport", view);
    viewport->GetComponent<RectTransform>()->Stretch();
    // Clips the tiles to the view, since a long row is wider than the panel.
    viewport->AddComponent<RectMask2D>();
    SceneObject* content = ui::CreateUIObject("Content", viewport);
    {
        auto* rt = content->GetComponent<RectTransform>();
        // Fixed to the left edge and stretched from bottom to top, with the pivot at the left
        // middle: TileRect measures from that point, so x = 0 is the start of the row.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {0, 1};
        rt->pivot = {0, 0.5f};
        rt->sizeDelta = {VIEW_SIZE.x, 0};
        rt->SetAnchoredPosition({0, 0});
    }
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    scroll->content = content->GetComponent<RectTransform>();
    scroll->viewport = viewport->GetComponent<RectTransform>();
    scroll->vertical = false;
    scroll->movementType = ui::MovementType::Clamped;
    // Drags anywhere in the view scroll it, also between the tiles.
    view->AddComponent<ui::Image>()->color = {1, 1, 1, 0};

    SceneObject* spinnerBack = Place("SpinnerBackground", panel, {0.5f, 0.5f}, {0, 25}, VIEW_SIZE);
    auto* spinnerBackImage = spinnerBack->AddComponent<ui::Image>();
    spinnerBackImage->color = {kInk.r, kInk.g, kInk.b, 0.06f};
    // The spinner's background covers the same area as the view, so it must let touches through
    // for the list to stay scrollable.
    spinnerBackImage->raycastTarget = false;
    SceneObject* spinner = Place("Spinner", panel, {0.5f, 0.5f}, {0, 25}, {180, 180});
    Picture(spinner, "ui/loading/spinner.png")->raycastTarget = false;
    popup->AddConfigured<LoadingIndicator>([&](LoadingIndicator& l) {
        l.m_Image = spinner;
        l.m_Background = spinnerBack;
    });

    // The manager sits on the canvas root and not on the popup. Hiding deactivates only the popup,
    // so the manager stays enabled and still receives a response that comes in while the panel is
    // closed.
    auto* manager = root->AddConfigured<CrossAdvertiseManager>([&](CrossAdvertiseManager& m) {
        m.m_CrossAdPopup = popup;
        m.m_PopupAnimator = animator;
        m.m_PrefabParent = content;
        m.m_CrossAdPrefab = MakeItem;
        m.m_SizeContent = SizeTiles;
    });
    Handle<CrossAdvertiseManager> owner(manager);
    manager->m_ItemRect = [owner](int k) {
        CrossAdvertiseManager* m = owner.Get();
        // The count is read at the time of the call, so tiles already placed get new positions
        // when more games are added.
        return TileRect(m ? int(m->m_ShownGames.size()) : 0, k);
    };
    manager->m_List = view->AddConfigured<ui::VirtualList>([&](ui::VirtualList& l) {
        l.m_Viewport = viewport->GetComponent<RectTransform>();
        l.m_Content = content->GetComponent<RectTransform>();
        // Goes through the manager's own m_ItemRect on each call, so replacing that function
        // changes the layout without rebuilding the list. A manager that is gone yields an empty
        // rectangle.
        l.m_ItemRect = [owner](int k) {
            CrossAdvertiseManager* m = owner.Get();
            return m && m->m_ItemRect ? m->m_ItemRect(k) : Rect{};
        };
        l.m_Template = [owner](SceneObject* parent) -> SceneObject* {
            CrossAdvertiseManager* m = owner.Get();
            // Built with −1 because a fresh tile belongs to no game until it is bound.
            CrossAdvertiseGameItem* item = m && m->m_CrossAdPrefab ? m->m_CrossAdPrefab(parent, -1) : nullptr;
            if (!item) return nullptr;
            // ItemOf searches this collection. A tile missing from it could not receive an icon
            // that another tile had asked for.
            m->m_CrossAdvertisementItems.emplace_back(item);
            return item->gameObject();
        };
        l.m_Bind = [owner](SceneObject* item, int k) {
            if (CrossAdvertiseManager* m = owner.Get()) m->BindItem(item, k);
        };
        l.m_Unbind = [owner](SceneObject* item, int k) {
            if (CrossAdvertiseManager* m = owner.Get()) m->UnbindItem(item, k);
        };
    });
    Handle<CrossAdvertiseManager> self(manager);
    // Anchored to the top-right corner; at 78 units in and 120 wide, the button keeps 18 units
    // clear of both edges.
    MakeButton("Hide", panel, "ui/buttons/close.png", {1, 1}, {-78, -78}, {120, 120}, [self] {
        if (CrossAdvertiseManager* m = self.Get()) m->Hide();
    });
    MakeButton("OnLearnMoreButtonClicked", panel, "parent/crosspromo/button_learn_more.png", {0.5f, 0}, {0, 92},
               {324, 99}, [self] {
                   if (CrossAdvertiseManager* m = self.Get()) m->OnLearnMoreButtonClicked();
               });
    // Brings the indicator to rest while the popup is still active, so the first opening starts
    // without a spinner unless Show asks for one.
    if (LoadingIndicator* l = popup->GetComponent<LoadingIndicator>()) l->Hide();
    popup->SetActive(false);
    // Awake may have turned this manager away as a duplicate and destroyed its object, so the
    // pointer is returned only if it became the instance.
    return CrossAdvertiseManager::Instance() == manager ? manager : nullptr;
}

}  // namespace kivvo
