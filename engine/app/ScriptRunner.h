// Replays a script of input in a run of the game (headless runs, end-to-end
// tests, reviews). Every line becomes platform events pushed onto the event
// queue at the start of a frame (frame phase 1, before the input layer reads
// them), so scripted input takes the path real input takes. Coordinates are
// window pixels from the top-left; at 60 frames per second:
//
//   wait SECONDS               nothing happens for round(SECONDS × 60) frames
//   tap X Y                    finger 0 down, up on the next frame (2 frames)
//   down FINGER X Y            one frame each; FINGER is 0..9
//   move FINGER X Y
//   up FINGER X Y
//   drag X1 Y1 X2 Y2 SECONDS   finger 0: down, one move every frame for
//                              max(1, round(SECONDS × 60)) frames, up
//   key NAME                   key down, up on the next frame (SDL key names: Escape)
//   shot NAME                  one frame; its picture goes to DIR/NAME.png
//   tap @NAME                  a tap at the centre of the object (ObjectLookup)
//   drag @NAME DX DY SECONDS   a drag from its centre by DX, DY window pixels
//   wait-scene NAME [SECONDS]  until NAME is the loaded scene and has run one
//                              frame (its objects have started); default 10 s;
//                              no frame when that is so already
//   expect-scene NAME          no frame; the run fails unless NAME is loaded
//   window WxH                 a windowed run's window is resized; lasts until
//                              the screen has that size (at most 10 s), so the
//                              next line meets the new shape; later lines'
//                              coordinates are checked against it
//   print @NAME                no frame; one line "@NAME: TEXT" on stdout
//   print-rect @NAME           no frame; "@NAME: X Y W H", its rectangle in
//                              window pixels (LayoutCheck::ScreenRect)
//   check-layout MIN [@NAME..] [!NAME..] [~NAME..] [%NAME..] [^NAME..]
//                              no frame; what LayoutCheck finds wrong (controls
//                              under MIN pixels but those named !NAME, @NAMEd
//                              backgrounds short of the screen, controls over a
//                              ~NAMEd decoration, %NAMEd panels with no control
//                              on them, ^NAMEd pictures cut at the top or
//                              bottom by their masks), one line
//                              "layout: FAULT" each on stdout, then
//                              "layout: N faults in SCENE at W x H"
//
// Lines naming objects are resolved when they run; everything else is checked
// when the line is read. A script from a file is read and checked whole before
// the run; a script from a stream is read one line at a time, when the run
// needs its next line (the stepped clock waits for it). Blank lines and lines
// starting with '#' are skipped. The run ends (quit is requested) on the frame
// after the last line, or at once when a line fails.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "engine/math/Vec.h"

namespace kivvo {

class ScriptRunner {
public:
    static constexpr int FPS = 60;
    // Longest single line, and the longest game time of a whole script (wait-scene
    // counted at its limit): a script cannot keep a run going for days.
    static constexpr float MAX_LINE_SECONDS = 3600;
    static constexpr float MAX_TOTAL_SECONDS = 7200;
    static constexpr size_t MAX_LINES = 100000;
    static constexpr size_t MAX_FILE_BYTES = 8u << 20;

    // Reads and checks a whole script; false with `error` naming the line
    // ("FILE:LINE: ...") at the first bad line. Coordinates are checked
    // against a window of `width` × `height`. The path "-" streams standard input.
    bool Load(const std::string& path, int width, int height, std::string& error);
    bool Parse(const std::string& text, const std::string& fileName, int width, int height, std::string& error);
    // Reads the script from `in` line by line while it runs; `in` must outlive the run.
    void Stream(std::istream& in, const std::string& fileName, int width, int height);

    // Starts replaying: adds the frame hook, ahead of the input layer's.
    // Shots are written into `screenshotDir` (required when the script has shots).
    bool Start(const std::string& screenshotDir, std::string& error);
    void Stop();
    // The last line has run and the quit was requested.
    bool IsFinished() const { return m_Finished; }
    // A line failed (its message in failure()); the quit was requested.
    bool HasFailed() const { return !m_Failure.empty(); }
    const std::string& failure() const { return m_Failure; }
    // Frames a parsed script lasts at most, the closing frame included (exact
    // when it has no wait-scene line); 0 for a stream or a refused script.
    size_t FrameCount() const { return m_Parsed ? m_TotalFrames + 1 : 0; }
    size_t ShotCount() const { return m_Shots; }

private:
    enum class Kind { Wait, Tap, Down, Move, Up, Drag, Key, Shot, TapName, DragName, WaitScene, ExpectScene, Print, PrintRect, CheckLayout, Window };
    struct Command {
        Kind kind = Kind::Wait;
        int line = 0;
        std::string text;   // the line as written, for messages
        double v[5] = {};   // the line's numbers
        int finger = 0;
        size_t frames = 0;  // frames it lasts (its limit for wait-scene)
        SDL_Keycode key = SDLK_UNKNOWN;
        std::string name;   // object, scene or shot name
        std::vector<std::string> names;   // check-layout: the backgrounds
        std::vector<std::string> exempt;  // check-layout: objects exempt from the minimum size
        // check-layout: art no control may touch, panels that hold one, pictures no mask may cut
        std::vector<std::string> decorations, panels, whole;
    };
    enum class LineResult { Skip, Command, Bad };
    LineResult ParseLine(const std::string& line, Command& out, std::string& why) const;
    // Parses one more line of the script into m_Commands; false with `error` when it is bad.
    bool Add(const std::string& line, std::string& error);
    bool NextCommand();
    void RunFrame();
    // Runs the current command in this frame: true when it used the frame.
    bool Run(Command& c);
    void Fail(const Command& c, const std::string& why);
    void PushFinger(Uint32 type, int finger, Vec2 screen);

    std::vector<Command> m_Commands;
    size_t m_Next = 0;
    Command m_Current;
    bool m_HasCurrent = false;
    size_t m_Step = 0;          // frames the current command has used
    Vec2 m_From, m_To;          // the current tap or drag, screen pixels from the bottom-left
    std::istream* m_In = nullptr;
    bool m_Streaming = false;
    bool m_Parsed = false;  // a whole script was read and accepted
    std::string m_FileName;
    int m_LineNumber = 0;
    size_t m_Lines = 0;
    size_t m_TotalFrames = 0;
    size_t m_Shots = 0;
    std::string m_Dir;
    int m_Width = 0, m_Height = 0;
    int m_Hook = 0;
    bool m_Finished = false;
    uint64_t m_SceneLoad = ~uint64_t(0);  // the load the run last saw, and the frames it has run since
    size_t m_SceneFrames = 0;
    std::string m_Failure;
};

}  // namespace kivvo
