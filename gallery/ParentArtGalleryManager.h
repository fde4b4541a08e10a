// The parents' art gallery (its own scene): the same pictures as the kid
// gallery in two rows, each frame with buttons to view it full screen, save
// it to the photo gallery, share it, and (free and neon drawings only)
// delete it with its files and its index record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/AppEvents.h"
#include "core/EventManager.h"
#include "core/Loading.h"
#include "drawing/common/ReplayAnimation.h"
#include "engine/object/Handle.h"
#include "gallery/AppShareManager.h"
#include "gallery/GalleryWall.h"
#include "parent/CommonMessageBoxManager.h"

namespace kivvo {

class ParentArtGalleryManager;

class ParentFrame : public GalleryFrame {
public:
    static constexpr const char* FOLDER_NAME = "ArtGallery";
    static constexpr const char* SHARE_DRAWING_SUBJECT = "Kivvo Drawing & Coloring Game";
    static const std::string SHARE_DRAWING_MESSAGE;
    static constexpr float HIDE_LOADING_DELAY = 1.0f;
    // What the OK box tells the parent after a save or a failed share.
    static constexpr const char* SAVED_TO = "Saved to ";
    static constexpr const char* NOT_SAVED = "The picture was not saved:\n";
    static constexpr const char* NOT_SHARED = "The picture was not shared:\nno program to share it with was found.";
    static constexpr const char* NOT_SHARED_ANIMATION = "The picture was not shared:\nits animation could not be written.";
    // Where the animated picture of a shared replay is written, under the
    // data folder (one file per page, replaced at each share).
    static constexpr const char* SHARE_FOLDER = "Shared";
    // "Shared/BlankPages-0-BlankPage7.png" for the page whose drawing is
    // kept in "BlankPages/0/BlankPage7.strokes"; empty for a page that keeps none.
    static std::string SharedAnimationPath(IPageConfig* page);
    // "Pictures/ArtGallery" for ".../Pictures/ArtGallery/NormalPage1.png": the
    // album folder and the folder holding it, as the parent finds them.
    static std::string ShownFolder(const std::string& savedPath);
    // The box's text after a save: the gallery's own notice (the browser's
    // downloads), else SAVED_TO and the shown folder.
    static std::string SavedText(const std::string& savedPath);

    // --- scene set-up ---
    std::string AndroidAppIdentifier = DefaultAndroidAppIdentifier();
    int64_t iOSAppID = DefaultIOSAppID();
    Handle<ui::Button> m_DeleteBtn;
    Handle<ui::Button> m_ShareButton;
    // Saves the replay of how the picture was drawn (shown when it has one).
    Handle<ui::Button> m_SaveReplayButton;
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
    // The replay as an animated PNG into the photo gallery's album, made by
    // the gallery over the next frames (the loading indicator up meanwhile);
    // the parent is told where it went.
    void OnSaveReplay();
    // Shares the picture; one whose drawing can be replayed is shared as its
    // animated picture (made over frames, written, then shared), the
    // picture's icon when the animation cannot be made.
    void OnShareImage();
    // Asks first ("Delete this drawing?", OK/Cancel); OK deletes (DeleteConfirmed).
    void OnDelete();
    // Deletes the drawing with its files and its index record.
    void DeleteConfirmed();
    void DeleteNormalDrawing();
    void DeleteNeonPage();
    // Opens the share sheet with `path` (the parent is told when it cannot open).
    static void ShareFile(const std::string& path, const std::string& message);

protected:
    void Awake() override;

private:
    void DeletePage(bool neon);
    // The page the picture was drawn on (a colouring page or a drawing's record).
    std::shared_ptr<IPageConfig> Page() const;
    float m_ButtonsBaseX = 0;
    bool m_HasButtonsBase = false;
};

// Also closes the OK box the frames show (saved, not saved, not shared).
class ParentArtGalleryManager : public GalleryWall,
                                public EventListener<FadeInCompleted>,
                                public ICommonMessageEvents {
public:
    // --- scene set-up ---
    Handle<SceneObject> m_ArtGalleryCanvas;
    std::function<ParentFrame*(SceneObject* row)> m_ParentFrame;
    std::function<ParentFrame*(SceneObject* row)> m_FlipParentFrame;
    std::function<std::vector<std::shared_ptr<IPageConfig>>()> m_ColoringPageList;
    // Animated pictures compress on a thread of their own when the game runs
    // worker threads, else a few rows a frame.
    bool m_AnimateOnThread = ReplayAnimation::GameHasWorkers();

    // --- state ---
    std::vector<std::shared_ptr<GalleryIcon>> m_BoardImageDatas;

    void OnBack();
    void OnEvent(FadeInCompleted e) override;

    void OnYesRateAllowOKTriggered(MessageBoxTye type, ButtonType button) override;
    void OnNoCancelDontAllowTriggered(MessageBoxTye, ButtonType) override {}
    void OnLaterTriggered(MessageBoxTye, ButtonType) override {}
    void OnCloseTriggered(MessageBoxTye, ButtonType) override {}
    // The frames shown now (those in or near the rows' views), in picture order.
    std::vector<Handle<ParentFrame>> Frames() const { return ShownFrames<ParentFrame>(); }
    // Takes a deleted picture off the wall (its row closes up).
    void OnPictureDeleted(int index) { RemovePicture(index); }
    // Hides the loading indicator after `seconds` (a routine of the gallery,
    // so it runs on when the frame that asked is deleted meanwhile).
    void HideLoadingAfter(float seconds, LoadingHandle loading);

    // A delete is one tap away from a child's picture: it is asked first.
    static constexpr const char* DELETE_QUESTION = "Delete this drawing?";

    // Animated pictures being made, one a request, stepped once a frame. The
    // indicator stays up while one is made. Leaving the gallery cancels them
    // (nothing is saved, shared or written); deleting a page cancels its own.
    enum class AnimationUse { Save, Share };
    struct AnimationRequest {
        AnimationUse use = AnimationUse::Save;
        std::shared_ptr<IPageConfig> page;
        bool glow = false;
        std::string fileName;   // in the album (a save)
        std::string iconPath;   // shared instead when the animation fails (a share)
        std::string message;    // the share's text
    };
    // False (nothing started) when the page has no replay.
    bool MakeAnimation(AnimationRequest request);
    size_t AnimationsMaking() const { return m_Animations.size(); }
    // Cancels the animations of the page whose shared animation is at `sharedPath`.
    void CancelAnimationsOf(const std::string& sharedPath);
    // Shows the question for `frame`; its OK deletes the drawing, Cancel keeps it.
    void AskToDelete(ParentFrame* frame);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Setup();
    struct Animation {
        AnimationRequest request;
        std::unique_ptr<ReplayAnimation> job;
        std::string sharedPath;  // under the data folder
        LoadingHandle loading;
    };
    // Hands a made (or failed) animation on: saved, written and shared, or told.
    static void Deliver(Animation& a);
    std::vector<std::unique_ptr<Animation>> m_Animations;
    // Answers the delete question (listens while the gallery is enabled).
    struct DeleteQuestion : ICommonMessageEvents {
        Handle<ParentFrame> frame;
        // The page asked about: frames are reused for other pictures as the rows scroll.
        std::shared_ptr<BlankPageData> page;
        bool asked = false;
        void OnYesRateAllowOKTriggered(MessageBoxTye kind, ButtonType button) override;
        void OnNoCancelDontAllowTriggered(MessageBoxTye kind, ButtonType button) override;
        void OnLaterTriggered(MessageBoxTye, ButtonType) override {}
        void OnCloseTriggered(MessageBoxTye, ButtonType) override {}
        // Hides the box and forgets the question; the frame asked about, if still there.
        ParentFrame* Close(MessageBoxTye kind);
    };
    DeleteQuestion m_DeleteQuestion;
};

class Scene;
void BuildParentsArtGallery(Scene& scene);

}  // namespace kivvo
