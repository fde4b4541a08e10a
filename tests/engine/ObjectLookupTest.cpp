// Objects by the names scripts use: paths of names, the topmost object a tap
// at its centre reaches (interface through the canvas, world objects through
// the camera), and what a script reads of an object.
#include <gtest/gtest.h>

#include "engine/app/ObjectLookup.h"
#include "engine/object/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Canvas at the 1920 × 1080 reference: canvas point (x, y) is screen point (960 + x, 540 + y).
class ObjectLookupTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = ui::CreateCanvas("UI");
    }
    SceneObject* Widget(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = ui::CreateUIObject(name, parent ? parent : canvas->gameObject());
        auto* rt = o->GetComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(at);
        o->AddComponent<ui::Image>();
        return o;
    }
    // An orthographic camera 10 units in front of z = 0, 5 units above and below the centre.
    Camera* WorldCamera() {
        SceneObject* o = SceneObject::Create("Main Camera");
        o->tag = "MainCamera";
        o->localPosition = {0, 0, -10};
        return o->AddComponent<Camera>();
    }
    SceneObject* Box(const std::string& name, Vec3 at, Vec2 size) {
        SceneObject* o = SceneObject::Create(name);
        o->localPosition = at;
        o->AddComponent<BoxCollider2D>()->size = size;
        return o;
    }
    TapTarget Find(const std::string& name) {
        TapTarget t;
        std::string error;
        EXPECT_TRUE(ObjectLookup::FindTapTarget(name, t, error)) << error;
        return t;
    }
    std::string Refusal(const std::string& name) {
        TapTarget t;
        std::string error;
        EXPECT_FALSE(ObjectLookup::FindTapTarget(name, t, error)) << name << " was found";
        return error;
    }
    std::string Read(const std::string& name) {
        std::string out, error;
        EXPECT_TRUE(ObjectLookup::Describe(name, out, error)) << error;
        return out;
    }

    Canvas* canvas = nullptr;
};

TEST_F(ObjectLookupTest, NamesMatchTheObjectOrAPathDownToIt) {
    SceneObject* gallery = SceneObject::Create("Gallery");
    SceneObject* frame = SceneObject::Create("ParentFrame/3", gallery);
    SceneObject* button = SceneObject::Create("OnDelete", frame);
    SceneObject* flat = SceneObject::Create("MessageBox/RateUs/RateUs");
    struct Case {
        const SceneObject* object;
        const char* name;
        bool matches;
    };
    for (Case c : {Case{button, "OnDelete", true}, Case{button, "ParentFrame/3/OnDelete", true},
                   Case{button, "Gallery/ParentFrame/3/OnDelete", true}, Case{button, "3/OnDelete", false},
                   Case{button, "ParentFrame/OnDelete", false}, Case{button, "", false},
                   Case{frame, "ParentFrame/3", true}, Case{frame, "ParentFrame", false},
                   Case{flat, "MessageBox/RateUs/RateUs", true}, Case{flat, "RateUs", false}}) {
        EXPECT_EQ(ObjectLookup::MatchesName(c.object, c.name), c.matches) << c.object->name() << " as " << c.name;
    }
}

TEST_F(ObjectLookupTest, TheTapGoesToTheCentreOfTheReachableObjectOnTop) {
    // Inactive and covered copies are passed over; the one in the higher canvas wins.
    SceneObject* hidden = Widget("OnSave", {-600, 0}, {100, 100});
    hidden->SetActive(false);
    Widget("OnSave", {-300, 200}, {100, 100});
    Widget("Cover", {-300, 200}, {300, 300});  // a later sibling draws and hits on top
    SceneObject* low = Widget("OnSave", {400, -100}, {200, 100});
    Canvas* popup = ui::CreateCanvas("Popup", 5);
    SceneObject* high = ui::CreateUIObject("OnSave", popup->gameObject());
    high->GetComponent<RectTransform>()->sizeDelta = {80, 80};
    high->GetComponent<RectTransform>()->SetAnchoredPosition({0, -300});
    // No graphic of its own: its picture is a child, as a button's often is.
    SceneObject* picture = Widget("Picture", {0, 0}, {80, 80}, high);

    TapTarget t = Find("OnSave");
    EXPECT_EQ(t.object, high);
    EXPECT_NEAR(t.screen.x, 960, 0.01f);
    EXPECT_NEAR(t.screen.y, 240, 0.01f);

    popup->gameObject()->SetActive(false);
    t = Find("OnSave");
    EXPECT_EQ(t.object, low);
    EXPECT_NEAR(t.screen.x, 1360, 0.01f);
    EXPECT_NEAR(t.screen.y, 440, 0.01f);

    // Without a way to take the tap, the one left covered, the other gone: the refusal says why.
    low->SetActive(false);
    EXPECT_NE(Refusal("OnSave").find("no tap reaches @OnSave: 'Cover' lies over its centre (660, 340)"), std::string::npos)
        << Refusal("OnSave");
    hidden->SetActive(true);
    hidden->GetComponent<RectTransform>()->SetAnchoredPosition({-2000, 0});
    EXPECT_NE(Refusal("OnSave").find("lies off the screen"), std::string::npos) << Refusal("OnSave");
    EXPECT_NE(Refusal("OnMissing").find("there is no object named @OnMissing"), std::string::npos);
    hidden->SetActive(false);
    SceneObject::Destroy(hidden);
    Step();
    for (SceneObject* o : ObjectLookup::FindAll("OnSave", true)) o->SetActive(false);
    EXPECT_NE(Refusal("OnSave").find("every object named @OnSave is inactive"), std::string::npos);
    (void)picture;
}

TEST_F(ObjectLookupTest, WorldObjectsAreTappedThroughTheCamera) {
    WorldCamera();
    // 1080 pixels show 10 units: 108 pixels a unit, the origin at the screen's centre.
    SceneObject* door = Box("Door", {2, 1, 0}, {1, 2});
    TapTarget t = Find("Door");
    EXPECT_EQ(t.object, door);
    EXPECT_NEAR(t.screen.x, 960 + 2 * 108, 0.01f);
    EXPECT_NEAR(t.screen.y, 540 + 1 * 108, 0.01f);

    // A collider nearer the camera takes the tap.
    Box("Curtain", {2, 1, -1}, {3, 3});
    EXPECT_NE(Refusal("Door").find("'Curtain' lies over its centre"), std::string::npos) << Refusal("Door");

    // A picture without colliders is reached unless the interface lies on top.
    SceneObject* page = SceneObject::Create("Canvas");
    page->localPosition = {-3, 0, 0};
    EXPECT_EQ(Find("Canvas").object, page);
    Widget("Toolbar", {-324, 0}, {100, 1080});
    EXPECT_NE(Refusal("Canvas").find("'Toolbar' lies over its centre"), std::string::npos) << Refusal("Canvas");
    // An interface image does not stop a tap on a collider: the touch input reads colliders only.
    Widget("Banner", {216, 108}, {300, 300});
    SceneObject::Destroy(World::Find("Curtain"));
    Step();
    EXPECT_EQ(Find("Door").object, door);
}

TEST_F(ObjectLookupTest, ScriptsReadTextsAndWhetherAControlTakesTaps) {
    SceneObject* label = ui::CreateUIObject("m_RandomNumberText", canvas->gameObject());
    label->AddComponent<ui::Text>()->text = "two\nfour";
    SceneObject* save = Widget("OnSave", {0, 0}, {100, 100});
    auto* button = save->AddComponent<ui::Button>();
    SceneObject* back = Widget("OnBack", {300, 0}, {100, 100});
    back->SetActive(false);
    Step();
    EXPECT_EQ(Read("m_RandomNumberText"), "two\\nfour") << "one line, whatever the text";
    EXPECT_EQ(Read("OnSave"), "active, interactable");
    EXPECT_EQ(Read("OnBack"), "inactive");
    button->SetInteractable(false);
    EXPECT_EQ(Read("OnSave"), "active, not interactable");
    button->SetInteractable(true);
    Widget("Blocker", {0, 0}, {1920, 1080});
    EXPECT_EQ(Read("OnSave"), "active, not interactable") << "covered by the blocker";
    std::string out, error;
    EXPECT_FALSE(ObjectLookup::Describe("OnNothing", out, error));
    EXPECT_NE(error.find("@OnNothing"), std::string::npos);
}

}  // namespace
}  // namespace kivvo
