// The video button: the link opens only after the gate is passed.
#include <gtest/gtest.h>

#include "engine/object/Scene.h"
#include "engine/platform/LinkOpener.h"
#include "parent/ParentalGateManager.h"
#include "parent/YouTubeButton.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Plays a click on the video button against the default parental gate and a link opener that only
// records. OnClick brings up the gate, Answer presses digits on its lock, and the recorder's list
// tells whether the URL went out. The opener is set globally, so SetUp installs the recorder and
// TearDown takes it out again.
class YouTubeButtonTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        links = std::make_shared<RecordingLinkOpener>();
        LinkOpener::Set(links);
        gate = ParentalGateManager::CreateDefault();
        ASSERT_TRUE(gate);
        button = SceneObject::Create("YouTubeButton")->AddComponent<YouTubeButton>();
        Step();
    }
    void TearDown() override {
        EngineTest::TearDown();
        LinkOpener::Set(nullptr);
    }
    // Answers the shown challenge right or wrong through its digit presses.
    void Answer(bool right) {
        ParentalLock* lock = gate->m_ParentalLock.Get();
        ASSERT_TRUE(lock && gate->IsShown());
        // A copy, so the loop does not read the lock's own string while its handler runs.
        const std::string digits = lock->m_RandomNumberString;
        // One press is enough for the wrong answer: the first digit plus one, modulo 10, never
        // equals it, so 4 gives 5 and 9 gives 0.
        if (right)
            for (char d : digits) lock->OnNumberButtonClicked(d - '0');
        else
            lock->OnNumberButtonClicked((digits[0] - '0' + 1) % 10);
        Step();
    }
    std::shared_ptr<RecordingLinkOpener> links;
    ParentalGateManager* gate = nullptr;
    YouTubeButton* button = nullptr;
};

TEST_F(YouTubeButtonTest, TheLinkOpensOnlyAfterThePassedGate) {
    EXPECT_EQ(button->m_YouTubeURL, YouTubeButton::DefaultURL());
    EXPECT_TRUE(IsWebLink(button->m_YouTubeURL)) << button->m_YouTubeURL;
    button->OnClick();
    EXPECT_TRUE(links->opened.empty()) << "nothing opens before the gate is answered";
    Answer(false);
    EXPECT_TRUE(links->opened.empty());
    button->OnClick();
    Answer(true);
    EXPECT_EQ(links->opened, std::vector<std::string>{button->m_YouTubeURL});
}

}  // namespace
}  // namespace kivvo
