// The neon drawing page popup.
#include "drawing/neon/NeonDrawingSelection.h"

#include "core/Constants.h"
#include "core/GameDataContainer.h"
#include "core/PopupRegistry.h"
#include "engine/ui/Canvas.h"

namespace kivvo {

// Sets up the shared page popup for neon pages and manages its single instance. CreateDefault
// returns the claimed popup or builds one; activating the finished canvas runs Awake, which claims
// the instance, hides the panel and registers the opener. OnDestroy withdraws both registration
// and claim.
PagePath NeonDrawingSelection::DefaultPath() { return PagePath(std::string(Constants::NEON_PAGE_JSON_PATH), 0); }

NeonDrawingSelection::NeonDrawingSelection() {
    Config.Kind = &PageIndexFile::NeonPages();
    Config.DrawingScene = SceneName::NeonColorDrawing;
    // Address of the shared slot, not a copy: BuildNeonColorDrawing takes its start page from the
    // same variable.
    Config.CurrentPage = &GameDataContainer::CurrentNeonPage;
    Config.RootData = &GameDataContainer::NeonPageRootData;
    Config.TileName = "INeonPageSelection";
    Config.Title = "My Neon Drawings";
    Config.GlowingReplays = true;
}

void NeonDrawingSelection::Awake() {
    const bool first = ClaimInstance(this);
    if (SceneObject* p = m_Popup.Get()) p->SetActive(false);
    AttachInputLayer();
    // The home screen's neon board opens the popup by its name.
    if (first)
        PopupRegistry::Register(
            PopupRegistry::NEON_DRAWING_SELECTION,
            [h = Handle<NeonDrawingSelection>(this)] {
                if (NeonDrawingSelection* p = h.Get()) p->Show();
            },
            this);
}

void NeonDrawingSelection::OnDestroy() {
    PopupRegistry::Unregister(PopupRegistry::NEON_DRAWING_SELECTION, this);
    ReleaseInstance(this);
}

NeonDrawingSelection* NeonDrawingSelection::CreateDefault() {
    if (NeonDrawingSelection* existing = Instance()) return existing;
    Canvas* canvas = ui::CreateCanvas("NeonDrawingSelection", POPUP_CANVAS_ORDER);
    canvas->matchWidthOrHeight = 1;
    SceneObject* root = canvas->gameObject();
    // Kept inactive while building, so Awake finds m_Popup already set when it hides the panel and
    // attaches the input layer.
    root->SetActive(false);
    auto* popup = root->AddComponent<NeonDrawingSelection>();
    BuildBlankPagePopupObjects(root, popup);
    root->SetActive(true);
    // Null when the new popup did not become the instance.
    return Instance() == popup ? popup : nullptr;
}

}  // namespace kivvo
