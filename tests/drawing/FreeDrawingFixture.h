// A free drawing scene for tests: the scene built for a screen size, with
// the scene loader, fader, loading indicator and a recording analytics SDK,
// a main menu to leave for, and helpers to draw and to read the index.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AppEvents.h"
#include "core/BlankPageData.h"
#include "core/FadeInFadeOut.h"
#include "core/GameDataContainer.h"
#include "core/Loading.h"
#include "core/PageIndexFile.h"
#include "core/SceneLoadManager.h"
#include "drawing/free/NormalColorDrawingManager.h"
#include "drawing/free/NormalColorDrawingScene.h"
#include "engine/app/Screen.h"
#include "engine/object/Scene.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/platform/AnalyticsSdk.h"
#include "engine/render/Camera.h"
#include "engine/storage/FileWriter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "painting/brush/LineConfig.h"
#include "painting/camera/ScreenCameraController.h"
#include "painting/canvas/CanvasController.h"
#include "services/AdvertisementManager.h"
#include "services/AnalyticsManager.h"
#include "services/KidsAdNetworkAdvertisement.h"
#include "engine/platform/AdSdk.h"
#include "mascot/KivvoGameplay.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"

namespace kivvo::test {

// Builds a drawing scene with its services and gives tests the means to draw, wait and read back
// what was stored. Open resets the static state, creates the services, loads the scene and fills
// `sdk`, `adSdk` and `manager`, in that order. ProgressTexts needs `sdk` and Stroke needs
// `manager`, so a derived fixture that opens another scene must set `sdk` itself and cannot use
// Stroke.
class FreeDrawingTest : public EngineTest {
protected:
    void Open(int width, int height) {
        Screen::SetSize(width, height);
        m_Hooks.emplace();
        GameDataContainer::ResetForTests();
        SceneLoadManager::ResetForTests();
        // Shared with the analytics manager, so the fixture can read the events it records.
        sdk = std::make_shared<analytics::RecordingAnalyticsSdk>();
        AnalyticsManager::CreateDefault(true, sdk);
        SceneLoadManager::CreateDefault();
        FadeInFadeOut::CreateDefault();
        Loading::CreateDefault();
        adSdk = std::make_shared<ads::ScriptedAdSdk>();
        AdvertisementManager::CreateDefault();
        KidsAdNetworkAdvertisement::CreateDefault(adSdk);
        World::RegisterScene("NormalColorDrawing", BuildNormalColorDrawing);
        // An empty scene is enough as a place to leave for; names must be registered before they
        // are loaded.
        World::RegisterScene("MainMenuScene", [](Scene&) {});
        GameDataContainer::CurrentScene = SceneName::NormalColorDrawing;
        ASSERT_TRUE(World::LoadSceneNow("NormalColorDrawing"));
        Step(2);
        manager = World::FindObjectOfType<NormalColorDrawingManager>();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        // Hooks go before the engine they were installed on is torn down.
        m_Hooks.reset();
        EngineTest::TearDown();
    }

    // Keeps recorded order, so front() is the first progression event and back() the latest. An
    // event without the field yields an empty string.
    std::vector<std::string> ProgressTexts() const {
        std::vector<std::string> out;
        for (const auto& e : sdk->events)
            if (e.kind == "progression") out.push_back(e.fields.value("progression01", std::string()));
        return out;
    }
    static float Width(RectTransform* r) { return r->size().x; }
    static float X(RectTransform* r) { return r->gameObject()->localPosition.x; }

    // A stroke across the page, `dy` page pixels above its centre.
    void Stroke(float dy = 0) {
        auto* input = World::FindObjectOfType<ScreenCameraController>();
        const Vec3 k = manager->m_CanvasController->gameObject()->position();
        LineConfig* line = manager->LineConfig.Get();
        input->BeginLine(line, 0, {k.x - 300, k.y + dy}, false);
        // With k.x = 500 the stroke begins at 200, continues from 300 to 800 and ends at 900.
        for (int i = 1; i <= 6; ++i) input->ContinueLine(0, {k.x - 300 + 100.0f * i, k.y + dy}, false);
        input->EndLine(0, {k.x + 400, k.y + dy});
        Step();
    }
    // Runs frames until the fade after back or a popup wait is over and the writes are on disk.
    void Settle(float seconds = 1.2f) {
        StepSeconds(seconds);
        FileWriter::Shared().Drain();
    }
    std::filesystem::path IndexPath() const { return DataDir() / "JSON" / "BlankPageDatas.json"; }
    // Returns an empty string when the index does not exist. Binary mode keeps line endings as
    // stored.
    std::string IndexText() const {
        std::ifstream in(IndexPath(), std::ios::binary);
        std::stringstream t;
        t << in.rdbuf();
        return t.str();
    }
    // `ext` includes its dot: PageFile(3, ".png") gives BlankPages/0/BlankPage3.png under the data
    // directory.
    std::filesystem::path PageFile(int id, const char* ext) const {
        return DataDir() / "BlankPages" / "0" / ("BlankPage" + std::to_string(id) + ext);
    }

    // Optional so that the hooks live from Open to TearDown instead of as long as the fixture.
    std::optional<InputHooks> m_Hooks;
    std::shared_ptr<analytics::RecordingAnalyticsSdk> sdk;
    std::shared_ptr<ads::ScriptedAdSdk> adSdk;
    // Null until Open has found it in the loaded scene.
    NormalColorDrawingManager* manager = nullptr;
};

}  // namespace kivvo::test
