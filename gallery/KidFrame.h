// The kid art gallery's pieces: a hung picture (KidFrame), the full-screen
// viewer both galleries use (DrawingImageFullScreen), and the conveyor belt
// that runs under a row as the row scrolls (ConveyorBelt).
#pragma once

#include <vector>

#include "engine/object/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "drawing/common/ReplayPlayer.h"
#include "gallery/GalleryWall.h"

namespace kivvo {

class KidFrame : public GalleryFrame {
public:
    // Hangs one picture in this frame.
    void SetupIcon(std::shared_ptr<GalleryIcon> icon, IconLoader* loader);
    // The picture button: the viewer opens with the whole picture.
    void OnImageClick();
};

class DrawingImageFullScreen : public Component {
public:
    // The scene's viewer (set when it is created, empty once it is gone).
    static DrawingImageFullScreen* Instance() { return s_Instance.Get(); }
    static constexpr float IMAGE_SCALE = 3;

    // --- scene set-up ---
    Handle<ui::Image> m_DisplayImage;
    Handle<SceneObject> m_Popup;
    Handle<SceneObject> m_ImageParent;
    // The play button (shown for a picture whose drawing can be replayed), the
    // stop area over the picture (shown while it plays), the outline drawn
    // over the replayed board, and the player.
    Handle<ui::Button> m_PlayButton;
    Handle<ui::Button> m_StopButton;
    Handle<ui::Image> m_ReplayOutline;
    Handle<ReplayPlayer> m_Player;

    void Show();
    void Hide();
    // "Close", then hidden.
    void Close();
    void SetImage(const Sprite& sprite);
    // Reads the whole picture of `data` and shows it (the thumbnail while the
    // file cannot be read).
    void ShowPicture(const BoardImageData& data, const Sprite& fallback);
    bool IsShown() const;
    // Replays how the shown picture was drawn, on the picture.
    void OnPlayReplay();
    // A tap on the picture while it replays: back to the picture.
    void OnStopReplay();
    bool IsReplaying() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowReplayButtons();

    std::shared_ptr<IPageConfig> m_Page;
    bool m_CanReplay = false;
    bool m_Glow = false;  // a neon drawing: shown glowing, and its replay glows
    Handle<BloomEffect> m_Bloom;  // on this object, made for the first neon picture
    static inline Handle<DrawingImageFullScreen> s_Instance;
};

class ConveyorBelt : public Component {
public:
    // Distance from one tile to the next when a tile wraps to the other end.
    static constexpr float WRAP_PITCH = 2048;

    // --- scene set-up ---
    float m_MinPoint = -3072;
    float m_MaxPoint = 3072;
    float m_PositionIndex = -1;
    int m_Direction = 1;
    std::vector<Handle<ui::Image>> m_ImageList;
    Handle<ui::ScrollRect> m_ScrollView;

    // --- state ---
    std::vector<Handle<RectTransform>> m_RectTransform;

    // Moves the tiles by d canvas units (wrapping at the limits).
    void Move(float d);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace kivvo
