// Typed publish/subscribe: an event's type is its channel. Dispatch is
// synchronous on the main thread, in subscription order, over the live list
// (a listener that unsubscribes itself during dispatch makes the next one be
// skipped in that dispatch; one subscribed during dispatch runs at the end).
// A listener leaves every list when it is destroyed, so a dead listener is
// never called.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kivvo {

// Element type of the registry's lists. Each EventListener<T> has its own.
class EventListenerBase {
public:
    virtual ~EventListenerBase() = default;
};

template <typename T>
class EventListener : public EventListenerBase {
public:
    ~EventListener() override;
    virtual void OnEvent(T eventType) = 0;
};

class EventManager {
public:
    using List = std::vector<EventListenerBase*>;

    template <typename T>
    static void AddListener(EventListener<T>* listener) {
        if (!listener) return;
        auto& slot = _subscribersList()[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<List>();
        if (SubscriptionExists(typeid(T), listener)) return;
        slot->push_back(listener);
    }

    template <typename T>
    static void RemoveListener(EventListener<T>* listener) {
        RemoveFrom(typeid(T), listener);
    }

    template <typename T>
    static void TriggerEvent(T newEvent) {
        auto it = _subscribersList().find(std::type_index(typeid(T)));
        if (it == _subscribersList().end()) return;
        // Hold the list: it stays valid (and empty) if its key leaves meanwhile.
        std::shared_ptr<List> list = it->second;
        for (size_t i = 0; i < list->size(); ++i)
            static_cast<EventListener<T>*>((*list)[i])->OnEvent(newEvent);
    }

    static bool SubscriptionExists(std::type_index type, const EventListenerBase* receiver);
    template <typename T>
    static bool SubscriptionExists(const EventListener<T>* receiver) {
        return SubscriptionExists(typeid(T), static_cast<const EventListenerBase*>(receiver));
    }
    // Number of listeners of T (tests).
    template <typename T>
    static size_t ListenerCount() {
        auto it = _subscribersList().find(std::type_index(typeid(T)));
        return it == _subscribersList().end() ? 0 : it->second->size();
    }
    // Number of event types with at least one listener (tests).
    static size_t KeyCount() { return _subscribersList().size(); }
    static bool HasKey(std::type_index type) { return _subscribersList().count(type) > 0; }

private:
    // Event type → its listeners in subscription order; a key only while its list is not empty.
    static std::unordered_map<std::type_index, std::shared_ptr<List>>& _subscribersList();
    static void RemoveFrom(std::type_index type, const EventListenerBase* listener);
};

template <typename T>
EventListener<T>::~EventListener() {
    EventManager::RemoveListener<T>(this);
}

// The shorthand every subscriber uses: start when it becomes active, stop when inactive.
namespace EventRegister {
template <typename T>
void EventStartListening(EventListener<T>* caller) {
    EventManager::AddListener<T>(caller);
}
template <typename T>
void EventStopListening(EventListener<T>* caller) {
    EventManager::RemoveListener<T>(caller);
}
}  // namespace EventRegister

}  // namespace kivvo
