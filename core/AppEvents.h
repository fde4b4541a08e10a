// The game's events. Each has a static instance; Trigger writes its arguments
// into it and publishes a copy.
#pragma once

#include "core/EventManager.h"
#include "core/GameTypes.h"

namespace kivvo {

// A finger started a line on the canvas.
struct StartDrawingLine {
    static StartDrawingLine m_StartDrawingLine;
    static void Trigger();
};

// The line went on.
struct ContinueDrawingLine {
    static ContinueDrawingLine m_ContinueDrawingLine;
    static void Trigger();
};

// The line ended.
struct EndDrawingLine {
    static EndDrawingLine m_EndDrawingLine;
    static void Trigger();
};

// A brush button was started or clicked.
struct BrushSelection {
    static BrushSelection m_BrushSelection;
    ::kivvo::BrushType BrushType = ::kivvo::BrushType::None;
    static void Trigger(::kivvo::BrushType brushType);
};

// A colour toggle changed.
struct ColorSelection {
    static ColorSelection m_ColorSelection;
    static void Trigger();
};

// The home screen's gallery elements were tapped.
struct OpenArtGallery {
    static OpenArtGallery m_OpenArtGallery;
    static void Trigger();
};

// The screen fader reached opaque; carries the scene to load next.
struct FadeInCompleted {
    static FadeInCompleted m_FadeIn;
    ::kivvo::SceneName SceneName = ::kivvo::SceneName::None;
    static void Trigger(::kivvo::SceneName nextScene);
};

// The screen fader reached transparent.
struct FadeOutCompleted {
    static FadeOutCompleted m_FadeOut;
    static void Trigger();
};

// A page's drawing began to replay on a board (a play button); `Playing`
// counts the replays playing now, this one included.
struct ReplayStarted {
    static ReplayStarted m_ReplayStarted;
    int Playing = 0;
    static void Trigger(int playing);
};

// A replay ended: ran to its finished picture, or was stopped (a tap, the
// board going away). `Playing` counts those still playing.
struct ReplayEnded {
    static ReplayEnded m_ReplayEnded;
    bool Finished = false;
    int Playing = 0;
    static void Trigger(bool finished, int playing);
};

// The static instances, written by Trigger.
inline StartDrawingLine StartDrawingLine::m_StartDrawingLine;
inline ContinueDrawingLine ContinueDrawingLine::m_ContinueDrawingLine;
inline EndDrawingLine EndDrawingLine::m_EndDrawingLine;
inline BrushSelection BrushSelection::m_BrushSelection;
inline ColorSelection ColorSelection::m_ColorSelection;
inline OpenArtGallery OpenArtGallery::m_OpenArtGallery;
inline FadeInCompleted FadeInCompleted::m_FadeIn;
inline FadeOutCompleted FadeOutCompleted::m_FadeOut;
inline ReplayStarted ReplayStarted::m_ReplayStarted;
inline ReplayEnded ReplayEnded::m_ReplayEnded;

inline void StartDrawingLine::Trigger() { EventManager::TriggerEvent(m_StartDrawingLine); }
inline void ContinueDrawingLine::Trigger() { EventManager::TriggerEvent(m_ContinueDrawingLine); }
inline void EndDrawingLine::Trigger() { EventManager::TriggerEvent(m_EndDrawingLine); }
inline void BrushSelection::Trigger(::kivvo::BrushType brushType) {
    m_BrushSelection.BrushType = brushType;
    EventManager::TriggerEvent(m_BrushSelection);
}
inline void ColorSelection::Trigger() { EventManager::TriggerEvent(m_ColorSelection); }
inline void OpenArtGallery::Trigger() { EventManager::TriggerEvent(m_OpenArtGallery); }
inline void FadeInCompleted::Trigger(::kivvo::SceneName nextScene) {
    m_FadeIn.SceneName = nextScene;
    EventManager::TriggerEvent(m_FadeIn);
}
inline void FadeOutCompleted::Trigger() { EventManager::TriggerEvent(m_FadeOut); }
inline void ReplayStarted::Trigger(int playing) {
    m_ReplayStarted.Playing = playing;
    EventManager::TriggerEvent(m_ReplayStarted);
}
inline void ReplayEnded::Trigger(bool finished, int playing) {
    m_ReplayEnded.Finished = finished;
    m_ReplayEnded.Playing = playing;
    EventManager::TriggerEvent(m_ReplayEnded);
}

}  // namespace kivvo
