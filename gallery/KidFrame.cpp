// The kid gallery's frames, the full-screen viewer and the conveyor belt.
#include "gallery/KidFrame.h"

#include "core/SoundManager.h"
#include "engine/input/InputRouter.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Texture.h"
#include "painting/bloom/BloomEffect.h"
#include "services/AnalyticsHelper.h"
#include "services/AnalyticsManager.h"

namespace kivvo {

namespace {
void PlayEffect(std::string_view clip) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySFX(clip, false, 1);
}
}  // namespace

// ---------------------------------------------------------------- KidFrame

void KidFrame::SetupIcon(std::shared_ptr<GalleryIcon> icon, IconLoader* loader) { HangIcon(std::move(icon), loader); }

// The sound and the progress event come before the viewer lookup, so a tap still plays and counts
// when the scene has no viewer. A hung picture is passed with the frame's current sprite as
// fallback; a frame without one can only hand over its sprite.
void KidFrame::OnImageClick() {
    PlayEffect("OpenPopup");
    if (AnalyticsManager* a = AnalyticsManager::Instance())
        a->TriggerProgressEvent(ProgressionStatus::Start, AnalyticsHelper::ART_GALLERY_PICTURE_CLICKED);
    DrawingImageFullScreen* viewer = DrawingImageFullScreen::Instance();
    if (!viewer) return;
    viewer->Show();
    const ui::Image* image = m_IconImage.Get();
    if (m_Icon) viewer->ShowPicture(m_Icon->Data, image ? image->sprite : Sprite{});
    else if (image) viewer->SetImage(image->sprite);
}

// ---------------------------------------------------------------- viewer

void DrawingImageFullScreen::Awake() { s_Instance = this; }

void DrawingImageFullScreen::OnDestroy() {
    // Clears the shared handle only while it still points here, so a viewer that registered itself
    // later in Awake stays reachable through Instance.
    if (s_Instance.Get() == this) s_Instance = nullptr;
}

void DrawingImageFullScreen::Start() {
    if (SceneObject* parent = m_ImageParent.Get()) parent->localScale = Vec3::One() * IMAGE_SCALE;
    // While a picture is shown the viewer is an input layer; the back key closes it.
    ModalLayer::Attach(m_Popup.Get(), InputLayer::Popup, [h = Handle<DrawingImageFullScreen>(this)] {
        // The callback holds a handle, not a raw pointer, so a call after the viewer is gone does
        // nothing.
        if (DrawingImageFullScreen* v = h.Get()) v->Close();
    });
    Hide();
}

void DrawingImageFullScreen::Update() {
    // The component sits on an always-active parent, so the back key closes
    // (with its sound) even when no picture is shown, if nothing lies over the scene.
    if (!IsShown() && InputRouter::SceneBackKeyUp()) Close();
}

void DrawingImageFullScreen::Show() {
    if (SceneObject* p = m_Popup.Get()) p->SetActive(true);
}

void DrawingImageFullScreen::Hide() {
    if (SceneObject* p = m_Popup.Get()) p->SetActive(false);
}

// Also runs with nothing shown, when Update catches the back key; then the sound is the only thing
// noticed. The replay is stopped before its display image is emptied.
void DrawingImageFullScreen::Close() {
    PlayEffect("Close");
    if (ReplayPlayer* p = m_Player.Get()) p->Stop();
    Hide();
    // The whole picture is large: it is read again at the next showing.
    if (ui::Image* image = m_DisplayImage.Get()) image->sprite = {};
}

bool DrawingImageFullScreen::IsShown() const {
    const SceneObject* p = m_Popup.Get();
    // Reads the popup's own active flag, the one Show and Hide set, and gives false when the popup
    // is gone.
    return p && p->activeSelf();
}

void DrawingImageFullScreen::SetImage(const Sprite& sprite) {
    if (ui::Image* image = m_DisplayImage.Get()) image->sprite = sprite;
}

void DrawingImageFullScreen::ShowPicture(const BoardImageData& data, const Sprite& fallback) {
    // A replay still running belongs to the previous picture, so it ends before the page, glow
    // flag and sprite change.
    if (ReplayPlayer* p = m_Player.Get()) p->Stop();
    m_Glow = data.DrawingType == DrawingType::NeonColor;
    if (std::optional<Image> full = IconLoader::LoadFull(data)) {
        // A neon picture shows large as the neon board shows it, glowing, as
        // its replay does from start to end; the saved file stays plain.
        if (m_Glow) {
            // The bloom is made once and reused for later neon pictures. It renders into a
            // separate image, which then replaces the loaded one.
            if (!m_Bloom) m_Bloom = ReplayPlayer::AddGlow(gameObject(), true);
            if (BloomEffect* bloom = m_Bloom.Get()) {
                Image glowing;
                bloom->OnRenderImage(*full, glowing);
                full = std::move(glowing);
            }
        }
        SetImage(Sprite::Whole(Texture::FromImage(*full)));
    } else {
        SetImage(fallback);
    }
    m_Page = data.Page ? data.Page : data.BlankPage;
    // The null test comes first, so HasReplay never receives a null page; with neither page set,
    // the play button stays hidden.
    m_CanReplay = m_Page && HasReplay(m_Page.get());
    ShowReplayButtons();
}

bool DrawingImageFullScreen::IsReplaying() const {
    const ReplayPlayer* p = m_Player.Get();
    return p && p->IsPlaying();
}

// Sets both buttons from the player's present state, so it must run again after each change of
// m_CanReplay or of playing. The two are never switched on together.
void DrawingImageFullScreen::ShowReplayButtons() {
    const bool playing = IsReplaying();
    if (ui::Button* b = m_PlayButton.Get()) b->gameObject()->SetActive(m_CanReplay && !playing);
    if (ui::Button* b = m_StopButton.Get()) b->gameObject()->SetActive(playing);
}

void DrawingImageFullScreen::OnPlayReplay() {
    ReplayPlayer* player = m_Player.Get();
    if (!player || !m_CanReplay) return;
    if (!player->Play(m_Page, m_DisplayImage.Get(), m_ReplayOutline.Get(), m_Glow)) {
        // A replay that will not start takes the play button away until ShowPicture judges a page
        // again.
        m_CanReplay = false;
    } else {
        player->OnFinished = [h = Handle<DrawingImageFullScreen>(this)] {
            if (DrawingImageFullScreen* v = h.Get()) v->ShowReplayButtons();
        };
    }
    ShowReplayButtons();
}

void DrawingImageFullScreen::OnStopReplay() {
    if (ReplayPlayer* p = m_Player.Get()) p->Stop();
    ShowReplayButtons();
}

// ---------------------------------------------------------------- belt

void ConveyorBelt::Start() {
    m_RectTransform.clear();
    // A missing image still gets an empty entry, so later tiles keep their index and with it their
    // starting place.
    for (const auto& h : m_ImageList)
        m_RectTransform.emplace_back(h.Get() ? h->gameObject()->GetComponent<RectTransform>() : nullptr);
    for (size_t i = 0; i < m_RectTransform.size(); ++i) {
        RectTransform* rt = m_RectTransform[i].Get();
        if (!rt) continue;
        SceneObject* o = rt->gameObject();
        // With m_PositionIndex -1 and tiles 2048 wide, the first three start at -2048, 0 and 2048.
        o->localPosition = {(m_PositionIndex + float(i)) * rt->size().x, o->localPosition.y, 0};
    }
}

void ConveyorBelt::Update() {
    const ui::ScrollRect* view = m_ScrollView.Get();
    if (!view) return;
    // Velocity times frame time gives this frame's distance; m_Direction -1 runs the belt against
    // the row.
    Move(view->velocity().x * Time::deltaTime() * float(m_Direction));
}

void ConveyorBelt::Move(float d) {
    const size_t n = m_RectTransform.size();
    if (d == 0 || n == 0) return;
    auto x = [this](size_t i) {
        RectTransform* rt = m_RectTransform[i].Get();
        return rt ? rt->gameObject()->localPosition.x : 0.0f;
    };
    for (size_t i = 0; i < n; ++i) {
        RectTransform* rt = m_RectTransform[i].Get();
        if (!rt) continue;
        SceneObject* o = rt->gameObject();
        float to = o->localPosition.x + d;
        // The limit is tested on the position before this move, so a tile that crosses it now
        // wraps on the next call. Example with three tiles at -3080, -1032 and 1016 and d = -10:
        // tile 0 takes the last tile's 1016 + 2048 - 10 = 3054. The last tile moves later in the
        // loop, to 1006, which leaves them 2048 apart; d is added because that tile has not moved
        // yet.
        if (d < 0 && o->localPosition.x < m_MinPoint) to = x(i == 0 ? n - 1 : i - 1) + WRAP_PITCH + d;
        // Rightward, the next tile in the list is the leftmost one. With tiles at 3080, -1016 and
        // 1032 and d = 10, tile 0 goes to -1016 - 2048 + 10 = -3054.
        if (d > 0 && o->localPosition.x > m_MaxPoint) to = x(i == n - 1 ? 0 : i + 1) - WRAP_PITCH + d;
        o->localPosition = {to, o->localPosition.y, 0};
    }
}

}  // namespace kivvo
