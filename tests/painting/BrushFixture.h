// A canvas for brush tests: a page at the world origin (one world unit per
// page pixel), a line configuration and a plain input controller, plus small
// brushes built in code (solid tips, recording filters) and the shipped
// brushes read from the source assets folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AppEvents.h"
#include "engine/app/Time.h"
#include "engine/object/Scene.h"
#include "engine/storage/Paths.h"
#include "painting/brush/Brush.h"
#include "painting/brush/BrushContext.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/InputController.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"
#include "painting/filters/IFilter.h"
#include "painting/filters/MaterialCache.h"
#include "painting/filters/MeshPool.h"
#include "painting/page/PageConfig.h"
#include "painting/raster/CommandBuffer.h"
#include "painting/raster/SwatchRasterizer.h"
#include "tests/support/EngineTest.h"

namespace kivvo::test {

// Records the positions of the trailing points not yet in the canvas and
// marks them copied, as a renderer would.
class RecordAndCopy : public FilterWithNextNode {
public:
    std::vector<Vec2> ready;      // ReadyToApply points, oldest first, over all runs
    std::vector<Vec2> temporary;  // Temporary points of the last run
    bool FilterBody(BrushContext& c) override {
        temporary.clear();
        std::vector<Vec2> batch;
        for (PointNode* n = c.Points.First(); n; n = n->next) {
            if (n->point.Status == PointStatus::ReadyToApply) {
                batch.push_back(n->point.Position);
                n->point.Status = PointStatus::CopiedToCanvas;
            } else if (n->point.Status == PointStatus::Temporary) {
                temporary.push_back(n->point.Position);
            }
        }
        ready.insert(ready.end(), batch.begin(), batch.end());
        return true;
    }
};

template <typename T>
struct CountEvents : EventListener<T> {
    int count = 0;
    CountEvents() { EventManager::AddListener<T>(this); }
    void OnEvent(T) override { ++count; }
};

inline RasterTexture SolidTexture(int w, int h, Rgba8 c = {255, 255, 255, 255}) {
    return std::make_shared<const Image>(w, h, c);
}

class BrushFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        BrushLibrary::Clear();
        SwatchRasterizer::ClearTextureCache();
        MeshPool::applicationIsQuitting = false;
    }
    void TearDown() override {
        input = nullptr;
        canvas = nullptr;
        line = nullptr;
        EngineTest::TearDown();
        MaterialCache::PurgeCache();
        BrushLibrary::Clear();
    }

    // A blank page of w × h filled with `bg` (the canvas's default colour).
    void OpenBlank(int w, int h, Color bg = {1, 1, 1, 1}) {
        Open(std::make_shared<BlankPageConfig>(PagePath("BlankPages/brush", 0), w, h), bg);
    }
    // The colouring page fixture (tests/data/pages/shapes: 160 × 120, three closed shapes).
    void OpenFixturePage(Color bg = {1, 1, 1, 1}) {
        Paths::InitAssetsFolder(KIVVO_TEST_DATA_DIR);
        Open(std::make_shared<PageConfig>(PageConfigPathInfo(PagePath("pages/shapes", 0))), bg);
    }
    void Open(std::shared_ptr<IPageConfig> page, Color bg) {
        SceneObject* o = SceneObject::Create("Canvas");
        canvas = o->AddConfigured<CanvasController>([&](CanvasController& c) {
            c._startPageConfig = page;
            c.DefaultBGColor = bg;
        });
        ASSERT_NE(canvas->BackLayerController(), nullptr);
        SceneObject* io = SceneObject::Create("Input");
        line = io->AddComponent<LineConfig>();
        input = io->AddComponent<InputController>();
        input->Canvas = canvas;
    }

    Image& Picture() { return canvas->BackLayerController()->RenderTexture().image; }
    // World position of the centre of page pixel (x, y).
    Vec2 Px(float x, float y) const {
        return {x + 0.5f - canvas->Width() / 2.0f, y + 0.5f - canvas->Height() / 2.0f};
    }

    // A shipped brush, read from the source tree whatever the assets folder is.
    std::shared_ptr<Brush> Shipped(const std::string& name) {
        const std::filesystem::path folder = std::filesystem::path(KIVVO_SOURCE_ASSETS_DIR) / "brushes";
        std::ifstream in(folder / (name + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        return BrushLibrary::LoadFromText(text.str(), folder, name);
    }

    // A brush from JSON text whose textures are the shipped ones.
    std::shared_ptr<Brush> FromJson(const std::string& text) {
        return BrushLibrary::LoadFromText(text, std::filesystem::path(KIVVO_SOURCE_ASSETS_DIR) / "brushes", "test");
    }

    // Number of pixels that differ from `before`.
    static int Changed(const Image& before, const Image& after) {
        int n = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) n += !(before.At(x, y) == after.At(x, y));
        return n;
    }

    CanvasController* canvas = nullptr;
    LineConfig* line = nullptr;
    InputController* input = nullptr;
};

}  // namespace kivvo::test
