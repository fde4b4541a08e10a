// The about-us panel: three pages in a snapping page view with the outside
// links (video channels, the maker's page, the privacy policy). It reports
// what happened through two static notifications; the parent screen turns
// them into sounds, the rating invitation and analytics. Links leave through
// the link opener (web addresses only); the parent screen itself sits behind
// the parental gate.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputRouter.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/Widgets.h"

namespace kivvo {

// Link identity; the value name followed by "_link_clicked" is an analytics event.
enum class URLName : int32_t {
    DrumblyYouTube = 0,
    QuillowYouTube = 1,
    SavendiYouTube = 2,
    TassivoYouTube = 3,
    Corvane = 4,
    KivvoYoutube = 5,
    PrivacyPolicy = 6,
};
inline constexpr int URL_NAME_COUNT = 7;

// "DrumblyYouTube", …, "PrivacyPolicy"; empty for a value outside the enumeration.
std::string_view URLNameName(URLName name);

struct URLSetting {
    ::kivvo::URLName URLName = ::kivvo::URLName::DrumblyYouTube;
    std::string Link;
};

class AboutUsManager : public Component {
public:
    // Raised once per closing (back key or close button), before the panel hides.
    static inline ui::Event<> OnAboutUsClosed;
    // Raised by a link button before its link opens.
    static inline ui::Event<URLName> OnAnyLinkClicked;

    // --- scene set-up ---
    std::vector<URLSetting> m_URLSettings;  // the list index is the button id
    Handle<ui::HorizontalScrollSnap> m_HorizontalScrollSnap;

    // Every link from the settings ("about.<URLName>"), in URLName order, so
    // button id i opens URLName i.
    static std::vector<URLSetting> DefaultURLSettings();

    // Shows the panel on its first page.
    void Show();
    // Hides it without a word (a screen starting with the panel closed).
    void Hide();
    bool IsShown() const;
    // True in the frame the panel was closed: the back key that closed it
    // should not also act on the screen below.
    bool ClosedThisFrame() const;
    // Close button: raises OnAboutUsClosed, then hides. A panel already hidden stays quiet.
    void Close();
    // Link button `id` (index into m_URLSettings): OnAnyLinkClicked, then the link.
    // An id outside the list is logged and does nothing.
    void OnYTButtonClicked(int id);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int64_t m_ClosedFrame = -1;
    // Shown, the panel is an input layer; the back key closes it.
    LayerHandle m_Layer;
};

// The about-us button of a screen: opens its panel.
class AboutUs : public Component {
public:
    Handle<AboutUsManager> m_AboutUsManager;
    void OnAboutUs();
};

// Builds the whole about-us panel under `parent` (a full-screen rectangle under
// a screen canvas), hidden. Objects: the panel `AboutUsManager`, its page view
// `HorizontalScrollSnap` with pages `Page/1` … `Page/3` and dots `PageDot/<i>`,
// the link buttons `OnYTButtonClicked/<id>` and the close button `Close`.
// The panel keeps to the screen at every shape. Links come from
// assets/config/about.json.
AboutUsManager* BuildAboutUsPanel(SceneObject& parent);

}  // namespace kivvo
