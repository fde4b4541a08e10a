// A page drawn and saved as a drawing scene would: a canvas on the page,
// lines of one brush drawn frame by frame on the stepped clock, then the
// save, drained. Its strokes file is what the replays read.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/image/Image.h"
#include "engine/object/SceneObject.h"
#include "engine/storage/FileWriter.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/InputController.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"
#include "painting/page/IPageConfig.h"

namespace kivvo::test {

// `lines` lines of `brush` in `colour`, each `frames` frames long across the
// page's middle, a pause of `pause` seconds after each. `step` runs one frame,
// `stepSeconds` runs frames for that long (the fixture's). Answers the saved
// picture as the page's file holds it (none when the save failed).
inline std::optional<Image> DrawAndSave(std::shared_ptr<IPageConfig> page, int lines, int frames,
                                        const std::function<void()>& step,
                                        const std::function<void(float)>& stepSeconds,
                                        const std::string& brush = "Glitter", Color colour = {1, 0.3f, 0.8f, 1},
                                        float pause = 1.5f) {
    const Int2 size = page->Size();
    const float w = size.x * 0.45f, h = size.y * 0.4f;
    SceneObject* o = SceneObject::Create("Canvas");
    auto* canvas = o->AddConfigured<CanvasController>([&](CanvasController& c) { c._startPageConfig = page; });
    auto* line = o->AddComponent<LineConfig>();
    line->Brush = BrushLibrary::Get(brush);
    line->Color.SetColor(colour);
    auto* input = o->AddComponent<InputController>();
    input->Canvas = canvas;
    for (int l = 0; l < lines; ++l) {
        const float y = -h + l * (2 * h / std::max(1, lines));
        input->BeginLine(line, 0, {-w, y}, false);
        for (int f = 1; f <= frames; ++f) {
            step();
            input->ContinueLine(0, {-w + f * 2 * w / frames, y + (f % 5)}, false);
        }
        input->EndLine(0, {w, y});
        stepSeconds(pause);
    }
    canvas->SaveChangesToDisk();
    FileWriter::Shared().Drain();
    std::optional<Image> saved;
    if (!Extensions::HasSavedUserChanges(page.get(), saved)) saved.reset();
    SceneObject::Destroy(o);
    step();
    return saved;
}

}  // namespace kivvo::test
