// kivvo-promo-server: a stand-in for the promotion service, for scripted runs
// that must never leave the machine. It listens on 127.0.0.1 on a free port,
// prints the port as one line on standard output, and serves until it gets
// SIGTERM, SIGINT or SIGHUP:
//   POST /api/get-promotion-games.php   the games list (JSON)
//   GET  /icons/<id>.png                a 256 × 256 icon per game
//   GET  /probe                         200, for the connectivity check
//   GET  /games.php                     a small page (the learn-more link)
// Every request is written to standard error as "promo: METHOD PATH BODY".
//
//   kivvo-promo-server [--games FILE] [--write-config FILE] [--list-delay-ms N]
//
// --games FILE serves FILE's text as the answer, with every "{HOST}" replaced by
// http://127.0.0.1:PORT. By default the list has three games, the second
// coming soon. --write-config FILE writes a configuration override (for
// `kivvo --config FILE`) pointing the game's promotion service, learn-more page
// and connectivity probe at this server.
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/image/Png.h"
#include "tests/support/TestHttpServer.h"

namespace {

using kivvo::Image;
using kivvo::Rgba8;

const char* DEFAULT_GAMES = R"({"CrossAdGameDataList": [
  {"id": 1, "name": "Drumbly Band", "description": "Tap the drums and make music!",
   "icon": "{HOST}/icons/1.png", "coming_soon": false,
   "app_store_link": "https://apps.apple.com/app/id1", "play_store_link": "https://play.google.com/store/apps/details?id=com.Tarnwick.drumbly"},
  {"id": 2, "name": "Quillow Puzzles", "description": "Coming soon!",
   "icon": "{HOST}/icons/2.png", "coming_soon": true,
   "app_store_link": "", "play_store_link": ""},
  {"id": 3, "name": "Savendi Stickers", "description": "Stick, swap and smile!",
   "icon": "{HOST}/icons/3.png", "coming_soon": false,
   "app_store_link": "https://apps.apple.com/app/id3", "play_store_link": "https://play.google.com/store/apps/details?id=com.Tarnwick.savendi"}
]})";

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Rgba8 Mix(Rgba8 a, Rgba8 b, float t) {
    auto m = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * Clamp01(t))); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Signed distance to a rounded square of half size `h` and corner radius `r`.
float RoundedBox(float x, float y, float h, float r) {
    float qx = std::fabs(x) - h + r, qy = std::fabs(y) - h + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A bright rounded tile with a smiling face, in the colours of game `id`.
Image MakeIcon(int id) {
    static const Rgba8 tops[] = {{255, 112, 99, 255}, {77, 195, 255, 255}, {122, 220, 84, 255}, {255, 204, 51, 255},
                                 {176, 132, 255, 255}};
    const Rgba8 ink{43, 35, 64, 255}, white{255, 255, 255, 255}, clear{0, 0, 0, 0};
    Rgba8 top = tops[(id % 5 + 5) % 5];
    Rgba8 bottom = Mix(top, ink, 0.25f);
    const int size = 256;
    Image image(size, size, clear);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // Centre-origin coordinates, y down as the picture is read.
            float x = px + 0.5f - size / 2.0f, y = py + 0.5f - size / 2.0f;
            float tile = RoundedBox(x, y, 120, 48);
            Rgba8 c = Mix(top, bottom, (y + 120) / 240);
            c = Mix(c, ink, Clamp01(tile + 8.5f));  // the thick outline
            float face = std::sqrt(x * x + (y - 6) * (y - 6)) - 70;
            c = Mix(c, ink, Clamp01(1 - std::fabs(face) + 5));
            if (face < -5) c = white;
            for (float ex : {-26.0f, 26.0f}) {
                float eye = std::sqrt((x - ex) * (x - ex) + (y + 12) * (y + 12)) - 11;
                c = Mix(c, ink, Clamp01(0.5f - eye));
            }
            float mouth = std::sqrt(x * x + (y - 8) * (y - 8)) - 36;
            if (y > 18) c = Mix(c, ink, Clamp01(0.5f - (std::fabs(mouth) - 5)));
            c.a = uint8_t(std::lround(255 * Clamp01(0.5f - tile)));
            image.At(px, size - 1 - py) = c;  // rows are stored bottom-up
        }
    }
    return image;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return in ? s.str() : std::string();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

int Usage() {
    std::fprintf(stderr, "usage: kivvo-promo-server [--games FILE] [--write-config FILE] [--list-delay-ms N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string gamesFile, configFile;
    int listDelayMs = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        if (a == "--games") gamesFile = argv[++i];
        else if (a == "--write-config") configFile = argv[++i];
        else if (a == "--list-delay-ms") listDelayMs = std::max(0, std::atoi(argv[++i]));
        else return Usage();
    }
    std::string games = gamesFile.empty() ? DEFAULT_GAMES : ReadText(gamesFile);
    if (games.empty()) {
        std::fprintf(stderr, "kivvo-promo-server: cannot read %s\n", gamesFile.c_str());
        return 1;
    }

    // Signals are taken by sigwait below, on this thread only.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    kivvo::test::TestHttpServer server;
    if (!server.IsRunning()) {
        std::fprintf(stderr, "kivvo-promo-server: cannot listen on 127.0.0.1\n");
        return 1;
    }
    const std::string host = "http://127.0.0.1:" + std::to_string(server.port());
    ReplaceAll(games, "{HOST}", host);
    std::map<std::string, std::string> icons;
    for (int id = 1; id <= 9; ++id)
        if (auto png = kivvo::Png::Encode(MakeIcon(id), kivvo::Png::Compression::Default))
            icons["/icons/" + std::to_string(id) + ".png"] = std::string(png->begin(), png->end());

    server.SetHandler([games, icons, listDelayMs](const kivvo::test::HttpRequest& r) {
        std::fprintf(stderr, "promo: %s %s %s\n", r.method.c_str(), r.path.c_str(), r.body.c_str());
        kivvo::test::HttpReply reply;
        if (r.method == "POST" && r.path == "/api/get-promotion-games.php") {
            reply = {200, games, "application/json", listDelayMs};
        } else if (r.method == "GET" && icons.count(r.path)) {
            reply = {200, icons.at(r.path), "image/png", 0};
        } else if (r.method == "GET" && r.path == "/probe") {
            reply = {200, "ok", "text/plain", 0};
        } else if (r.method == "GET" && r.path == "/games.php") {
            reply = {200, "<html><body><h1>More games</h1></body></html>", "text/html", 0};
        } else {
            reply = {404, "no such page", "text/plain", 0};
        }
        return reply;
    });

    if (!configFile.empty()) {
        nlohmann::json config = {
            {"crosspromo",
             {{"hostURL", host + "/api"}, {"apiName", "get-promotion-games.php"}, {"learnMoreLink", host + "/games.php"}}},
            {"network", {{"probeUrl", host + "/probe"}}},
        };
        std::ofstream out(configFile, std::ios::trunc);
        out << config.dump(2) << "\n";
        if (!out) {
            std::fprintf(stderr, "kivvo-promo-server: cannot write %s\n", configFile.c_str());
            return 1;
        }
    }
    std::printf("%d\n", server.port());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
