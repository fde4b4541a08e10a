// The neon drawing scene's manager.
#include "drawing/neon/NeonColorDrawingManager.h"

#include "core/AudioClipName.h"
#include "core/MultiResolution.h"
#include "drawing/neon/NeonDrawingSelection.h"
#include "engine/log/Log.h"
#include "engine/ui/Widgets.h"
#include "painting/bloom/BloomEffect.h"
#include "painting/brush/LineConfig.h"
#include "services/AnalyticsManager.h"

namespace kivvo {

// Fills the shared drawing-scene configuration with the neon choices and overrides the steps that
// differ: picking a colour, picking a brush, start and the page popup. ApplyColor and ApplyBrush
// both keep one size list shown at a time, the neon or the eraser one, and reset a list through
// ResetSizeList before hiding it. The scale, brush and selected type they set are what the next
// line is drawn with.
NeonColorDrawingManager::NeonColorDrawingManager() {
    using E = DrawingEvent;
    Config.ListenOrder = {E::ColorSelection, E::BrushSelection, E::EndDrawingLine, E::ContinueDrawingLine,
                          E::StartDrawingLine, E::FadeInCompleted};
    Config.StopOrder = {E::ColorSelection, E::BrushSelection, E::StartDrawingLine, E::EndDrawingLine,
                        E::ContinueDrawingLine, E::FadeInCompleted};
    Config.BackgroundMusic = std::string(AudioClipName::NeonDrawingBG);
    Config.LogStart = false;
    Config.FadeOutBeforeMusic = true;
    Config.TabletSwapsControls = false;
    Config.IgnoreSameBrush = false;
    Config.PaletteShrinksFor = {};
    Config.PopupDelay = 2.0f;
    Config.DeleteWhenClear = true;
    Config.BackIndexDelay = 1.0f;
    Config.PageIndex = BlankPageIndex::NeonDrawing();
}

void NeonColorDrawingManager::ResetSizeList(SceneObject* list) {
    // Inactive lists are skipped, so callers must reset a list before they hide it.
    if (!list || !list->activeSelf() || list->children().empty()) return;
    const SceneObject* row = list->children()[0].get();
    // Index 3 needs at least four toggles in the row; a shorter row is left as it is.
    if (row->children().size() <= size_t(RESET_SIZE_INDEX)) return;
    if (auto* toggle = row->children()[RESET_SIZE_INDEX]->GetComponent<ui::Toggle>()) toggle->SetIsOn(true);
}

void NeonColorDrawingManager::ApplyColor() {
    m_CurrentSelectedBrush = BrushType::Standard;
    SceneObject* eraserSizes = m_ErasorSizeList.Get();
    if (eraserSizes && eraserSizes->activeSelf()) {
        ResetSizeList(eraserSizes);
        eraserSizes->SetActive(false);
    }
    SceneObject* neonSizes = m_NeonColorSizeList.Get();
    kivvo::LineConfig* line = LineConfig.Get();
    // A hidden neon list means the eraser was in use. Only then is the scale put back to 0.12;
    // going from one colour to another keeps the size the player chose.
    if (neonSizes && !neonSizes->activeSelf()) {
        if (AnalyticsManager* a = AnalyticsManager::Instance())
            a->TriggerProgressEvent(ProgressionStatus::Start, "neon-color-used");
        if (line) line->Scale = NEON_DEFAULT_SCALE;
        neonSizes->SetActive(true);
    }
    if (line && m_NeonBrush) line->Brush = m_NeonBrush;
}

void NeonColorDrawingManager::ApplyBrush(BrushType b) {
    SceneObject* eraserSizes = m_ErasorSizeList.Get();
    SceneObject* neonSizes = m_NeonColorSizeList.Get();
    // Both calls come before the swap below, since only an active list is reset. The list that is
    // already hidden is passed over.
    ResetSizeList(eraserSizes);
    ResetSizeList(neonSizes);
    m_CurrentSelectedBrush = b;
    if (b == BrushType::Eraser) {
        if (kivvo::LineConfig* line = LineConfig.Get()) line->Scale = ERASER_SCALE;
        if (eraserSizes) eraserSizes->SetActive(true);
        if (neonSizes) neonSizes->SetActive(false);
        return;
    }
    if (neonSizes) neonSizes->SetActive(true);
    if (eraserSizes) eraserSizes->SetActive(false);
}

void NeonColorDrawingManager::ExtraStartStep() {
    // The scene is built anew on every load, so the knee set at build time is divided once per start.
    m_Bloom = m_PostProcessVolume;
    BloomEffect* bloom = m_Bloom.Get();
    if (!bloom) {
        Log::Warning("neon drawing: no bloom on the page display; lines will not glow");
        return;
    }
    // A larger scale gives a smaller knee: 0.5 on a screen of scale 2 becomes 0.25. Zero or a
    // negative scale would give an infinite or negative knee, so the value is then left alone.
    const float scale = MultiResolution::ScaleFactor;
    if (scale > 0) bloom->softThreshold /= scale;
    else Log::Warningf("neon drawing: screen scale factor {} ignored for the bloom", scale);
}

void NeonColorDrawingManager::ShowPagePopup() {
    if (NeonDrawingSelection* popup = NeonDrawingSelection::Instance()) popup->Show();
}

}  // namespace kivvo
