// The two loading indicators.
#include "core/Loading.h"

#include "core/FrameLoading.h"
#include "engine/app/Time.h"
#include "engine/input/InputRouter.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widgets.h"

namespace kivvo {

namespace {
// Shows, hides and turns a spinner picture over a backdrop for two components that share the same
// helpers. One of them tracks its users: Show() keeps a weak reference to the handle it returns,
// and the handle's deleter calls Refresh(), which hides the pair once no live handle is left. The
// other is switched directly by its Show and Hide. The backdrop's active flag serves as the shown
// state, so the picture stops turning while it is off.
void SetShown(const Handle<SceneObject>& image, const Handle<SceneObject>& background, bool shown) {
    if (image) image->SetActive(shown);
    if (background) background->SetActive(shown);
}

void Spin(const Handle<SceneObject>& image, const Handle<SceneObject>& background, float speed) {
    // Scaled by the frame time: at -100 degrees per second, a frame of 0.02 s turns the picture by
    // -2 degrees.
    if (background && background->activeSelf() && image) image->localRotation += speed * Time::deltaTime();
}
}  // namespace

namespace Corvane::LoadingManager {

Loading* Loading::CreateDefault() {
    if (Loading* existing = Instance()) return existing;
    Canvas* canvas = ui::CreateCanvas("Loading", LOADING_CANVAS_ORDER);
    SceneObject* back = ui::CreateUIObject("Background", canvas->gameObject());
    back->GetComponent<RectTransform>()->Stretch();
    back->AddComponent<ui::Image>()->color = {0.17f, 0.14f, 0.25f, 0.6f};
    back->SetActive(false);
    back->AddConfigured<ModalLayer>([](ModalLayer& m) { m.layer = InputLayer::Loading; });
    SceneObject* spinner = ui::CreateUIObject("Spinner", canvas->gameObject());
    spinner->GetComponent<RectTransform>()->sizeDelta = {200, 200};
    auto* picture = spinner->AddComponent<ui::Image>();
    picture->sprite = Sprite::Whole(Texture::LoadAsset("ui/loading/spinner.png"));
    picture->raycastTarget = false;
    spinner->SetActive(false);
    // The fields are filled before Awake runs, so the Hide() in Start already has both objects to
    // switch off.
    return canvas->gameObject()->AddConfigured<Loading>([&](Loading& l) {
        l.m_Background = back;
        l.m_Image = spinner;
    });
}

void Loading::Awake() { ClaimInstance(this, DuplicatePolicy::DestroyObject); }
void Loading::Start() { Hide(); }
void Loading::OnDestroy() { ReleaseInstance(this); }
LoadingHandle Loading::Show() {
    Handle<Loading> self(this);
    // The int is a mere token; the deleter does the work when the last copy goes. By then the weak
    // reference has expired, so Refresh() drops it. It captures a Handle instead of the raw
    // pointer because a holder may outlive this component.
    LoadingHandle holder(new int(0), [self](void* p) {
        delete static_cast<int*>(p);
        if (Loading* l = self.Get()) l->Refresh();
    });
    m_Holders.push_back(holder);
    SetShown(m_Image, m_Background, true);
    return holder;
}

void Loading::Hide() {
    m_Holders.clear();
    SetShown(m_Image, m_Background, false);
}

void Loading::Refresh() {
    std::erase_if(m_Holders, [](const std::weak_ptr<void>& h) { return h.expired(); });
    if (m_Holders.empty()) SetShown(m_Image, m_Background, false);
}

bool Loading::IsShown() const { return m_Background && m_Background->activeSelf(); }

size_t Loading::HolderCount() const {
    size_t n = 0;
    for (const auto& h : m_Holders) n += h.expired() ? 0 : 1;
    return n;
}
void Loading::Update() { Spin(m_Image, m_Background, LOADING_SPEED); }

}  // namespace Corvane::LoadingManager

namespace KivvoDrawingGame {

void FrameLoading::Show() { SetShown(m_Image, m_Background, true); }
void FrameLoading::Hide() { SetShown(m_Image, m_Background, false); }
void FrameLoading::Update() { Spin(m_Image, m_Background, LOADING_SPEED); }

}  // namespace KivvoDrawingGame
}  // namespace kivvo
