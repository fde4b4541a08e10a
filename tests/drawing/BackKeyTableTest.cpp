// The back key and the back button at any moment: in free drawing, neon and
// colouring, after each of save, open a page, new page and back, the key (or
// a finger on the back button) comes at every 0.05 s over the next 2 s. Every
// cell ends with no page lost or changed, no page listed without its files,
// no loading indicator left, and the scene it should be in.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/FadeInFadeOut.h"
#include "core/GameDataContainer.h"
#include "core/Loading.h"
#include "core/PageIndexFile.h"
#include "core/PopupRegistry.h"
#include "core/SceneLoadManager.h"
#include "drawing/coloring/ColoringImageManager.h"
#include "drawing/coloring/ColoringImageScene.h"
#include "drawing/coloring/ColoringImageSelectionPopup.h"
#include "drawing/common/DrawingSceneManager.h"
#include "drawing/free/NormalColorDrawingScene.h"
#include "drawing/free/NormalDrawingSelection.h"
#include "drawing/neon/NeonColorDrawingScene.h"
#include "drawing/neon/NeonDrawingSelection.h"
#include "engine/app/ObjectLookup.h"
#include "engine/log/Log.h"
#include "engine/app/Screen.h"
#include "engine/input/InputRouter.h"
#include "engine/object/Scene.h"
#include "engine/platform/AdSdk.h"
#include "engine/platform/AnalyticsSdk.h"
#include "engine/storage/FileWriter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "painting/brush/LineConfig.h"
#include "painting/camera/ScreenCameraController.h"
#include "painting/canvas/CanvasController.h"
#include "painting/page/IPageConfig.h"
#include "services/AdvertisementManager.h"
#include "services/AnalyticsManager.h"
#include "services/KidsAdNetworkAdvertisement.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;

// The home room stand-in: it reveals the screen as the real one does.
class RevealOnStart : public Component {
protected:
    void Start() override {
        if (FadeInFadeOut* f = FadeInFadeOut::Instance()) f->FadeOutScreen();
    }
};

enum class Action { Save, OpenPage, NewPage, Back };
enum class Press { Key, Button };

struct Kind {
    std::string name;        // the scene
    SceneName scene;
    bool hasIndex;           // free and neon pages are listed in an index
    std::string index;       // under the data folder
    std::string tilePrefix;  // page tiles of its popup
};

const Kind FREE{"NormalColorDrawing", SceneName::NormalColorDrawing, true, "JSON/BlankPageDatas.json",
                "IBlankPageSelection/"};
const Kind NEON{"NeonColorDrawing", SceneName::NeonColorDrawing, true, "JSON/NeonPageDatas.json",
                "INeonPageSelection/"};
const Kind COLOURING{"ColoringImage", SceneName::ColoringImage, false, "", "IconButtonController/"};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file of the child's work under the data folder, by relative path.
std::map<std::string, std::string> Pages(const fs::path& root) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string rel = fs::relative(it->path(), root).generic_string();
        // Pictures and icons; not the indexes (checked apart), the log, analytics or preferences.
        if (rel.find('/') == std::string::npos || rel.rfind("JSON/", 0) == 0 || rel.rfind("analytics/", 0) == 0)
            continue;
        out[rel] = Slurp(it->path());
    }
    return out;
}

class BackKeyTableTest : public test::EngineTest {
protected:
    void TearDown() override {
        m_Hooks.reset();
        PopupRegistry::Clear();
        std::error_code ec;
        fs::remove_all(m_Seed, ec);
        EngineTest::TearDown();
    }

    // A fresh run over whatever the data folder holds.
    void Boot() {
        m_Hooks.reset();
        World::Reset();
        InputRouter::Reset();
        FileWriter::Shared().Drain();
        Screen::SetSize(1920, 1080);
        m_Hooks.emplace();
        GameDataContainer::ResetForTests();
        SceneLoadManager::ResetForTests();
        PopupRegistry::Clear();
        analytics = std::make_shared<analytics::RecordingAnalyticsSdk>();
        AnalyticsManager::CreateDefault(true, analytics);
        SceneLoadManager::CreateDefault();
        FadeInFadeOut::CreateDefault();
        Loading::CreateDefault();
        AdvertisementManager::CreateDefault();
        KidsAdNetworkAdvertisement::CreateDefault(std::make_shared<ads::ScriptedAdSdk>());
        NormalDrawingSelection::CreateDefault();
        NeonDrawingSelection::CreateDefault();
        ColoringImageSelectionPopup::CreateDefault();
        World::RegisterScene("NormalColorDrawing", BuildNormalColorDrawing);
        World::RegisterScene("NeonColorDrawing", BuildNeonColorDrawing);
        World::RegisterScene("ColoringImage", BuildColoringImage);
        World::RegisterScene("MainMenuScene", [](Scene&) { SceneObject::Create("Home")->AddComponent<RevealOnStart>(); });
        Step(2);
    }

    // Opens the scene of `kind` on page `id` (0: a new page; colouring: picture `id`).
    void Enter(const Kind& kind, int id) {
        GameDataContainer::CurrentScene = kind.scene;
        if (kind.hasIndex) {
            const bool free = kind.scene == SceneName::NormalColorDrawing;
            PageIndexLoad read = PageIndexFile(free ? PageIndexFile::BlankPages() : PageIndexFile::NeonPages()).Load();
            std::shared_ptr<BlankPageData> page;
            if (read.root)
                for (auto& r : read.root->BlankPageDatas)
                    if (r && r->ID == id) page = r;
            (free ? GameDataContainer::BlankPageRootData : GameDataContainer::NeonPageRootData) = read.root;
            (free ? GameDataContainer::CurrentBlankPage : GameDataContainer::CurrentNeonPage) = page;
            AppData::SelectedPageConfig = page;
        } else {
            GameDataContainer::CurrentColoringImageID = id;
            AppData::SelectedPageConfig = nullptr;
        }
        ASSERT_TRUE(World::LoadSceneNow(kind.name));
        StepSeconds(0.6f);  // the board drops in, the fade reveals the scene
        manager = World::FindObjectOfType<DrawingSceneManager>();
        ASSERT_NE(manager, nullptr);
    }

    void Stroke() {
        auto* input = World::FindObjectOfType<ScreenCameraController>();
        const Vec3 k = manager->m_CanvasController->gameObject()->position();
        LineConfig* line = manager->LineConfig.Get();
        input->BeginLine(line, 0, {k.x - 300, k.y}, false);
        for (int i = 1; i <= 6; ++i) input->ContinueLine(0, {k.x - 300 + 100.0f * i, k.y}, false);
        input->EndLine(0, {k.x + 400, k.y});
        Step();
    }

    // A finger on the object's centre, whatever lies over it (nothing when it is not there).
    void TapOn(const std::string& name, bool mustExist = true) {
        std::vector<SceneObject*> found = ObjectLookup::FindAll(name);
        if (found.empty() && !mustExist) {
            Step(2);
            return;
        }
        ASSERT_FALSE(found.empty()) << name;
        Canvas::UpdateAllLayouts();
        Vec2 c[4];
        found.front()->GetComponent<RectTransform>()->GetWorldCorners(c);
        const Vec2 m = (c[0] + c[2]) * 0.5f;
        const float y = float(Screen::height()) - m.y;
        test::FingerDown(0, m.x, y);
        Step(1);
        test::FingerUp(0, m.x, y);
        Step(1);
    }
    void PressBack(Press press) {
        if (press == Press::Button) {
            TapOn("OnBack", false);  // gone once the scene has left
            return;
        }
        test::PushKey(SDLK_ESCAPE, true);
        Step(1);
        test::PushKey(SDLK_ESCAPE, false);
        Step(1);
    }

    // Two pages of `kind` saved and on disk (colouring: two pictures coloured), kept aside.
    void Seed(const Kind& kind) {
        Boot();
        if (kind.hasIndex) {
            m_Ids = {1, 2};
        } else {
            std::vector<int> ids;
            for (IconButtonController* b : World::FindObjectsOfType<IconButtonController>(true)) ids.push_back(b->ID);
            ASSERT_GE(ids.size(), 2u);
            m_Ids = {ids[0], ids[1]};
        }
        std::map<std::string, std::string> before;
        for (int id : m_Ids) {
            before = Pages(DataDir());
            Enter(kind, kind.hasIndex ? 0 : id);
            Stroke();
            manager->OnSave();
            StepSeconds(0.5f);
            FileWriter::Shared().Drain();
        }
        m_SeedPages = Pages(DataDir());
        // The second page's own files: what drawing on it may change.
        for (const auto& [path, bytes] : m_SeedPages)
            if (auto it = before.find(path); it == before.end() || it->second != bytes) m_EditedFiles.insert(path);
        ASSERT_FALSE(m_EditedFiles.empty());
        ASSERT_FALSE(m_SeedPages.empty());
        m_Seed = test::MakeTempDir("kivvo-seed-");
        fs::copy(DataDir(), m_Seed, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    void Restore() {
        FileWriter::Shared().Drain();
        for (const auto& e : fs::directory_iterator(DataDir())) fs::remove_all(e.path());
        fs::copy(m_Seed, DataDir(), fs::copy_options::recursive);
    }

    int Backs() const {
        int n = 0;
        for (const auto& e : analytics->events)
            n += e.kind == "progression" && e.fields.value("progression01", std::string()).rfind("back-from-", 0) == 0;
        return n;
    }

    // One cell: the action, the press `after` seconds later, then the checks.
    void Cell(const Kind& kind, Action action, Press press, float after) {
        // The same run goes on from cell to cell, as a child's would; only the files go back.
        Restore();
        NormalDrawingSelection::Instance()->Hide();
        NeonDrawingSelection::Instance()->Hide();
        ColoringImageSelectionPopup::Instance()->Hide();
        const int edited = m_Ids[1];
        bool drawn = false;
        switch (action) {
            case Action::Save:
                Enter(kind, edited);
                Stroke();
                drawn = true;
                TapOn("OnSave");
                break;
            case Action::OpenPage:
                // The popup over a new, empty page, then the first page's tile.
                Enter(kind, kind.hasIndex ? 0 : edited);
                TapOn("OnSave");
                StepSeconds(manager->Config.PopupDelay + 0.3f);
                TapOn(kind.tilePrefix + std::to_string(m_Ids[0]));
                break;
            case Action::NewPage:
                Enter(kind, edited);
                TapOn("OnSave");
                StepSeconds(manager->Config.PopupDelay + 0.3f);
                TapOn("OnNewCanvas");
                break;
            case Action::Back:
                Enter(kind, edited);
                Stroke();
                drawn = true;
                TapOn("OnBack");
                break;
        }
        const int backsBefore = Backs();
        StepSeconds(after);
        PressBack(press);
        // Long enough for a popup after a save, the neon scene's indexing wait and a fade.
        StepSeconds(2.4f);
        FileWriter::Shared().Drain();
        StepSeconds(0.2f);

        // No page lost or changed: every seeded file is there, byte for byte,
        // except the page drawn on in this cell, which is whole.
        const auto now = Pages(DataDir());
        for (const auto& [path, bytes] : m_SeedPages) {
            SCOPED_TRACE(path);
            auto it = now.find(path);
            ASSERT_NE(it, now.end()) << "a page file is gone";
            const bool ofEdited = drawn && m_EditedFiles.count(path) > 0;
            // A strokes file gains a session each time its page is saved; what it held stays.
            const bool strokes = path.ends_with(".strokes");
            if (!ofEdited && !strokes) EXPECT_TRUE(it->second == bytes) << "a page file changed";
            if (!ofEdited && strokes) EXPECT_TRUE(it->second.starts_with(bytes)) << "a page's strokes were lost";
            if (ofEdited) EXPECT_FALSE(it->second.empty());
        }
        if (kind.hasIndex) {
            // The index lists exactly the seeded pages, each with its files: no ghost tile.
            const std::string text = Slurp(DataDir() / kind.index);
            for (int id : m_Ids) EXPECT_NE(text.find("\"ID\":" + std::to_string(id) + ","), std::string::npos) << text;
            EXPECT_EQ(text.find("\"ID\":3,"), std::string::npos) << "a page listed without its files: " << text;
        }
        EXPECT_FALSE(Loading::Instance()->IsShown()) << "the loading indicator was left up";
        EXPECT_EQ(Loading::Instance()->HolderCount(), 0u);

        // The scene it should be in: home when a back ran (the back action
        // itself, or the pressed key or button), the drawing scene otherwise.
        const bool left = action == Action::Back || Backs() > backsBefore;
        EXPECT_EQ(World::ActiveScene().name(), left ? "MainMenuScene" : kind.name);
        EXPECT_EQ(Backs() - backsBefore, action == Action::Back ? 0 : (left ? 1 : 0)) << "one way out at most";
        EXPECT_FALSE(FadeInFadeOut::Instance()->IsBlockingInput()) << "the screen is left covered";
    }

    // KIVVO_BACK_KEY_STRIDE=N tries every Nth moment only (the sanitizer and
    // emulated runs, where a frame costs many times more).
    static int Stride() {
        const char* s = std::getenv("KIVVO_BACK_KEY_STRIDE");
        const int n = s ? std::atoi(s) : 1;
        return n >= 1 ? n : 1;
    }

    void Table(const Kind& kind, std::vector<Action> actions) {
        Seed(kind);
        Boot();
        for (Action action : actions)
            for (Press press : {Press::Key, Press::Button})
                for (int step = 1; step <= 40; step += Stride()) {
                    const float after = 0.05f * float(step);
                    SCOPED_TRACE(kind.name + " action " + std::to_string(int(action)) +
                                 (press == Press::Key ? " key " : " button ") + std::to_string(after) + " s");
                    LogCapture log;
                    Cell(kind, action, press, after);
                    if (HasFailure()) {
                        for (const LogLine& l : log.Lines()) std::fprintf(stderr, "  log: %s\n", l.message.c_str());
                        return;
                    }
                }
    }

    std::optional<test::InputHooks> m_Hooks;
    std::shared_ptr<analytics::RecordingAnalyticsSdk> analytics;
    DrawingSceneManager* manager = nullptr;
    fs::path m_Seed;
    std::map<std::string, std::string> m_SeedPages;
    std::set<std::string> m_EditedFiles;
    std::vector<int> m_Ids;
};

// The indicator belongs to whoever shows it: a scene that dies while it waits
// (neon: saved, indexed a second later) takes its share down with it.
TEST_F(BackKeyTableTest, AnIndicatorHeldByASceneThatDiesGoesWithIt) {
    Boot();
    Enter(NEON, 0);
    Stroke();
    manager->OnBack();
    Step(1);
    ASSERT_TRUE(Loading::Instance()->IsShown());
    ASSERT_TRUE(World::LoadSceneNow("MainMenuScene"));
    Step(2);
    EXPECT_FALSE(Loading::Instance()->IsShown());
    EXPECT_EQ(Loading::Instance()->HolderCount(), 0u);
    EXPECT_TRUE(InputRouter::SceneTakesInput()) << InputRouter::TopName();

    // Two holders: the indicator stays until the last one lets go.
    LoadingHandle a = Loading::Instance()->Show();
    LoadingHandle b = Loading::Instance()->Show();
    a.reset();
    EXPECT_TRUE(Loading::Instance()->IsShown());
    b.reset();
    EXPECT_FALSE(Loading::Instance()->IsShown());
}

// One test per scene and action, so a run on few cores shares them out evenly.
TEST_F(BackKeyTableTest, FreeDrawingSave) { Table(FREE, {Action::Save}); }
TEST_F(BackKeyTableTest, FreeDrawingOpenPage) { Table(FREE, {Action::OpenPage}); }
TEST_F(BackKeyTableTest, FreeDrawingNewPage) { Table(FREE, {Action::NewPage}); }
TEST_F(BackKeyTableTest, FreeDrawingBack) { Table(FREE, {Action::Back}); }
TEST_F(BackKeyTableTest, NeonSave) { Table(NEON, {Action::Save}); }
TEST_F(BackKeyTableTest, NeonOpenPage) { Table(NEON, {Action::OpenPage}); }
TEST_F(BackKeyTableTest, NeonNewPage) { Table(NEON, {Action::NewPage}); }
TEST_F(BackKeyTableTest, NeonBack) { Table(NEON, {Action::Back}); }
// Colouring pages are the shipped pictures: no new page.
TEST_F(BackKeyTableTest, ColouringSave) { Table(COLOURING, {Action::Save}); }
TEST_F(BackKeyTableTest, ColouringOpenPage) { Table(COLOURING, {Action::OpenPage}); }
TEST_F(BackKeyTableTest, ColouringBack) { Table(COLOURING, {Action::Back}); }

}  // namespace
}  // namespace kivvo
