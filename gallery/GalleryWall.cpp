// The rows, their sweep and scroll sound, and the frames' picture loading.
#include "gallery/GalleryWall.h"

#include <algorithm>
#include <cmath>

#include "core/AudioClipName.h"
#include "core/Extension.h"
#include "core/SoundManager.h"
#include "engine/app/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Texture.h"

namespace kivvo {

namespace {
constexpr const char* SCROLL_ART_GALLERY = "ScrollArtGallery";

// Screen x-extent of a rectangle.
void ScreenSpan(const RectTransform* rt, float& minX, float& maxX) {
    // All four corners are compared because a turned or mirrored rectangle need not have its first
    // corner at the left.
    Vec2 c[4];
    rt->GetWorldCorners(c);
    minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
}
}  // namespace

// ---------------------------------------------------------------- frames

const FrameImageData* GalleryFrame::HangIcon(std::shared_ptr<GalleryIcon> icon, IconLoader* loader) {
    // Hanging only records the icon and picks a look; no decode is asked for here. LateUpdate
    // requests the picture once the frame is close enough. The returned look points into this
    // frame and changes with the next hanging; it is null when there are no looks.
    m_Icon = std::move(icon);
    m_Loader = loader;
    m_Shown = nullptr;
    if (ui::Image* image = m_IconImage.Get()) image->sprite = {};
    if (m_FrameDatas.empty()) return nullptr;
    Extension::Shuffle(m_FrameDatas);
    m_Look = m_FrameDatas.front();
    m_HasLook = true;
    // Shown by LateUpdate once the frame is known to be near the view.
    m_PartsShown = false;
    for (const auto& child : gameObject()->children()) child->SetActive(false);
    if (ui::Image* image = m_IconImage.Get()) {
        SceneObject* o = image->gameObject();
        o->localRotation = m_Look.RotationZ;
        // The picture moves sideways by two units per degree of tilt: a look of 3 degrees moves it
        // 6 to the right, one of -3 degrees 6 to the left.
        o->localPosition.x += 2 * m_Look.RotationZ;
    }
    if (ui::Image* board = m_BoardImage.Get()) board->sprite = m_Look.FrameSprite;
    return &m_Look;
}

void GalleryFrame::LateUpdate() {
    if (!m_Icon || !m_Loader) return;
    auto* rt = gameObject()->GetComponent<RectTransform>();
    auto* view = gameObject()->GetComponentInParent<ui::ScrollRect>();
    if (rt && view) {
        float fMin, fMax, vMin, vMax;
        ScreenSpan(rt, fMin, fMax);
        ScreenSpan(view->gameObject()->GetComponent<RectTransform>(), vMin, vMax);
        const float width = std::max(1.0f, vMax - vMin);
        // Gap between frame and view, in view widths, and 0 while they overlap. A view from 0 to
        // 1920 and a frame from 2400 to 2808 give 480 / 1920 = 0.25.
        const float distance = std::max({0.0f, vMin - fMax, fMin - vMax}) / width;
        // Runs each frame near the view; Request returns early for a loaded, failed or pending
        // icon. Between the two distances nothing is asked for or dropped, so a frame hovering at
        // the edge does not decode again and again.
        if (distance <= LOAD_DISTANCE) m_Loader->Request(m_Icon);
        else if (distance > RELEASE_DISTANCE && (m_Icon->IsLoaded() || m_Icon->Pending)) m_Loader->Release(*m_Icon);
        // Far frames are neither laid out nor drawn: a row of hundreds costs
        // only what is near its view.
        const bool shown = distance <= LOAD_DISTANCE;
        if (shown != m_PartsShown) {
            m_PartsShown = shown;
            // Only the children are switched, not the frame itself, so this LateUpdate keeps
            // running and can show them again.
            for (const auto& child : gameObject()->children()) child->SetActive(shown);
        }
    }
    Texture* now = m_Icon->Thumbnail.get();
    // Comparing pointers catches both a thumbnail that has arrived and one that was released, and
    // leaves the sprite alone otherwise.
    if (now != m_Shown) {
        m_Shown = now;
        if (ui::Image* image = m_IconImage.Get()) image->sprite = Sprite::Whole(m_Icon->Thumbnail);
    }
}

// ---------------------------------------------------------------- rows

void GalleryWall::Awake() { m_Loader = std::make_unique<IconLoader>(); }

void GalleryWall::OnDisable() {
    if (ui::Scrollbar* one = m_ScrollbarOne.Get()) one->onValueChanged.RemoveListener(m_ListenerOne);
    if (ui::Scrollbar* two = m_ScrollbarTwo.Get()) two->onValueChanged.RemoveListener(m_ListenerTwo);
    if (ui::ScrollRect* one = m_ScrollViewOne.Get()) one->onValueChanged.RemoveListener(m_ViewListenerOne);
    if (ui::ScrollRect* two = m_ScrollViewTwo.Get()) two->onValueChanged.RemoveListener(m_ViewListenerTwo);
    // Zero means not listening; without this reset SetupScrollBar would not add the listeners
    // again.
    m_ListenerOne = m_ListenerTwo = m_ViewListenerOne = m_ViewListenerTwo = 0;
}

// Resetting the loader joins its worker threads, so this can wait for a decode that is still
// running.
void GalleryWall::OnDestroy() {
    // The frames go with the scene too; none may reach the loader after this.
    m_Loader.reset();
}

void GalleryWall::LayoutRow(RectTransform* row) {
    if (!row) return;
    int i = 0;
    for (const auto& child : row->gameObject()->children()) {
        if (child->IsDestroyed()) continue;
        // Positions count living children only, so a destroyed frame leaves no gap. Three frames
        // stand at ROW_PADDING plus 0, 1 and 2 pitches, and the row is two paddings and two
        // pitches wide.
        child->localPosition.x = ROW_PADDING + FRAME_PITCH * float(i);
        ++i;
    }
    row->SetWidth(2 * ROW_PADDING + FRAME_PITCH * float(std::max(0, i - 1)));
}

void GalleryWall::SetupScrollBar() {
    if (ui::ScrollRect* one = m_ScrollViewOne.Get()) m_ScrollbarOne = one->horizontalScrollbar;
    if (ui::ScrollRect* two = m_ScrollViewTwo.Get()) m_ScrollbarTwo = two->horizontalScrollbar;
    // The listeners hold a handle, so one that fires after the wall is gone does nothing. The zero
    // tests on the ids let this method run again without adding a listener twice.
    Handle<GalleryWall> self(this);
    if (ui::Scrollbar* one = m_ScrollbarOne.Get(); one && !m_ListenerOne)
        m_ListenerOne = one->onValueChanged.AddListener([self](float v) {
            if (GalleryWall* w = self.Get()) w->OnScrollOne(v);
        });
    if (ui::Scrollbar* two = m_ScrollbarTwo.Get(); two && !m_ListenerTwo)
        m_ListenerTwo = two->onValueChanged.AddListener([self](float v) {
            if (GalleryWall* w = self.Get()) w->OnScrollTwo(v);
        });
    // The rows' own movement (a drag, its inertia) moves the bars without
    // notifying them: the scroll views report it, and it counts the same.
    if (ui::ScrollRect* one = m_ScrollViewOne.Get(); one && !m_ViewListenerOne)
        m_ViewListenerOne = one->onValueChanged.AddListener([self](Vec2 p) {
            if (GalleryWall* w = self.Get()) w->OnScrollOne(p.x);
        });
    if (ui::ScrollRect* two = m_ScrollViewTwo.Get(); two && !m_ViewListenerTwo)
        m_ViewListenerTwo = two->onValueChanged.AddListener([self](Vec2 p) {
            if (GalleryWall* w = self.Get()) w->OnScrollTwo(p.x);
        });
    // An earlier sweep is stopped first, or two of them would set the same bars to different
    // values.
    m_Sweep.Stop();
    m_Sweep = StartRoutine(ResetScrollPos());
}

Routine GalleryWall::ResetScrollPos() {
    co_await NextFrame{};
    auto setBoth = [this](float v) {
        if (ui::Scrollbar* one = m_ScrollbarOne.Get()) {
            one->SetValue(v);
            // The value is read back from the bar, as it can differ from the one set, and the next
            // OnScroll measures its change from it.
            m_LastScrollValueOne = one->value();
        }
        if (ui::Scrollbar* two = m_ScrollbarTwo.Get()) {
            two->SetValue(v);
            m_LastScrollValueTwo = two->value();
        }
    };
    setBoth(0);
    float t = 0;
    for (;;) {
        // The sweep takes half a second: at t = 0.25 the bars are set to 0.5, and at t = 0.5 to 1.
        const float set = 2 * t;
        setBoth(set);
        co_await EndOfFrame{};
        t += Time::deltaTime();
        // A row too short to scroll keeps its bar at 0: the set value ends it then.
        ui::Scrollbar* one = m_ScrollbarOne.Get();
        // Row one's bar decides for both rows. If it is gone, the sweep ends after one pass and
        // the bars jump to the end.
        if (!one || one->value() >= 1 || set >= 1) break;
    }
    setBoth(1);
}

void GalleryWall::OnScrollOne(float value) { OnScroll(m_ScrollbarOne.Get(), m_LastScrollValueOne, value); }
void GalleryWall::OnScrollTwo(float value) { OnScroll(m_ScrollbarTwo.Get(), m_LastScrollValueTwo, value); }

void GalleryWall::OnScroll(ui::Scrollbar* bar, float& last, float value) {
    const float previous = last;
    // Stored before the returns below, so each report is compared with the one just before it. A
    // slow drag made of small steps therefore stays silent, however far it goes, and a repeat of
    // the same value counts as no change.
    last = value;
    if (std::fabs(value - previous) < SCROLL_SOUND_THRESHOLD) return;
    if (!bar || !bar->gameObject()->activeInHierarchy() || !bar->enabled()) return;
    SoundManager* sound = SoundManager::Instance();
    // Both rows share one clip, so a row that moves while the other's sound still plays does not
    // start a second.
    if (!sound || sound->IsSFXPlaying(SCROLL_ART_GALLERY)) return;
    sound->PlaySFX(SCROLL_ART_GALLERY, false, 1);
}

}  // namespace kivvo
