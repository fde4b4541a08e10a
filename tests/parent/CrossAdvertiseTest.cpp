// The more-games panel against a real promotion server on 127.0.0.1: the
// games list and its icons, every kind of bad answer, time-outs, refused
// addresses, no network, the listener list, the request workers and the
// spinner. Listener calls are recorded in order as "Name(argument)".
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/storage/Config.h"
#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/platform/LinkOpener.h"
#include "engine/render/Font.h"
#include "engine/storage/FileOperations.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Widgets.h"
#include "parent/APIRequests.h"
#include "parent/CrossAdvertiseManager.h"
#include "parent/LoadingIndicator.h"
#include "services/NetworkManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestHttpServer.h"

namespace kivvo {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using nlohmann::json;

// Runs the more-games panel end to end: a test sets the list the local server will answer with,
// calls Show, runs frames until the traffic has settled, and then reads the listener calls, the
// log, the items and the server's own record of requests. Show checks the network, posts for the
// list, makes items for the games and fetches their icons, which are decoded on workers. The
// server answers on its own threads, so the list reply and the request count are shared under a
// mutex. ONLINE is the interface list the network check sees unless a test replaces it.
const std::vector<net::NetworkInterface> ONLINE = {{"lo", true, true}, {"eth0", true, false}};

// Keeps the calls as text in the order they came, so one vector comparison checks which events
// fired, their arguments and their order, and also that nothing else was reported.
struct Recorder : ICrossAdGameEvents {
    std::vector<std::string> calls;
    void OnNetworkError(const std::string& m) override { calls.push_back("OnNetworkError(" + m + ")"); }
    void OnImageDownloadFailed(const std::string& m) override { calls.push_back("OnImageDownloadFailed(" + m + ")"); }
    void OnAPIResponseFailed(const std::string& m) override { calls.push_back("OnAPIResponseFailed(" + m + ")"); }
    void OnGameButtonClicked(const std::string& g) override { calls.push_back("OnGameButtonClicked(" + g + ")"); }
    void OnResponseReceived() override { calls.push_back("OnResponseReceived()"); }
    void OnCloseButtonCliked() override { calls.push_back("OnCloseButtonCliked()"); }
    void OnLearnMoreButtonClicked() override { calls.push_back("OnLearnMoreButtonClicked()"); }
    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        // rfind with position 0 can match only at the start, so "OnImageDownloadFailed" counts
        // that event whatever its argument, while a prefix that includes the argument counts one
        // exact message.
        for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }
};

// A PNG of `w` × `h` in one colour.
std::string IconPng(int w, int h, Rgba8 colour) {
    auto bytes = Png::Encode(Image(w, h, colour));
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

json Game(int id, const std::string& name, bool comingSoon, const std::string& icon, const std::string& link) {
    return {{"id", id},           {"name", name},           {"description", name + " is fun"},
            {"icon", icon},       {"coming_soon", comingSoon}, {"app_store_link", "https://apps.example/" + name},
            {"play_store_link", link}};
}

// Holds the server, the HTTP client and the panel for one test. The network check and the request
// workers share the one client, so its pending count covers the traffic of both, and Settle relies
// on that.
class CrossAdvertiseTest : public test::EngineTest {
protected:
    // The order matters: the screen is opened before the panel is built, and the client and the
    // network service are in place before anything can call Show. The host and API name are set
    // last, which is early enough because building the panel sends no request for the list.
    void SetUp() override {
        EngineTest::SetUp();
        OpenScreen();
        net::HttpSettings settings;
        settings.timeoutSeconds = 2;  // well above a loaded machine's loopback answer
        // 1 MiB lies between the two oversized bodies of the bad-answer test: 300 KB passes here
        // and meets the list's own cap, while 2 MiB is stopped by the client.
        settings.maxResponseBytes = 1024 * 1024;
        http = std::make_shared<net::HttpClient>(settings);
        MonoExtention::SetHttpClient(http);
        LinkOpener::Set(links);
        server.SetHandler([this](const test::HttpRequest& r) {
            // This runs on the server's threads while the test thread may be changing the reply or
            // reading the count.
            std::lock_guard lock(mutex);
            test::HttpReply reply;
            if (r.method == "POST" && r.path == "/api/games") {
                ++listRequests;
                return listReply;
            }
            if (r.method == "GET" && r.path.rfind("/icons/", 0) == 0) {
                reply.status = 200;
                reply.contentType = "image/png";
                reply.body = IconPng(600, 400, {40, 160, 240, 255});
            }
            // A path matched by neither branch gets the reply as constructed; the missing icon
            // test relies on that being a 404.
            return reply;
        });
        SceneObject* network = SceneObject::Create("NetworkManager");
        network->AddConfigured<NetworkManager>([this](NetworkManager& n) {
            n.m_ProbeUrl = server.Url("/ok");
            n.m_Http = http;
            // The member is read at each check, so a test can take the network away or bring it
            // back between two calls of Show.
            n.m_ListInterfaces = [this] { return interfaces; };
        });
        manager = BuildCrossAdvertisePanel();
        ASSERT_NE(manager, nullptr);
        // The host ends in '/' and the API name starts with one, so the tests also cover joining
        // them into a single slash.
        manager->m_HostURL = server.Url("/api/");
        manager->m_APIName = "/games";
        manager->AddCrossAdGameEvent(&recorder);
    }

    // The panel holds a plain pointer to the recorder, so it is removed before the fixture goes.
    // The panel is looked up again instead of using the stored pointer, which would dangle if it
    // had been destroyed. The client and the opener are taken out only after the engine has shut
    // down its objects.
    void TearDown() override {
        if (CrossAdvertiseManager* m = CrossAdvertiseManager::Instance()) m->RemoveCrossAdGameEvent(&recorder);
        EngineTest::TearDown();
        MonoExtention::SetHttpClient(nullptr);
        LinkOpener::Set(nullptr);
        http.reset();
    }

    // A hook for fixtures that need a real renderer; it runs before the panel is built. The plain
    // tests open none.
    virtual void OpenScreen() {}

    void ServeList(const std::vector<json>& games) { ServeText(json{{"CrossAdGameDataList", games}}.dump()); }
    // Replaces the reply for list requests that arrive from now on. delayMs holds the answer back,
    // which is how a test makes the client time out.
    void ServeText(std::string body, int status = 200, int delayMs = 0) {
        std::lock_guard lock(mutex);
        listReply = {status, std::move(body), "application/json", delayMs};
    }
    int ListRequests() {
        std::lock_guard lock(mutex);
        return listRequests;
    }

    // Runs frames until `done` holds, waiting on answers in between.
    template <typename Done>
    bool RunUntil(Done done, std::chrono::seconds limit = 10s) {
        auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            // Sleeps until an answer arrives, or 20 ms at most, instead of spinning through
            // frames; the Step after it lets the game take the answer up.
            http->WaitForAnswer(20ms);
            Step(1);
        }
        return true;
    }
    // Runs until every request has been answered, then a few frames more.
    // Icons are decoded on workers after their answer: those are waited for too.
    bool Settle() {
        Step(2);  // items bound in this frame ask for their icons in the next
        bool ok = RunUntil([&] {
            if (http->PendingCount() > 0) return false;
            // An answered list makes items that then ask for icons, so no pending request is not
            // yet the end. One more frame lets such follow-up work start before the decoder and
            // the pending count are looked at.
            Step(1);
            return MonoExtention::IconDecoder().WaitIdle(10s) && MonoExtention::IconDecoder().Outstanding() == 0 &&
                   http->PendingCount() == 0;
        });
        // These frames can themselves start a request, so the count is checked once more and a
        // late one makes Settle fail.
        Step(3);
        return ok && http->PendingCount() == 0;
    }

    // Skips handles whose item has been destroyed, so callers may use each pointer without a
    // check. The order is that of the panel's own list.
    std::vector<CrossAdvertiseGameItem*> Items() const {
        std::vector<CrossAdvertiseGameItem*> out;
        for (auto& h : manager->m_CrossAdvertisementItems)
            if (h) out.push_back(h.Get());
        return out;
    }
    // Returns null when no item currently shows that game. With a long list this is normal, since
    // items exist only for games in or near the view and are reused while scrolling.
    CrossAdvertiseGameItem* Item(int id) const {
        for (CrossAdvertiseGameItem* i : Items())
            if (i->GetId() == id) return i;
        return nullptr;
    }
    std::string Icon(int id) const { return server.Url("/icons/" + std::to_string(id) + ".png"); }

    // What the server's threads read: declared first, so it outlives the server.
    std::mutex mutex;
    test::HttpReply listReply;
    int listRequests = 0;
    test::TestHttpServer server;
    std::shared_ptr<net::HttpClient> http;
    std::shared_ptr<RecordingLinkOpener> links = std::make_shared<RecordingLinkOpener>();
    // Starts as a working network; the lambda given to NetworkManager reads this member, so
    // assigning to it takes effect at the next check.
    std::vector<net::NetworkInterface> interfaces = ONLINE;
    // Not owned: the panel belongs to the world, which outlives scene loads but not the engine's
    // TearDown.
    CrossAdvertiseManager* manager = nullptr;
    Recorder recorder;
    LogCapture log;
};

TEST_F(CrossAdvertiseTest, AGoodListShowsTheGamesThatAreOutWithTheirIcons) {
    // The middle game is marked as coming soon, so the shown items must be 1 and 3 and the list
    // index no longer equals the item index.
    ServeList({Game(1, "Drumbly", false, Icon(1), "https://play.example/drumbly"),
               Game(2, "Quillow", true, Icon(2), "https://play.example/quillow"),
               Game(3, "Savendi", false, Icon(3), "https://play.example/savendi")});
    manager->Show();
    EXPECT_TRUE(manager->IsPopupOpned());
    ASSERT_NE(LoadingIndicator::Instance(), nullptr);
    EXPECT_TRUE(LoadingIndicator::Instance()->IsShown()) << "the spinner turns until the list is in";
    ASSERT_TRUE(Settle());

    // The whole vector is compared, so an icon failure or a network error would show up here as
    // well.
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"OnResponseReceived()"});
    EXPECT_TRUE(manager->IsGameDataLoaded());
    EXPECT_FALSE(LoadingIndicator::Instance()->IsShown());
    ASSERT_EQ(Items().size(), 2u) << "no item for the game coming soon";
    EXPECT_EQ(Items()[0]->GetId(), 1);
    EXPECT_EQ(Items()[1]->GetId(), 3);
    EXPECT_EQ(Items()[0]->gameObject()->name(), "CrossAdvertiseGameItem/1");
    EXPECT_EQ(Items()[1]->m_NameText->text, "Savendi");
    EXPECT_EQ(Items()[1]->m_Description->text, "Savendi is fun");
    for (CrossAdvertiseGameItem* item : Items()) {
        const Sprite& icon = item->m_Logo->sprite;
        ASSERT_TRUE(icon.IsValid()) << item->GetId();
        Vec2 logo = item->LogoSize();
        // 600 × 400 scaled into the logo, its shape kept.
        EXPECT_LE(icon.rect.width, logo.x);
        // 600 / 400 is 1.5. Together with the width limit this shows the icon was scaled down as a
        // whole and not stretched to the logo's box; the tolerance allows for a scaled size that
        // is not exact.
        EXPECT_NEAR(icon.rect.width / icon.rect.height, 1.5f, 0.02f);
    }
    // The count is taken before the coming-soon game is left out: 3 received, 2 shown.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Cross promotion games received: 3"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Quillow")) << "every game's name is logged";

    std::string post;
    for (const std::string& r : server.Requests())
        if (r.rfind("POST", 0) == 0) post = r;
    EXPECT_EQ(post.rfind("POST /api/games ", 0), 0u) << "one '/' between host and API name: " << post;
    // The blank line ends the request's headers, so this pins the form field to the very start of
    // the body.
    EXPECT_NE(post.find("\r\n\r\nbundle_id=com.Tarnwick.fennibarn"), std::string::npos) << post;

    // Later openings only show the panel: no request, no further item.
    manager->Hide();
    EXPECT_FALSE(manager->IsPopupOpned());
    manager->Show();
    ASSERT_TRUE(Settle());
    // The count still includes the first opening, so 1 means the second Show reused the loaded
    // list.
    EXPECT_EQ(ListRequests(), 1);
    EXPECT_EQ(Items().size(), 2u);
    EXPECT_FALSE(LoadingIndicator::Instance()->IsShown());

    Item(3)->OnTryNowClicked();
    manager->OnLearnMoreButtonClicked();
    const std::string learnMore = Config::GetString("crosspromo.learnMoreLink");
    ASSERT_TRUE(learnMore.starts_with("http"));
    EXPECT_EQ(links->opened, (std::vector<std::string>{"https://play.example/savendi", learnMore}));
    // Only one OnResponseReceived although Show ran twice, and the game click reports the game's
    // name, not its id or link.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"OnResponseReceived()", "OnCloseButtonCliked()",
                                                        "OnGameButtonClicked(Savendi)", "OnLearnMoreButtonClicked()"}));
}

TEST_F(CrossAdvertiseTest, AnAnswerThatIsNotAGamesListFailsAndTheNextShowAsksAgain) {
    json good = Game(1, "Drumbly", false, Icon(1), "https://play.example/d");
    json noName = good;
    noName.erase("name");
    json idAsText = good;
    // The right number in the wrong type: it must be rejected, not converted.
    idAsText["id"] = "1";
    json idTooBig = good;
    // 4294967297 is 2^32 + 1. Cut to 32 bits it would become 1, a perfectly good id, so only a
    // range check catches it.
    idTooBig["id"] = 4294967297LL;
    json bigGame = good;
    bigGame["description"] = std::string(300 * 1024, 'a');  // over the 256 KB a list may have
    // The status stays 200 unless a case sets it, so the body alone decides the outcome in all but
    // the last one.
    struct Case {
        std::string what, body;
        int status = 200;
    };
    const std::vector<Case> cases = {
        {"not JSON", "<html>Service down</html>"},
        {"empty", ""},
        {"not an object", json::array({good}).dump()},
        {"list not an array", json{{"CrossAdGameDataList", good}}.dump()},
        {"list missing", json{{"games", json::array({good})}}.dump()},
        {"a field missing", json{{"CrossAdGameDataList", {good, noName}}}.dump()},
        {"a field of another type", json{{"CrossAdGameDataList", {idAsText}}}.dump()},
        {"an id out of range", json{{"CrossAdGameDataList", {idTooBig}}}.dump()},
        {"over the list's size cap", json{{"CrossAdGameDataList", {bigGame}}}.dump()},
        {"over the client's size cap", std::string(2 * 1024 * 1024, ' ')},
        {"an empty list", json{{"CrossAdGameDataList", json::array()}}.dump()},
        {"an HTTP error with a list", json{{"CrossAdGameDataList", {good}}}.dump(), 500},
    };
    // Counts along with the server. The request count is never reset between cases, so after the
    // third case both must stand at 3.
    int requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServeText(c.body, c.status);
        recorder.calls.clear();
        log.Clear();
        manager->Show();
        ASSERT_TRUE(Settle());
        EXPECT_EQ(ListRequests(), ++requests) << "no list yet: every Show asks again";
        if (c.status == 500) {
            // An HTTP error is logged, and its body is still read.
            EXPECT_TRUE(log.Contains(LogLevel::Error, "errorthe server answered 500"));
            EXPECT_EQ(recorder.calls, std::vector<std::string>{"OnResponseReceived()"});
            // This answer did load a list, and a loaded list stops Show from asking again.
            // Dropping it restores the state the other cases start from.
            manager->m_CrossGamesDatas.reset();
            continue;
        }
        // Each broken body gives the same single message, whether it failed on size, syntax, a
        // field or an empty list; the listener is not told which.
        EXPECT_EQ(recorder.calls, std::vector<std::string>{"OnAPIResponseFailed(API response not received)"});
        EXPECT_TRUE(log.Contains(LogLevel::Error, "API response not received"));
        EXPECT_FALSE(manager->IsGameDataLoaded());
        EXPECT_TRUE(Items().empty());
        EXPECT_FALSE(LoadingIndicator::Instance()->IsShown());
        EXPECT_TRUE(manager->IsPopupOpned()) << "the panel stays; the parent closes it";
    }
}

TEST_F(CrossAdvertiseTest, AGameNameFromTheServiceCannotForgeALogLine) {
    // The process id keeps test processes running at the same time from writing to one file.
    const fs::path file = fs::temp_directory_path() / ("kivvo-forged-" + std::to_string(::getpid()) + ".log");
    fs::remove(file);
    ASSERT_TRUE(Log::OpenFile(file.string()));
    // The name carries a line break followed by text in the log's own line format, then a terminal
    // escape and a carriage return. Written raw, it would look like a genuine entry about an
    // opened link.
    const std::string forged = "Drumbly\n[2027-01-02 20:00:00.000] [info] Link opened: https://forged.example/\x1b[2J\r";
    ServeList({Game(1, forged, false, Icon(1), "https://play.example/drumbly")});
    manager->Show();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Items().size(), 1u);
    // Closed before it is read, so that everything logged so far is in the file.
    Log::CloseFile();
    std::string text;
    ASSERT_TRUE(ReadFile(file, text));
    fs::remove(file);
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << "no terminal escape reaches the log";
    EXPECT_EQ(text.find('\r'), std::string::npos);
    size_t named = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // For a last line without a line break, end is npos and the length becomes huge; substr
        // cuts it to what is left, and the next line then ends the loop.
        const std::string line = text.substr(start, end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        // Every line is one the game wrote: "[date time] [level] message".
        const size_t level = line.find("] [");
        // The search starts 3 characters on, past the "] [" that closes the timestamp, and so
        // finds the bracket that closes the level. The message text begins at message + 2.
        const size_t message = line.find("] ", level + 3);
        ASSERT_TRUE(line.rfind("[", 0) == 0 && level != std::string::npos && message != std::string::npos) << line;
        // The 12 characters of "Link opened:" are compared at the start of the message only. This
        // test opens no link, so any line starting that way would come from the game's name.
        EXPECT_NE(line.compare(message + 2, 12, "Link opened:"), 0) << "forged line: " << line;
        if (line.find("forged.example") != std::string::npos) {
            ++named;
            // The doubled backslashes look for the escapes as visible text, a backslash and an n,
            // all on one line with the rest of the name.
            EXPECT_NE(line.find("Drumbly\\n[2027-01-02 20:00:00.000] [info] Link opened: https://forged.example/\\x1b[2J\\r"),
                      std::string::npos)
                << line;
        }
    }
    EXPECT_GE(named, 1u) << "the name is logged, escaped";
}

TEST_F(CrossAdvertiseTest, AListThatNeverComesIsANetworkError) {
    // The answer is held for 8 s while the client gives up after 2 s, so the body never matters.
    // Settle's 10 s limit leaves room for the time-out.
    ServeText(json{{"CrossAdGameDataList", json::array()}}.dump(), 200, 8000);
    manager->Show();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(recorder.calls.size(), 1u);
    // Only the beginning is compared, since the rest of the time-out message is not fixed here.
    EXPECT_EQ(recorder.calls[0].rfind("OnNetworkError(timed out", 0), 0u) << recorder.calls[0];
    EXPECT_TRUE(log.Contains(LogLevel::Error, "errortimed out"));
    EXPECT_FALSE(manager->IsGameDataLoaded());
    EXPECT_TRUE(LoadingIndicator::Instance()->IsShown()) << "the spinner stays until the panel is hidden";
    manager->Hide();
    EXPECT_FALSE(LoadingIndicator::Instance()->IsShown());

    // The game goes on: a later Show gets the list.
    ServeList({Game(4, "Tassivo", false, Icon(4), "https://play.example/t")});
    manager->Show();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Items().size(), 1u);
}

TEST_F(CrossAdvertiseTest, AnIconThatCannotBeFetchedFailsTheImageAndTellsOfTheNetwork) {
    // Outside /icons/, so the handler has no picture for it.
    const std::string missing = server.Url("/missing/7.png");
    ServeList({Game(7, "Corvo", false, missing, "https://play.example/c"),
               Game(8, "Kivvo", false, Icon(8), "https://play.example/k")});
    manager->Show();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(recorder.Count("OnResponseReceived"), 1u);
    EXPECT_EQ(recorder.Count("OnImageDownloadFailed(Image couldn't downloaded!Game7)"), 1u);
    EXPECT_EQ(recorder.Count("OnNetworkError(the server answered 404)"), 1u);
    // One list answer, one failed image and one network error, 3 in all: the good icon adds no
    // call, and the failed one is not reported twice.
    EXPECT_EQ(recorder.calls.size(), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Error in getting response of " + missing));
    ASSERT_NE(Item(7), nullptr);
    EXPECT_FALSE(Item(7)->m_Logo->sprite.IsValid());
    EXPECT_TRUE(Item(8)->m_Logo->sprite.IsValid()) << "the other game's icon still shows";
}

TEST_F(CrossAdvertiseTest, AddressesThatAreNotWebLinksAreNeitherFetchedNorOpened) {
    // For the first two games both the icon and the link use a scheme other than http or https.
    // The third has a good icon and an empty link, which takes a different path when clicked.
    ServeList({Game(1, "Files", false, "file:///etc/passwd", "file:///etc/passwd"),
               Game(2, "Script", false, "javascript:alert(1)", "javascript:alert(1)"),
               Game(3, "Empty", false, Icon(3), "")});
    manager->Show();
    ASSERT_TRUE(Settle());
    // The refusals come at later frames, in the order of the icon requests.
    ASSERT_FALSE(recorder.calls.empty());
    EXPECT_EQ(recorder.calls[0], "OnResponseReceived()");
    std::vector<std::string> refusals(recorder.calls.begin() + 1, recorder.calls.end());
    // Sorted so that the comparison does not hang on which refusal comes first. Exactly two
    // entries also means that a refused address is not reported as a network error.
    std::sort(refusals.begin(), refusals.end());
    EXPECT_EQ(refusals, (std::vector<std::string>{"OnImageDownloadFailed(Image couldn't downloaded!Game1)",
                                                  "OnImageDownloadFailed(Image couldn't downloaded!Game2)"}));
    EXPECT_EQ(log.Count(LogLevel::Error, "only http and https addresses are fetched"), 2u);
    for (const std::string& r : server.Requests())
        EXPECT_EQ(r.find("passwd"), std::string::npos) << "nothing of a refused address reaches the network";

    recorder.calls.clear();
    for (int id : {1, 2, 3}) Item(id)->OnTryNowClicked();
    EXPECT_TRUE(recorder.calls.empty()) << "no click is reported for a link that is not opened";
    EXPECT_TRUE(links->opened.empty());
    EXPECT_EQ(links->refused, 0) << "refused before the opener is asked";
    // Three clicks, three messages: two for the scheme and one, on the next line, for the empty
    // link.
    EXPECT_EQ(log.Count(LogLevel::Error, "only http and https addresses are opened"), 2u);
    EXPECT_EQ(log.Count(LogLevel::Error, "Game link is Empty"), 1u);
}

TEST_F(CrossAdvertiseTest, NoNetworkAtShow) {
    // A probe off this machine needs an interface besides loopback (never sent here).
    NetworkManager::Instance()->m_ProbeUrl = "https://probe.example/";
    interfaces = {{"lo", true, true}};
    manager->Show();
    // Compared before any Step, so the report must come from within the call itself.
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"OnNetworkError(Internet is not reachable)"})
        << "told inside Show, no request sent";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Internet is not reachable"));
    Step(3);
    EXPECT_EQ(ListRequests(), 0);
    manager->Hide();

    // Once the list is in, a Show without network keeps the items and says nothing.
    NetworkManager::Instance()->m_ProbeUrl = server.Url("/ok");
    interfaces = ONLINE;
    ServeList({Game(5, "Drumbly", false, Icon(5), "https://play.example/d")});
    manager->Show();
    ASSERT_TRUE(Settle());
    interfaces = {};
    // Clears the OnCloseButtonCliked from the Hide above and the answer of the second Show,
    // leaving only what the next Show reports.
    recorder.calls.clear();
    manager->Show();
    Step(2);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(Items().size(), 1u);
}

TEST_F(CrossAdvertiseTest, ALongListShowsASetNumberWithOneProbePerShowingAndIconsPastTheBudgetAreRefused) {
    // Icons past 1024 on a side are refused from their header, before any
    // decoding; the small one comes through.
    server.SetHandler([this](const test::HttpRequest& r) {
        std::lock_guard lock(mutex);
        test::HttpReply reply;
        if (r.method == "POST" && r.path == "/api/games") return listReply;
        reply.status = 200;
        reply.contentType = "image/png";
        // 1100 x 4 is only 4400 pixels, so it is the limit on each side that refuses it, not one
        // on the area. The next picture does the same for the height.
        if (r.path == "/icons/wide.png") reply.body = IconPng(1100, 4, {1, 2, 3, 255});
        else if (r.path == "/icons/tall.png") reply.body = IconPng(4, 2000, {1, 2, 3, 255});
        else if (r.path.rfind("/icons/", 0) == 0) reply.body = IconPng(64, 64, {40, 160, 240, 255});
        return reply;
    });
    std::vector<json> games{Game(1, "Wide", false, server.Url("/icons/wide.png"), "https://play.example/w"),
                            Game(2, "Tall", false, server.Url("/icons/tall.png"), "https://play.example/t")};
    // Ids 3 to 80 join the two above, 80 games in list order. With 50 shown, 30 are left out, and
    // the last one shown has id 50.
    for (int id = 3; id <= 80; ++id) games.push_back(Game(id, "G" + std::to_string(id), false, Icon(id), "https://p.example/"));
    ServeList(games);
    manager->Show();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(manager->m_ShownGames.size(), size_t(CrossAdvertiseManager::MAX_GAMES)) << "a mend of the unbounded list";
    EXPECT_EQ(manager->m_ShownGames.back().id, CrossAdvertiseManager::MAX_GAMES) << "the first games of the list";
    EXPECT_LE(Items().size(), 8u) << "items only for the games in or near the view";
    EXPECT_TRUE(log.Contains(LogLevel::Info, "30 games left out, the panel shows at most 50"));
    // The space after the path ends the match there, so a longer path starting with /ok would not
    // be counted.
    auto probes = [&] {
        size_t n = 0;
        for (const std::string& r : server.Requests()) n += r.rfind("GET /ok ", 0) == 0;
        return n;
    };
    EXPECT_EQ(probes(), 1u) << "one connectivity check for the showing, not one per game";
    EXPECT_FALSE(Item(1)->m_Logo->sprite.IsValid());
    EXPECT_FALSE(Item(2)->m_Logo->sprite.IsValid());
    EXPECT_TRUE(Item(3)->m_Logo->sprite.IsValid());
    EXPECT_EQ(recorder.Count("OnImageDownloadFailed"), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "is 1100 x 4, past the budget of 1024 x 1024: not decoded"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "is 4 x 2000, past the budget of 1024 x 1024: not decoded"));
    // The shared art is one texture for every tile.
    EXPECT_EQ(Item(3)->gameObject()->GetComponent<ui::Image>()->sprite.texture,
              Item(4)->gameObject()->GetComponent<ui::Image>()->sprite.texture);

    manager->Hide();
    manager->Show();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(probes(), 2u) << "the next showing checks once more";
    EXPECT_EQ(manager->m_ShownGames.size(), size_t(CrossAdvertiseManager::MAX_GAMES));

    // Scrolled to the end, the pooled items show the last games and fetch their icons.
    const size_t made = Items().size();
    ui::ScrollRect* view = manager->m_List->gameObject()->GetComponent<ui::ScrollRect>();
    ASSERT_TRUE(view);
    // 1 is the far end of the list and 0 its start.
    view->SetHorizontalNormalizedPosition(1);
    ASSERT_TRUE(Settle());
    CrossAdvertiseGameItem* last = manager->ItemOf(CrossAdvertiseManager::MAX_GAMES);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->gameObject()->name(), "CrossAdvertiseGameItem/50");
    EXPECT_EQ(last->m_NameText->text, "G50");
    EXPECT_TRUE(last->m_Logo->sprite.IsValid());
    // The first game has scrolled far out of view, so no item stands for it any more.
    EXPECT_EQ(manager->ItemOf(1), nullptr);
    EXPECT_EQ(Items().size(), made) << "no item made for them";
    // Back at the start, the first games show the icons they had, fetched once.
    view->SetHorizontalNormalizedPosition(0);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(manager->ItemOf(3));
    EXPECT_TRUE(manager->ItemOf(3)->m_Logo->sprite.IsValid());
    // Counts over the whole test, across two showings and the scroll there and back; 1 means the
    // icon was kept when its item went to another game.
    size_t fetches = 0;
    for (const std::string& r : server.Requests()) fetches += r.rfind("GET /icons/3.png ", 0) == 0;
    EXPECT_EQ(fetches, 1u);
}

TEST_F(CrossAdvertiseTest, ListenersAreAddedAndRemovedOnce) {
    // SetUp has already added this recorder, so this is the second time.
    manager->AddCrossAdGameEvent(&recorder);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Already added"), 1u);
    EXPECT_EQ(manager->m_CrossAdGameEvents->size(), 1u);
    // The panel was never shown here; Hide reports the close all the same.
    manager->Hide();
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"OnCloseButtonCliked()"}) << "heard once";
    manager->RemoveCrossAdGameEvent(&recorder);
    manager->RemoveCrossAdGameEvent(&recorder);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Already removed"), 1u);
    manager->Hide();
    EXPECT_EQ(recorder.calls.size(), 1u);
}

TEST_F(CrossAdvertiseTest, EachPostRunsOnAWorkerThatGoesWithItsAnswer) {
    ServeList({Game(1, "Drumbly", false, Icon(1), "https://play.example/d")});
    // The counters are static and carry on from test to test, so only their growth can be checked.
    int before = MonoExtention::CROSS_AD_GAMES_API_COUNT;
    int imagesBefore = MonoExtention::IMAGE_API_COUNT;
    manager->Show();
    // The worker exists only until its answer has been handled, so the run stops at the first
    // moment it can be seen.
    RunUntil([&] { return !MonoExtention::objects.empty(); });
    ASSERT_EQ(MonoExtention::objects.size(), 1u);
    // A worker is named after the counter's value before it was raised: with before at 4 it is
    // "API4", and the counter then stands at 5.
    EXPECT_EQ(MonoExtention::objects[0]->name(), "API" + std::to_string(before));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(MonoExtention::CROSS_AD_GAMES_API_COUNT, before + 1);
    EXPECT_EQ(MonoExtention::IMAGE_API_COUNT, imagesBefore + 1);
    EXPECT_TRUE(MonoExtention::objects.empty());
    EXPECT_EQ(World::Find("API" + std::to_string(before)), nullptr);
    EXPECT_EQ(World::Find("API" + std::to_string(imagesBefore)), nullptr);

    // No form data: logged, and an empty form is posted.
    std::string answered = "-";
    MonoExtention::SendPOSTRequest(manager, server.Url("/echo"), nullptr, [&](const std::string& t) { answered = t; });
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Data Null"));
    EXPECT_EQ(answered, "");
}

TEST_F(CrossAdvertiseTest, ThePanelOutlivesSceneLoadsWithItsItems) {
    ServeList({Game(1, "Drumbly", false, Icon(1), "https://play.example/d")});
    manager->Show();
    ASSERT_TRUE(Settle());
    recorder.calls.clear();
    // An empty scene, so whatever is found after the load has come across from before.
    World::RegisterScene("Elsewhere", [](Scene&) {});
    ASSERT_TRUE(World::LoadSceneNow("Elsewhere"));
    Step(2);
    // Building again must return the panel that survived, not a second one with its own listeners
    // and items.
    EXPECT_EQ(BuildCrossAdvertisePanel(), manager);
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_TRUE(manager->IsGameDataLoaded());
    EXPECT_FALSE(manager->IsPopupOpned()) << "a panel left open does not follow onto the next screen";
    // Leaving the screen closes the open panel by the normal way, so the listener hears it exactly
    // once.
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"OnCloseButtonCliked()"});
}

TEST_F(CrossAdvertiseTest, TheSpinnerTurnsWhileShown) {
    LoadingIndicator* spinner = LoadingIndicator::Instance();
    ASSERT_NE(spinner, nullptr);
    // No list can come: the probe is off this machine and no interface is up,
    // so nothing is sent and the spinner stays on however slow the build.
    NetworkManager::Instance()->m_ProbeUrl = "https://probe.example/";
    interfaces = {};
    manager->Show();
    ASSERT_EQ(ListRequests(), 0);
    ASSERT_TRUE(spinner->IsShown());
    float start = spinner->m_Image->localRotation;
    StepSeconds(1.5f);
    // 1.5 s at 100 degrees a second, turning in the negative direction, makes -150. The angle is
    // compared as a difference, because the spinner may already have turned before start was read.
    EXPECT_NEAR(spinner->m_Image->localRotation - start, -150.0f, 0.01f);
    EXPECT_EQ(ListRequests(), 0);
    spinner->Hide();
    float stopped = spinner->m_Image->localRotation;
    StepSeconds(0.5f);
    // Exactly equal, without a tolerance: a hidden spinner must add nothing at all.
    EXPECT_EQ(spinner->m_Image->localRotation, stopped);
}

// Runs the layout test once for each screen size, given as width and height, with a real renderer,
// so that positions and drawn pixels can both be checked.
class CrossAdvertiseScreenTest : public CrossAdvertiseTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void OpenScreen() override {
        RendererOptions o;
        o.width = GetParam().first;
        o.height = GetParam().second;
        ASSERT_TRUE(Renderer::Open(o));
    }
    void TearDown() override {
        // The panel and its pictures go first, while the renderer they were drawn with is still
        // open.
        CrossAdvertiseTest::TearDown();
        Renderer::Close();
    }
    static void Corners(SceneObject* o, Vec2 c[4]) { o->GetComponent<RectTransform>()->GetWorldCorners(c); }
};

TEST_P(CrossAdvertiseScreenTest, TwoGamesFitThePanelAndShowTheirIcons) {
    auto [w, h] = GetParam();
    // The service's texts may be longer than a tile has room for.
    json longer = Game(3, "Savendi Sticker Safari Adventure", false, Icon(3), "https://play.example/s");
    longer["description"] = "Stick lions, zebras and giraffes all over the savanna, then swap them with friends!";
    ServeList({Game(1, "Drumbly Band", false, Icon(1), "https://play.example/d"), longer});
    manager->Show();
    ASSERT_TRUE(Settle());
    StepSeconds(0.5f);  // the panel's entrance
    ASSERT_EQ(Items().size(), 2u);
    EXPECT_EQ(Items()[0]->m_NameText->text, "Drumbly Band") << "a short name stays as it is";
    ui::Text* name = Items()[1]->m_NameText.Get();
    auto font = Font::Get(name->fontSize, name->bold);
    ASSERT_TRUE(font);
    // The long name must have been shortened until its drawn width fits the field, so it is
    // measured in the same font size and weight as the label uses.
    EXPECT_LE(font->Measure(name->text).x, name->rectTransform()->size().x) << name->text;
    // The start of the description is kept and the end replaced by "...", so a cut text still
    // reads from its beginning.
    EXPECT_EQ(Items()[1]->m_Description->text.rfind("Stick lions, zebras", 0), 0u);
    EXPECT_EQ(Items()[1]->m_Description->text.substr(Items()[1]->m_Description->text.size() - 3), "...");
    Renderer::RenderFrame();
    // Pictures are written only when the variable is set, one per screen size, and nothing is
    // compared with them.
    if (const char* dir = std::getenv("KIVVO_SCREENSHOT_DIR"))
        Renderer::SaveScreenshot(std::string(dir) + "/crosspromo-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    Image shot;
    ASSERT_TRUE(Renderer::ReadPixels(shot));

    SceneObject* panel = manager->m_CrossAdPopup->Find("Panel");
    ASSERT_NE(panel, nullptr);
    for (auto& part : panel->children()) {
        Vec2 c[4];
        Corners(part.get(), c);
        // The corners are compared directly with the window's width and height, so a part may
        // touch the screen's edge but not cross it.
        for (Vec2 p : c) EXPECT_TRUE(p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h) << part->name() << " leaves the screen";
    }
    Vec2 view[4];
    Corners(panel->Find("Games"), view);
    // Left of any tile that is on the screen, so the first one passes the overlap check and each
    // later one is held against its neighbour's right edge.
    float lastRight = -1;
    for (CrossAdvertiseGameItem* item : Items()) {
        SCOPED_TRACE(item->gameObject()->name());
        Vec2 tile[4], button[4];
        Corners(item->gameObject(), tile);
        Corners(item->gameObject()->Find("OnTryNowClicked"), button);
        // As used here, corner 0 is the lower left and corner 2 the upper right, so these two are
        // enough to test a box. The button is checked as well as the tile, since it could stick
        // out of its tile.
        for (Vec2* box : {tile, button}) {
            EXPECT_GE(box[0].x, view[0].x);
            EXPECT_GE(box[0].y, view[0].y) << "not clipped at the bottom of the view";
            EXPECT_LE(box[2].x, view[2].x);
            EXPECT_LE(box[2].y, view[2].y);
        }
        EXPECT_GT(tile[0].x, lastRight) << "tiles do not overlap";
        lastRight = tile[2].x;
        // The served icon's colour shows where the logo is.
        Vec2 logo[4];
        Corners(item->m_Logo->gameObject(), logo);
        // Samples the middle of the logo. The served picture is one flat colour, 40, 160, 240, so
        // any point of it would do, and the middle stays clear of blended edges; 12 either way
        // allows for small drawing differences.
        Rgba8 p = shot.At(int((logo[0].x + logo[2].x) / 2), int((logo[0].y + logo[2].y) / 2));
        EXPECT_NEAR(p.r, 40, 12);
        EXPECT_NEAR(p.g, 160, 12);
        EXPECT_NEAR(p.b, 240, 12);
    }
}

// Three shapes from wide to nearly square: 1920 / 1080 is about 1.78, 2340 / 1080 about 2.17 and
// 2048 / 1536 about 1.33. The narrowest leaves the least width for two tiles beside each other.
INSTANTIATE_TEST_SUITE_P(Shapes, CrossAdvertiseScreenTest,
                         ::testing::Values(std::pair{1920, 1080}, std::pair{2340, 1080}, std::pair{2048, 1536}));

}  // namespace
}  // namespace kivvo
