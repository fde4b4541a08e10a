// What the kid gallery and the parents' gallery share: two scrolling rows of
// framed pictures with their scrollbars, the sweep that runs the rows from end
// to end when they are set up, and the scroll sound. However many pictures
// there are, frame objects exist only for those in or near a row's view
// (a virtual list per row): a frame that leaves is hung again with a
// picture that comes in, and asks for that picture's thumbnail.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VirtualList.h"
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
    // The picture's place in the wall's list (creation order), -1 when pooled.
    int PictureIndex() const { return m_PictureIndex; }
    // Lets the picture go (the frame goes back to the row's pool).
    void Unhang();

protected:
    // Hangs `icon`: the look it was first hung in (else a shuffled one, kept
    // for it), the picture tilted by its RotationZ and moved 2 × RotationZ
    // sideways. Returns the look.
    const FrameImageData* HangIcon(std::shared_ptr<GalleryIcon> icon, IconLoader* loader);
    // Frame phase 6: takes the thumbnail once it has arrived.
    void LateUpdate() override;

    std::shared_ptr<GalleryIcon> m_Icon;
    IconLoader* m_Loader = nullptr;  // owned by the wall, which outlives its frames
    FrameImageData m_Look;
    bool m_HasLook = false;
    Texture* m_Shown = nullptr;
    // Positions of the tilted parts before any look moved them.
    float m_IconBaseX = 0;
    bool m_HasBase = false;
    int m_PictureIndex = -1;
    friend class GalleryWall;
};

class GalleryWall : public Component {
public:
    static constexpr float SCROLL_SOUND_THRESHOLD = 0.002f;
    // Canvas units from one frame's centre to the next, and before the first.
    static constexpr float FRAME_PITCH = 430;
    static constexpr float ROW_PADDING = 260;

    // --- scene set-up ---
    // Canvas units between frames of this wall (the parents' frames carry a row of buttons).
    float m_FramePitch = FRAME_PITCH;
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
    // Lays both rows out again for their views' sizes now (a new screen
    // shape): each keeps the picture at its view's centre there.
    void RelayoutRows();

    // Every picture of the wall, in creation order (shuffled); a deleted one
    // keeps its place here (and the others their names) but hangs no more.
    const std::vector<std::shared_ptr<GalleryIcon>>& Pictures() const { return m_Pictures; }
    // The frame showing picture `index` now, or null (far from the view).
    GalleryFrame* FrameOf(int index) const;
    // Frame objects made so far, on both rows (shown and pooled).
    size_t MadeFrames() const;

protected:
    using MakeFrame = std::function<GalleryFrame*(SceneObject* row)>;
    using HangFrame = std::function<void(GalleryFrame* frame, const std::shared_ptr<GalleryIcon>& icon)>;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    Routine ResetScrollPos();
    // Hangs `pictures`: picture i on row one when i is odd, else on row two,
    // each row from its left end. Frames are made by `rowOne` / `rowTwo`,
    // named `<prefix>/<i>`, and shown with `hang`.
    void HangPictures(std::vector<std::shared_ptr<GalleryIcon>> pictures, MakeFrame rowOne, MakeFrame rowTwo,
                      std::string prefix, HangFrame hang);
    // Takes picture `index` off the wall; its row closes up, the other frames
    // keep their pictures and looks.
    void RemovePicture(int index);
    // The frames shown now, in picture order.
    template <typename T>
    std::vector<Handle<T>> ShownFrames() const {
        std::vector<Handle<T>> out;
        for (size_t i = 0; i < m_Pictures.size(); ++i)
            if (auto* f = dynamic_cast<T*>(FrameOf(int(i)))) out.emplace_back(f);
        return out;
    }

    std::unique_ptr<IconLoader> m_Loader;

private:
    struct Row {
        std::vector<int> pictures;  // picture indices, left to right
        Handle<ui::VirtualList> list;
        Handle<ui::ScrollRect> view;
        Handle<RectTransform> content;
        // Content units before the first frame's centre: ROW_PADDING, or more
        // to centre a row shorter than its view.
        float lead = ROW_PADDING;
    };
    void SetUpRow(Row& row, ui::ScrollRect* view, RectTransform* content, MakeFrame make);
    // Sizes the row's content for its frames, at least as wide as its view,
    // the frames centred in it when they are fewer than the view holds. True
    // when the frames' places changed.
    bool LayoutRow(Row& row);
    void OnScroll(ui::Scrollbar* bar, float& last, float value);
    std::vector<std::shared_ptr<GalleryIcon>> m_Pictures;
    // Pictures deleted in place keep their index (the names stay).
    std::vector<bool> m_Removed;
    Row m_Rows[2];  // row one, row two
    std::string m_Prefix;
    HangFrame m_Hang;
    RoutineHandle m_Sweep;
    int m_ListenerOne = 0, m_ListenerTwo = 0, m_ViewListenerOne = 0, m_ViewListenerTwo = 0;
};

}  // namespace kivvo
