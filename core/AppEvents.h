// The game's events. Each has a static instance; Trigger writes its arguments
// into it and publishes a copy.
#pragma once

#include "core/EventManager.h"
#include "core/GameTypes.h"

namespace kivvo {

// A finger started a line on the canvas.
struct StartDrawingLine {
    static void Trigger();
};

// The line went on.
struct ContinueDrawingLine {
    static void Trigger();
};

// The line ended.
struct EndDrawingLine {
    static void Trigger();
};

// A brush button was started or clicked.
struct BrushSelection {
    ::kivvo::BrushType BrushType = ::kivvo::BrushType::None;
    static void Trigger(::kivvo::BrushType brushType);
};

// A colour toggle changed.
struct ColorSelection {
    static void Trigger();
};

// The home screen's gallery elements were tapped.
struct OpenArtGallery {
    static void Trigger();
};

// The screen fader reached opaque; carries the scene to load next.
struct FadeInCompleted {
    ::kivvo::SceneName SceneName = ::kivvo::SceneName::None;
    static void Trigger(::kivvo::SceneName nextScene);
};

// The screen fader reached transparent.
struct FadeOutCompleted {
    static void Trigger();
};

// The static instances (m_<Type>, m_FadeIn, m_FadeOut).
namespace AppEventInstances {
inline StartDrawingLine m_StartDrawingLine;
inline ContinueDrawingLine m_ContinueDrawingLine;
inline EndDrawingLine m_EndDrawingLine;
inline BrushSelection m_BrushSelection;
inline ColorSelection m_ColorSelection;
inline OpenArtGallery m_OpenArtGallery;
inline FadeInCompleted m_FadeIn;
inline FadeOutCompleted m_FadeOut;
}  // namespace AppEventInstances

inline void StartDrawingLine::Trigger() { EventManager::TriggerEvent(AppEventInstances::m_StartDrawingLine); }
inline void ContinueDrawingLine::Trigger() { EventManager::TriggerEvent(AppEventInstances::m_ContinueDrawingLine); }
inline void EndDrawingLine::Trigger() { EventManager::TriggerEvent(AppEventInstances::m_EndDrawingLine); }
inline void BrushSelection::Trigger(::kivvo::BrushType brushType) {
    AppEventInstances::m_BrushSelection.BrushType = brushType;
    EventManager::TriggerEvent(AppEventInstances::m_BrushSelection);
}
inline void ColorSelection::Trigger() { EventManager::TriggerEvent(AppEventInstances::m_ColorSelection); }
inline void OpenArtGallery::Trigger() { EventManager::TriggerEvent(AppEventInstances::m_OpenArtGallery); }
inline void FadeInCompleted::Trigger(::kivvo::SceneName nextScene) {
    AppEventInstances::m_FadeIn.SceneName = nextScene;
    EventManager::TriggerEvent(AppEventInstances::m_FadeIn);
}
inline void FadeOutCompleted::Trigger() { EventManager::TriggerEvent(AppEventInstances::m_FadeOut); }

}  // namespace kivvo
