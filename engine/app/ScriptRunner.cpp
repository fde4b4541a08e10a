// Scripted input.
#include "engine/app/ScriptRunner.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/storage/FileOperations.h"

namespace kivvo {
namespace {

constexpr int FPS = 60;
constexpr float MAX_SECONDS = 3600;
constexpr int MAX_FINGER = 9;

SDL_Event Finger(Uint32 type, int finger, float x, float y, int w, int h) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    // Normalized like a touch screen reports it; pixel centres.
    e.tfinger.x = (x + 0.5f) / float(w);
    e.tfinger.y = (y + 0.5f) / float(h);
    e.tfinger.pressure = 1;
    return e;
}

SDL_Event KeyEvent(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return e;
}

bool IsShotName(const std::string& n) {
    if (n.empty() || n.size() > 100 || n == "." || n == "..") return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

int Frames(float seconds) { return int(std::lround(seconds * FPS)); }

}  // namespace

bool ScriptRunner::Load(const std::string& path, int width, int height, std::string& error) {
    std::string text;
    if (!ReadFile(path, text)) {
        error = path + ": the script cannot be read";
        return false;
    }
    return Parse(text, path, width, height, error);
}

bool ScriptRunner::Parse(const std::string& text, const std::string& fileName, int w, int h, std::string& error) {
    m_Frames.clear();
    m_Frame = 0;
    m_Shots = 0;
    m_Width = w;
    m_Height = h;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = fileName + ":" + std::to_string(number) + ": " + why + " in '" + line + "'";
        m_Frames.clear();
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        std::string cmd;
        if (!(in >> cmd) || cmd[0] == '#') continue;
        // Reads exactly `n` numbers and nothing after them.
        std::vector<double> v;
        auto numbers = [&](size_t n) {
            v.clear();
            std::string tok;
            while (in >> tok) {
                char* end = nullptr;
                double d = std::strtod(tok.c_str(), &end);
                if (!end || *end || !std::isfinite(d)) return false;
                v.push_back(d);
            }
            return v.size() == n;
        };
        auto point = [&](double x, double y) { return x >= 0 && y >= 0 && x < w && y < h; };
        auto seconds = [&](double s) { return s >= 0 && s <= MAX_SECONDS; };
        if (cmd == "wait") {
            if (!numbers(1)) return fail("wait needs SECONDS");
            if (!seconds(v[0])) return fail("seconds must be 0.." + std::to_string(int(MAX_SECONDS)));
            for (int i = 0; i < Frames(float(v[0])); ++i) m_Frames.emplace_back();
        } else if (cmd == "tap") {
            if (!numbers(2)) return fail("tap needs X Y");
            if (!point(v[0], v[1])) return fail("the point lies outside the window");
            m_Frames.push_back({{Finger(SDL_FINGERDOWN, 0, float(v[0]), float(v[1]), w, h), ""}});
            m_Frames.push_back({{Finger(SDL_FINGERUP, 0, float(v[0]), float(v[1]), w, h), ""}});
        } else if (cmd == "down" || cmd == "move" || cmd == "up") {
            if (!numbers(3)) return fail(cmd + " needs FINGER X Y");
            if (v[0] != std::floor(v[0]) || v[0] < 0 || v[0] > MAX_FINGER) return fail("FINGER must be 0..9");
            if (!point(v[1], v[2])) return fail("the point lies outside the window");
            Uint32 type = cmd == "down" ? SDL_FINGERDOWN : cmd == "move" ? SDL_FINGERMOTION : SDL_FINGERUP;
            m_Frames.push_back({{Finger(type, int(v[0]), float(v[1]), float(v[2]), w, h), ""}});
        } else if (cmd == "drag") {
            if (!numbers(5)) return fail("drag needs X1 Y1 X2 Y2 SECONDS");
            if (!point(v[0], v[1]) || !point(v[2], v[3])) return fail("the point lies outside the window");
            if (!seconds(v[4])) return fail("seconds must be 0.." + std::to_string(int(MAX_SECONDS)));
            int n = std::max(1, Frames(float(v[4])));
            m_Frames.push_back({{Finger(SDL_FINGERDOWN, 0, float(v[0]), float(v[1]), w, h), ""}});
            for (int i = 1; i <= n; ++i) {
                double f = double(i) / n;
                m_Frames.push_back({{Finger(SDL_FINGERMOTION, 0, float(v[0] + (v[2] - v[0]) * f),
                                            float(v[1] + (v[3] - v[1]) * f), w, h),
                                     ""}});
            }
            m_Frames.push_back({{Finger(SDL_FINGERUP, 0, float(v[2]), float(v[3]), w, h), ""}});
        } else if (cmd == "key") {
            std::string name, extra;
            if (!(in >> name) || (in >> extra)) return fail("key needs one NAME");
            SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
            if (key == SDLK_UNKNOWN) return fail("unknown key name '" + name + "'");
            m_Frames.push_back({{KeyEvent(key, true), ""}});
            m_Frames.push_back({{KeyEvent(key, false), ""}});
        } else if (cmd == "shot") {
            std::string name, extra;
            if (!(in >> name) || (in >> extra)) return fail("shot needs one NAME");
            if (!IsShotName(name)) return fail("a shot NAME is letters, digits, '-', '_' or '.'");
            Action a;
            a.shot = name;
            m_Frames.push_back({a});
            ++m_Shots;
        } else {
            return fail("unknown command '" + cmd + "'");
        }
    }
    m_Frames.emplace_back();  // the frame that ends the run
    return true;
}

bool ScriptRunner::Start(const std::string& dir, std::string& error) {
    if (m_Shots > 0) {
        if (dir.empty()) {
            error = "the script takes shots: give --screenshots DIR";
            return false;
        }
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (!std::filesystem::is_directory(dir, ec)) {
            error = "screenshot folder '" + dir + "' cannot be made";
            return false;
        }
    }
    if (!SDL_WasInit(SDL_INIT_EVENTS)) SDL_InitSubSystem(SDL_INIT_EVENTS);
    m_Dir = dir;
    m_Frame = 0;
    if (!m_Hook) m_Hook = App::AddHook(FramePhase::PlatformEvents, [this] { RunFrame(); });
    return true;
}

void ScriptRunner::Stop() {
    if (m_Hook) App::RemoveHook(m_Hook);
    m_Hook = 0;
}

void ScriptRunner::RunFrame() {
    if (m_Frame >= m_Frames.size()) return;
    const Frame& frame = m_Frames[m_Frame++];
    for (const Action& a : frame) {
        if (!a.shot.empty()) {
            Renderer::RequestScreenshot((std::filesystem::path(m_Dir) / (a.shot + ".png")).string());
            continue;
        }
        SDL_Event e = a.event;
        if (SDL_PushEvent(&e) < 0) Log::Errorf("Scripted event lost: {}", SDL_GetError());
    }
    if (m_Frame == m_Frames.size()) {
        Log::Info("Script finished");
        App::RequestQuit();
    }
}

}  // namespace kivvo
