// The parents' art gallery (its own scene): the same pictures as the kid
// gallery in two rows, each frame with buttons to view it full screen, save
// it to the photo gallery, share it, and (free and neon drawings only)
// delete it with its files and its index record.
#pragma once

#include <cstdint>
#include <string>

#include "core/AppEvents.h"
#include "core/EventManager.h"
#include "core/Loading.h"
#include "engine/object/Handle.h"
#include "gallery/AppShareManager.h"
#include "gallery/GalleryWall.h"

namespace kivvo {

class ParentArtGalleryManager;

class ParentFrame : public GalleryFrame {
public:
    static constexpr const char* FOLDER_NAME = "ArtGallery";
    static constexpr const char* SHARE_DRAWING_SUBJECT = "Kivvo Drawing & Coloring Game";
    static const std::string SHARE_DRAWING_MESSAGE;
    static constexpr float HIDE_LOADING_DELAY = 1.0f;

    // --- scene set-up ---
    std::string AndroidAppIdentifier = DefaultAndroidAppIdentifier();
    int64_t iOSAppID = DefaultIOSAppID();
    Handle<ui::Button> m_DeleteBtn;
    Handle<ui::Button> m_ShareButton;
    Handle<SceneObject> m_BtnParent;
    Handle<ParentArtGalleryManager> m_Manager;

    // --- state ---
    std::shared_ptr<BlankPageData> m_BlankPage;
    DrawingType m_DrawingType = DrawingType::None;
    std::string m_ImagePath;
    std::string m_AndroidAppLink, m_IOSAppLink, m_ShareMsg;
    const std::string& ImagePath() const { return m_ImagePath; }

    void SetupIcon(std::shared_ptr<GalleryIcon> record, IconLoader* loader);
    void OnImageClick();
    void OnDownloadImage();
    void OnShareImage();
    void OnDelete();
    void DeleteNormalDrawing();
    void DeleteNeonPage();

protected:
    void Awake() override;

private:
    void DeletePage(bool neon);
    float m_ButtonsBaseX = 0;
    bool m_HasButtonsBase = false;
};

class ParentArtGalleryManager : public GalleryWall, public EventListener<FadeInCompleted> {
public:
    // --- scene set-up ---
    Handle<SceneObject> m_ArtGalleryCanvas;
    std::function<ParentFrame*(SceneObject* row)> m_ParentFrame;
    std::function<ParentFrame*(SceneObject* row)> m_FlipParentFrame;
    std::function<std::vector<std::shared_ptr<IPageConfig>>()> m_ColoringPageList;

    // --- state ---
    std::vector<std::shared_ptr<GalleryIcon>> m_BoardImageDatas;

    void OnBack();
    void OnEvent(FadeInCompleted e) override;
    // The frames shown now (those in or near the rows' views), in picture order.
    std::vector<Handle<ParentFrame>> Frames() const { return ShownFrames<ParentFrame>(); }
    // Takes a deleted picture off the wall (its row closes up).
    void OnPictureDeleted(int index) { RemovePicture(index); }
    // Hides the loading indicator after `seconds` (a routine of the gallery,
    // so it runs on when the frame that asked is deleted meanwhile).
    void HideLoadingAfter(float seconds, LoadingHandle loading);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Setup();
};

class Scene;
void BuildParentsArtGallery(Scene& scene);

}  // namespace kivvo
