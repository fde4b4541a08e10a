// A drawing scene for camera and control tests: a canvas at the origin with a
// blank page, the input rectangle centred on it (960 × 540 world units), the
// drawing camera with its screen input controller and hit tester, a UI canvas,
// and a brush whose only filter records every point it is given and marks the
// page pixel under it (so a line changes the picture and makes an undo step).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/AppEvents.h"
#include "engine/app/Screen.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "painting/brush/Brush.h"
#include "painting/brush/LineConfig.h"
#include "painting/camera/BrushwellRaycaster.h"
#include "painting/camera/ScreenCameraController.h"
#include "painting/canvas/CanvasController.h"
#include "painting/filters/IFilter.h"
#include "painting/page/PageConfig.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"

namespace kivvo::test {

struct RecordedPoint {
    Vec2 position;
    bool last = false;
    bool first = false;
};

// Records the newest base point of every filter run, marks its page pixel
// red, then lets the chain go on.
class RecordingFilter : public FilterWithNextNode {
public:
    std::vector<RecordedPoint>* out = nullptr;

protected:
    bool FilterBody(BrushContext& c) override {
        if (!c.BasePoints.Last()) return true;
        const Vec2 p = c.BasePoints.Last()->point.Position;
        if (out) out->push_back({p, c.IsLastPointInLine, c.IsFirstPointInLine});
        if (BackLayerController* layer = c.Canvas ? c.Canvas->BackLayerController() : nullptr) {
            Image& image = layer->RenderTexture().image;
            const Vec3 k = c.Canvas->gameObject()->position();
            const int x = int(p.x - k.x + image.width() / 2), y = int(p.y - k.y + image.height() / 2);
            if (image.Contains(x, y)) {
                image.At(x, y) = {255, 0, 0, 255};
                image.MarkDirty({x, y, 1, 1});
            }
        }
        return true;
    }
};

template <typename T>
struct EventCounter : EventListener<T> {
    int count = 0;
    EventCounter() { EventManager::AddListener<T>(this); }
    void OnEvent(T) override { ++count; }
};

class DrawingSceneTest : public EngineTest {
protected:
    static constexpr int PAGE_W = 1322, PAGE_H = 930;

    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(1920, 1080);
        m_Hooks.emplace();
    }
    void TearDown() override {
        m_Hooks.reset();
        EngineTest::TearDown();
    }

    // Builds the scene; `first` filters run before the recorder (e.g. camera control).
    void Build(std::unique_ptr<IFilter> first = nullptr, Int2 page = {PAGE_W, PAGE_H},
               CameraOrientation orientation = CameraOrientation::Horizontal) {
        brush = std::make_shared<Brush>();
        auto rec = std::make_unique<RecordingFilter>();
        rec->out = &points;
        IFilter* recorder = rec.get();
        brush->Filters.push_back(std::move(rec));
        brush->StartFilter = recorder;
        if (first) {
            if (auto* f = dynamic_cast<FilterWithNextNode*>(first.get())) f->NextFilter = recorder;
            brush->StartFilter = first.get();
            brush->Filters.push_back(std::move(first));
        }

        SceneObject* canvasObject = SceneObject::Create("Canvas");
        canvas = canvasObject->AddComponent<CanvasController>();
        auto marker = [&](const char* name, Vec3 p) {
            SceneObject* o = SceneObject::Create(name, canvasObject);
            o->localPosition = p;
            return Handle<SceneObject>(o);
        };
        canvas->m_ViewPortGO = marker("ViewPort", {-480, -270, 0});
        canvas->m_WidthPoint = marker("WidthPoint", {480, 0, 0});
        canvas->m_HeightPoint = marker("HeightPoint", {0, 270, 0});
        canvas->SetActivePageConfig(std::make_shared<BlankPageConfig>(PagePath("CameraTest", 0), page.x, page.y));

        SceneObject* configObject = SceneObject::Create("LineConfig");
        config = configObject->AddComponent<LineConfig>();
        config->Brush = brush;

        SceneObject* camObject = SceneObject::Create("DrawingCamera");
        camera = camObject->AddComponent<Camera>();
        controller = camObject->AddComponent<ScreenCameraController>();
        controller->Canvas = canvas;
        controller->LineConfig = config;
        controller->CameraSize.Orientation = orientation;
        camObject->AddComponent<BrushwellRaycaster>()->_canvasController = canvas;

        uiCanvas = ui::CreateCanvas("UI");
        uiRaycaster = uiCanvas->gameObject()->GetComponent<GraphicRaycaster>();
        Step(1);  // Start: the controller fits the camera
    }

    // One world unit per screen pixel, camera on the canvas centre: window
    // pixel (x, y) is world (x − 960, 540 − y).
    void UnitScale() {
        camera->orthographicSize = 540;
        camera->gameObject()->SetPosition({0, 0, 0});
    }
    static Vec2 WorldOf(float x, float y) { return {x - 960, 540 - y}; }

    size_t History() const { return canvas->UndoManager() ? canvas->UndoManager()->HistoryCount() : 0; }

    std::optional<InputHooks> m_Hooks;
    std::shared_ptr<Brush> brush;
    std::vector<RecordedPoint> points;
    CanvasController* canvas = nullptr;
    LineConfig* config = nullptr;
    Camera* camera = nullptr;
    ScreenCameraController* controller = nullptr;
    Canvas* uiCanvas = nullptr;
    GraphicRaycaster* uiRaycaster = nullptr;
};

}  // namespace kivvo::test
