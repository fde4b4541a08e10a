// The pace of idle loops. While nobody touches the game and nothing but idle
// loops moves on screen, those loops (a skeleton whose tracks all play looping
// animations) are posed only a few times a second instead of every frame: the
// frames between show exactly the picture already on screen, and a renderer
// that skips unchanged frames draws and presents nothing for them. Their clock
// keeps running at full rate, so each paced pose is the pose a full-rate run
// shows at the same time; events still fire in the frame they fall in.
//
// Input (any key, pointer, touch or wheel event SDL delivers, or NoteActivity)
// brings full rate back at once, until quietSeconds pass without input. Other
// motion does too, only while it lasts: a tween or a particle says so each
// frame it moves (NoteMotion), and a frame that still changes while the loops
// hold their pose (anything else that moves) counts as motion for a moment.
// A character's programme begun while paced stays paced (AnimationState).
//
// Off (rate 0) unless the game turns it on; headless runs and tests run at full
// rate unless a test turns it on.
#pragma once

#include <cstdint>

namespace kivvo {

class IdlePace {
public:
    static constexpr float DEFAULT_QUIET_SECONDS = 2.0f;

    // Poses a second of paced idle loops; 0 switches pacing off.
    static void SetRate(float posesPerSecond);
    static float rate();
    static void SetQuietSeconds(float seconds);
    static float quietSeconds();

    static constexpr float CHANGED_FRAME_MOTION_SECONDS = 0.5f;

    // The player did something: full rate from now on, for quietSeconds.
    static void NoteActivity();
    // Something besides idle loops moves on screen: full rate in this frame
    // and for `seconds` more.
    static void NoteMotion(float seconds = 0);
    // Whether idle loops are paced in the current frame.
    static bool IsPaced();
    // Whether a paced loop poses in the current frame: always when not paced,
    // else on the first frame of each 1 / rate slice of the clock.
    static bool PoseDue();
    // Seconds of the clock until the next paced pose (0 when not paced): a
    // loop with nothing else to do may wait that long for input.
    static double SecondsToNextPose();
    // The loop waited SecondsToNextPose out: the next frame poses. (The frame
    // clock is read at the end of each frame, so the frame after a wait still
    // shows the time before it.)
    static void WaitedForPose();
    // An idle loop kept its pose this frame (PoseDue was false).
    static void NoteHeld();
    // End of a frame: `changed` tells whether its picture differed from the one
    // before. A frame that held the loops and still changed is motion for
    // CHANGED_FRAME_MOTION_SECONDS.
    static void EndFrame(bool changed);

    // Off, no activity, no held frame (tests).
    static void Reset();
};

}  // namespace kivvo
