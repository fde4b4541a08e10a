// What the kid gallery and the parents' gallery share: two scrolling rows of
// framed pictures with their scrollbars, the sweep that runs the rows from end
// to end when they are set up, the scroll sound, and the frames that load
// their picture when they come near the view and let it go far from it.
#pragma once

#include <memory>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "gallery/GalleryIcons.h"

namespace kivvo {

class GalleryWall;

// One hung picture: a decorative frame with the picture in its window.
class GalleryFrame : public Component {
public:
    // --- scene set-up ---
    std::vector<FrameImageData> m_FrameDatas;
    Handle<ui::Image> m_IconImage;
    Handle<ui::Image> m_BoardImage;

    // The picture this frame shows (set by SetupIcon).
    const std::shared_ptr<GalleryIcon>& Icon() const { return m_Icon; }
    // The look taken by the last SetupIcon.
    const FrameImageData* Look() const { return m_HasLook ? &m_Look : nullptr; }

    // How far from the viewport's edge, in viewport widths, a frame asks for
    // its picture, and beyond which it lets it go.
    static constexpr float LOAD_DISTANCE = 1.0f;
    static constexpr float RELEASE_DISTANCE = 2.0f;

protected:
    // Hangs `icon`: takes a shuffled look, tilts the picture by its RotationZ
    // and moves it 2 × RotationZ sideways. Returns the look.
    const FrameImageData* HangIcon(std::shared_ptr<GalleryIcon> icon, IconLoader* loader);
    // Frame phase 6: asks for or lets go of the picture by distance, and puts
    // an arrived thumbnail on the icon image.
    void LateUpdate() override;

    std::shared_ptr<GalleryIcon> m_Icon;
    IconLoader* m_Loader = nullptr;  // owned by the wall, which outlives its frames
    FrameImageData m_Look;
    bool m_HasLook = false;
    Texture* m_Shown = nullptr;
    bool m_PartsShown = true;
};

class GalleryWall : public Component {
public:
    static constexpr float SCROLL_SOUND_THRESHOLD = 0.002f;
    // Canvas units from one frame's centre to the next, and before the first.
    static constexpr float FRAME_PITCH = 430;
    static constexpr float ROW_PADDING = 260;

    // --- scene set-up ---
    Handle<ui::ScrollRect> m_ScrollViewOne;
    Handle<ui::ScrollRect> m_ScrollViewTwo;
    Handle<RectTransform> m_RowOneScrollview;
    Handle<RectTransform> m_RowTwoScrollview;

    // --- state ---
    Handle<ui::Scrollbar> m_ScrollbarOne;
    Handle<ui::Scrollbar> m_ScrollbarTwo;
    float m_LastScrollValueOne = 0;
    float m_LastScrollValueTwo = 0;

    void SetupScrollBar();
    void OnScrollOne(float value);
    void OnScrollTwo(float value);
    bool IsSweeping() const { return m_Sweep.IsRunning(); }

    IconLoader* Loader() const { return m_Loader.get(); }
    // Places the frames of a row side by side from its left end and sizes the
    // row to hold them (again after one is removed, so the row closes up).
    static void LayoutRow(RectTransform* row);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    Routine ResetScrollPos();

    std::unique_ptr<IconLoader> m_Loader;

private:
    void OnScroll(ui::Scrollbar* bar, float& last, float value);
    RoutineHandle m_Sweep;
    int m_ListenerOne = 0, m_ListenerTwo = 0, m_ViewListenerOne = 0, m_ViewListenerTwo = 0;
};

}  // namespace kivvo
