// Popups by name.
#include "core/PopupRegistry.h"

#include <map>
#include <string>

#include "engine/log/Log.h"

namespace kivvo::PopupRegistry {

namespace {
// Maps popup names to the callbacks that open them, in one table shared by all callers. Register
// adds or replaces an entry, and Show looks one up and runs it. The owner pointer is only
// compared, never followed.
struct Entry {
    ShowFunction show;
    const void* owner = nullptr;
};
// Built on first use, so it is ready however early a popup registers. The transparent comparator
// lets find take a string_view without making a string.
std::map<std::string, Entry, std::less<>>& Entries() {
    static std::map<std::string, Entry, std::less<>> entries;
    return entries;
}
}  // namespace

void Register(std::string_view name, ShowFunction show, const void* owner) {
    if (!show) {
        // An empty function removes the entry, because calling an empty std::function in Show
        // would throw.
        Unregister(name, owner);
        return;
    }
    Entries()[std::string(name)] = Entry{std::move(show), owner};
}

void Unregister(std::string_view name, const void* owner) {
    auto it = Entries().find(name);
    if (it == Entries().end()) return;
    // If A registers and B then replaces the entry, A's later Unregister leaves B's in place. A
    // null owner on either side lifts this check.
    if (owner && it->second.owner && it->second.owner != owner) return;
    Entries().erase(it);
}

bool IsRegistered(std::string_view name) { return Entries().find(name) != Entries().end(); }

bool Show(std::string_view name) {
    auto it = Entries().find(name);
    if (it == Entries().end()) {
        Log::Infof("No popup named {} in this build; the tap opens nothing", name);
        return false;
    }
    // A copy: Show may register or unregister popups.
    ShowFunction show = it->second.show;
    show();
    return true;
}

void Clear() { Entries().clear(); }

}  // namespace kivvo::PopupRegistry
