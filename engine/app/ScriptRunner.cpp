// Scripted input.
#include "engine/app/ScriptRunner.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "engine/app/App.h"
#include "engine/app/LayoutCheck.h"
#include "engine/app/ObjectLookup.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/storage/FileOperations.h"
#include "engine/ui/Canvas.h"

namespace kivvo {
namespace {

// Turns script lines into commands and plays them frame by frame as SDL events, checks and printed
// answers. Parse checks a whole script before it runs, whereas Stream leaves NextCommand to read
// lines as they are needed; both ways go through Add and ParseLine. Start hooks RunFrame into the
// platform-event phase, and RunFrame hands the current command to Run, with m_Step counting the
// frames it has used. A failure is kept in m_Failure, logged and followed by a request to quit.
constexpr int MAX_FINGER = 9;
constexpr float DEFAULT_SCENE_WAIT = 10;
constexpr size_t MAX_TOTAL_FRAMES = size_t(ScriptRunner::MAX_TOTAL_SECONDS) * ScriptRunner::FPS;

SDL_Event KeyEvent(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return e;
}

// The name becomes a file name in the screenshot folder, so path separators and the two dot names
// are refused.
bool IsShotName(const std::string& n) {
    if (n.empty() || n.size() > 100 || n == "." || n == "..") return false;
    // The cast matters: isalnum is undefined for a negative char.
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

// Rounds to the nearest frame, so a time under half a frame gives 0.
size_t Frames(double seconds) { return size_t(std::llround(seconds * ScriptRunner::FPS)); }

// The offsets let ParseLine cut an object name out of the raw line with its inner blanks intact.
struct Token {
    std::string text;
    size_t begin, end;  // offsets in the line
};

std::vector<Token> Tokens(const std::string& line) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        size_t b = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // Trailing blanks leave an empty run, which is dropped here; a token thus has at least one
        // character and callers may read text[0].
        if (i > b) out.push_back({line.substr(b, i - b), b, i});
    }
    return out;
}

// The whole token must be a finite number: "12" and "1e2" pass, "12px", "inf" and "nan" do not.
bool Number(const std::string& tok, double& out) {
    char* end = nullptr;
    out = std::strtod(tok.c_str(), &end);
    return end && !*end && end != tok.c_str() && std::isfinite(out);
}

// A lone "@" passes here too, so the callers test for an empty name afterwards.
bool IsName(const std::vector<Token>& t) { return t.size() >= 2 && t[1].text[0] == '@'; }

}  // namespace

// Gives Skip for blank and '#' lines, and Bad with `why` set for a faulty one, when `c` may be
// half filled and must be dropped. The `frames` set here serves twice: Add sums it against the
// limit of the run, and the playing code uses it to tell when a command is over or has run out of
// time.
ScriptRunner::LineResult ScriptRunner::ParseLine(const std::string& line, Command& c, std::string& why) const {
    const std::vector<Token> t = Tokens(line);
    if (t.empty() || t[0].text[0] == '#') return LineResult::Skip;
    const std::string& cmd = t[0].text;
    auto bad = [&](const std::string& w) {
        why = w;
        return LineResult::Bad;
    };
    // Exactly `n` numbers from token `from` to the end.
    auto numbers = [&](size_t from, size_t n) {
        if (t.size() != from + n) return false;
        for (size_t i = 0; i < n; ++i)
            if (!Number(t[from + i].text, c.v[i])) return false;
        return true;
    };
    // The object name from the '@' of token `first` to the end of token `last`.
    auto objectName = [&](size_t first, size_t last) {
        // In "tap @Save Button" the '@' is at offset 4 and the last token ends at 16, so 11
        // characters from offset 5 give "Save Button".
        return line.substr(t[first].begin + 1, t[last].end - t[first].begin - 1);
    };
    // Script points count from 0 and the far edges are exclusive: in a window 1280 wide, 1279
    // passes and 1280 does not.
    auto point = [&](double x, double y) { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; };
    auto seconds = [&](double s) { return s >= 0 && s <= MAX_LINE_SECONDS; };
    const std::string secondsRange = "seconds must be 0.." + std::to_string(int(MAX_LINE_SECONDS));
    if (cmd == "wait") {
        if (!numbers(1, 1)) return bad("wait needs SECONDS");
        if (!seconds(c.v[0])) return bad(secondsRange);
        c.kind = Kind::Wait;
        // "wait 0" has no frames, so Run reports it done at once and the next line runs in the
        // same frame.
        c.frames = Frames(c.v[0]);
    } else if (cmd == "tap" && IsName(t)) {
        c.kind = Kind::TapName;
        c.name = objectName(1, t.size() - 1);
        if (c.name.empty()) return bad("tap needs @NAME");
        // One frame for finger down, one for finger up.
        c.frames = 2;
    } else if (cmd == "tap") {
        if (!numbers(1, 2)) return bad("tap needs X Y or @NAME");
        if (!point(c.v[0], c.v[1])) return bad("the point lies outside the window");
        c.kind = Kind::Tap;
        c.frames = 2;
    } else if (cmd == "down" || cmd == "move" || cmd == "up") {
        if (!numbers(1, 3)) return bad(cmd + " needs FINGER X Y");
        if (c.v[0] != std::floor(c.v[0]) || c.v[0] < 0 || c.v[0] > MAX_FINGER) return bad("FINGER must be 0..9");
        if (!point(c.v[1], c.v[2])) return bad("the point lies outside the window");
        c.kind = cmd == "down" ? Kind::Down : cmd == "move" ? Kind::Move : Kind::Up;
        c.finger = int(c.v[0]);
        // Shifts the point into v[0] and v[1], where Run reads it; the finger number must have
        // been taken out of v[0] before this.
        c.v[0] = c.v[1];
        c.v[1] = c.v[2];
        c.frames = 1;
    } else if (cmd == "drag" && IsName(t)) {
        // The numbers are read from the end because the name may hold blanks: "drag @Red Box 40 0
        // 1" has six tokens, the last three are the numbers and tokens 1 to 2 form the name.
        if (t.size() < 5 || !Number(t[t.size() - 3].text, c.v[0]) || !Number(t[t.size() - 2].text, c.v[1]) ||
            !Number(t[t.size() - 1].text, c.v[2]))
            return bad("drag needs @NAME DX DY SECONDS");
        c.kind = Kind::DragName;
        c.name = objectName(1, t.size() - 4);
        if (c.name.empty()) return bad("drag needs @NAME DX DY SECONDS");
        if (!seconds(c.v[2])) return bad(secondsRange);
        // One frame for down, one for up and at least one move between them, even for 0 seconds.
        // If the time makes 30 frames, there are 32 steps: 0 presses, 1 to 30 move and 31 lifts.
        c.frames = std::max<size_t>(1, Frames(c.v[2])) + 2;
    } else if (cmd == "drag") {
        if (!numbers(1, 5)) return bad("drag needs X1 Y1 X2 Y2 SECONDS or @NAME DX DY SECONDS");
        if (!point(c.v[0], c.v[1]) || !point(c.v[2], c.v[3])) return bad("the point lies outside the window");
        if (!seconds(c.v[4])) return bad(secondsRange);
        c.kind = Kind::Drag;
        c.frames = std::max<size_t>(1, Frames(c.v[4])) + 2;
    } else if (cmd == "key") {
        if (t.size() != 2) return bad("key needs one NAME");
        c.key = SDL_GetKeyFromName(t[1].text.c_str());
        if (c.key == SDLK_UNKNOWN) return bad("unknown key name '" + t[1].text + "'");
        c.kind = Kind::Key;
        c.frames = 2;
    } else if (cmd == "shot") {
        if (t.size() != 2) return bad("shot needs one NAME");
        if (!IsShotName(t[1].text)) return bad("a shot NAME is letters, digits, '-', '_' or '.'");
        c.kind = Kind::Shot;
        c.name = t[1].text;
        c.frames = 1;
    } else if (cmd == "wait-scene") {
        if (t.size() < 2 || t.size() > 3 || t[1].text[0] == '@') return bad("wait-scene needs NAME [SECONDS]");
        c.v[0] = DEFAULT_SCENE_WAIT;
        if (t.size() == 3 && !Number(t[2].text, c.v[0])) return bad("wait-scene needs NAME [SECONDS]");
        if (!seconds(c.v[0])) return bad(secondsRange);
        c.kind = Kind::WaitScene;
        c.name = t[1].text;
        // A time limit rather than a duration: the wait may end sooner, but the full time counts
        // towards the total of the script.
        c.frames = Frames(c.v[0]);
    } else if (cmd == "expect-scene") {
        if (t.size() != 2 || t[1].text[0] == '@') return bad("expect-scene needs one NAME");
        c.kind = Kind::ExpectScene;
        c.name = t[1].text;
        // With no frames of its own, the check leaves the current frame to the next line.
        c.frames = 0;
    } else if (cmd == "window") {
        int w = 0, h = 0;
        char end = 0;
        // The %c catches leftovers: "1280x720" fills two fields and passes, "1280x720p" fills
        // three and is refused.
        if (t.size() != 2 || std::sscanf(t[1].text.c_str(), "%dx%d%c", &w, &h, &end) != 2 || w < 320 || h < 240 ||
            w > 8192 || h > 8192)
            return bad("window needs WxH (320x240..8192x8192)");
        c.kind = Kind::Window;
        c.v[0] = w;
        c.v[1] = h;
        c.frames = Frames(DEFAULT_SCENE_WAIT);
    } else if (cmd == "print-rect") {
        if (!IsName(t)) return bad("print-rect needs @NAME");
        c.kind = Kind::PrintRect;
        c.name = objectName(1, t.size() - 1);
        if (c.name.empty()) return bad("print-rect needs @NAME");
        c.frames = 0;
    } else if (cmd == "check-layout") {
        if (t.size() < 2 || !Number(t[1].text, c.v[0]) || c.v[0] < 0 || c.v[0] > 10000)
            return bad("check-layout needs MIN (pixels, 0..10000) [@NAME ...]");
        // Each token is one whole name and its first character picks the list, so a name cannot
        // hold blanks here as it can after tap.
        for (size_t i = 2; i < t.size(); ++i) {
            const char kind = t[i].text[0];
            if (t[i].text.size() < 2 || std::string_view("@!~%^").find(kind) == std::string_view::npos)
                return bad("check-layout names backgrounds as @NAME, objects exempt from MIN as !NAME, "
                           "decorations as ~NAME, panels as %NAME, pictures kept whole as ^NAME");
            (kind == '@'   ? c.names
             : kind == '!' ? c.exempt
             : kind == '~' ? c.decorations
             : kind == '%' ? c.panels
                           : c.whole)
                .push_back(t[i].text.substr(1));
        }
        c.kind = Kind::CheckLayout;
        c.frames = 0;
    } else if (cmd == "print") {
        if (!IsName(t)) return bad("print needs @NAME");
        c.kind = Kind::Print;
        c.name = objectName(1, t.size() - 1);
        if (c.name.empty()) return bad("print needs @NAME");
        c.frames = 0;
    } else {
        return bad("unknown command '" + cmd + "'");
    }
    return LineResult::Command;
}

// True means that reading may go on, also after a skipped line that added no command.
bool ScriptRunner::Add(const std::string& raw, std::string& error) {
    std::string line = raw;
    // getline leaves the carriage return of a CR LF line end in place.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++m_LineNumber;
    auto fail = [&](const std::string& why) {
        error = m_FileName + ":" + std::to_string(m_LineNumber) + ": " + why + " in '" + line + "'";
        return false;
    };
    Command c;
    std::string why;
    switch (ParseLine(line, c, why)) {
        case LineResult::Skip: return true;
        case LineResult::Bad: return fail(why);
        case LineResult::Command: break;
    }
    // Only commands use up this limit; m_LineNumber also counts blank and comment lines, so that
    // messages point at the right line.
    if (++m_Lines > MAX_LINES) return fail("a script has at most " + std::to_string(MAX_LINES) + " lines");
    m_TotalFrames += c.frames;
    if (m_TotalFrames > MAX_TOTAL_FRAMES)
        return fail("the script would last more than " + std::to_string(int(MAX_TOTAL_SECONDS)) +
                    " s of game time in all, the limit of one run");
    c.line = m_LineNumber;
    c.text = line;
    // The lines after a resize are checked against the new window.
    if (c.kind == Kind::Window) m_Width = int(c.v[0]), m_Height = int(c.v[1]);
    // Counted so that Start can ask for a folder before a parsed script begins to play.
    if (c.kind == Kind::Shot) ++m_Shots;
    m_Commands.push_back(std::move(c));
    return true;
}

bool ScriptRunner::Load(const std::string& path, int width, int height, std::string& error) {
    // Nothing is read yet, so a faulty line on standard input comes to light only while the script
    // runs.
    if (path == "-") {
        Stream(std::cin, "stdin", width, height);
        return true;
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // The size is tested before the content is read into memory.
    if (!ec && size > MAX_FILE_BYTES) {
        error = path + ": the script is larger than " + std::to_string(MAX_FILE_BYTES >> 20) + " MB";
        return false;
    }
    std::string text;
    // `ec` still holds a failure of file_size, such as a missing file, and then the read is not
    // tried.
    if (ec || !ReadFile(path, text)) {
        error = path + ": the script cannot be read";
        return false;
    }
    return Parse(text, path, width, height, error);
}

bool ScriptRunner::Parse(const std::string& text, const std::string& fileName, int w, int h, std::string& error) {
    // The hook id has to outlive the reset below: without it Stop could not remove the hook, and
    // Start would add a second one.
    const int hook = m_Hook;
    *this = ScriptRunner{};
    m_Hook = hook;
    m_FileName = fileName;
    m_Width = w;
    m_Height = h;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!Add(line, error)) {
            // Drops the lines already accepted, so that a script with a fault does not play its
            // first half.
            m_Commands.clear();
            m_TotalFrames = 0;
            m_Shots = 0;
            return false;
        }
    }
    m_Parsed = true;
    return true;
}

void ScriptRunner::Stream(std::istream& in, const std::string& fileName, int w, int h) {
    const int hook = m_Hook;
    *this = ScriptRunner{};
    m_Hook = hook;
    m_FileName = fileName;
    m_Width = w;
    m_Height = h;
    // Only the address is kept: the stream must stay alive for as long as commands are read from
    // it.
    m_In = &in;
    m_Streaming = true;
}

bool ScriptRunner::Start(const std::string& dir, std::string& error) {
    if (m_Shots > 0 && dir.empty()) {
        error = "the script takes shots: give --screenshots DIR";
        return false;
    }
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // The folder itself decides rather than the result of making it, so one that already
        // exists is fine.
        if (!std::filesystem::is_directory(dir, ec)) {
            error = "screenshot folder '" + dir + "' cannot be made";
            return false;
        }
    }
    // SDL_PushEvent needs the event subsystem, so it is started here if nothing has done so yet.
    if (!SDL_WasInit(SDL_INIT_EVENTS)) SDL_InitSubSystem(SDL_INIT_EVENTS);
    m_Dir = dir;
    // Playing begins at the first command again, whatever an earlier run left behind.
    m_Next = 0;
    m_HasCurrent = false;
    m_Finished = false;
    m_Failure.clear();
    // Ahead of the input layer's hook, also when a script starts on a running game.
    if (!m_Hook) m_Hook = App::AddFirstHook(FramePhase::PlatformEvents, [this] { RunFrame(); });
    return true;
}

void ScriptRunner::Stop() {
    if (m_Hook) App::RemoveHook(m_Hook);
    // A cleared id makes a second Stop harmless and lets a later Start hook in again.
    m_Hook = 0;
}

bool ScriptRunner::NextCommand() {
    if (m_Streaming && m_Next >= m_Commands.size()) {
        // While streaming, the list holds one command at a time, so it does not grow with the
        // length of the session.
        m_Commands.clear();
        m_Next = 0;
        std::string line, error;
        // Blocks until the next line arrives: the stepped clock waits with it.
        while (m_Commands.empty()) {
            // The end of the stream leaves m_Failure unset, which RunFrame takes as a normal
            // finish.
            if (!std::getline(*m_In, line)) return false;
            if (!Add(line, error)) {
                m_Failure = error;
                Log::Errorf("Script failed: {}", error);
                App::RequestQuit();
                return false;
            }
        }
    }
    if (m_Next >= m_Commands.size()) return false;
    m_Current = m_Commands[m_Next++];
    return true;
}

// Only records the failure and asks to quit; it does not leave the caller, so Run has to return or
// break off by itself.
void ScriptRunner::Fail(const Command& c, const std::string& why) {
    m_Failure = m_FileName + ":" + std::to_string(c.line) + ": " + why + " in '" + c.text + "'";
    Log::Errorf("Script failed: {}", m_Failure);
    App::RequestQuit();
}

void ScriptRunner::PushFinger(Uint32 type, int finger, Vec2 screen) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    // Normalized like a touch screen reports it, from the top-left.
    e.tfinger.x = screen.x / float(Screen::width());
    // Touch y runs downwards and screen y upwards: at height 1000, y = 250 becomes 0.75.
    e.tfinger.y = 1.0f - screen.y / float(Screen::height());
    e.tfinger.pressure = 1;
    if (SDL_PushEvent(&e) < 0) Log::Errorf("Scripted event lost: {}", SDL_GetError());
}

void ScriptRunner::RunFrame() {
    // m_SceneFrames is 0 in the call that first sees a new load and grows by one in each later
    // call; wait-scene depends on this.
    if (World::LoadCount() != m_SceneLoad) {
        m_SceneLoad = World::LoadCount();
        m_SceneFrames = 0;
    } else {
        ++m_SceneFrames;
    }
    // Commands that use no frame run one after another in this call; the first one that uses a
    // frame ends it.
    while (!m_Finished && !HasFailed()) {
        if (!m_HasCurrent) {
            if (!NextCommand()) {
                if (HasFailed()) return;
                m_Finished = true;
                Log::Info("Script finished");
                App::RequestQuit();
                return;
            }
            m_HasCurrent = true;
            m_Step = 0;
        }
        const bool used = Run(m_Current);
        if (HasFailed()) return;
        if (!used) {
            m_HasCurrent = false;  // done without using a frame: the next line runs in this one
            continue;
        }
        // The two waiting kinds end only through Run. Ending them here on their last frame would
        // skip the step that reports the time-out, and the script would go on as if the wait had
        // succeeded.
        if (++m_Step >= m_Current.frames && m_Current.kind != Kind::WaitScene && m_Current.kind != Kind::Window)
            m_HasCurrent = false;
        return;
    }
}

// Plays step m_Step of the command. True means that this frame is used up; false means done or
// failed, which the caller tells apart with HasFailed.
bool ScriptRunner::Run(Command& c) {
    // Window pixel centres → screen pixels from the bottom-left.
    auto screen = [](double x, double y) { return Vec2{float(x) + 0.5f, float(Screen::height()) - float(y) - 0.5f}; };
    const size_t k = m_Step;
    switch (c.kind) {
        case Kind::Wait:
            return k < c.frames;
        case Kind::TapName:
        case Kind::DragName:
            // The name is looked up on the first step only. Later steps reuse m_From and m_To, so
            // the finger does not follow an object that moves meanwhile.
            if (k == 0) {
                TapTarget target;
                std::string error;
                if (!ObjectLookup::FindTapTarget(c.name, target, error)) {
                    Fail(c, error);
                    return false;
                }
                m_From = m_To = target.screen;
                if (c.kind == Kind::DragName) {
                    // DY counts downwards in the script but upwards on the screen: from y = 300, a
                    // DY of 50 leads to 250.
                    m_To = m_From + Vec2{float(c.v[0]), -float(c.v[1])};
                    if (m_To.x < 0 || m_To.y < 0 || m_To.x >= float(Screen::width()) || m_To.y >= float(Screen::height())) {
                        Fail(c, "the drag from the centre of @" + c.name + " would leave the window");
                        return false;
                    }
                }
            }
            [[fallthrough]];
        case Kind::Tap:
        case Kind::Drag:
            if (c.kind == Kind::Tap) m_From = m_To = screen(c.v[0], c.v[1]);
            if (c.kind == Kind::Drag) m_From = screen(c.v[0], c.v[1]), m_To = screen(c.v[2], c.v[3]);
            if (k == 0) {
                PushFinger(SDL_FINGERDOWN, 0, m_From);
            } else if (k + 1 == c.frames) {
                PushFinger(SDL_FINGERUP, 0, m_To);
            } else {
                // With 32 frames this runs from 1/30 to 30/30, so the finger stands at the end
                // point before it lifts. A tap has only two frames and never gets here, which
                // keeps the divisor above zero.
                const float f = float(k) / float(c.frames - 2);
                PushFinger(SDL_FINGERMOTION, 0, Vec2::Lerp(m_From, m_To, f));
            }
            return true;
        case Kind::Down:
        case Kind::Move:
        case Kind::Up: {
            Uint32 type = c.kind == Kind::Down ? SDL_FINGERDOWN : c.kind == Kind::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
            PushFinger(type, c.finger, screen(c.v[0], c.v[1]));
            return true;
        }
        case Kind::Key: {
            // Step 0 presses the key and step 1 releases it.
            SDL_Event e = KeyEvent(c.key, k == 0);
            if (SDL_PushEvent(&e) < 0) Log::Errorf("Scripted event lost: {}", SDL_GetError());
            return true;
        }
        case Kind::Shot:
            // Start cannot foresee the shots of a streamed script, so the folder is asked for
            // again here.
            if (m_Dir.empty()) {
                Fail(c, "the script takes shots: give --screenshots DIR");
                return false;
            }
            Renderer::RequestScreenshot((std::filesystem::path(m_Dir) / (c.name + ".png")).string());
            // Using up the frame keeps the next line from changing the scene in the frame of the
            // request.
            return true;
        case Kind::WaitScene:
            // The name alone is not enough: the load must also be at least one frame old, so the
            // next line does not run in the very call that first sees it.
            if (World::ActiveScene().name() == c.name && m_SceneFrames > 0) return false;
            // Tested after success, so a limit of 0 seconds still passes if the scene is already
            // there.
            if (k >= c.frames) {
                Fail(c, "the scene " + c.name + " was not loaded within " + fmt::format("{:g}", c.v[0]) +
                            " s; the loaded scene is " + World::ActiveScene().name());
                return false;
            }
            return true;
        case Kind::Window: {
            const int w = int(c.v[0]), h = int(c.v[1]);
            // The resize is asked for once; later steps only watch the screen size until it
            // matches or the time runs out.
            if (k == 0) {
                SDL_Window* window = Renderer::window();
                if (!window) {
                    Fail(c, "a headless run has no window to resize");
                    return false;
                }
                if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))
                    Renderer::SetFullscreen(false);
                SDL_SetWindowSize(window, w, h);
            }
            // The new size reaches the screen with the platform's resize event, a frame or more later.
            if (Screen::width() == w && Screen::height() == h && k > 0) return false;
            if (k >= c.frames) {
                Fail(c, fmt::format("the window did not take the size {} x {}; the screen is {} x {}", w, h,
                                    Screen::width(), Screen::height()));
                return false;
            }
            return true;
        }
        case Kind::ExpectScene:
            if (World::ActiveScene().name() != c.name)
                Fail(c, "the loaded scene is " + World::ActiveScene().name() + ", not " + c.name);
            return false;
        case Kind::PrintRect: {
            std::vector<SceneObject*> found = ObjectLookup::FindAll(c.name);
            Rect r;
            // Settles the layouts first, so that changes made since the last frame are measured in
            // their new places.
            Canvas::UpdateAllLayouts();
            // If several active objects share the name, only the first in hierarchy order is
            // measured.
            if (found.empty() || !LayoutCheck::ScreenRect(found.front(), r)) {
                Fail(c, "there is no object named @" + c.name + " on the screen");
                return false;
            }
            // Prints left, top, width and height with the top counted from above: at height 1080,
            // a yMax of 900 prints as 180.
            std::fprintf(stdout, "@%s: %ld %ld %ld %ld\n", c.name.c_str(), std::lround(r.xMin()),
                         std::lround(float(Screen::height()) - r.yMax()), std::lround(r.width), std::lround(r.height));
            // Flushed at once, so that a program reading through a pipe has the answer before it
            // sends its next line.
            std::fflush(stdout);
            return false;
        }
        case Kind::CheckLayout: {
            // Faults are printed and counted but do not fail the script, which goes on with its
            // next line.
            const std::vector<std::string> faults = LayoutCheck::Run(float(c.v[0]), c.names, c.exempt, c.decorations, c.panels, c.whole);
            for (const std::string& f : faults) std::fprintf(stdout, "layout: %s\n", f.c_str());
            std::fprintf(stdout, "layout: %zu faults in %s at %d x %d\n", faults.size(),
                         World::ActiveScene().name().c_str(), Screen::width(), Screen::height());
            std::fflush(stdout);
            return false;
        }
        case Kind::Print: {
            std::string text, error;
            if (!ObjectLookup::Describe(c.name, text, error)) {
                Fail(c, error);
                return false;
            }
            std::fprintf(stdout, "@%s: %s\n", c.name.c_str(), text.c_str());
            std::fflush(stdout);
            return false;
        }
    }
    return false;
}

}  // namespace kivvo
