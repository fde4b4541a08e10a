// The layout check's looks beyond the controls themselves: a control over a
// named decoration, a backing panel with nothing on it, a picture its row cuts
// at the top or bottom. Each case is a small screen with one such fault and
// the same screen mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/app/LayoutCheck.h"
#include "engine/app/ObjectLookup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Canvas at the 1920 × 1080 reference: canvas point (x, y) is screen point (960 + x, 540 + y).
class LayoutCheckTest : public test::EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = ui::CreateCanvas("UI");
    }
    void TearDown() override { EngineTest::TearDown(); }
    SceneObject* Widget(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = ui::CreateUIObject(name, parent ? parent : canvas->gameObject());
        auto* rt = o->GetComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(at);
        o->AddComponent<ui::Image>();
        return o;
    }
    SceneObject* Button(const std::string& name, Vec2 at, SceneObject* parent = nullptr) {
        SceneObject* o = Widget(name, at, {150, 150}, parent);
        o->AddComponent<ui::Button>()->targetGraphic = o->GetComponent<ui::Image>();
        return o;
    }
    std::vector<std::string> Faults() {
        Step();
        return LayoutCheck::Run(130, {}, {}, {"Bunting"}, {"Panel"}, {"Picture"});
    }
    static bool Has(const std::vector<std::string>& faults, const std::string& part) {
        return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(part) != std::string::npos; });
    }
    Canvas* canvas = nullptr;
};

TEST_F(LayoutCheckTest, FindsEachFaultAndNothingOnceItIsMended) {
    struct Case {
        const char* what;
        std::function<void(LayoutCheckTest&)> faulty, mend;
        const char* fault;
    };
    const Case cases[] = {
        {"a control over a decoration",
         [](LayoutCheckTest& t) {
             t.Button("OnBack", {-700, 400});
             // Behind the button, sticking out on its right.
             t.Widget("Bunting", {-560, 420}, {280, 100})->GetComponent<ui::Image>()->raycastTarget = false;
         },
         [](LayoutCheckTest&) {
             SceneObject* b = ObjectLookup::FindAll("Bunting").front();
             b->GetComponent<RectTransform>()->SetAnchoredPosition({-400, 420});
         },
         "@UI/OnBack: at (185, 65)-(335, 215), over the decoration @UI/Bunting"},
        {"an empty panel",
         [](LayoutCheckTest& t) { t.Widget("Panel", {700, 0}, {300, 800}); },
         [](LayoutCheckTest& t) { t.Button("Swatch", {0, 200}, ObjectLookup::FindAll("Panel").front()); },
         "@UI/Panel: an empty panel at (1510, 140)-(1810, 940)"},
        {"a picture cut by its row",
         [](LayoutCheckTest& t) {
             SceneObject* row = t.Widget("Row", {0, -200}, {1600, 300});
             row->AddComponent<RectMask2D>();
             t.Widget("Picture", {0, 40}, {200, 260}, row);
         },
         [](LayoutCheckTest&) {
             ObjectLookup::FindAll("Picture").front()->GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
         },
         "@Row/Picture: at (860, 570)-(1060, 830), cut at its top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.faulty(*this);
        const auto before = Faults();
        EXPECT_TRUE(Has(before, c.fault)) << (before.empty() ? "no fault" : before.front());
        c.mend(*this);
        const auto after = Faults();
        EXPECT_TRUE(after.empty()) << after.front();
    }
}

TEST_F(LayoutCheckTest, LooksPastWhatIsOffTheScreenOrScrolledAway) {
    // A decoration wholly off the screen, a panel that is hidden, a picture
    // scrolled out of its row: none of them is a fault.
    Button("OnBack", {-700, 400});
    Widget("Bunting", {-1300, 420}, {280, 100});
    Widget("Panel", {700, 0}, {300, 800})->SetActive(false);
    SceneObject* row = Widget("Row", {0, -200}, {1600, 300});
    row->AddComponent<RectMask2D>();
    Widget("Picture", {1200, 80}, {200, 260}, row);
    const auto faults = Faults();
    EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace
}  // namespace kivvo
