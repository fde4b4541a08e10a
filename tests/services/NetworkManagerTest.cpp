// The connectivity check: no interface up answers at once; otherwise a probe
// of a real server on 127.0.0.1 decides, after the call, exactly once. Also
// the adapter's check before each advert load, and that nothing the ad path
// sends, reports or logs names the device or its user.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/platform/AdSdk.h"
#include "engine/platform/HouseAdNetwork.h"
#include "engine/storage/FileOperations.h"
#include "services/AdvertisementManager.h"
#include "services/AnalyticsManager.h"
#include "services/KidsAdNetworkAdvertisement.h"
#include "services/NetworkManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestHttpServer.h"

namespace kivvo {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The loopback interface alone does not count as a network for a remote probe; eth0, up and not
// loopback, is what lets the probe go out.
const std::vector<net::NetworkInterface> ONLINE = {{"lo", true, true}, {"eth0", true, false}};

class NetworkManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        net::HttpSettings settings;
        // Short, so that the probe of "/hang" ends in a timeout long before the 10 s limit of
        // RunUntil.
        settings.timeoutSeconds = 0.3;
        http = std::make_shared<net::HttpClient>(settings);
    }

    // The lister works on its own copy of `interfaces` but counts through the fixture, so `listed`
    // tells how often the manager looked, whatever it found.
    NetworkManager* Make(std::vector<net::NetworkInterface> interfaces, const std::string& probe) {
        SceneObject* o = SceneObject::Create("NetworkManager");
        return o->AddConfigured<NetworkManager>([&](NetworkManager& m) {
            m.m_ProbeUrl = probe;
            m.m_Http = http;
            m.m_ListInterfaces = [this, interfaces] {
                ++listed;
                return interfaces;
            };
        });
    }

    // Frames are stepped while the server answers in real time, so the limit is on the steady
    // clock. Each round waits up to 50 ms for an answer, then steps one frame in which the
    // callback can run. A `done` that already holds returns true without a step; after 10 s the
    // result is false, so the caller's ASSERT fails instead of the test hanging.
    template <typename Done>
    bool RunUntil(Done done) {
        auto until = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            http->WaitForAnswer(50ms);
            Step(1);
        }
        return true;
    }

    test::TestHttpServer server;
    std::shared_ptr<net::HttpClient> http;
    int listed = 0;
};

TEST_F(NetworkManagerTest, NoInterfaceUpAnswersFalseInsideTheCall) {
    // Two ways to be offline: no interface listed, and one where only loopback is up because wlan0
    // is down.
    for (const auto& interfaces : {std::vector<net::NetworkInterface>{},
                                   std::vector<net::NetworkInterface>{{"lo", true, true}, {"wlan0", false, false}}}) {
        World::Reset();
        // Never sent: nothing leaves without a network.
        NetworkManager* m = Make(interfaces, "https://probe.example/");
        std::vector<bool> answers;
        m->CheckInternetConnection([&](bool up) { answers.push_back(up); });
        // Comparing the whole vector checks the value and the count together: one answer, and it
        // is false.
        EXPECT_EQ(answers, std::vector<bool>{false}) << "before CheckInternetConnection returned";
        // Two more frames give a second, late answer the chance to show up.
        Step(2);
        EXPECT_EQ(answers.size(), 1u);
        EXPECT_TRUE(server.Requests().empty()) << "no probe is sent without a network";
    }
}

TEST_F(NetworkManagerTest, TheProbeDecidesAfterTheCall) {
    struct Case {
        std::string probe;
        bool connected;
    };
    // Four ends of a probe: a good answer, an answer that counts as failure, silence until the 0.3
    // s timeout, and a port where nobody listens.
    const std::vector<Case> cases = {
        {server.Url("/ok"), true},
        {server.Url("/missing"), false},
        {server.Url("/hang"), false},
        {"http://127.0.0.1:" + std::to_string(test::TestHttpServer::ClosedPort()) + "/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe);
        World::Reset();
        NetworkManager* m = Make(ONLINE, c.probe);
        std::vector<bool> answers;
        m->CheckInternetConnection([&](bool up) { answers.push_back(up); });
        // Holds for the closed port too: even a quick failure must not call back from inside
        // CheckInternetConnection.
        EXPECT_TRUE(answers.empty()) << "a probe is answered later, on the main thread";
        ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
        Step(2);
        EXPECT_EQ(answers, std::vector<bool>{c.connected});
    }
}

// A probe on this machine (the tests' configuration) needs only loopback.
TEST_F(NetworkManagerTest, AProbeOnThisMachineIsSentWithOnlyLoopbackUp) {
    const std::vector<net::NetworkInterface> loopback = {{"lo", true, true}};
    for (const std::string& probe : {server.Url("/ok"), "http://localhost:" + server.Url("/ok").substr(17)}) {
        SCOPED_TRACE(probe);
        World::Reset();
        NetworkManager* m = Make(loopback, probe);
        std::vector<bool> answers;
        m->CheckInternetConnection([&](bool up) { answers.push_back(up); });
        ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
        EXPECT_EQ(answers, std::vector<bool>{true});
    }
}

TEST_F(NetworkManagerTest, ChecksAtOnceEachGetTheirOwnAnswerOnce) {
    NetworkManager* m = Make(ONLINE, server.Url("/ok"));
    int first = 0, second = 0;
    // A true answer adds 1 and a false one 100, so a total of exactly 1 means one answer, and
    // true; two true answers would give 2.
    m->CheckInternetConnection([&](bool up) { first += up ? 1 : 100; });
    m->CheckInternetConnection([&](bool up) { second += up ? 1 : 100; });
    ASSERT_TRUE(RunUntil([&] { return first && second; }));
    // RunUntil stops as soon as both have answered once; these frames would reveal a repeated
    // answer.
    Step(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(server.Requests().size(), 2u) << "one probe each";
    EXPECT_EQ(NetworkManager::Instance(), m);
    SceneObject::Create("copy")->AddComponent<NetworkManager>();
    EXPECT_EQ(NetworkManager::Instance(), m) << "the first instance stays";
}

TEST_F(NetworkManagerTest, EveryAdvertLoadChecksFirstAndIgnoresTheAnswer) {
    Make({}, server.Url("/ok"));  // offline: the loads go on all the same
    auto sdk = std::make_shared<ads::ScriptedAdSdk>();
    // With no offers the interstitial is loaded again and again, which gives more than the first
    // two loads to count.
    sdk->interstitialAnswer = ads::ScriptedAdSdk::Answer::NoOffers;
    AdvertisementManager::CreateDefault();
    KidsAdNetworkAdvertisement::CreateDefault(sdk);
    StepSeconds(2.5f);  // start-up, first loads, two reloads of the interstitial
    int loads = sdk->CallCount("LoadBanner") + sdk->CallCount("LoadInterstitial");
    // Without this floor the next check would also pass with no load and no check at all, 0
    // against 0.
    EXPECT_GE(loads, 3);
    EXPECT_EQ(listed, loads) << "one connectivity check per load";
}

// Strings that identify this machine or its user.
std::vector<std::string> DeviceIdentifiers() {
    std::vector<std::string> ids;
    char host[256] = {};
    // The last byte of the zeroed buffer is kept out of the call, so a cut-off name is still
    // terminated. Names under 4 characters are left out, since they could turn up in ordinary text
    // by chance and fail the test.
    if (gethostname(host, sizeof host - 1) == 0 && std::string(host).size() >= 4) ids.push_back(host);
    // getlogin returns null where there is no login session, for example in a container.
    if (const char* user = getlogin(); user && std::string(user).size() >= 4) ids.push_back(user);
    std::string machine;
    // The id is 32 hex digits; the cut drops the newline after it, which would otherwise keep the
    // search from matching.
    if (ReadFile("/etc/machine-id", machine) && machine.size() > 8) ids.push_back(machine.substr(0, 32));
    std::error_code ec;
    // The error_code forms do not throw: a system without this directory simply adds no hardware
    // address.
    for (fs::directory_iterator it("/sys/class/net", ec), end; !ec && it != end; it.increment(ec)) {
        std::string mac;
        // An address such as "02:42:ac:11:00:02" has 17 characters, and the cut again drops the
        // newline. Loopback's all-zero address identifies nothing.
        if (ReadFile(it->path() / "address", mac) && mac.size() >= 17 && mac.substr(0, 17) != "00:00:00:00:00:00")
            ids.push_back(mac.substr(0, 17));
    }
    return ids;
}

TEST_F(NetworkManagerTest, NothingOnTheAdPathNamesTheDevice) {
    // Set up before the managers are created, so that their start-up messages are searched too.
    LogCapture log;
    Make(ONLINE, server.Url("/ok"));
    AnalyticsManager::CreateDefault(true);  // the desktop file
    auto sdk = std::make_shared<ads::ScriptedAdSdk>();
    // The first banner load fails and later ones fill, so the texts of both the error path and the
    // success path are collected.
    sdk->bannerAnswer = ads::ScriptedAdSdk::Answer::LoadError;
    AdvertisementManager* manager = AdvertisementManager::CreateDefault();
    KidsAdNetworkAdvertisement::CreateDefault(sdk);
    Step(3);
    sdk->bannerAnswer = ads::ScriptedAdSdk::Answer::Fill;
    manager->ShowInterstitial();
    sdk->CloseInterstitial();
    StepSeconds(1.5f);
    manager->ShowBanner();
    manager->HideBanner();
    // Probes still under way could be missing from the server's list; wait until the client has
    // none pending.
    ASSERT_TRUE(RunUntil([&] { return http->PendingCount() == 0; }));
    Step(1);

    std::string everything;
    for (const std::string& r : server.Requests()) everything += r + "\n";
    ASSERT_FALSE(everything.empty()) << "the probe reached the server";
    for (const std::string& c : sdk->calls) everything += c + "\n";
    std::string analytics;
    ASSERT_TRUE(ReadFile(DataDir() / "analytics" / "events.jsonl", analytics));
    // Proves that ad events were written, so the search below covers real reports.
    EXPECT_NE(analytics.find("\"kind\":\"ad\""), std::string::npos) << analytics;
    everything += analytics;
    for (const LogLine& l : log.Lines()) everything += l.message + "\n";
    std::vector<std::string> ids = DeviceIdentifiers();
    // With nothing to look for, the loop below would pass without checking anything; such a
    // machine fails the test instead.
    ASSERT_FALSE(ids.empty()) << "this machine shows no host name, machine id or hardware address to look for";
    for (const std::string& id : ids)
        EXPECT_EQ(everything.find(id), std::string::npos) << "'" << id << "' was sent, reported or logged";
}

}  // namespace
}  // namespace kivvo
