// Link opener.
#include "engine/platform/LinkOpener.h"

#include <SDL.h>

#include <cctype>

#include "engine/log/Log.h"

namespace kivvo {
namespace {

// Checks that an address is http or https with something after the scheme, and hands it to
// whichever opener is installed. Every opener here runs that check first, so replacing one does
// not loosen the rule. Only the text being tested is lower-cased, so a prefix must be given in
// lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// True means refused, so callers return false on it. The log line leaves the address out.
bool RefuseUnlessWebLink(const std::string& url) {
    if (IsWebLink(url)) return false;
    Log::Warning("Link not opened: only http and https addresses are opened");
    return true;
}

std::shared_ptr<ILinkOpener>& Current() {
    static std::shared_ptr<ILinkOpener> opener = std::make_shared<SdlLinkOpener>();
    return opener;
}

}  // namespace

bool IsWebLink(std::string_view url) {
    // The length of the matched scheme, 8 or 7, is also the index of the first host character; 0
    // means neither matched.
    size_t scheme = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
    if (scheme == 0 || url.size() == scheme) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    // The host part must not be empty ("https:///x", "https://?q").
    char first = url[scheme];
    return first != '/' && first != '?' && first != '#' && first != '@' && first != ':';
}

bool SdlLinkOpener::OpenURL(const std::string& url) {
    if (RefuseUnlessWebLink(url)) return false;
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warningf("The system did not open the link: {}", SDL_GetError());
        return false;
    }
    return true;
}

bool LogLinkOpener::OpenURL(const std::string& url) {
    if (RefuseUnlessWebLink(url)) return false;
    Log::Info("Link opened: " + url);
    return true;
}

bool RecordingLinkOpener::OpenURL(const std::string& url) {
    if (RefuseUnlessWebLink(url)) {
        ++refused;
        return false;
    }
    opened.push_back(url);
    return true;
}

namespace LinkOpener {
// The reference lasts only while that opener is installed, unless someone else also owns it; fetch
// it again after Set.
ILinkOpener& Get() { return *Current(); }
void Set(std::shared_ptr<ILinkOpener> opener) {
    Current() = opener ? std::move(opener) : std::make_shared<SdlLinkOpener>();
}
}  // namespace LinkOpener

}  // namespace kivvo
