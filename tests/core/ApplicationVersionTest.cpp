// The version label: first instance wins and keeps its state.
#include "core/ApplicationVersion.h"
#include "engine/ui/Graphic.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Builds a scene object with a text child and the version component, then checks which instance
// survives and whether its label is visible. Make hands the text back, so a test can read the
// label's text and active state directly. The survivor test needs one frame after the second Make
// before it looks for the copy.
class ApplicationVersionTest : public test::EngineTest {
protected:
    ApplicationVersion* Make(const char* name, bool show, ui::Text** textOut) {
        auto* root = SceneObject::Create(name);
        auto* text = SceneObject::Create("label", root)->AddComponent<ui::Text>();
        *textOut = text;
        return root->AddConfigured<ApplicationVersion>([&](ApplicationVersion& v) {
            v.m_VersionText = text;
            v.m_ShowVersion = show;
        });
    }
};

TEST_F(ApplicationVersionTest, FirstShowsTheVersionAndALaterCopyRemovesItself) {
    ui::Text* first = nullptr;
    ui::Text* second = nullptr;
    ApplicationVersion* a = Make("v1", true, &first);
    EXPECT_EQ(first->text, "Build Version " + ApplicationVersion::VersionString());
    // This copy asks for a hidden label, so a first label that is still active proves the copy's
    // setting was not applied.
    Make("v2", false, &second);
    Step();
    EXPECT_EQ(ApplicationVersion::Instance(), a);
    EXPECT_EQ(World::Find("v2"), nullptr);
    EXPECT_TRUE(first->gameObject()->activeSelf()) << "the label keeps the first instance's state";
}

TEST_F(ApplicationVersionTest, HiddenWhenNotShown) {
    ui::Text* text = nullptr;
    Make("v", false, &text);
    EXPECT_FALSE(text->gameObject()->activeSelf());
}

}  // namespace
}  // namespace kivvo
