// The lists that grow with the child's work, headless at 1920 × 1080 on the
// software renderer:
// - the page popup with 10, 100 and 1,000 saved pages (full-size icons of a
//   few looks) and an index of 10,000 records (no icon files): the work of
//   Show() (ms), the longest frame of the opening and its sweep through the
//   whole list (ms; and without the renderer's drawing), the longest frame
//   while the list is scrolled from end to end in one second, the tiles made,
//   the process's resident memory and what the popup added (MB);
// - the more-games panel with 10, 100, 1,000 and 2,000 games served from
//   127.0.0.1 (icons of 180 × 180): the longest frame from the showing until
//   every icon in view is in, the memory it added, the games shown and the
//   item objects made, and the probes sent; and an icon
//   bomb (every icon an 8192 × 8192 1-bit PNG of a few kilobytes): the
//   longest frame while they are answered.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include <zlib.h>

#include <nlohmann/json.hpp>

#include "core/BlankPageData.h"
#include "core/PageIndexFile.h"
#include "drawing/free/NormalDrawingSelection.h"
#include "engine/app/App.h"
#include "engine/app/Random.h"
#include "engine/app/Time.h"
#include "engine/image/Png.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/Paths.h"
#include "engine/ui/EventSystem.h"
#include "bench/support/HeadlessHarness.h"
#include "parent/APIRequests.h"
#include "parent/CrossAdvertiseManager.h"
#include "services/NetworkManager.h"
#include "tests/support/TestHttpServer.h"

namespace {

using namespace kivvo;
using bench::Clock;
using bench::Ms;
using bench::ResidentMB;
namespace fs = std::filesystem;

// The shared harness, and frames run with their longest times.
struct Harness : bench::HeadlessHarness {
    using HeadlessHarness::HeadlessHarness;

    struct Frames {
        double longest = 0, longestUpdate = 0;
    };
    // Runs `n` frames (or until `stop`), `each` before every one.
    Frames Run(int n, const std::function<void(int)>& each = {}, const std::function<bool()>& stop = {}) {
        Frames f;
        for (int i = 0; i < n; ++i) {
            if (each) each(i);
            const auto t = Clock::now();
            App::RunFrames(1);
            const double took = Ms(Clock::now() - t);
            f.longest = std::max(f.longest, took);
            f.longestUpdate = std::max(f.longestUpdate, took - drawMs);
            if (stop && stop()) break;
        }
        return f;
    }
};

// `count` saved free drawings; with icons, full-size ones of a few looks.
void MakePages(int count, bool icons) {
    const PageIndexFile index(PageIndexFile::BlankPages());
    std::vector<std::string> looks;
    for (int k = 0; icons && k < 4; ++k) {
        Image icon(1322, 930);
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                icon.Row(y)[x] = {uint8_t((x * (k + 1)) & 255), uint8_t((y * 3 + k * 60) & 255),
                                  uint8_t(((x / 40 + y / 40) % 2) * 200), 255};
        auto png = Png::Encode(icon);
        looks.emplace_back(png->begin(), png->end());
    }
    BlankPageRootData root;
    for (int i = 1; i <= count; ++i) {
        auto record = index.MakeRecord(i);
        if (icons) {
            fs::create_directories(record->UserIconPath().FullPath().parent_path());
            WriteFileAtomic(record->UserIconPath().FullPath(), looks[size_t(i) % looks.size()]);
        }
        root.BlankPageDatas.push_back(record);
    }
    index.Save(root);
}

void BM_PagePopup(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool icons = count <= 1000;
    Harness h("popup-" + std::to_string(count));
    MakePages(count, icons);
    for (auto _ : state) {
        World::Reset();
        NormalDrawingSelection* popup = NormalDrawingSelection::CreateDefault();
        h.Run(2);  // built and started: the index read once, no tile yet
        const double before = ResidentMB();

        const auto shown = Clock::now();
        popup->Show();
        const double showMs = Ms(Clock::now() - shown);
        // The opening with its sweep from the bottom of the list to the top.
        Harness::Frames open = h.Run(60);
        open.longest = std::max(open.longest, showMs);
        open.longestUpdate = std::max(open.longestUpdate, showMs);
        popup->Thumbnails().WaitIdle(std::chrono::seconds(30));
        h.Run(2);
        // From the top to the bottom in one second.
        ui::ScrollRect* view = popup->m_ScrollView.Get();
        const Harness::Frames scroll =
            h.Run(60, [&](int i) { view->SetVerticalNormalizedPosition(1.0f - float(i + 1) / 60.0f); });

        state.counters["show_ms"] = showMs;
        state.counters["open_longest_frame_ms"] = open.longest;
        state.counters["open_longest_update_ms"] = open.longestUpdate;
        state.counters["scroll_longest_frame_ms"] = scroll.longest;
        state.counters["scroll_longest_update_ms"] = scroll.longestUpdate;
        state.counters["tiles_made"] = double(popup->m_List ? popup->m_List->MadeCount() : 0);
        state.counters["thumbnail_MB"] = double(popup->Thumbnails().Bytes()) / (1024.0 * 1024.0);
        state.counters["rss_MB"] = ResidentMB();
        state.counters["memory_growth_MB"] = ResidentMB() - before;
        World::Reset();
    }
}

// An 8192 × 8192 1-bit grey PNG: a few kilobytes that would decode to 256 MB.
std::string IconBomb() {
    const uint32_t side = 8192;
    const size_t row = 1 + side / 8;
    std::vector<uint8_t> raw(row * side, 0);
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9);
    packed.resize(packedSize);
    std::string png = "\x89PNG\r\n\x1a\n";
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        auto be = [&](uint32_t v) {
            for (int s = 24; s >= 0; s -= 8) png.push_back(char((v >> s) & 255));
        };
        be(uint32_t(data.size()));
        std::string body(type, 4);
        body.append(data.begin(), data.end());
        png += body;
        be(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::vector<uint8_t> ihdr = {0, 0, 0x20, 0, 0, 0, 0x20, 0, 1, 0, 0, 0, 0};
    chunk("IHDR", ihdr);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return png;
}

void BM_MoreGames(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool bomb = state.range(1) != 0;
    Harness h("more-games-" + std::to_string(count));
    std::mutex lock;
    int probes = 0;
    std::string list;
    {
        nlohmann::json games = nlohmann::json::array();
        for (int id = 1; id <= count; ++id)
            games.push_back({{"id", id},
                             {"name", "Game " + std::to_string(id)},
                             {"description", "A game to try"},
                             {"icon", "http://127.0.0.1/icons/" + std::to_string(id) + ".png"},
                             {"coming_soon", false},
                             {"app_store_link", "https://apps.example/" + std::to_string(id)},
                             {"play_store_link", "https://play.example/" + std::to_string(id)}});
        list = nlohmann::json{{"CrossAdGameDataList", games}}.dump();
    }
    const std::string icon = [] {
        auto png = Png::Encode(Image(180, 180, {40, 160, 240, 255}));
        return std::string(png->begin(), png->end());
    }();
    const std::string bombPng = IconBomb();
    test::TestHttpServer server;
    server.SetHandler([&](const test::HttpRequest& r) {
        test::HttpReply reply;
        if (r.path == "/probe") {
            std::lock_guard g(lock);
            ++probes;
            reply.status = 200;
            reply.body = "ok";
        } else if (r.method == "POST") {
            reply.status = 200;
            reply.contentType = "application/json";
            reply.body = list;
        } else if (r.path.rfind("/icons/", 0) == 0) {
            reply.status = 200;
            reply.contentType = "image/png";
            reply.body = bomb ? bombPng : icon;
        }
        return reply;
    });
    // The list's icon addresses point at this server's port.
    const std::string base = server.Url("/");
    std::string local = list;
    for (size_t at = 0; (at = local.find("http://127.0.0.1/", at)) != std::string::npos;) {
        local.replace(at, 17, base);
        at += base.size();
    }
    list = local;

    for (auto _ : state) {
        World::Reset();
        auto http = std::make_shared<net::HttpClient>();
        MonoExtention::SetHttpClient(http);
        SceneObject::Create("NetworkManager")->AddConfigured<NetworkManager>([&](NetworkManager& n) {
            n.m_ProbeUrl = server.Url("/probe");
            n.m_Http = http;
            n.m_ListInterfaces = [] {
                return std::vector<net::NetworkInterface>{{"lo", true, true}, {"eth0", true, false}};
            };
        });
        CrossAdvertiseManager* manager = BuildCrossAdvertisePanel();
        // A list of 2,000 games at full length passes the 256 KB cap; the
        // rows measure the items, not the cap.
        if (APIRequests* requests = APIRequests::Instance()) requests->m_MaxResponseBytes = 4u << 20;
        manager->m_HostURL = server.Url("/api");
        manager->m_APIName = "games";
        h.Run(2);
        {
            std::lock_guard g(lock);
            probes = 0;
        }
        const double before = ResidentMB();
        manager->Show();
        // Until the list and every icon are answered (at most a minute of frames).
        auto settled = [&] {
            return manager->IsGameDataLoaded() && http->PendingCount() == 0 && MonoExtention::IconDecoder().Outstanding() == 0;
        };
        const Harness::Frames f = h.Run(3600, [&](int) { http->WaitForAnswer(std::chrono::milliseconds(5)); }, settled);
        state.counters["longest_frame_ms"] = f.longest;
        state.counters["longest_update_ms"] = f.longestUpdate;
        state.counters["memory_growth_MB"] = ResidentMB() - before;
        state.counters["games_shown"] = double(manager->m_ShownGames.size());
        state.counters["items_made"] = double(manager->m_CrossAdvertisementItems.size());
        {
            std::lock_guard g(lock);
            state.counters["probes"] = probes;
        }
        World::Reset();
        MonoExtention::SetHttpClient(nullptr);
    }
}

}  // namespace

BENCHMARK(BM_PagePopup)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoreGames)
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({2000, 0})
    ->Args({50, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
