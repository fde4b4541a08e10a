// The stack of modal layers and the routing of pointer hits and the back key.
#include "engine/input/InputRouter.h"

#include <algorithm>

#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"

namespace kivvo {
namespace {

struct Layer {
    uint64_t id = 0;
    InputLayer kind = InputLayer::Popup;
    Handle<SceneObject> root;
    bool hasRoot = false;
    std::function<void()> onBack;
    std::string name;
};

struct RouterState {
    // Bottom first; a layer of the same kind that came up later lies above.
    std::vector<Layer> layers;
    // Ids start at 1 because 0 stands for no layer, both in a LayerHandle and in frameTop.
    uint64_t nextId = 1;
    int64_t frameSeen = -1;
    // The top layer when this frame's input was read (0: the scene).
    uint64_t frameTop = 0;
    bool backKeyUp = false;
};

RouterState& S() {
    static RouterState s;
    return s;
}

const Layer* Top() {
    auto& l = S().layers;
    return l.empty() ? nullptr : &l.back();
}

// Walks up the parents from `o`; the root counts as under itself, and a null `o` gives false.
bool IsUnder(const SceneObject* o, const SceneObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

}  // namespace

std::string_view ToString(InputLayer layer) {
    switch (layer) {
        case InputLayer::Scene: return "Scene";
        case InputLayer::Transition: return "Transition";
        case InputLayer::Popup: return "Popup";
        case InputLayer::Interstitial: return "Interstitial";
        case InputLayer::Gate: return "Gate";
        case InputLayer::MessageBox: return "MessageBox";
        case InputLayer::Loading: return "Loading";
        case InputLayer::Fader: return "Fader";
    }
    // Reached only by a value outside the enum; with no default case above, a compiler can warn
    // about a kind left out.
    return "?";
}

LayerHandle& LayerHandle::operator=(LayerHandle&& o) noexcept {
    if (this != &o) {
        // The layer held so far leaves before the new id is taken over. Zeroing the source then
        // keeps its destructor from removing the layer that has just moved here.
        Reset();
        m_Id = o.m_Id;
        o.m_Id = 0;
    }
    return *this;
}

void LayerHandle::Reset() {
    if (m_Id) InputRouter::Remove(m_Id);
    m_Id = 0;
}

// The stack stays sorted by kind because this is the only place that inserts. With Popup (2),
// Popup (2), Gate (4) up, pushing a Popup finds the first kind above 2 at index 2, so the new
// layer lands over both popups and under the gate.
LayerHandle InputRouter::Push(InputLayer layer, SceneObject* root, std::function<void()> onBack, std::string name) {
    auto& s = S();
    Layer entry;
    entry.id = s.nextId++;
    entry.kind = layer;
    entry.root = root;
    entry.hasRoot = root != nullptr;
    entry.onBack = std::move(onBack);
    entry.name = !name.empty() ? std::move(name) : root ? root->name() : std::string(ToString(layer));
    // Above every layer of its kind and below every higher kind.
    auto at = std::upper_bound(s.layers.begin(), s.layers.end(), layer,
                               [](InputLayer k, const Layer& l) { return int(k) < int(l.kind); });
    s.layers.insert(at, std::move(entry));
    return LayerHandle(s.nextId - 1);
}

LayerHandle InputRouter::BeginTransition(std::string name) {
    return Push(InputLayer::Transition, nullptr, {}, std::move(name));
}

void InputRouter::Remove(uint64_t id) {
    auto& l = S().layers;
    std::erase_if(l, [id](const Layer& e) { return e.id == id; });
}

InputLayer InputRouter::TopLayer() {
    const Layer* t = Top();
    return t ? t->kind : InputLayer::Scene;
}

std::string InputRouter::TopName() {
    const Layer* t = Top();
    return t ? t->name : std::string();
}

bool InputRouter::SceneTakesInput() { return S().layers.empty(); }

// Asks for the top layer as it is now, not the one noted in frameTop, so a layer taken down by
// this frame's back action no longer holds back pointer hits.
bool InputRouter::Accepts(const SceneObject* o) {
    const Layer* t = Top();
    if (!t) return true;
    // A layer whose object died without leaving keeps nothing, as one without a root.
    const SceneObject* root = t->root.Get();
    return t->hasRoot && root && IsUnder(o, root);
}

void InputRouter::BeginFrame() {
    auto& s = S();
    const int64_t frame = Time::frameCount();
    if (s.frameSeen == frame) return;
    // Marked before the back action runs, so an action that asks SceneBackKeyUp returns here at
    // once instead of running itself again.
    s.frameSeen = frame;
    const Layer* t = Top();
    // Kept after the action has run: when a popup closes itself on the back key, frameTop still
    // holds its id, and the scene does not react to the same release.
    s.frameTop = t ? t->id : 0;
    s.backKeyUp = Input::GetKeyUp(SDLK_ESCAPE);
    if (!s.backKeyUp || !t) return;
    Log::Infof("Back key goes to {} ({})", t->name, ToString(t->kind));
    // A copy: the action usually takes its own layer down.
    if (std::function<void()> back = t->onBack) back();
}

bool InputRouter::SceneBackKeyUp() {
    // Makes sure this frame's key and top layer are noted, even when nothing has called BeginFrame
    // yet.
    BeginFrame();
    return S().backKeyUp && S().frameTop == 0;
}

std::vector<std::string> InputRouter::Describe() {
    std::vector<std::string> out;
    for (const Layer& l : S().layers) out.push_back(std::string(ToString(l.kind)) + ":" + l.name);
    return out;
}

// nextId keeps counting, so a handle left from before cannot remove a layer pushed later under the
// same id.
void InputRouter::Reset() {
    auto& s = S();
    s.layers.clear();
    s.frameSeen = -1;
    s.frameTop = 0;
    s.backKeyUp = false;
}

void ModalLayer::OnEnable() {
    Handle<ModalLayer> self(this);
    std::function<void()> back;
    if (onBack)
        back = [self] {
            if (ModalLayer* m = self.Get(); m && m->onBack) m->onBack();
        };
    m_Handle = InputRouter::Push(layer, gameObject(), std::move(back));
}

void ModalLayer::OnDisable() { m_Handle.Reset(); }

ModalLayer* ModalLayer::Attach(SceneObject* root, InputLayer layer, std::function<void()> onBack) {
    if (!root) return nullptr;
    if (ModalLayer* existing = root->GetComponent<ModalLayer>()) {
        existing->onBack = std::move(onBack);
        if (existing->layer != layer) {
            existing->layer = layer;
            // The kind is fixed in the stack at Push, so a layer that is up has to leave and come
            // up again to move. One that is down picks up the new kind at its next OnEnable.
            if (existing->IsUp()) {
                existing->OnDisable();
                existing->OnEnable();
            }
        }
        return existing;
    }
    return root->AddConfigured<ModalLayer>([&](ModalLayer& m) {
        m.layer = layer;
        m.onBack = std::move(onBack);
    });
}

}  // namespace kivvo
