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
#include "engine/ui/Canvas.h"

namespace kivvo {

namespace {
// Hangs a list of pictures in two scrolling rows, making frames through a virtual list per row and
// reusing them as the rows move. HangPictures deals the picture indices out to the rows and sets
// up the lists, whose bind and unbind callbacks fill and empty frames. A frame asks the wall's
// shared loader for its icon and picks up the thumbnail in LateUpdate. Frames stand at the row's
// lead plus a multiple of the pitch, so the lead must be worked out before a list is counted or
// refreshed. SetupScrollBar then connects the scroll sound and starts the opening sweep.
constexpr const char* SCROLL_ART_GALLERY = "ScrollArtGallery";
}  // namespace

// ---------------------------------------------------------------- frames

const FrameImageData* GalleryFrame::HangIcon(std::shared_ptr<GalleryIcon> icon, IconLoader* loader) {
    // Gives up the previous icon, but not when the same one is hung again, so that its request is
    // not dropped just before being renewed.
    if (m_Icon && m_Icon != icon && m_Loader) m_Loader->Release(*m_Icon);
    m_Icon = std::move(icon);
    m_Loader = loader;
    // Forgetting the shown texture makes the next LateUpdate set the sprite even when the new icon
    // is already loaded.
    m_Shown = nullptr;
    ui::Image* image = m_IconImage.Get();
    if (image) image->sprite = {};
    // The base position is taken once, before the first tilt shifts the image. Taking it again on
    // a reused frame would add up the shifts.
    if (image && !m_HasBase) {
        m_IconBaseX = image->gameObject()->localPosition.x;
        m_HasBase = true;
    }
    if (m_Loader && m_Icon) m_Loader->Request(m_Icon);
    // Without an icon or a look to choose from, the caller gets null and the board keeps the
    // sprite it had. The icon has been requested by then all the same.
    if (!m_Icon || (m_FrameDatas.empty() && !m_Icon->Look)) return nullptr;
    // The random look is stored on the icon, not on the frame. A picture that scrolls out and
    // comes back in another frame therefore keeps its look.
    if (!m_Icon->Look) {
        Extension::Shuffle(m_FrameDatas);
        m_Icon->Look = m_FrameDatas.front();
    }
    m_Look = *m_Icon->Look;
    m_HasLook = true;
    if (image) {
        SceneObject* o = image->gameObject();
        o->localRotation = m_Look.RotationZ;
        // The sideways shift grows with the tilt: 5 degrees moves the picture 10 units right of
        // its base, -5 degrees 10 units left.
        o->localPosition.x = m_IconBaseX + 2 * m_Look.RotationZ;
    }
    if (ui::Image* board = m_BoardImage.Get()) board->sprite = m_Look.FrameSprite;
    // Points at the frame's own copy, which the next successful HangIcon overwrites.
    return &m_Look;
}

// Leaves the frame ready for reuse. The index goes back to -1, while the look stays with the icon.
void GalleryFrame::Unhang() {
    if (m_Icon && m_Loader) m_Loader->Release(*m_Icon);
    m_Icon = nullptr;
    m_Shown = nullptr;
    m_PictureIndex = -1;
    if (ui::Image* image = m_IconImage.Get()) image->sprite = {};
}

void GalleryFrame::LateUpdate() {
    if (!m_Icon || !m_Loader) return;
    // Asked again each frame until the icon is loaded, so one request that brings nothing does not
    // leave the picture blank for good.
    if (!m_Icon->IsLoaded()) m_Loader->Request(m_Icon);
    Texture* now = m_Icon->Thumbnail.get();
    // Compares texture pointers, so the sprite is rebuilt just when the thumbnail is replaced or
    // goes away.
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
    // Zero means not registered. SetupScrollBar tests for it, so clearing the ids lets a later
    // call connect the listeners again.
    m_ListenerOne = m_ListenerTwo = m_ViewListenerOne = m_ViewListenerTwo = 0;
}

void GalleryWall::OnDestroy() {
    // The frames go with the scene too; none may reach the loader after this.
    for (Row& row : m_Rows)
        if (ui::VirtualList* list = row.list.Get()) {
            // The callbacks go before the loader does, because unbinding a frame releases its icon
            // through that loader.
            list->m_Bind = nullptr;
            list->m_Unbind = nullptr;
        }
    m_Loader.reset();
}

// Sets the content's width and the row's lead, the x of its first frame's centre. Returns true
// when the lead moved by more than 0.01, which tells the caller that placed frames are out of
// position.
bool GalleryWall::LayoutRow(Row& row) {
    RectTransform* content = row.content.Get();
    if (!content) return false;
    // Counts the gaps between frame centres, so three pictures take two pitches plus the padding
    // at both ends. The max keeps an empty row from going negative.
    const float natural = 2 * ROW_PADDING + m_FramePitch * float(std::max(0, int(row.pictures.size()) - 1));
    float viewWidth = 0;
    if (ui::ScrollRect* view = row.view.Get())
        if (auto* rt = view->gameObject()->GetComponent<RectTransform>()) viewWidth = rt->size().x;
    const float width = std::max(natural, viewWidth);
    // Spare width is split evenly on both sides: in a view 400 units wider than the row needs, the
    // lead is the padding plus 200. A row wider than its view has nothing to split and starts at
    // the padding.
    const float lead = ROW_PADDING + (width - natural) * 0.5f;
    content->SetWidth(width);
    const bool moved = std::fabs(lead - row.lead) > 0.01f;
    row.lead = lead;
    return moved;
}

void GalleryWall::RelayoutRows() {
    for (Row& row : m_Rows) {
        ui::VirtualList* list = row.list.Get();
        RectTransform* content = row.content.Get();
        ui::ScrollRect* view = row.view.Get();
        if (!list || !content || !view) continue;
        auto* viewRect = view->gameObject()->GetComponent<RectTransform>();
        // Which frame stands at the view's centre now (fractional), in content units.
        const float oldLeft = -content->anchoredPosition().x;
        // Uses the lead from before LayoutRow replaces it. With the content 1000 to the left, a
        // view of 800, a lead of 200 and a pitch of 400, this gives (1000 + 400 - 200) / 400 = 3,
        // the fourth frame.
        const float centreK = (oldLeft + (viewRect ? viewRect->size().x * 0.5f : 0) - row.lead) / m_FramePitch;
        Canvas::UpdateAllLayouts();
        LayoutRow(row);
        const float viewWidth = viewRect ? viewRect->size().x : 0;
        const float maxLeft = std::max(0.0f, content->size().x - viewWidth);
        // Puts the same frame back at the centre. Frame 3 in a view now 1200 wide, with lead and
        // pitch unchanged, gives 200 + 1200 - 600 = 800. The clamp keeps the row's ends from being
        // pulled inside the view.
        const float left = std::clamp(row.lead + centreK * m_FramePitch - viewWidth * 0.5f, 0.0f, maxLeft);
        view->StopMovement();
        content->SetAnchoredPosition({-left, content->anchoredPosition().y});
        list->SetCount(int(row.pictures.size()));
        if (list->gameObject()->activeInHierarchy()) list->Refresh();
    }
}

GalleryFrame* GalleryWall::FrameOf(int index) const {
    if (index < 0 || index >= int(m_Pictures.size())) return nullptr;
    const Row& row = m_Rows[index % 2 == 1 ? 0 : 1];
    const ui::VirtualList* list = row.list.Get();
    if (!list) return nullptr;
    // The position is searched for, not computed as index / 2, since removals close gaps: picture
    // 5 is third in 1, 3, 5 but second once 3 is gone.
    auto at = std::find(row.pictures.begin(), row.pictures.end(), index);
    if (at == row.pictures.end()) return nullptr;
    SceneObject* o = list->ItemObject(int(at - row.pictures.begin()));
    return o ? o->GetComponent<GalleryFrame>() : nullptr;
}

size_t GalleryWall::MadeFrames() const {
    size_t n = 0;
    for (const Row& row : m_Rows)
        if (const ui::VirtualList* list = row.list.Get()) n += list->MadeCount();
    return n;
}

void GalleryWall::SetUpRow(Row& row, ui::ScrollRect* view, RectTransform* content, MakeFrame make) {
    if (!view || !content) return;
    Row* self = &row;
    Handle<GalleryWall> wall(this);
    // The callbacks outlive this call, so they hold a handle to the wall and a pointer to its row.
    // The rows must therefore stay at the same address.
    auto* list = view->gameObject()->AddConfigured<ui::VirtualList>([&](ui::VirtualList& l) {
        l.m_Viewport = view->gameObject()->GetComponent<RectTransform>();
        l.m_Content = content;
        // A frame is as wide as the pitch; rows scroll sideways only.
        const float pitch = m_FramePitch;
        // The lead is read through the row at each call, so a new layout takes effect without
        // rebuilding the list. With a lead of 200 and a pitch of 400, item 2 spans 800 to 1200
        // around its centre at 1000. The huge height keeps vertical position from mattering.
        l.m_ItemRect = [pitch, self](int k) { return Rect{self->lead + pitch * (float(k) - 0.5f), -1e6f, pitch, 2e6f}; };
        l.m_Place = [pitch, self](SceneObject* frame, int k) { frame->localPosition.x = self->lead + pitch * float(k); };
        l.m_Margin = 1.0f;
        l.m_Template = [make](SceneObject* parent) -> SceneObject* {
            GalleryFrame* f = make ? make(parent) : nullptr;
            return f ? f->gameObject() : nullptr;
        };
        l.m_Bind = [wall, self](SceneObject* o, int k) {
            GalleryWall* w = wall.Get();
            auto* frame = o->GetComponent<GalleryFrame>();
            // The wall is tested first, because the row pointer may be followed only while the
            // wall is alive.
            if (!w || !frame || k >= int(self->pictures.size())) return;
            const int index = self->pictures[size_t(k)];
            o->SetName(w->m_Prefix + "/" + std::to_string(index));
            frame->m_PictureIndex = index;
            if (w->m_Hang) w->m_Hang(frame, w->m_Pictures[size_t(index)]);
        };
        l.m_Unbind = [wall](SceneObject* o, int) {
            GalleryWall* w = wall.Get();
            // The frame is emptied even when the wall is gone; only the name needs the wall's
            // prefix.
            if (auto* frame = o->GetComponent<GalleryFrame>()) frame->Unhang();
            if (w) o->SetName(w->m_Prefix);
        };
    });
    // The row's fields must be filled before LayoutRow, which reads the view and content from
    // them.
    row.list = list;
    row.view = view;
    row.content = content;
    LayoutRow(row);
    list->SetCount(int(row.pictures.size()));
}

void GalleryWall::HangPictures(std::vector<std::shared_ptr<GalleryIcon>> pictures, MakeFrame rowOne,
                               MakeFrame rowTwo, std::string prefix, HangFrame hang) {
    m_Pictures = std::move(pictures);
    m_Removed.assign(m_Pictures.size(), false);
    m_Prefix = std::move(prefix);
    m_Hang = std::move(hang);
    for (Row& row : m_Rows) row.pictures.clear();
    // Odd indices go to the first row and even ones to the second: five pictures give 1, 3 and 0,
    // 2, 4. FrameOf and RemovePicture rely on the same split. This must precede SetUpRow, which
    // takes its width and count from these lists.
    for (size_t i = 0; i < m_Pictures.size(); ++i) m_Rows[i % 2 == 1 ? 0 : 1].pictures.push_back(int(i));
    SetUpRow(m_Rows[0], m_ScrollViewOne.Get(), m_RowOneScrollview.Get(), std::move(rowOne));
    SetUpRow(m_Rows[1], m_ScrollViewTwo.Get(), m_RowTwoScrollview.Get(), std::move(rowTwo));
    // What is in view hangs now; the rest as the rows scroll.
    for (Row& row : m_Rows)
        if (ui::VirtualList* list = row.list.Get(); list && list->gameObject()->activeInHierarchy()) list->Refresh();
}

void GalleryWall::RemovePicture(int index) {
    if (index < 0 || index >= int(m_Pictures.size()) || m_Removed[size_t(index)]) return;
    // The picture is marked and not erased from m_Pictures, so the indices of the others stay
    // valid. The mark also makes a second removal do nothing.
    m_Removed[size_t(index)] = true;
    const bool odd = index % 2 == 1;
    Row& row = m_Rows[odd ? 0 : 1];
    auto at = std::find(row.pictures.begin(), row.pictures.end(), index);
    if (at == row.pictures.end()) return;
    const int k = int(at - row.pictures.begin());
    ui::VirtualList* list = row.list.Get();
    if (list) list->RemoveAt(k);
    row.pictures.erase(at);
    // A row that grows shorter than its view is centred again: its frames move.
    if (LayoutRow(row) && list) list->SetCount(int(row.pictures.size()));
}

void GalleryWall::SetupScrollBar() {
    if (ui::ScrollRect* one = m_ScrollViewOne.Get()) m_ScrollbarOne = one->horizontalScrollbar;
    if (ui::ScrollRect* two = m_ScrollViewTwo.Get()) m_ScrollbarTwo = two->horizontalScrollbar;
    Handle<GalleryWall> self(this);
    // The id test keeps a repeated call from connecting a second listener. The handle turns a
    // callback that arrives after the wall's end into a no-op.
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
    // A sweep still running is stopped first; otherwise two would set the bars against each other.
    m_Sweep.Stop();
    m_Sweep = StartRoutine(ResetScrollPos());
}

Routine GalleryWall::ResetScrollPos() {
    co_await NextFrame{};
    auto setBoth = [this](float v) {
        if (ui::Scrollbar* one = m_ScrollbarOne.Get()) {
            one->SetValue(v);
            // Read back from the bar, since it may hold another value than the one asked for. The
            // next scroll is then measured from where the bar really stands.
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
        // Crosses the full range in half a second. At 0.3 seconds a frame the steps are 0, 0.6 and
        // 1.2, and the last one ends the loop.
        const float set = 2 * t;
        setBoth(set);
        co_await EndOfFrame{};
        t += Time::deltaTime();
        // A row too short to scroll keeps its bar at 0: the set value ends it then.
        ui::Scrollbar* one = m_ScrollbarOne.Get();
        // The first row's bar alone decides the end. If it is missing, the sweep stops after one
        // step and both bars go straight to the end.
        if (!one || one->value() >= 1 || set >= 1) break;
    }
    // Brings both bars to the same end, also when the loop stopped early or stepped past 1.
    setBoth(1);
}

void GalleryWall::OnScrollOne(float value) { OnScroll(m_ScrollbarOne.Get(), m_LastScrollValueOne, value); }
void GalleryWall::OnScrollTwo(float value) { OnScroll(m_ScrollbarTwo.Get(), m_LastScrollValueTwo, value); }

void GalleryWall::OnScroll(ui::Scrollbar* bar, float& last, float value) {
    const float previous = last;
    // Stored before the checks, so a change is measured against the previous report and not
    // against the last sound. A slow drift in steps below the threshold stays silent however far
    // it goes. When bar and view report the same value, the second report shows no change.
    last = value;
    if (std::fabs(value - previous) < SCROLL_SOUND_THRESHOLD) return;
    if (!bar || !bar->gameObject()->activeInHierarchy() || !bar->enabled()) return;
    SoundManager* sound = SoundManager::Instance();
    // The clip is not started again while it plays, so continuous scrolling in either row does not
    // stack copies of it.
    if (!sound || sound->IsSFXPlaying(SCROLL_ART_GALLERY)) return;
    sound->PlaySFX(SCROLL_ART_GALLERY, false, 1);
}

}  // namespace kivvo
