// The event bus: order, duplicates, the live-list walk, payloads, and
// listeners that are destroyed while subscribed.
#include <memory>
#include <string>
#include <vector>

#include "core/AppEvents.h"
#include "core/EventManager.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Drives the static event bus with a local event type and small listeners that log the order of
// their calls. Hooks on those listeners change the subscription list in the middle of a dispatch,
// which pins down how the walk over the live list behaves. Later tests send the application's own
// events through their Trigger functions and check payloads and separation by type. The bus
// outlives a test, so listeners are removed by hand or leave when they are destroyed.
struct Ping {
    int n = 0;
};

struct Listener : EventListener<Ping> {
    std::string name;
    std::vector<std::string>* log;
    // Runs inside the dispatch, which lets a test add, remove or destroy listeners while the bus
    // is still walking its list.
    std::function<void(Listener&)> onEvent;
    Listener(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void OnEvent(Ping) override {
        // The name is logged before the hook runs, so a listener that unsubscribes itself still
        // shows up for that event.
        log->push_back(name);
        if (onEvent) onEvent(*this);
    }
};

class EventManagerTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
};

TEST_F(EventManagerTest, NobodyListeningCreatesNoKey) {
    EventManager::TriggerEvent(Ping{});
    EXPECT_FALSE(EventManager::HasKey(typeid(Ping)));
}

TEST_F(EventManagerTest, DuplicatesAndRemoval) {
    Listener a("a", &log);
    EventRegister::EventStartListening<Ping>(&a);
    // The second subscription of the same listener is ignored: one trigger gives one log entry,
    // and one stop is enough to remove it.
    EventRegister::EventStartListening<Ping>(&a);
    EventManager::TriggerEvent(Ping{});
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EventRegister::EventStopListening<Ping>(&a);
    EXPECT_FALSE(EventManager::SubscriptionExists<Ping>(&a));
    EXPECT_FALSE(EventManager::HasKey(typeid(Ping))) << "the key leaves with the last listener";
    EventRegister::EventStopListening<Ping>(&a);  // not subscribed: nothing happens
}

// The walk goes by position in the live list. With a, b, c at 0, 1, 2, a removes itself at 0, b
// slides to 0 and c to 1, and the walk goes on at 1, so b misses this one event.
TEST_F(EventManagerTest, SelfUnsubscribeSkipsTheNextListener) {
    Listener a("a", &log), b("b", &log), c("c", &log);
    a.onEvent = [](Listener& self) { EventManager::RemoveListener<Ping>(&self); };
    for (auto* l : {&a, &b, &c}) EventManager::AddListener<Ping>(l);
    EventManager::TriggerEvent(Ping{});
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    log.clear();
    // a is gone and nothing changes the list this time, so b gets its turn again.
    EventManager::TriggerEvent(Ping{});
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));
    EventManager::RemoveListener<Ping>(&b);
    EventManager::RemoveListener<Ping>(&c);
}

TEST_F(EventManagerTest, ListenerAddedDuringDispatchRunsAtTheEnd) {
    Listener a("a", &log), b("b", &log), late("late", &log);
    // late is appended while the walk is at a. The walk checks the current end of the list, not
    // the length it had at the start, so late hears the same event after b.
    a.onEvent = [&](Listener&) { EventManager::AddListener<Ping>(&late); };
    EventManager::AddListener<Ping>(&a);
    EventManager::AddListener<Ping>(&b);
    EventManager::TriggerEvent(Ping{});
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "late"}));
    for (auto* l : {&a, &b, &late}) EventManager::RemoveListener<Ping>(l);
}

TEST_F(EventManagerTest, LastListenerLeavingDuringDispatchIsSafe) {
    Listener a("a", &log);
    // Removing the only listener also removes the key, so the list vanishes while its dispatch is
    // still on the stack. The trigger has to return normally after that.
    a.onEvent = [](Listener& self) { EventManager::RemoveListener<Ping>(&self); };
    EventManager::AddListener<Ping>(&a);
    EventManager::TriggerEvent(Ping{});
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EXPECT_FALSE(EventManager::HasKey(typeid(Ping)));
}

TEST_F(EventManagerTest, ADestroyedListenerIsNeverCalled) {
    Listener a("a", &log);
    {
        auto doomed = std::make_unique<Listener>("doomed", &log);
        EventManager::AddListener<Ping>(doomed.get());
        EventManager::AddListener<Ping>(&a);
    }  // destroyed without unsubscribing
    // doomed subscribed first, so a stale entry would be called before a. Its destruction already
    // took it off the list.
    EventManager::TriggerEvent(Ping{});
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EventManager::RemoveListener<Ping>(&a);
}

TEST_F(EventManagerTest, ListenerDestroyedByAnEarlierHandlerIsSkipped) {
    Listener a("a", &log);
    auto b = std::make_unique<Listener>("b", &log);
    Listener c("c", &log);
    // Unlike a listener that removes itself, this takes out a later entry. b leaves position 1, c
    // slides into it, and the walk goes there next, so nobody is skipped.
    a.onEvent = [&](Listener&) { b.reset(); };
    EventManager::AddListener<Ping>(&a);
    EventManager::AddListener<Ping>(b.get());
    EventManager::AddListener<Ping>(&c);
    EventManager::TriggerEvent(Ping{});
    // b left the live list before its turn; c still follows.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    EventManager::RemoveListener<Ping>(&a);
    EventManager::RemoveListener<Ping>(&c);
}

// One object can listen to several event types. The bus picks the OnEvent overload by type, and
// each subscription is started and stopped separately.
struct AppListener : EventListener<BrushSelection>, EventListener<FadeInCompleted> {
    std::vector<BrushType> brushes;
    std::vector<SceneName> scenes;
    void OnEvent(BrushSelection e) override { brushes.push_back(e.BrushType); }
    void OnEvent(FadeInCompleted e) override { scenes.push_back(e.SceneName); }
};

TEST_F(EventManagerTest, AppEventsCarryTheirPayload) {
    AppListener l;
    EventRegister::EventStartListening<BrushSelection>(&l);
    EventRegister::EventStartListening<FadeInCompleted>(&l);
    BrushSelection::Trigger(BrushType::Eraser);
    FadeInCompleted::Trigger(SceneName::MainMenuScene);
    EXPECT_EQ(l.brushes, std::vector<BrushType>{BrushType::Eraser});
    EXPECT_EQ(l.scenes, std::vector<SceneName>{SceneName::MainMenuScene});
    EventRegister::EventStopListening<BrushSelection>(&l);
    // Stopping one type must leave the other subscription of the same object alone.
    EXPECT_TRUE(EventManager::SubscriptionExists<FadeInCompleted>(&l));
    // The payload sits in a static member of the event type and stays there after the dispatch, so
    // later code can still read the last value.
    EXPECT_EQ(BrushSelection::m_BrushSelection.BrushType, BrushType::Eraser) << "Trigger keeps the payload";
    EXPECT_EQ(FadeInCompleted::m_FadeIn.SceneName, SceneName::MainMenuScene);
}

// The six events without payload each reach their own listeners only.
struct PlainListener : EventListener<StartDrawingLine>, EventListener<ContinueDrawingLine>,
                       EventListener<EndDrawingLine>, EventListener<ColorSelection>,
                       EventListener<OpenArtGallery>, EventListener<FadeOutCompleted> {
    // One letter per event in order of arrival; an event delivered to the wrong type would add or
    // change a letter.
    std::string seen;
    void OnEvent(StartDrawingLine) override { seen += "S"; }
    void OnEvent(ContinueDrawingLine) override { seen += "C"; }
    void OnEvent(EndDrawingLine) override { seen += "E"; }
    void OnEvent(ColorSelection) override { seen += "K"; }
    void OnEvent(OpenArtGallery) override { seen += "G"; }
    void OnEvent(FadeOutCompleted) override { seen += "F"; }
};

TEST_F(EventManagerTest, EveryTriggerReachesItsOwnType) {
    PlainListener l;
    EventRegister::EventStartListening<StartDrawingLine>(&l);
    EventRegister::EventStartListening<ContinueDrawingLine>(&l);
    EventRegister::EventStartListening<EndDrawingLine>(&l);
    EventRegister::EventStartListening<ColorSelection>(&l);
    EventRegister::EventStartListening<OpenArtGallery>(&l);
    EventRegister::EventStartListening<FadeOutCompleted>(&l);
    StartDrawingLine::Trigger();
    ContinueDrawingLine::Trigger();
    ContinueDrawingLine::Trigger();
    EndDrawingLine::Trigger();
    ColorSelection::Trigger();
    OpenArtGallery::Trigger();
    FadeOutCompleted::Trigger();
    BrushSelection::Trigger(BrushType::Crayon);  // nobody of this listener's types
    // ContinueDrawingLine was triggered twice, hence the double C. The brush event leaves no
    // letter.
    EXPECT_EQ(l.seen, "SCCEKGF");
}  // the listener leaves all six lists as it is destroyed

TEST_F(EventManagerTest, ADestroyedListenerLeavesEveryTypeItHeard) {
    {
        PlainListener gone;
        EventRegister::EventStartListening<OpenArtGallery>(&gone);
        EventRegister::EventStartListening<FadeOutCompleted>(&gone);
    }
    // gone was the sole listener of both types, so its destruction must empty both lists and drop
    // both keys.
    EXPECT_FALSE(EventManager::HasKey(typeid(OpenArtGallery)));
    EXPECT_FALSE(EventManager::HasKey(typeid(FadeOutCompleted)));
}

}  // namespace
}  // namespace kivvo
