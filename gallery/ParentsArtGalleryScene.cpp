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
// A frame and its row of buttons stand one above the other within the row's
// 420 units, clear of the scrollbar at its bottom (the row's mask clips
// whatever reaches past its top or bottom).
constexpr float PARENT_FRAME_SCALE = 0.6f;
// The save, share and delete buttons under each frame, in the frame's units
// (scaled by PARENT_FRAME_SCALE): about 133 pixels across on a 1080-high screen.
constexpr float FRAME_BUTTON = 222;
constexpr float FRAME_BUTTON_STEP = FRAME_BUTTON + 12;
// In the row's units, from the frame's place in it (30 above the row's
// centre): the frame's rise, and its buttons' centre (row units -117).
constexpr float FRAME_RISE = 52;
constexpr float BUTTONS_Y = -147;
constexpr float HEADER = 160;

ParentFrame* MakeParentFrame(SceneObject* row, bool flipped) {
    GalleryLayout::FrameParts parts = GalleryLayout::BuildFrame(row, flipped, PARENT_FRAME_SCALE);
    // The frame high in its row, the buttons under it, clear of the row's scrollbar.
    parts.frame->localPosition.y += FRAME_RISE;
    SceneObject* buttons = ui::CreateUIObject("Buttons", parts.frame);
    {
        auto* rt = buttons->GetComponent<RectTransform>();
        rt->sizeDelta = {4 * FRAME_BUTTON_STEP, FRAME_BUTTON};
        rt->SetAnchoredPosition({0, (BUTTONS_Y - FRAME_RISE) / PARENT_FRAME_SCALE});
    }
    ui::Button* save = GalleryLayout::AddButton(buttons, "OnDownloadImage", "ui/buttons/save_to_gallery.png",
                                                {0.5f, 0.5f}, {-1.5f * FRAME_BUTTON_STEP, 0}, FRAME_BUTTON);
    ui::Button* saveReplay = GalleryLayout::AddButton(buttons, "OnSaveReplay", "ui/buttons/save_replay.png",
                                                      {0.5f, 0.5f}, {-0.5f * FRAME_BUTTON_STEP, 0}, FRAME_BUTTON);
    ui::Button* share = GalleryLayout::AddButton(buttons, "OnShareImage", "ui/buttons/share.png", {0.5f, 0.5f},
                                                 {0.5f * FRAME_BUTTON_STEP, 0}, FRAME_BUTTON);
    ui::Button* del = GalleryLayout::AddButton(buttons, "OnDelete", "ui/buttons/delete.png", {0.5f, 0.5f},
                                               {1.5f * FRAME_BUTTON_STEP, 0}, FRAME_BUTTON);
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
    auto* multiResolution = SceneObject::Create("MultiResolution")->AddConfigured<MultiResolution>([&](MultiResolution& m) {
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
    auto* image = GalleryLayout::AddImage(wall, Sprite::Whole(Texture::LoadAsset("home/gallery_wall.png")));
    image->raycastTarget = false;
    const GalleryLayout::Row one =
        GalleryLayout::BuildRow(panel, "ScrollViewOne", "RowOneScrollview", "ScrollbarOne", 0, false, 1);
    const GalleryLayout::Row two =
        GalleryLayout::BuildRow(panel, "ScrollViewTwo", "RowTwoScrollview", "ScrollbarTwo", 0, false, 1);
    // The wall covers the panel on any screen shape (the panel is the screen in
    // reference units); the rows spread over its height below the header.
    Handle<SceneObject> panelHandle(panel), wallHandle(wall);
    Handle<RectTransform> oneHandle(one.view->gameObject()->GetComponent<RectTransform>());
    Handle<RectTransform> twoHandle(two.view->gameObject()->GetComponent<RectTransform>());
    auto fitWall = [panelHandle, wallHandle, oneHandle, twoHandle] {
        SceneObject* p = panelHandle.Get();
        SceneObject* w = wallHandle.Get();
        if (!p || !w) return;
        const Vec2 panelSize = p->GetComponent<RectTransform>()->sizeDelta;
        const float cover = std::max({1.0f, panelSize.x / 2048.0f, panelSize.y / 1152.0f});
        // A little over, so rounding leaves no row of the clear colour at an
        // edge; hung from the top, so a wide screen crops the floor, not the sign.
        auto* rt = w->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 1};
        rt->sizeDelta = Vec2{2048, 1152} * cover + Vec2{4, 4};
        rt->SetAnchoredPosition({0, 2});
        const auto [oneY, twoY] = GalleryLayout::RowCentres(panelSize.y, HEADER);
        if (RectTransform* r = oneHandle.Get()) r->SetAnchoredPosition({0, oneY});
        if (RectTransform* r = twoHandle.Get()) r->SetAnchoredPosition({0, twoY});
    };
    fitWall();

    Canvas* buttonsCanvas = GalleryLayout::CreatePixelCanvas("ParentsArtGalleryButtons", 6);
    SceneObject* buttons = GalleryLayout::CreatePanel("ButtonsPanel", buttonsCanvas->gameObject());
    buttons->localScale = Vec3::One() * GalleryLayout::ScreenFactor();
    ui::Button* back = GalleryLayout::AddButton(buttons, "OnBack", "ui/buttons/back.png", {0, 1}, {110, -110});
    DrawingImageFullScreen* viewer = GalleryLayout::BuildViewer(20);

    auto* manager = SceneObject::Create("ParentArtGalleryManager")->AddConfigured<ParentArtGalleryManager>(
        [&](ParentArtGalleryManager& m) {
            // Four finger-sized buttons under each frame, a gap before the next.
            m.m_FramePitch = 4 * FRAME_BUTTON_STEP * PARENT_FRAME_SCALE + 30;
            m.m_ArtGalleryCanvas = panel;
            m.m_ScrollViewOne = one.view;
            m.m_ScrollViewTwo = two.view;
            m.m_RowOneScrollview = one.content;
            m.m_RowTwoScrollview = two.content;
            m.m_ParentFrame = [](SceneObject* row) { return MakeParentFrame(row, false); };
            m.m_FlipParentFrame = [](SceneObject* row) { return MakeParentFrame(row, true); };
        });
    manager->gameObject()->AddConfigured<GalleryScreenFit>([&](GalleryScreenFit& fit) {
        fit.m_Canvases = {canvas, buttonsCanvas, viewer->gameObject()->parent()->GetComponent<Canvas>()};
        fit.m_Panels.push_back({panel, 0, GalleryScreenFit::Scale::MultiResolution});
        fit.m_Panels.push_back({buttons, 0, GalleryScreenFit::Scale::ScreenFactor});
        fit.m_Panels.push_back({viewer->gameObject(), 0, GalleryScreenFit::Scale::ScreenFactor});
        fit.m_Wall = manager;
        fit.m_Extra = fitWall;
        fit.m_MultiResolution = multiResolution;
    });
    Handle<ParentArtGalleryManager> h(manager);
    back->onClick.AddListener([h] {
        if (ParentArtGalleryManager* m = h.Get()) m->OnBack();
    });
}

}  // namespace kivvo
