// Colour tags in texts: parsing, and the colours that reach the pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/RichText.h"
#include "engine/ui/Widgets.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Checks colour tags at three levels: the runs that RichText::Parse returns, the image that
// Font::RenderRuns makes of such runs, and a frame read back from the renderer with a text widget
// in it. The image checks share CountNear, which counts pixels close to one colour in a range of
// columns. Wanted colours have loose lower bounds, as the exact number depends on the glyphs,
// while unwanted ones must count exactly 0.
constexpr Color kBase{0.1f, 0.2f, 0.3f, 1};
// The value of #FFEB04 in the cases below: EB is 235 and 04 is 4, each over 255.
constexpr Color kYellow{1, 235 / 255.0f, 4 / 255.0f, 1};
constexpr Color kRed{1, 0, 0, 1};

TEST(RichTextTest, ParsesColourTagsAndLeavesEverythingElseAsText) {
    struct Case {
        std::string text;
        std::vector<TextRun> runs;
        // What HasTags must return; false for the texts that come through whole as one base-colour
        // run.
        bool tags = true;
    } cases[] = {
        {"four, one", {{"four, one", kBase}}, false},
        {"<color=#FFEB04>four</color>, one", {{"four", kYellow}, {", one", kBase}}},
        {"<color=#ffeb04>four</color>", {{"four", kYellow}}},
        {"<color=#FFEB04>four</color>, <color=#FFEB04>one</color>, seven",
         {{"four", kYellow}, {", ", kBase}, {"one", kYellow}, {", seven", kBase}}},
        {"<color=#FF0000>a<color=#FFEB04>b</color>c</color>d", {{"a", kRed}, {"b", kYellow}, {"c", kRed}, {"d", kBase}}},
        {"<color=#FF000080>half</color>", {{"half", {1, 0, 0, 128 / 255.0f}}}},
        // Unclosed: coloured to the end. Stray and malformed tags are text.
        {"<color=#FF0000>red", {{"red", kRed}}},
        {"a</color>b", {{"a</color>b", kBase}}, false},
        {"<color=#FF00>x</color>", {{"<color=#FF00>x</color>", kBase}}, false},
        {"<color=#GG0000>x", {{"<color=#GG0000>x", kBase}}, false},
        {"<b>x</b> 1 < 2", {{"<b>x</b> 1 < 2", kBase}}, false},
        {"<color=#FF0000></color>", {}},
    };
    // Parse, StripTags and HasTags must agree on what counts as a tag, so the stripped text is
    // compared with the joined runs. The last case shows the difference between them: an empty
    // tagged part gives no runs and an empty string, yet the text does have tags.
    for (const Case& c : cases) {
        EXPECT_EQ(RichText::Parse(c.text, kBase), c.runs) << c.text;
        std::string plain;
        for (auto& r : c.runs) plain += r.text;
        EXPECT_EQ(RichText::StripTags(c.text), plain) << c.text;
        EXPECT_EQ(RichText::HasTags(c.text), c.tags) << c.text;
    }
}

// Counts pixels of `img` near `c` in columns [x0, x1).
int CountNear(const Image& img, Rgba8 c, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x) {
            Rgba8 p = img.At(x, y);
            // The alpha limit leaves out faint glyph edges, and each channel may be off by at most
            // 11. The whole condition adds 0 or 1.
            n += p.a > 200 && std::abs(p.r - c.r) < 12 && std::abs(p.g - c.g) < 12 && std::abs(p.b - c.b) < 12;
        }
    return n;
}

TEST(RichTextTest, EachRunIsDrawnInItsOwnColourWhereItStands) {
    auto font = Font::Get(40, true);
    ASSERT_TRUE(font);
    // The width of the tagged word alone is the column where the colours must change; the space
    // after it keeps the two words apart.
    int redWidth = int(font->Measure("four").x);
    Image img = font->RenderRuns(RichText::Parse("<color=#FF0000>four</color> five", {0, 0, 1, 1}));
    // Without columns to the right of the word, the zero count for red there would pass without
    // testing anything.
    ASSERT_GT(img.width(), redWidth);
    EXPECT_GT(CountNear(img, {255, 0, 0, 255}, 0, redWidth), 30) << "the tagged word is red";
    EXPECT_EQ(CountNear(img, {0, 0, 255, 255}, 0, redWidth), 0);
    EXPECT_GT(CountNear(img, {0, 0, 255, 255}, redWidth, img.width()), 30) << "the rest in the base colour";
    EXPECT_EQ(CountNear(img, {255, 0, 0, 255}, redWidth, img.width()), 0);

    // A rim: same layout, wider by the rim, and dark pixels around the letters.
    Image rimmed = font->RenderRuns({{"five", {1, 1, 1, 1}}}, 0, 0, 4, Color::Black());
    Image bare = font->RenderRuns({{"five", {1, 1, 1, 1}}});
    // The rim of 4 pixels is added on the left and on the right.
    EXPECT_EQ(rimmed.width(), bare.width() + 8);
    EXPECT_GT(CountNear(rimmed, {0, 0, 0, 255}, 0, rimmed.width()), 100);
    EXPECT_GT(CountNear(rimmed, {255, 255, 255, 255}, 0, rimmed.width()), 30) << "the rim leaves the fill";
}

TEST(RichTextTest, WrapsAtSpacesAndNeverInsideAColouredWord) {
    auto font = Font::Get(40, false);
    ASSERT_TRUE(font);
    int one = font->lineHeight();
    Image single = font->RenderRuns(RichText::Parse("two, <color=#FF0000>two</color>, five", kBase));
    // The limit is the width of "two, two" plus 2 pixels of slack, measured without tags as they
    // take no room. The first two words fit and "five" has to go to a second line.
    Image wrapped = font->RenderRuns(RichText::Parse("two, <color=#FF0000>two</color>, five", kBase),
                                     int(font->Measure("two, two").x) + 2);
    EXPECT_LT(single.height(), 2 * one);
    EXPECT_GE(wrapped.height(), 2 * one) << "two lines";
    EXPECT_LT(wrapped.width(), single.width());
    // Colour switching inside a word ("ab" with only "b" tagged) keeps one word on one line.
    Image word = font->RenderRuns(RichText::Parse("a<color=#FF0000>b</color>", kBase), 1);
    EXPECT_LT(word.height(), 2 * one);
}

// The text widget on the headless renderer: tagged words keep their colour,
// the rest takes the widget's colour.
class RichTextWidgetTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RendererOptions o;
        o.width = 480;
        o.height = 120;
        ASSERT_TRUE(Renderer::Open(o));
    }
    void TearDown() override {
        // Undone in reverse order of SetUp: the renderer closes before the base fixture tears
        // down.
        Renderer::Close();
        EngineTest::TearDown();
    }
};

TEST_F(RichTextWidgetTest, TaggedWordsOverrideTheTextColour) {
    Canvas* canvas = ui::CreateCanvas("UI");
    // The same size as the renderer's output, so the columns counted below match canvas units.
    canvas->referenceResolution = {480, 120};
    SceneObject* o = ui::CreateUIObject("Label", canvas->gameObject());
    o->GetComponent<RectTransform>()->Stretch();
    auto* text = o->AddComponent<ui::Text>();
    text->fontSize = 60;
    text->bold = true;
    text->color = {0, 0, 1, 1};
    text->text = "<color=#FF0000>red</color> blue";
    Renderer::RenderFrame();
    Image shot;
    ASSERT_TRUE(Renderer::ReadPixels(shot));
    // The halves meet at column 240. Each needs only some pixels of its colour, so the gap between
    // the words need not fall exactly there.
    EXPECT_GT(CountNear(shot, {255, 0, 0, 255}, 0, 240), 50);
    EXPECT_GT(CountNear(shot, {0, 0, 255, 255}, 240, 480), 50);
    EXPECT_EQ(text->DisplayedText(), "red blue");

    // Only the flag changes, and the next frame must pick it up. The tag characters are then drawn
    // too, all in the widget's blue, so no red may remain.
    text->richText = false;
    Renderer::RenderFrame();
    ASSERT_TRUE(Renderer::ReadPixels(shot));
    EXPECT_EQ(CountNear(shot, {255, 0, 0, 255}, 0, 480), 0) << "tags are plain text without rich text";
    EXPECT_EQ(text->DisplayedText(), text->text);
}

}  // namespace
}  // namespace kivvo
