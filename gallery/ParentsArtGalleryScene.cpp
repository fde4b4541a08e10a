// The parents' gallery scene: the gallery wall behind two rows of frames
// with their buttons, the back button and the full-screen viewer.
#include <algorithm>

#include "core/MultiResolution.h"
#include "engine/app/Screen.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "gallery/GalleryLayout.h"
#include "gallery/KidFrame.h"
#include "gallery/ParentArtGalleryManager.h"

namespace kivvo {

namespace {
constexpr Color WALL_COLOUR{0.93f, 0.90f, 1.0f, 1};
constexpr float PARENT_FRAME_SCALE = 0.72f;

ParentFrame* MakeParentFrame(SceneObject* row, bool flipped) {
    GalleryLayout::FrameParts parts = GalleryLayout::BuildFrame(row, flipped, PARENT_FRAME_SCALE);
    parts.frame->localPosition.y += 10;
    SceneObject* buttons = ui::CreateUIObject("Buttons", parts.frame);
    {
        auto* rt = buttons->GetComponent<RectTransform>();
        rt->sizeDelta = {555, 110};
        rt->SetAnchoredPosition({0, -265});
    }
    ui::Button* save = GalleryLayout::AddButton(buttons, "OnDownloadImage", "ui/buttons/save_to_gallery.png",
                                                {0.5f, 0.5f}, {-202.5f, 0}, 110);
    ui::Button* saveReplay = GalleryLayout::AddButton(buttons, "OnSaveReplay", "ui/buttons/save_replay.png",
                                                      {0.5f, 0.5f}, {-67.5f, 0}, 110);
    ui::Button* share = GalleryLayout::AddButton(buttons, "OnShareImage", "ui/buttons/share.png", {0.5f, 0.5f},
                                                 {67.5f, 0}, 110);
    ui::Button* del = GalleryLayout::AddButton(buttons, "OnDelete", "ui/buttons/delete.png", {0.5f, 0.5f},
                                               {202.5f, 0}, 110);
    auto* frame = parts.frame->AddConfigured<ParentFrame>([&](ParentFrame& f) {
        f.m_FrameDatas = GalleryLayout::FrameLooks(flipped);
        f.m_IconImage = parts.icon;
        f.m_BoardImage = parts.board;
        f.m_DeleteBtn = del;
        f.m_ShareButton = share;
        f.m_SaveReplayButton = saveReplay;
        f.m_BtnParent = buttons;
    });
    Handle<ParentFrame> h(frame);
    parts.picture->onClick.AddListener([h] {
        if (ParentFrame* f = h.Get()) f->OnImageClick();
    });
    save->onClick.AddListener([h] {
        if (ParentFrame* f = h.Get()) f->OnDownloadImage();
    });
    saveReplay->onClick.AddListener([h] {
        if (ParentFrame* f = h.Get()) f->OnSaveReplay();
    });
    share->onClick.AddListener([h] {
        if (ParentFrame* f = h.Get()) f->OnShareImage();
    });
    del->onClick.AddListener([h] {
        if (ParentFrame* f = h.Get()) f->OnDelete();
    });
    return frame;
}
}  // namespace

void BuildParentsArtGallery(Scene&) {
    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->localPosition = {0, 0, -10};
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = WALL_COLOUR;
    SceneObject* world = SceneObject::Create("World");
    SceneObject* safeArea = SceneObject::Create("SafeAreaWorld");
    SceneObject::Create("MultiResolution")->AddConfigured<MultiResolution>([&](MultiResolution& m) {
        const float aspect = float(Screen::width()) / float(std::max(1, Screen::height()));
        m.m_Match = aspect > m.m_RefrenceResolution.x / m.m_RefrenceResolution.y ? MultiResolution::Match::HeightFit
                                                                                  : MultiResolution::Match::WidthFit;
        m.m_World = world;
        m.m_SafeAreaWorld = safeArea;
        m.m_Camera = camera;
    });

    Canvas* canvas = GalleryLayout::CreatePixelCanvas("ParentsArtGallery", 5);
    SceneObject* panel = GalleryLayout::CreatePanel("ArtGalleryCanvas", canvas->gameObject());
    SceneObject* wall = ui::CreateUIObject("GalleryWall", panel);
    {
        // Covers the panel on any screen shape (the panel is the screen in reference units).
        auto* rt = wall->GetComponent<RectTransform>();
        const Vec2 panelSize = panel->GetComponent<RectTransform>()->sizeDelta;
        const float cover = std::max({1.0f, panelSize.x / 2048.0f, panelSize.y / 1152.0f});
        rt->sizeDelta = Vec2{2048, 1152} * cover;
        auto* image = GalleryLayout::AddImage(wall, Sprite::Whole(Texture::LoadAsset("home/gallery_wall.png")));
        image->raycastTarget = false;
    }
    const GalleryLayout::Row one =
        GalleryLayout::BuildRow(panel, "ScrollViewOne", "RowOneScrollview", "ScrollbarOne", 170, false, 1);
    const GalleryLayout::Row two =
        GalleryLayout::BuildRow(panel, "ScrollViewTwo", "RowTwoScrollview", "ScrollbarTwo", -290, false, 1);

    Canvas* buttonsCanvas = GalleryLayout::CreatePixelCanvas("ParentsArtGalleryButtons", 6);
    SceneObject* buttons = GalleryLayout::CreatePanel("ButtonsPanel", buttonsCanvas->gameObject());
    buttons->localScale = Vec3::One() * GalleryLayout::ScreenFactor();
    ui::Button* back = GalleryLayout::AddButton(buttons, "OnBack", "ui/buttons/back.png", {0, 1}, {110, -110});
    GalleryLayout::BuildViewer(20);

    auto* manager = SceneObject::Create("ParentArtGalleryManager")->AddConfigured<ParentArtGalleryManager>(
        [&](ParentArtGalleryManager& m) {
            m.m_ArtGalleryCanvas = panel;
            m.m_ScrollViewOne = one.view;
            m.m_ScrollViewTwo = two.view;
            m.m_RowOneScrollview = one.content;
            m.m_RowTwoScrollview = two.content;
            m.m_ParentFrame = [](SceneObject* row) { return MakeParentFrame(row, false); };
            m.m_FlipParentFrame = [](SceneObject* row) { return MakeParentFrame(row, true); };
        });
    Handle<ParentArtGalleryManager> h(manager);
    back->onClick.AddListener([h] {
        if (ParentArtGalleryManager* m = h.Get()) m->OnBack();
    });
}

}  // namespace kivvo
