// Event registry.
#include "core/EventManager.h"

#include <algorithm>

namespace kivvo {

// Keeps one process-wide map from event type to listener list, created on first use, with the
// lookup and removal that the templates build on. Adding checks for an existing entry first, so
// removing one match is enough. Listeners are compared by address and not dereferenced here.
std::unordered_map<std::type_index, std::shared_ptr<EventManager::List>>& EventManager::_subscribersList() {
    static auto* registry = new std::unordered_map<std::type_index, std::shared_ptr<List>>();
    return *registry;  // never destroyed: listeners may leave during static teardown
}

bool EventManager::SubscriptionExists(std::type_index type, const EventListenerBase* receiver) {
    auto it = _subscribersList().find(type);
    if (it == _subscribersList().end()) return false;
    return std::find(it->second->begin(), it->second->end(), receiver) != it->second->end();
}

void EventManager::RemoveFrom(std::type_index type, const EventListenerBase* listener) {
    auto it = _subscribersList().find(type);
    if (it == _subscribersList().end()) return;
    auto& list = *it->second;
    auto pos = std::find(list.begin(), list.end(), listener);
    if (pos == list.end()) return;
    list.erase(pos);
    // Erasing from the vector left the map alone, so the iterator still holds.
    if (list.empty()) _subscribersList().erase(it);
}

}  // namespace kivvo
