// The about-us panel, its button and its builder.
#include "parent/AboutUsManager.h"

#include <algorithm>
#include <array>

#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/platform/LinkOpener.h"
#include "engine/render/Texture.h"
#include "engine/storage/Config.h"
#include "engine/ui/Canvas.h"

namespace kivvo {

namespace {

// Builds the about-us panel in code and runs it: pages of pictures with link buttons, a row of
// page dots and a close button. BuildAboutUsPanel assembles everything under an inactive root and
// wires the buttons through handles. Enabling the panel returns it to the first page and takes an
// input layer; disabling it gives the layer back. A link button carries its URLName as a number,
// which indexes both this table and the manager's settings, so all of them must keep the same
// order.
constexpr std::array<std::string_view, URL_NAME_COUNT> kURLNames{
    "DrumblyYouTube", "QuillowYouTube", "SavendiYouTube", "TassivoYouTube", "Corvane", "KivvoYoutube", "PrivacyPolicy"};

constexpr Color kInk{0x2B / 255.0f, 0x23 / 255.0f, 0x40 / 255.0f, 1};
constexpr Vec2 kPanelSize{1500, 960};
// The page view inside the panel: below the title, above the dots.
constexpr Vec2 kViewSize{1300, 660};
// The view is 660 high and centred at -10, so it spans -340 to 320 within the panel's -480 to 480.
// That leaves 160 above for the title and 140 below for the dots.
constexpr Vec2 kViewAt{0, -10};
// On each page: the picture at the top, its link buttons in a row below.
constexpr Vec2 kPictureSize{900, 525};
constexpr float kPictureY = 55;
// Link buttons are 130 high, so the row spans -327 to -197, just inside the view's lower edge at
// -330.
constexpr float kLinkRowY = -262;
constexpr float kLinkGap = 24;
constexpr float kDotsY = -400;
// Each dot takes a finger-sized tap around its small picture.
constexpr float kDotStep = 136;
// Slightly less than kDotStep, which leaves 6 units between neighbours so that their tap areas
// never overlap.
constexpr float kDotHit = 130;
// Room kept free around the panel on the tightest screens.
constexpr float kScreenMargin = 0.94f;

// One link button: the setting it opens, its picture's file name without folder or extension, and
// its width. The height is fixed in the builder.
struct LinkLook {
    URLName name;
    const char* picture;
    float width;
};
// The pages in order and the links on each: the maker's own channel first,
// the sister channels on the second, the maker's site and the policy last.
const std::vector<std::vector<LinkLook>>& PageLinks() {
    // A row has to fit the 1300-wide view, because the mask cuts off the rest. The second page
    // takes 4 * 290 + 3 * 24 = 1232, so a fifth button of that width would not fit.
    static const std::vector<std::vector<LinkLook>> pages{
        {{URLName::KivvoYoutube, "link_kivvo_videos", 400}},
        {{URLName::DrumblyYouTube, "link_drumbly", 290},
         {URLName::QuillowYouTube, "link_quillow", 290},
         {URLName::SavendiYouTube, "link_savendi", 290},
         {URLName::TassivoYouTube, "link_tassivo", 290}},
        {{URLName::Corvane, "link_website", 400}, {URLName::PrivacyPolicy, "link_privacy_policy", 480}},
    };
    return pages;
}

// `o` must already have a RectTransform. `size` is the box the picture is fitted into; its own
// proportions are kept.
ui::Image* Picture(SceneObject* o, const std::string& asset, Vec2 size, Vec2 at) {
    auto* rt = o->GetComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(at);
    auto* image = o->AddComponent<ui::Image>();
    image->sprite = Sprite::Whole(Texture::LoadAsset(asset));
    image->preserveAspect = true;
    return image;
}

// Scales the panel down so it stays on screen at every shape (never up).
class FitInParent : public Component {
public:
    Vec2 m_Size;

protected:
    // Worked out anew each frame, so the panel follows a rotated or resized screen.
    void LateUpdate() override {
        auto* parent = gameObject()->parent();
        auto* rect = parent ? parent->GetComponent<RectTransform>() : nullptr;
        if (!rect || m_Size.x <= 0 || m_Size.y <= 0) return;
        Vec2 room = rect->size();
        // For a parent of 1200 x 900 the width allows 0.94 * 1200 / 1500 = 0.752 and the height
        // about 0.881. The smaller wins and the panel is drawn 1128 wide.
        float s = std::min({1.0f, kScreenMargin * room.x / m_Size.x, kScreenMargin * room.y / m_Size.y});
        // Written as a negation so that NaN is caught too. A parent without size yet would
        // otherwise shrink the panel to nothing.
        if (!(s > 0)) return;
        gameObject()->localScale = {s, s, 1};
    }
};

}  // namespace

// A value outside the table gives an empty name rather than a read past its end.
std::string_view URLNameName(URLName name) {
    int i = static_cast<int>(name);
    return i >= 0 && i < URL_NAME_COUNT ? kURLNames[size_t(i)] : std::string_view{};
}

std::vector<URLSetting> AboutUsManager::DefaultURLSettings() {
    std::vector<URLSetting> settings;
    for (int i = 0; i < URL_NAME_COUNT; ++i) {
        auto name = static_cast<URLName>(i);
        // The setting's key is built from the table name, for example "about.PrivacyPolicy", so
        // renaming a table entry also renames its setting.
        std::string link = Config::GetString("about." + std::string(URLNameName(name)));
        if (link.empty()) Log::Warning("About us: no link set for " + std::string(URLNameName(name)));
        // An entry without a link is still added. Skipping it would shift the later ones and make
        // their buttons open the wrong link.
        settings.push_back({name, std::move(link)});
    }
    return settings;
}

void AboutUsManager::Show() { gameObject()->SetActive(true); }

// Hides without the close notification and without marking the frame, unlike Close.
void AboutUsManager::Hide() { gameObject()->SetActive(false); }

// Lets other code notice that this frame's input has already been spent on closing the panel. Hide
// does not count.
bool AboutUsManager::ClosedThisFrame() const { return m_ClosedFrame == Time::frameCount(); }

// Also false when a parent is inactive, even if the panel itself is switched on.
bool AboutUsManager::IsShown() const { return gameObject()->activeInHierarchy(); }

void AboutUsManager::OnEnable() {
    if (ui::HorizontalScrollSnap* snap = m_HorizontalScrollSnap.Get()) snap->ResetToFirstPage();
    // The layer's callback may outlive a careless raw pointer, so it goes through a handle. It
    // leads to Close, so leaving this way also tells the listeners.
    m_Layer = InputRouter::Push(InputLayer::Popup, gameObject(), [h = Handle<AboutUsManager>(this)] {
        if (AboutUsManager* m = h.Get()) m->Close();
    });
}

// Runs for Close, Hide and a deactivated parent alike, so the input layer is never held by a
// hidden panel.
void AboutUsManager::OnDisable() { m_Layer.Reset(); }

void AboutUsManager::Close() {
    // Makes a repeated Close harmless: listeners are told once per showing.
    if (!gameObject()->activeSelf()) return;
    m_ClosedFrame = Time::frameCount();
    // Listeners run while the panel is still active, with the frame already marked, so
    // ClosedThisFrame is true for them.
    OnAboutUsClosed.Invoke();
    gameObject()->SetActive(false);
}

// `id` is a URLName number used as an index, which works because DefaultURLSettings fills the list
// in enum order. A list set by hand must keep that order.
void AboutUsManager::OnYTButtonClicked(int id) {
    if (id < 0 || size_t(id) >= m_URLSettings.size()) {
        Log::Error("About us: no link with id " + std::to_string(id) + " (" + std::to_string(m_URLSettings.size()) +
                   " links)");
        return;
    }
    // Taken as a copy, so the link stays valid even if a listener called on the next line changes
    // the settings.
    const URLSetting setting = m_URLSettings[size_t(id)];
    OnAnyLinkClicked.Invoke(setting.URLName);
    LinkOpener::Open(setting.Link);
}

void AboutUs::OnAboutUs() {
    if (AboutUsManager* panel = m_AboutUsManager.Get()) panel->Show();
    else Log::Error("About us: the button has no panel");
}

// Returns the manager on a root that is still inactive; the panel appears once Show is called. The
// scene objects hang under `parent`, so the caller does not own the result.
AboutUsManager* BuildAboutUsPanel(SceneObject& parent) {
    SceneObject* root = ui::CreateUIObject("AboutUsManager", &parent);
    root->GetComponent<RectTransform>()->Stretch();
    // Set up while inactive: the panel wakes hidden and resets its pages when first shown.
    root->SetActive(false);

    // The dimmed backdrop takes every touch that misses the panel.
    SceneObject* blocker = ui::CreateUIObject("Blocker", root);
    blocker->GetComponent<RectTransform>()->Stretch();
    blocker->AddComponent<ui::Image>()->color = {kInk.r, kInk.g, kInk.b, 0.45f};

    SceneObject* panel = ui::CreateUIObject("Panel", root);
    Picture(panel, "parent/about/about_panel.png", kPanelSize, {0, 0});
    // The scaling sits on the panel and not on the root, so the backdrop keeps covering the whole
    // parent.
    panel->AddComponent<FitInParent>()->m_Size = kPanelSize;

    SceneObject* view = ui::CreateUIObject("HorizontalScrollSnap", panel);
    auto* viewRect = view->GetComponent<RectTransform>();
    viewRect->sizeDelta = kViewSize;
    viewRect->SetAnchoredPosition(kViewAt);
    // Clips the neighbouring pages, which lie directly beside the current one.
    view->AddComponent<RectMask2D>();
    // See-through, so a drag between the pictures still reaches the view.
    view->AddComponent<ui::Image>()->color = {1, 1, 1, 0};
    SceneObject* content = ui::CreateUIObject("Content", view);
    auto* contentRect = content->GetComponent<RectTransform>();
    contentRect->sizeDelta = kViewSize;

    auto* manager = root->AddComponent<AboutUsManager>();
    manager->m_URLSettings = AboutUsManager::DefaultURLSettings();
    // Button listeners capture this handle and test it, so a late click does nothing once the
    // manager is gone.
    Handle<AboutUsManager> target(manager);

    const auto& pages = PageLinks();
    for (size_t p = 0; p < pages.size(); ++p) {
        SceneObject* page = ui::CreateUIObject("Page/" + std::to_string(p + 1), content);
        auto* pageRect = page->GetComponent<RectTransform>();
        pageRect->sizeDelta = kViewSize;
        // Pages stand side by side, one view width apart, at x = 0, 1300 and 2600.
        pageRect->SetAnchoredPosition({float(p) * kViewSize.x, 0});
        SceneObject* picture = ui::CreateUIObject("Picture", page);
        Picture(picture, "parent/about/about_page_" + std::to_string(p + 1) + ".png", kPictureSize, {0, kPictureY});

        // Starts one gap below zero because the loop adds a gap per link while a row has one gap
        // fewer. The last page gives -24 + 424 + 504 = 904, so the row starts at x = -452 and its
        // buttons are centred at -252 and 212.
        float rowWidth = -kLinkGap;
        for (const LinkLook& link : pages[p]) rowWidth += link.width + kLinkGap;
        float x = -rowWidth / 2;
        for (const LinkLook& link : pages[p]) {
            int id = static_cast<int>(link.name);
            SceneObject* o = ui::CreateUIObject("OnYTButtonClicked/" + std::to_string(id), page);
            ui::Image* face = Picture(o, std::string("parent/about/") + link.picture + ".png", {link.width, 130},
                                      {x + link.width / 2, kLinkRowY});
            x += link.width + kLinkGap;
            auto* button = o->AddComponent<ui::Button>();
            button->targetGraphic = face;
            button->onClick.AddListener([target, id] {
                if (target) target->OnYTButtonClicked(id);
            });
        }
    }

    auto* snap = view->AddConfigured<ui::HorizontalScrollSnap>([&](ui::HorizontalScrollSnap& s) {
        s.content = contentRect;
        s.dotSprite = Sprite::Whole(Texture::LoadAsset("parent/about/page_dot.png"));
        s.dotOnSprite = Sprite::Whole(Texture::LoadAsset("parent/about/page_dot_on.png"));
    });
    Handle<ui::HorizontalScrollSnap> snapHandle(snap);
    SceneObject* dots = ui::CreateUIObject("Pagination", panel);
    dots->GetComponent<RectTransform>()->sizeDelta = {kDotStep * float(pages.size()), kDotStep};
    dots->GetComponent<RectTransform>()->SetAnchoredPosition({0, kDotsY});
    for (size_t p = 0; p < pages.size(); ++p) {
        SceneObject* dot = ui::CreateUIObject("PageDot/" + std::to_string(p), dots);
        auto* rt = dot->GetComponent<RectTransform>();
        rt->sizeDelta = {kDotHit, kDotHit};
        // Centres the row on its middle dot: three pages give x = -136, 0 and 136.
        rt->SetAnchoredPosition({(float(p) - float(pages.size() - 1) / 2) * kDotStep, 0});
        auto* hit = dot->AddComponent<ui::Image>();
        // Invisible, but it takes the tap over the full hit area; the small picture on top is
        // taken out of touch handling below.
        hit->color = Color::Clear();
        ui::Image* face = Picture(ui::CreateUIObject("Dot", dot), "parent/about/page_dot.png", {48, 48}, {0, 0});
        face->raycastTarget = false;
        // The first dot starts lit, matching the page that OnEnable opens on.
        face->sprite = p == 0 ? snap->dotOnSprite : snap->dotSprite;
        // Added in page order, so a dot's place in this list equals its page number.
        snap->pageDots.push_back(face);
        auto* button = dot->AddComponent<ui::Button>();
        button->targetGraphic = hit;
        int page = int(p);
        button->onClick.AddListener([snapHandle, page] {
            if (snapHandle) snapHandle->GoToScreen(page);
        });
    }
    // Set while the root is still inactive, so the first OnEnable already finds the pages to
    // reset.
    manager->m_HorizontalScrollSnap = snap;

    SceneObject* close = ui::CreateUIObject("Close", panel);
    // The centre lands at (710, 420), so the 130-wide button reaches 25 past the panel's right
    // edge and 5 past its top.
    ui::Image* closeFace = Picture(close, "ui/buttons/close.png", {130, 130},
                                   {kPanelSize.x / 2 - 40, kPanelSize.y / 2 - 60});
    auto* closeButton = close->AddComponent<ui::Button>();
    closeButton->targetGraphic = closeFace;
    closeButton->onClick.AddListener([target] {
        if (target) target->Close();
    });
    return manager;
}

}  // namespace kivvo
