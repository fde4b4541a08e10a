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
//
// Blank lines and lines starting with '#' are skipped. The run ends (quit is
// requested) on the frame after the last line.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace kivvo {

class ScriptRunner {
public:
    // Reads and checks a whole script; false with `error` naming the line
    // ("FILE:LINE: ...") at the first bad line. Coordinates are checked
    // against a window of `width` × `height`.
    bool Load(const std::string& path, int width, int height, std::string& error);
    bool Parse(const std::string& text, const std::string& fileName, int width, int height, std::string& error);

    // Starts replaying: adds the frame hook (add it before the input layer's).
    // Shots are written into `screenshotDir` (required when the script has shots).
    bool Start(const std::string& screenshotDir, std::string& error);
    void Stop();
    bool IsFinished() const { return m_Frame >= m_Frames.size(); }
    // Frames the script lasts (its last frame requests the quit).
    size_t FrameCount() const { return m_Frames.size(); }
    size_t ShotCount() const { return m_Shots; }

private:
    struct Action {
        SDL_Event event{};
        std::string shot;  // non-empty: a screenshot at the end of this frame
    };
    using Frame = std::vector<Action>;
    void RunFrame();

    std::vector<Frame> m_Frames;
    size_t m_Frame = 0;
    size_t m_Shots = 0;
    std::string m_Dir;
    int m_Width = 0, m_Height = 0;
    int m_Hook = 0;
};

}  // namespace kivvo
