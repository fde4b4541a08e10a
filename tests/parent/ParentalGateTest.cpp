// The parental gate: challenges, presses, the coloured words, close, and the
// panel built from the gate's pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/object/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/RichText.h"
#include "parent/ParentalGateManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"

namespace kivvo {
namespace {

// Checks a gate that asks for three or four number words and takes their digits as key presses in
// order. The fixture builds one gate per test and writes the notifications and each showing's
// answer into one list, heard, so a test can check their order as well as their presence. Tests
// either call the lock's handlers directly or send finger events to the panel's keys. A second
// fixture opens a renderer before the gate is built and judges the drawn pixels and the panel's
// corners at several screen sizes.
const std::string kOn = "<color=#FFEB04>";
const std::string kOff = "</color>";

class ParentalGateTest : public test::EngineTest {
protected:
    // The screen is opened before the gate is created, so a derived fixture can choose the size in
    // which the panel is built.
    void SetUp() override {
        EngineTest::SetUp();
        OpenScreen();
        gate = ParentalGateManager::CreateDefault();
        ASSERT_TRUE(gate);
        Step();
        lock = gate->m_ParentalLock.Get();
        ASSERT_TRUE(lock);
        // The notifications are static and the lambdas hold this fixture, so the ids are kept for
        // TearDown to unsubscribe them.
        pressedIds.push_back(ParentalGateManager::OnNumberButtonClicked.AddListener(
            [this](int d) { heard.push_back("press " + std::to_string(d)); }));
        closeId = ParentalGateManager::CloseButtonClicked.AddListener([this] { heard.push_back("close"); });
    }
    // Unsubscribes first, because a listener left behind would write into the heard list of a
    // destroyed fixture.
    void TearDown() override {
        for (int id : pressedIds) ParentalGateManager::OnNumberButtonClicked.RemoveListener(id);
        ParentalGateManager::CloseButtonClicked.RemoveListener(closeId);
        EngineTest::TearDown();
    }
    virtual void OpenScreen() {}
    void Show() {
        gate->Show([this](bool passed) { heard.push_back(passed ? "passed" : "failed"); });
    }
    // Shows the gate with a known challenge, as a showing draws it.
    void ShowChallenge(const std::string& digits) {
        // Show comes first because it draws a random challenge of its own. The digits, their count
        // and the words are then replaced together, as the lock matches presses against the digits
        // but colours the text: "417" needs the count 3 and "four, one, seven".
        Show();
        std::string text;
        // Each character is used as an index into the word table, so only '0' to '9' may be
        // passed. The comma goes between words, not after the last.
        for (size_t i = 0; i < digits.size(); ++i)
            text += lock->m_NumbersText[size_t(digits[i] - '0')] + (i + 1 < digits.size() ? ", " : "");
        lock->m_RandomNumberString = digits;
        lock->m_TotalNumbers = int(digits.size());
        lock->m_RandomNumberText->text = text;
    }
    // Gives nullptr for a hidden key too, which the tests use to tell that the panel is gone.
    ui::Button* Key(const std::string& name) {
        for (auto* b : World::FindObjectsOfType<ui::Button>())
            if (b->gameObject()->name() == name) return b;
        return nullptr;
    }

    ParentalGateManager* gate = nullptr;
    ParentalLock* lock = nullptr;
    // Presses, answers and closings in the order they arrived.
    std::vector<std::string> heard;
    std::vector<int> pressedIds;
    int closeId = 0;
};

TEST_F(ParentalGateTest, EveryChallengeIsThreeOrFourNumberWordsMatchingItsDigits) {
    std::set<int> counts;
    std::set<char> digitsSeen;
    bool repeated = false;
    // With at least 600 digits drawn, an evenly random challenge practically cannot miss a digit
    // or a length, so the checks after the loop do not depend on luck.
    for (int i = 0; i < 200; ++i) {
        Show();
        const std::string& digits = lock->m_RandomNumberString;
        ASSERT_TRUE(digits.size() == 3 || digits.size() == 4) << digits;
        EXPECT_EQ(lock->m_TotalNumbers, int(digits.size()));
        std::string expected;
        for (size_t k = 0; k < digits.size(); ++k) {
            ASSERT_TRUE(digits[k] >= '0' && digits[k] <= '9');
            digitsSeen.insert(digits[k]);
            expected += lock->m_NumbersText[size_t(digits[k] - '0')] + (k + 1 < digits.size() ? ", " : "");
            // find gives the first position of the digit, so a later copy differs from k: in "225"
            // the second 2 is at 1 but is found at 0.
            repeated = repeated || digits.find(digits[k]) != k;
        }
        EXPECT_EQ(lock->CurrentText(), expected);
        // digits refers to the lock's own string, so its length is taken before the gate is
        // closed.
        counts.insert(int(digits.size()));
        lock->OnCloseButtonClicked();
    }
    EXPECT_EQ(counts, (std::set<int>{3, 4}));
    EXPECT_EQ(digitsSeen.size(), 10u) << "every digit can be asked";
    EXPECT_TRUE(repeated) << "digits may repeat";
}

TEST_F(ParentalGateTest, EachCorrectPressColoursItsWordInPlace) {
    ShowChallenge("417");
    EXPECT_TRUE(gate->IsShown());
    const std::string after[] = {
        kOn + "four" + kOff + ", one, seven",
        kOn + "four" + kOff + ", " + kOn + "one" + kOff + ", seven",
    };
    lock->OnNumberButtonClicked(4);
    EXPECT_EQ(lock->CurrentText(), after[0]);
    // The count is the offset just past the coloured word and its separator: 15 + 4 + 8 + 2 = 29,
    // where "one" begins in the tagged text.
    EXPECT_EQ(lock->m_RandomNumberTotalStringCount, int(kOn.size() + 4 + kOff.size() + 2));
    // A matched digit is taken off the front, so the first character is the next key expected.
    EXPECT_EQ(lock->m_RandomNumberString, "17");
    lock->OnNumberButtonClicked(1);
    EXPECT_EQ(lock->CurrentText(), after[1]);
    auto runs = RichText::Parse(lock->CurrentText(), {0, 0, 0, 1});
    // The four runs are "four", the comma, "one" and the uncoloured rest, which shows that the
    // tags are well formed and not drawn as text.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[2].text, "one");
    EXPECT_EQ(runs[3].text, ", seven");
    EXPECT_TRUE(heard.back() == "press 1") << "no result before the last key";
    lock->OnNumberButtonClicked(7);
    // The last press is announced before the answer.
    EXPECT_EQ(heard, (std::vector<std::string>{"press 4", "press 1", "press 7", "passed"}));
    EXPECT_FALSE(gate->IsShown());
    EXPECT_EQ(lock->CurrentText(), "");
    EXPECT_EQ(lock->m_RandomNumberTotalStringCount, 0);
}

TEST_F(ParentalGateTest, RepeatedDigitNeedsTheKeyTwice) {
    ShowChallenge("225");
    lock->OnNumberButtonClicked(2);
    EXPECT_EQ(lock->CurrentText(), kOn + "two" + kOff + ", two, five");
    // The second "two" must be looked for after the first one's closing tag; a search from the
    // start would find the word already coloured.
    lock->OnNumberButtonClicked(2);
    EXPECT_EQ(lock->CurrentText(), kOn + "two" + kOff + ", " + kOn + "two" + kOff + ", five");
    EXPECT_TRUE(gate->IsShown());
    lock->OnNumberButtonClicked(5);
    EXPECT_EQ(heard.back(), "passed");
}

TEST_F(ParentalGateTest, WrongOrderFailsAtTheFirstMismatchAndEveryPressIsHeard) {
    ShowChallenge("417");
    // The 1 does occur in "417", but 4 is expected first, so one press ends the showing.
    lock->OnNumberButtonClicked(1);  // right digits, wrong order
    EXPECT_EQ(heard, (std::vector<std::string>{"press 1", "failed"}));
    EXPECT_FALSE(gate->IsShown());
    EXPECT_EQ(lock->m_RandomNumberString, "");

    heard.clear();
    ShowChallenge("4170");
    lock->OnNumberButtonClicked(4);
    // Here a correct press comes first; 7 then meets the expected 1 and fails, although it is the
    // digit after that.
    lock->OnNumberButtonClicked(7);
    EXPECT_EQ(heard, (std::vector<std::string>{"press 4", "press 7", "failed"}));
}

TEST_F(ParentalGateTest, CloseAnswersNoBeforeTheCloseNotificationAndOnlyOnce) {
    ShowChallenge("123");
    lock->OnNumberButtonClicked(1);
    lock->OnCloseButtonClicked();
    EXPECT_EQ(heard, (std::vector<std::string>{"press 1", "failed", "close"}));
    EXPECT_FALSE(gate->IsShown());
    // Dropping the callback is what keeps the later press from answering a second time.
    EXPECT_EQ(lock->ParentalLockCallBack, nullptr);
    lock->OnNumberButtonClicked(2);  // a stray press after the showing reaches no caller
    EXPECT_EQ(heard.back(), "press 2");
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "failed"), 1);
}

TEST_F(ParentalGateTest, HighlightTagComesFromTheColour) {
    EXPECT_EQ(lock->m_ColorStartTag, kOn) << "the default yellow";
    // 0.5 of 255 is 127.5 and rounds up to 128, hex 80. The alpha of 0.2 leaves no trace in the
    // tag.
    lock->SetHighlightColor({0.5f, 0, 1, 0.2f});
    EXPECT_EQ(lock->m_ColorStartTag, "<color=#8000FF>");
    // Values outside 0 to 1 are clamped, so 2 gives FF and -1 gives 00. 0.0039 of 255 is about
    // 0.99, which gives 01 by rounding where cutting off would give 00.
    EXPECT_EQ(ColorToHtmlRGB({2, -1, 0.0039f, 1}), "FF0001");
}

TEST_F(ParentalGateTest, TheKeysOfThePanelReachTheLock) {
    test::InputHooks hooks;
    ShowChallenge("905");
    StepSeconds(0.3f);  // the panel has sprung up
    for (const char* name : {"OnNumberButtonClicked/9", "OnNumberButtonClicked/0", "OnNumberButtonClicked/5"}) {
        ui::Button* key = Key(name);
        ASSERT_TRUE(key) << name;
        // A finger on the key's centre (window pixels from the top-left).
        Vec2 c[4];
        key->gameObject()->GetComponent<RectTransform>()->GetWorldCorners(c);
        // Corners 0 and 2 lie opposite each other, so their mean is the centre.
        Vec2 centre = (c[0] + c[2]) * 0.5f;
        // World y grows upwards and finger y downwards: on a screen 1080 high, 300 becomes 780.
        float y = float(Screen::height()) - centre.y;
        test::FingerDown(0, centre.x, y);
        // Down and up are sent in separate frames, so the key sees a press and then a release.
        Step();
        test::FingerUp(0, centre.x, y);
        Step();
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"press 9", "press 0", "press 5", "passed"}));
    for (int d = 0; d < 10; ++d) EXPECT_EQ(Key("OnNumberButtonClicked/" + std::to_string(d)), nullptr) << "hidden";

    Show();
    ASSERT_TRUE(Key("OnCloseButtonClicked"));
    Key("OnCloseButtonClicked")->Press();
    EXPECT_EQ(heard.back(), "close");
}

TEST_F(ParentalGateTest, ScreenInSpringsThePanelUpAndOneGateLivesAcrossScenes) {
    Show();
    SceneObject* panel = lock->gameObject()->Find("Panel");
    ASSERT_TRUE(panel);
    // Read before any frame has run, so this is the scale at which the spring starts.
    float start = panel->localScale.x;
    StepSeconds(0.3f);
    float settled = panel->localScale.x;
    // With a settled scale of 0.9 the start must lie below 0.63, a growth that can be seen.
    EXPECT_LT(start, settled * 0.7f);
    EXPECT_FLOAT_EQ(settled, 0.9f);
    EXPECT_TRUE(lock->m_ParentalLockAnimatior->IsInState("Shown"));

    EXPECT_EQ(ParentalGateManager::CreateDefault(), gate) << "the existing gate is kept";
    World::RegisterScene("Empty", [](Scene&) {});
    World::LoadSceneAsync("Empty");
    // The load is asynchronous and gets a few frames; afterwards the same gate must still be there
    // and still be shown.
    Step(3);
    EXPECT_EQ(ParentalGateManager::Instance(), gate);
    EXPECT_TRUE(gate->IsShown());
}

// The gate half solved on the usual screen, a wide phone and a tablet: the
// matched words are drawn in the highlight colour, the rest in ink, and the
// panel with every key stays on screen. KIVVO_SCREENSHOT_DIR keeps the pictures.
class ParentalGateScreenTest : public ParentalGateTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void OpenScreen() override {
        RendererOptions o;
        o.width = GetParam().first;
        o.height = GetParam().second;
        ASSERT_TRUE(Renderer::Open(o));
    }
    // The gate and its world are torn down while the renderer is still open.
    void TearDown() override {
        ParentalGateTest::TearDown();
        Renderer::Close();
    }
    // Highlight-yellow pixels inside the challenge text's rectangle.
    int YellowInChallenge() {
        Image img;
        // EXPECT is used because ASSERT cannot return from a function that gives back an int.
        EXPECT_TRUE(Renderer::ReadPixels(img));
        Vec2 c[4];
        lock->m_RandomNumberText->rectTransform()->GetWorldCorners(c);
        int n = 0;
        // The rectangle is cut to the image, so a text reaching past the edge does not read
        // outside the pixels.
        for (int y = std::max(0, int(c[0].y)); y < std::min(img.height(), int(c[1].y)); ++y)
            for (int x = std::max(0, int(c[0].x)); x < std::min(img.width(), int(c[2].x)); ++x) {
                Rgba8 p = img.At(x, y);
                // The highlight is 255, 235, 4; the margins let in slightly blended pixels but
                // keep out white and dark ink.
                n += p.r > 240 && p.g > 215 && p.g < 250 && p.b < 40;
            }
        return n;
    }
};

TEST_P(ParentalGateScreenTest, HalfSolvedGateShowsTheMatchedWordsInYellowAndFitsTheScreen) {
    auto [w, h] = GetParam();
    ShowChallenge("3861");
    StepSeconds(0.3f);
    Renderer::RenderFrame();
    // A small allowance rather than zero, so a few stray pixels do not fail the test.
    EXPECT_LT(YellowInChallenge(), 50) << "no word is coloured before a press";
    lock->OnNumberButtonClicked(3);
    lock->OnNumberButtonClicked(8);
    Step();
    Renderer::RenderFrame();
    if (const char* dir = std::getenv("KIVVO_SCREENSHOT_DIR"))
        Renderer::SaveScreenshot(std::string(dir) + "/gate-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    EXPECT_GT(YellowInChallenge(), 1000) << "\"three\" and \"eight\" are coloured";

    SceneObject* panel = lock->gameObject()->Find("Panel");
    // The panel and its direct children are measured; deeper descendants are not.
    std::vector<SceneObject*> parts{panel};
    for (auto& child : panel->children()) parts.push_back(child.get());
    for (SceneObject* part : parts) {
        Vec2 c[4];
        part->GetComponent<RectTransform>()->GetWorldCorners(c);
        for (Vec2 p : c) {
            EXPECT_TRUE(p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h) << part->name() << " leaves the screen";
        }
    }
}

// Width comes first in each pair. The shapes are 16:9, 19.5:9 and 4:3.
INSTANTIATE_TEST_SUITE_P(Shapes, ParentalGateScreenTest,
                         ::testing::Values(std::pair{1920, 1080}, std::pair{2340, 1080}, std::pair{2048, 1536}));

}  // namespace
}  // namespace kivvo
