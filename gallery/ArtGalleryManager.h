// The kid art gallery: a wall of framed pictures in the home scene, to the
// right of the room. Opening slides the camera onto it and fills its two rows
// once per scene with the child's pictures (free drawings, neon drawings,
// colouring pages), shuffled; a picture opens full screen; the back button
// slides home again; the parents' button opens the gate and then the
// parents' gallery. The gallery only reads files.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/AppEvents.h"
#include "core/EventManager.h"
#include "core/Loading.h"
#include "engine/input/InputRouter.h"
#include "engine/object/Handle.h"
#include "engine/ui/Canvas.h"
#include "gallery/KidFrame.h"
#include "mascot/InactiveDetection.h"

namespace kivvo {

class Camera;
class IPageConfig;


class ArtGalleryManager : public GalleryWall, public EventListener<OpenArtGallery> {
public:
    // World X of the gallery before the screen scale (single precision, as the
    // rest of the positions).
    static constexpr float ART_GALLERY_CAMERA_X = 20.48f;
    static constexpr float MOVING_CAMERA_DURATION = 1.5f;
    static constexpr float OPENING_WAIT = 1.5f;
    static constexpr float FILLING_WAIT = 4.0f;

    // --- scene set-up ---
    Handle<CanvasGroup> m_BackButton;
    Handle<CanvasGroup> m_ParentButton;
    Handle<CanvasGroup> m_YouTubeButton;
    Handle<Camera> m_MainCamera;
    Handle<SceneObject> m_ArtGalleryCanvas;
    // The frame templates: make a frame (row one: plain, row two: flipped) under a row.
    std::function<KidFrame*(SceneObject* row)> m_KidFrame;
    std::function<KidFrame*(SceneObject* row)> m_FlipKidFrame;
    Handle<InactiveDetection> m_InactiveDetection;
    // The home screen's screen-fixed buttons: they slide out as the gallery's slide in.
    Handle<SceneObject> m_HomeScreenCanvas;
    // The colouring pages, in list order (the colouring popup's list).
    std::function<std::vector<std::shared_ptr<IPageConfig>>()> m_ColoringPageList;

    // --- state ---
    std::vector<std::shared_ptr<GalleryIcon>> m_IconTextureList;
    bool m_IsAllPageLoaded = false;

    void OnEvent(OpenArtGallery) override;
    void OnBack();
    void OnParentsArtGallery();
    void OnNumberClick(int number);

    // The frames shown now (those in or near the rows' views), in picture order.
    std::vector<Handle<KidFrame>> Frames() const { return ShownFrames<KidFrame>(); }
    bool IsMoving() const { return m_Moving; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine PlayArtGalleryAnimation();
    Routine Setup();
    // The gallery's pictures, in order: LoadNormalPages, LoadNeonPages, LoadColoringImage.
    void CollectPictures();
    void SlideButtons(float dx);
    void SetButtonsBlocking(bool block);
    RoutineHandle SlideCamera(float toX, std::function<void()> done);

    RoutineHandle m_Opening;
    RoutineHandle m_Camera;
    int m_NumberListener = 0;
    bool m_Moving = false;
    LayerHandle m_Slide;
    LoadingHandle m_Loading;
};

}  // namespace kivvo
