// The kid art gallery's scene objects.
#include "gallery/KidArtGallery.h"

#include <algorithm>

#include "core/MultiResolution.h"
#include "engine/app/Screen.h"
#include "core/Constants.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "gallery/ArtGalleryManager.h"
#include "gallery/GalleryLayout.h"
#include "mascot/InactiveDetection.h"
#include "parent/YouTubeButton.h"

namespace kivvo {

namespace {

constexpr int GALLERY_CANVAS_ORDER = 5;
// The wall picture's size, and the centres of its bunting strings (the left
// one; the right one mirrors it), in its pixels from the top-left.
constexpr Vec2 WALL_PIXELS{2048, 1152};
constexpr Vec2 BUNTING_PIXELS{280, 100};
constexpr float BUNTING_TOP = 12;
// The sign's left and right edges.
constexpr float SIGN_LEFT = 724, SIGN_RIGHT = 1324;
// Where the buttons stand from the top corners, reference units; the gap
// kept between them and the bunting.
constexpr float BUTTON_SIZE = 150, BUTTON_INSET = 110, VIDEO_INSET = 290, BUNTING_GAP = 16;
// Has to stay above the rows' 5 and the buttons' 6 (GALLERY_CANVAS_ORDER + 1), since the viewer
// covers both.
constexpr int VIEWER_CANVAS_ORDER = 20;

// Keeps the rows' panel over the wall as the camera moves; lays the wall out
// for screens of another shape than it.
//  - Screens wider than the room: with the camera at the room, the wall (and
//    the rows' panel) stand further right by the room's overhang, so none of
//    the gallery shows beside the room; they come back to their place as the
//    camera slides over, and stand there while it shows the gallery.
//  - Near the gallery the wall is widened (never narrowed) to cover the view,
//    its top edge (the sign) on the view's top edge, and it stands in front
//    of the room, taking the taps meant for what of the room it covers.
class ArtGalleryWallFollower : public Component {
public:
    Handle<Camera> m_Camera;
    Handle<SceneObject> m_Panel;
    Handle<SceneObject> m_Wall;
    Handle<BoxCollider2D> m_WallBlocker;
    std::vector<Handle<SpriteRenderer>> m_Bunting;
    // The buttons' reach from the top corners (the back button's right edge,
    // the video button's left edge), reference units at the screen factor.
    float m_ButtonsLeft = 0, m_ButtonsRight = 0;

protected:
    void LateUpdate() override {
        Camera* camera = m_Camera.Get();
        if (!camera) return;
        const float scale = std::max(1e-6f, MultiResolution::ScaleFactor);
        const float galleryX = ArtGalleryManager::ART_GALLERY_CAMERA_X * scale;
        const float camX = camera->gameObject()->position().x;
        const float camY = camera->gameObject()->position().y;
        const float visibleW = Screen::width() * camera->UnitsPerPixel();
        const float visibleH = Screen::height() * camera->UnitsPerPixel();
        // The wall is one room (2048 × 1152 pixels) as the gallery's distance from the room's centre is its width.
        const float wallW = galleryX, wallH = galleryX * 1152.0f / 2048.0f;
        // The rows' panel is as wide as the screen: it needs the whole overhang.
        const float overhang = std::max(0.0f, visibleW - wallW);
        const float travelled = galleryX > 0 ? std::clamp(camX / galleryX, 0.0f, 1.0f) : 1.0f;
        const float wallX = galleryX + overhang * (1 - travelled);
        const bool nearGallery = camX > galleryX / 2;
        if (SceneObject* panel = m_Panel.Get()) {
            const float unitsPerPixel = std::max(1e-6f, camera->UnitsPerPixel());
            panel->SetPosition({Screen::width() / 2.0f + (wallX - camX) / unitsPerPixel, Screen::height() / 2.0f,
                                panel->position().z});
        }
        SceneObject* wall = m_Wall.Get();
        if (!wall) return;
        const float cover = wallW > 0 ? std::max({1.0f, visibleW / wallW, visibleH / wallH}) : 1.0f;
        const float s = nearGallery ? cover : 1.0f;
        wall->localScale = Vec3::One() * s;
        const float top = camY + visibleH * 0.5f;
        const float y = nearGallery && wallH * s > visibleH ? top - wallH * s * 0.5f : 0.0f;
        wall->localPosition = {wallX / scale, y / scale, wall->localPosition.z};
        const int order = nearGallery ? IN_FRONT_OF_THE_ROOM : BEHIND_THE_ROOM;
        if (auto* r = wall->GetComponent<SpriteRenderer>()) r->sortingOrder = order;
        for (auto& h : m_Bunting)
            if (SpriteRenderer* r = h.Get()) r->sortingOrder = order + 1;
        HangBunting(s * scale, camera->UnitsPerPixel());
        if (BoxCollider2D* blocker = m_WallBlocker.Get()) {
            if (blocker->enabled() != nearGallery) blocker->SetEnabled(nearGallery);
        }
    }

private:
    // Each bunting string runs from the sign towards its corner and stops
    // short of the corner's buttons as the gallery shows the wall on this
    // screen (a narrower screen shows less of the wall's width): shortened
    // strings are scaled down whole, a string with too little room is left out.
    void HangBunting(float wallWorldScale, float unitsPerPixel) {
        constexpr float SIGN_GAP = 18, MIN_WIDTH = 140;
        // Screen pixels per wall pixel, and the wall pixels the screen shows.
        const float k = wallWorldScale / 100 / std::max(1e-6f, unitsPerPixel);
        if (k <= 0) return;
        const float halfShown = Screen::width() * 0.5f / k;
        const float factor = GalleryLayout::ScreenFactor();
        const float left = std::max(WALL_PIXELS.x * 0.5f - halfShown + m_ButtonsLeft * factor / k, 0.0f);
        const float right = std::min(WALL_PIXELS.x * 0.5f + halfShown - m_ButtonsRight * factor / k, WALL_PIXELS.x);
        for (size_t i = 0; i < m_Bunting.size(); ++i) {
            SpriteRenderer* r = m_Bunting[i].Get();
            if (!r) continue;
            const bool mirrored = r->flipX;
            // From the sign's edge outwards.
            const float inner = mirrored ? SIGN_RIGHT + SIGN_GAP : SIGN_LEFT - SIGN_GAP;
            const float room = mirrored ? right - inner : inner - left;
            SceneObject* o = r->gameObject();
            o->SetActive(room >= MIN_WIDTH);
            const float scale = std::clamp(room / BUNTING_PIXELS.x, 0.0f, 1.0f);
            const float width = BUNTING_PIXELS.x * scale;
            const float centre = mirrored ? inner + width * 0.5f : inner - width * 0.5f;
            o->localScale = Vec3::One() * scale;
            o->localPosition = {(centre - WALL_PIXELS.x * 0.5f) / 100,
                                (WALL_PIXELS.y * 0.5f - BUNTING_TOP - BUNTING_PIXELS.y * 0.5f * scale) / 100, 0};
        }
    }

    static constexpr int BEHIND_THE_ROOM = -5;
    // Over the live elements (their orders are below 2000).
    static constexpr int IN_FRONT_OF_THE_ROOM = 5000;
};

}  // namespace

ArtGalleryManager* AddKidArtGallery(const KidArtGallerySetup& setup) {
    // The wall, one room width to the right of the room, in the room's world.
    SceneObject* wall = SceneObject::Create("ArtGalleryWall", setup.world);
    wall->localPosition = {ArtGalleryManager::ART_GALLERY_CAMERA_X, 0, 0};
    auto* wallSprite = wall->AddComponent<SpriteRenderer>();
    wallSprite->sprite = Sprite::Whole(Texture::LoadAsset("home/gallery_wall.png"), 100);
    wallSprite->sortingOrder = -5;
    // In the gallery, the wall takes the taps of the room's things it covers.
    wall->layer = Layers::NameToLayer(Constants::COLLISION_LAYER[0]);
    auto* blocker = wall->AddComponent<BoxCollider2D>();
    blocker->size = wallSprite->sprite.size();
    blocker->SetEnabled(false);
    // The bunting between the top corners (where the buttons stand at every
    // screen shape) and the sign, in wall pixels from its top-left.
    // The bunting, placed by the follower between the sign and the corner buttons.
    std::vector<Handle<SpriteRenderer>> bunting;
    for (const bool mirrored : {false, true}) {
        SceneObject* o = SceneObject::Create("Bunting", wall);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = Sprite::Whole(Texture::LoadAsset("home/gallery_bunting.png"), 100);
        r->sortingOrder = wallSprite->sortingOrder + 1;
        r->flipX = mirrored;
        bunting.emplace_back(r);
    }

    Canvas* canvas = GalleryLayout::CreatePixelCanvas("ArtGallery", GALLERY_CANVAS_ORDER);
    // As wide as the wall at least, so the belts run from one edge of it to the other.
    SceneObject* panel = GalleryLayout::CreatePanel("ArtGalleryCanvas", canvas->gameObject(), 2048);
    const GalleryLayout::Row one =
        GalleryLayout::BuildRow(panel, "ScrollViewOne", "RowOneScrollview", "ScrollbarOne", 150, true, 1);
    const GalleryLayout::Row two =
        GalleryLayout::BuildRow(panel, "ScrollViewTwo", "RowTwoScrollview", "ScrollbarTwo", -285, true, 1);

    // The buttons wait one screen width to the right and slide in with the camera.
    Canvas* buttonsCanvas = GalleryLayout::CreatePixelCanvas("ArtGalleryButtons", GALLERY_CANVAS_ORDER + 1);
    SceneObject* buttons = GalleryLayout::CreatePanel("ArtGalleryButtonsPanel", buttonsCanvas->gameObject());
    buttons->localScale = Vec3::One() * GalleryLayout::ScreenFactor();
    ui::Button* back = GalleryLayout::AddButton(buttons, "OnBack", "ui/buttons/back.png", {0, 1},
                                                {BUTTON_INSET, -BUTTON_INSET}, BUTTON_SIZE);
    ui::Button* parents = GalleryLayout::AddButton(buttons, "OnParentsArtGallery", "ui/buttons/parents.png", {1, 1},
                                                   {-BUTTON_INSET, -BUTTON_INSET}, BUTTON_SIZE);
    ui::Button* video = GalleryLayout::AddButton(buttons, "YouTubeButton", "ui/buttons/video.png", {1, 1},
                                                 {-VIDEO_INSET, -BUTTON_INSET}, BUTTON_SIZE);
    auto* youTube = video->gameObject()->AddComponent<YouTubeButton>();
    std::vector<std::pair<Handle<RectTransform>, Vec2>> places;
    for (ui::Button* b : {back, parents, video}) {
        auto* rt = b->gameObject()->GetComponent<RectTransform>();
        places.emplace_back(rt, rt->anchoredPosition());
        rt->SetAnchoredPosition(rt->anchoredPosition() + Vec2{float(Screen::width()) / GalleryLayout::ScreenFactor(), 0});
    }

    DrawingImageFullScreen* viewer = GalleryLayout::BuildViewer(VIEWER_CANVAS_ORDER);

    auto makeFrame = [](bool flipped) {
        return [flipped](SceneObject* row) -> KidFrame* {
            GalleryLayout::FrameParts parts = GalleryLayout::BuildFrame(row, flipped);
            auto* frame = parts.frame->AddConfigured<KidFrame>([&](KidFrame& f) {
                f.m_FrameDatas = GalleryLayout::FrameLooks(flipped);
                f.m_IconImage = parts.icon;
                f.m_BoardImage = parts.board;
            });
            Handle<KidFrame> handle(frame);
            parts.picture->onClick.AddListener([handle] {
                if (KidFrame* f = handle.Get()) f->OnImageClick();
            });
            return frame;
        };
    };

    SceneObject* managerObject = SceneObject::Create("ArtGalleryManager");
    auto* manager = managerObject->AddConfigured<ArtGalleryManager>([&](ArtGalleryManager& m) {
        m.m_BackButton = back->gameObject()->AddComponent<CanvasGroup>();
        m.m_ParentButton = parents->gameObject()->AddComponent<CanvasGroup>();
        m.m_YouTubeButton = video->gameObject()->AddComponent<CanvasGroup>();
        m.m_MainCamera = setup.camera;
        m.m_ArtGalleryCanvas = panel;
        m.m_ScrollViewOne = one.view;
        m.m_ScrollViewTwo = two.view;
        m.m_RowOneScrollview = one.content;
        m.m_RowTwoScrollview = two.content;
        m.m_KidFrame = makeFrame(false);
        m.m_FlipKidFrame = makeFrame(true);
        m.m_InactiveDetection = setup.inactivity;
        m.m_HomeScreenCanvas = setup.homeScreenCanvas;
    });
    managerObject->AddConfigured<ArtGalleryWallFollower>([&](ArtGalleryWallFollower& f) {
        f.m_Camera = setup.camera;
        f.m_Panel = panel;
        f.m_Wall = wall;
        f.m_WallBlocker = blocker;
        f.m_Bunting = bunting;
        f.m_ButtonsLeft = BUTTON_INSET + BUTTON_SIZE * 0.5f + BUNTING_GAP;
        f.m_ButtonsRight = VIDEO_INSET + BUTTON_SIZE * 0.5f + BUNTING_GAP;
    });

    managerObject->AddConfigured<GalleryScreenFit>([&](GalleryScreenFit& fit) {
        fit.m_Canvases = {canvas, buttonsCanvas, viewer->gameObject()->parent()->GetComponent<Canvas>()};
        fit.m_Panels.push_back({panel, 2048, GalleryScreenFit::Scale::MultiResolution});
        fit.m_Panels.push_back({buttons, 0, GalleryScreenFit::Scale::ScreenFactor});
        fit.m_Panels.push_back({viewer->gameObject(), 0, GalleryScreenFit::Scale::ScreenFactor});
        fit.m_Wall = manager;
        Handle<ArtGalleryManager> m(manager);
        Handle<Camera> cam(setup.camera);
        Handle<RectTransform> buttonsRect(buttons->GetComponent<RectTransform>());
        Handle<SceneObject> corner(setup.homeScreenCanvas);
        // The gallery's buttons wait one screen to the right of their places
        // while the room shows, the room's corner button one screen to the
        // left of its own while the gallery does (the slides move them by a
        // screen width); an open gallery stays in view, its place in the world
        // following the room's scale. Between the slides only.
        fit.m_Extra = [m, cam, buttonsRect, places, corner] {
            ArtGalleryManager* gallery = m.Get();
            Camera* camera = cam.Get();
            if (!gallery || !camera || gallery->IsMoving()) return;
            // Where the camera stands tells (the flag of the game's state
            // outlives the scene when the parents' gallery is opened from here).
            const float galleryX = ArtGalleryManager::ART_GALLERY_CAMERA_X * MultiResolution::ScaleFactor;
            const bool open = camera->gameObject()->position().x > galleryX * 0.5f;
            const float w = float(Screen::width()), factor = GalleryLayout::ScreenFactor();
            if (RectTransform* rt = buttonsRect.Get()) rt->SetAnchoredPosition({0, 0});
            for (const auto& [h, at] : places)
                if (RectTransform* rt = h.Get()) rt->SetAnchoredPosition({at.x + (open ? 0 : w / factor), at.y});
            if (SceneObject* c = corner.Get()) {
                const Canvas* home = c->GetComponentInParent<Canvas>();
                const float scale = home ? std::max(1e-6f, home->scaleFactor()) : 1;
                if (auto* rt = c->GetComponent<RectTransform>()) rt->SetAnchoredPosition({open ? -w / scale : 0, 0});
            }
            if (!open) return;
            Vec3 p = camera->gameObject()->position();
            p.x = galleryX;
            camera->gameObject()->SetPosition(p);
        };
    });

    Handle<ArtGalleryManager> handle(manager);
    back->onClick.AddListener([handle] {
        if (ArtGalleryManager* m = handle.Get()) m->OnBack();
    });
    parents->onClick.AddListener([handle] {
        if (ArtGalleryManager* m = handle.Get()) m->OnParentsArtGallery();
    });
    Handle<YouTubeButton> videoHandle(youTube);
    video->onClick.AddListener([videoHandle] {
        if (YouTubeButton* b = videoHandle.Get()) b->OnClick();
    });
    return manager;
}

}  // namespace kivvo
