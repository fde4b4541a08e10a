// The neon drawing page popup: the saved neon pages as tiles, a new-page
// button and a close button. The same behaviour as the free drawing popup,
// on the neon index ("JSON/NeonPageDatas.json", pages under NeonPages/0) and
// opening the neon drawing scene; its numbering is its own.
#pragma once

#include "drawing/free/NormalDrawingSelection.h"

namespace kivvo {

// A neon page tile (named "INeonPageSelection/<ID>").
using INeonPageSelection = IBlankPageSelection;

class NeonDrawingSelection : public BlankPageSelectionPopup, public Singleton<NeonDrawingSelection> {
public:
    // The page path of the neon drawings: "NeonPages", version 0.
    static PagePath DefaultPath();

    NeonDrawingSelection();

    // The popup: the existing one, or a new one on a canvas of its own above the scenes.
    static NeonDrawingSelection* CreateDefault();
    static constexpr int POPUP_CANVAS_ORDER = 800;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace kivvo
