// The kid art gallery's scene objects.
#include "gallery/KidArtGallery.h"

#include <algorithm>

#include "core/MultiResolution.h"
#include "engine/app/Screen.h"
#include "engine/object/SceneObject.h"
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

// Assembles the kid gallery from scene objects and ties them to one ArtGalleryManager.
// AddKidArtGallery hangs the wall in the room's world, builds pixel canvases for the rows, the
// buttons and the viewer, and then creates the manager, handing it the finished parts. The wall
// lives in world units and the rows in screen pixels, so ArtGalleryWallFollower, on the manager's
// object, reconcile the two from the camera's position and zoom. Button clicks reach their targets
// through handles, so a click after the target is gone does nothing.
constexpr int GALLERY_CANVAS_ORDER = 5;
// Has to stay above the rows' 5 and the buttons' 6 (GALLERY_CANVAS_ORDER + 1), since the viewer
// covers both.
constexpr int VIEWER_CANVAS_ORDER = 20;

// Keeps the rows' panel over the wall as the camera moves, and widens the
// wall for screens wider than it while the camera is nearer the gallery
// than the room (the room's surround shows there otherwise).
class ArtGalleryWallFollower : public Component {
public:
    Handle<Camera> m_Camera;
    Handle<SceneObject> m_Panel;
    Handle<SceneObject> m_Wall;

protected:
    void LateUpdate() override {
        Camera* camera = m_Camera.Get();
        if (!camera) return;
        // The wall's x is local to the room's scaled world, while the camera's position is in
        // world units, hence the factor.
        const float galleryX = ArtGalleryManager::ART_GALLERY_CAMERA_X * MultiResolution::ScaleFactor;
        const float camX = camera->gameObject()->position().x;
        if (SceneObject* panel = m_Panel.Get()) {
            // The floor keeps the division below from dividing by zero.
            const float unitsPerPixel = std::max(1e-6f, camera->UnitsPerPixel());
            // With the camera at the gallery the panel stands in the middle of the screen. With
            // the camera 5 units short of it and 0.01 units per pixel, the panel stands 500 pixels
            // to the right of the middle.
            panel->SetPosition({Screen::width() / 2.0f + (galleryX - camX) / unitsPerPixel, Screen::height() / 2.0f,
                                panel->position().z});
        }
        if (SceneObject* wall = m_Wall.Get()) {
            // The wall is one room (2048 × 1152 pixels before scaling) as the
            // gallery's distance from the room's centre is its width.
            const float wallWidth = galleryX, wallHeight = galleryX * 1152.0f / 2048.0f;
            const float visibleW = Screen::width() * camera->UnitsPerPixel();
            const float visibleH = Screen::height() * camera->UnitsPerPixel();
            // Exactly halfway still counts as the room's side.
            const bool nearGallery = camX > galleryX / 2;
            // One scale has to cover both axes, so the larger ratio wins, and it is never below 1.
            // For a wall 20 wide and 11.25 high, a view of 24 × 11.25 gives 1.2 and a view of 20 ×
            // 15 gives 1.33. A wall width of zero skips the divisions.
            const float cover = wallWidth > 0 ? std::max({1.0f, visibleW / wallWidth, visibleH / wallHeight}) : 1.0f;
            // Set on each pass, so the wall drops back to its plain size once the camera is on the
            // room's side again.
            wall->localScale = Vec3::One() * (nearGallery ? cover : 1.0f);
        }
    }
};

}  // namespace

// The order matters: the manager's configuration stores the rows and buttons, so they are built
// before it, and the click listeners need a handle to the manager, so they come after it.
ArtGalleryManager* AddKidArtGallery(const KidArtGallerySetup& setup) {
    // The wall, one room width to the right of the room, in the room's world.
    SceneObject* wall = SceneObject::Create("ArtGalleryWall", setup.world);
    // Left unscaled because the parent already carries the room's scale.
    wall->localPosition = {ArtGalleryManager::ART_GALLERY_CAMERA_X, 0, 0};
    auto* wallSprite = wall->AddComponent<SpriteRenderer>();
    wallSprite->sprite = Sprite::Whole(Texture::LoadAsset("home/gallery_wall.png"), 100);
    wallSprite->sortingOrder = -5;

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
    // The panel's own scale acts on its children and not on its position, so this is a full screen
    // width in pixels whatever ScreenFactor gives.
    buttons->localPosition.x += float(Screen::width());
    ui::Button* back = GalleryLayout::AddButton(buttons, "OnBack", "ui/buttons/back.png", {0, 1}, {110, -110});
    ui::Button* parents =
        GalleryLayout::AddButton(buttons, "OnParentsArtGallery", "ui/buttons/parents.png", {1, 1}, {-110, -110});
    ui::Button* video = GalleryLayout::AddButton(buttons, "YouTubeButton", "ui/buttons/video.png", {1, 1}, {-290, -110});
    auto* youTube = video->gameObject()->AddComponent<YouTubeButton>();

    // Not handed to the manager: the frames find the viewer through
    // DrawingImageFullScreen::Instance().
    DrawingImageFullScreen* viewer = GalleryLayout::BuildViewer(VIEWER_CANVAS_ORDER);
    (void)viewer;

    // Builds no frame itself: it returns the function that builds one when given a row. The inner
    // lambda copies `flipped` because the manager keeps it after this function has returned.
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
        // The manager receives a CanvasGroup on each button instead of the button itself; the
        // clicks are wired separately below.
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
    // Placed on the manager's object and not on the panel or the wall, so switching either of
    // those off does not stop it.
    managerObject->AddConfigured<ArtGalleryWallFollower>([&](ArtGalleryWallFollower& f) {
        f.m_Camera = setup.camera;
        f.m_Panel = panel;
        f.m_Wall = wall;
    });

    Handle<ArtGalleryManager> handle(manager);
    back->onClick.AddListener([handle] {
        if (ArtGalleryManager* m = handle.Get()) m->OnBack();
    });
    parents->onClick.AddListener([handle] {
        if (ArtGalleryManager* m = handle.Get()) m->OnParentsArtGallery();
    });
    // The video button goes to its own YouTubeButton component and bypasses the manager.
    Handle<YouTubeButton> videoHandle(youTube);
    video->onClick.AddListener([videoHandle] {
        if (YouTubeButton* b = videoHandle.Get()) b->OnClick();
    });
    return manager;
}

}  // namespace kivvo
