/*
 * Supplies the colouring scene's choices to the shared drawing manager and lets the rainbow brush
 * paint with the current page's own picture. The constructor only fills Config.
 * SetupRainbowTexture copies the picture for the current image ID into m_RainbowTexture, as the
 * extra start step and again when the rainbow is chosen, and ApplyBrush passes it to the line
 * settings.
 */
#include "drawing/coloring/ColoringImageManager.h"

#include "core/AudioClipName.h"
#include "core/GameDataContainer.h"
#include "core/PopupRegistry.h"
#include "painting/brush/LineConfig.h"

namespace kivvo {

ColoringImageManager::ColoringImageManager() {
    Config.ListenOrder = {DrawingEvent::FadeInCompleted, DrawingEvent::BrushSelection, DrawingEvent::ContinueDrawingLine,
                          DrawingEvent::EndDrawingLine, DrawingEvent::StartDrawingLine};
    // Copies the list, so it has to come after ListenOrder is filled.
    Config.StopOrder = Config.ListenOrder;
    Config.BackgroundMusic = std::string(AudioClipName::ColoringBG);
    Config.LogStart = false;
    Config.FadeOutBeforeMusic = false;
    Config.IgnoreSameBrush = true;
    Config.SameBrushHandledFor = {BrushType::Rainbow};
    Config.PaletteShrinksFor = {BrushType::Eraser, BrushType::Rainbow};
    Config.PopupDelay = 2.0f;
    Config.DeleteWhenClear = false;
    Config.PageIndex.reset();
}

void ColoringImageManager::SetupRainbowTexture() {
    const int32_t id = GameDataContainer::CurrentColoringImageID;
    for (const ColoringImageData& d : m_ColoringImageData)
        if (d.ID == id && d.ID > 0) {
            m_RainbowTexture = d.RainbowImage;
            return;
        }
}

void ColoringImageManager::ApplyBrush(BrushType b) {
    // Other brushes clear the texture, or they would go on painting with the rainbow picture.
    if (kivvo::LineConfig* line = LineConfig.Get()) line->Texture = b == BrushType::Rainbow ? m_RainbowTexture : nullptr;
    DrawingSceneManager::ApplyBrush(b);
    if (b == BrushType::Rainbow) {
        // The rainbow shows no colour list; its picture is looked up again each time it is chosen.
        for (BrushColorMappingData& entry : m_BrushColorMappingDatas)
            if (entry.BrushType == b)
                if (SceneObject* list = entry.ColorList.Get()) list->SetActive(false);
        SetupRainbowTexture();
        // Set a second time because the lookup just above may have replaced the picture.
        if (kivvo::LineConfig* line = LineConfig.Get()) line->Texture = m_RainbowTexture;
    }
}

void ColoringImageManager::ShowPagePopup() { PopupRegistry::Show(PopupRegistry::COLORING_IMAGE_SELECTION_POPUP); }

}  // namespace kivvo
