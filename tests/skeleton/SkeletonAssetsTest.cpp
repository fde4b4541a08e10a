// The packaged skeletons: every animation the mascot and the live elements
// play exists, the mascot's animation data plays the way its controllers
// expect, skins combine, events match voice lines, and the art draws.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "engine/storage/Paths.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

using nlohmann::json;

// The clip names of the home mascot and, under "Gameplay/", of the drawing-scene mascot.
const std::vector<std::string> kHomeClips = {
    "Idle", "Idle_Blink", "Hi", "Tap", "I_Am_Kivvo", "Lets_Color_Pictures", "Lets_Draw_Something",
    "Lets_Play_With_Colors", "Look_At_Our_Art", "Hmm", "Cmon_Lets_Make_Something"};
// Names are bare here, as they are in CharacterAnimationData.json; the tests put "Gameplay/" in
// front when they look a clip up in the skeleton.
const std::vector<std::string> kGameplayClips = {
    "Idle", "Idle_Blink", "Hi", "Tap", "I_Am_Kivvo", "Giggling", "Cmon_Lets_Make_Something", "Lets_Play_With_Colors",
    "I_Like_The_Color", "I_Love_It", "Its_So_Pretty", "This_Is_Great_Picture", "Well_Done", "Wow", "Dance", "Sad"};
// Each of these must occur in live_elements.json, or the test of the live elements fails.
const std::vector<std::string> kLiveElementTypes = {
    "NeonBoard", "NormalDrawingBoard", "ColoringBoard", "ArtGallery", "Door", "PencilBox", "ColorBucket", "Pencil"};

// Parsing does not throw: a missing or malformed file gives a discarded value, which is no object
// and contains no key. Callers therefore assert is_object() or contains() before they read from
// it.
json ReadJson(const std::string& relative) {
    std::ifstream in(Paths::Asset(relative));
    EXPECT_TRUE(in) << relative << " is missing";
    return json::parse(in, nullptr, false);
}

// Blank lines are skipped. A missing file gives an empty list without a failure of its own, so it
// shows only in what the caller compares.
std::vector<std::string> ReadLines(const std::string& relative) {
    std::ifstream in(Paths::Asset(relative));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

class SkeletonAssetsTest : public test::EngineTest {
protected:
    // ASSERT cannot be used in a function that returns a value, so a failed load is recorded here
    // and null is still returned; a caller that needs the data must stop by itself.
    std::shared_ptr<const SkeletonData> Kivvo() {
        auto data = SkeletonData::LoadAsset("skeletons/kivvo.json");
        EXPECT_NE(data, nullptr);
        return data;
    }
};

TEST_F(SkeletonAssetsTest, EveryMascotClipExists) {
    auto data = Kivvo();
    ASSERT_NE(data, nullptr);
    // EXPECT rather than ASSERT, so that one run names all the missing clips.
    for (const std::string& clip : kHomeClips) EXPECT_NE(data->FindAnimation(clip), nullptr) << clip;
    for (const std::string& clip : kGameplayClips)
        EXPECT_NE(data->FindAnimation("Gameplay/" + clip), nullptr) << "Gameplay/" << clip;
    // Goes through the skeleton's own list, so a clip that neither name list mentions must keep to
    // these lengths as well.
    for (const Animation& a : data->animations()) {
        EXPECT_GT(a.duration, 0.5f) << a.name << " is too short to read";
        EXPECT_LT(a.duration, 4.0f) << a.name;
    }
}

TEST_F(SkeletonAssetsTest, AnimationDataPlaysTheWayTheMascotsExpect) {
    json root = ReadJson("mascot/CharacterAnimationData.json");
    ASSERT_TRUE(root.is_object());
    auto data = Kivvo();
    // One entry per mascot: its key in the JSON, the folder its clips have in the skeleton, and
    // the clip names it may use.
    struct List {
        const char* key;
        std::string prefix;
        const std::vector<std::string>& clips;
        // Which manners the controllers accept for each state.
        std::map<std::string, std::set<std::string>> expected;
    } lists[] = {
        {"HomeCharcaterAnimationData", "", kHomeClips,
         {{"Idle", {"PlayRepeatively"}}, {"Tap", {"PlayRandomly"}}, {"InActive", {"PlayRandomly", "PlaySequentially"}}}},
        {"GameplayCharacterAnimationData", "Gameplay/", kGameplayClips,
         {{"Idle", {"PlayRepeatively"}},
          {"Tap", {"PlayRandomly"}},
          {"Painting", {"PlayRandomly"}},
          {"Dance", {"PlaySequentially"}},
          {"Sad", {"PlaySequentially"}},
          // Watching lasts as long as a replay; only the random programme ends a cheer as he expects.
          {"Watching", {"PlayRepeatively"}},
          {"Cheer", {"PlayRandomly"}},
          {"InActive", {"PlayRandomly", "PlaySequentially"}}}},
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.key);
        ASSERT_TRUE(root.contains(list.key));
        std::map<std::string, int> records;
        for (const json& r : root[list.key]) {
            std::string state = r.at("AnimationState");
            // Counted before the manner is checked; the loop at the end of the list compares the
            // counts with the expected states.
            ++records[state];
            // Must stop here for an unknown state, because expected.at(state) below would throw.
            ASSERT_TRUE(list.expected.count(state)) << "unexpected state " << state;
            EXPECT_TRUE(list.expected.at(state).count(r.at("AnimationType").get<std::string>()))
                << state << " is played as " << r.at("AnimationType");
            // A state without clips would pass the loop below unchecked and leave its controller
            // nothing to play.
            ASSERT_FALSE(r.at("AnimationNames").empty()) << state;
            for (const json& n : r.at("AnimationNames")) {
                std::string clip = n;
                EXPECT_NE(std::find(list.clips.begin(), list.clips.end(), clip), list.clips.end())
                    << clip << " is not a clip name of " << list.key;
                // The bare name must also resolve with its prefix: "Tap" is looked up as "Tap" for
                // the home mascot and as "Gameplay/Tap" for the other.
                EXPECT_NE(data->FindAnimation(list.prefix + clip), nullptr) << list.prefix << clip;
            }
        }
        // records[state] creates a 0 for a state that has no record, so a missing state (0) and a
        // doubled one (2) both fail.
        for (const auto& [state, manners] : list.expected) EXPECT_EQ(records[state], 1) << "records for " << state;
    }
}

TEST_F(SkeletonAssetsTest, LiveElementsHaveTheirIdleAndTapAnimations) {
    json table = ReadJson("skeletons/live_elements.json");
    ASSERT_TRUE(table.contains("m_LiveElements"));
    std::set<std::string> seen;
    for (const json& e : table["m_LiveElements"]) {
        std::string type = e.at("m_ElementType");
        SCOPED_TRACE(type);
        // Collected for the check after the loop: the table may hold further types, but none of
        // the known ones may be absent.
        seen.insert(type);
        auto data = SkeletonData::LoadAsset(e.at("skeleton").get<std::string>());
        ASSERT_NE(data, nullptr);
        ASSERT_NE(data->atlas(), nullptr);
        const Animation* idle = data->FindAnimation(e.at("m_IdleAnimation"));
        const Animation* tap = data->FindAnimation(e.at("m_TapAnimation"));
        ASSERT_NE(idle, nullptr);
        ASSERT_NE(tap, nullptr);
        EXPECT_GT(idle->duration, 1.0f);
        // The door opens the gallery 0.35 s after its tap: its animation must outlast that.
        EXPECT_GT(tap->duration, 0.5f);
        EXPECT_LT(tap->duration, 2.0f) << "a tap reaction keeps the element untappable for its whole length";
    }
    for (const std::string& type : kLiveElementTypes) EXPECT_TRUE(seen.count(type)) << type << " has no skeleton";

    // Placed at 100 pixels per unit, the door's tap area is its 300 × 490 pixel layout box.
    SceneObject* o = SceneObject::Create("Door");
    // An off-origin position, so the checks below also show that WorldBounds follows the object.
    o->localPosition = {18.3f, 3.3f, 0};
    auto* door = o->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(door->LoadAsset("skeletons/door.json"));
    Rect area = door->WorldBounds();
    // 300 pixels / 100 = 3.0 units, and 490 / 100 = 4.9 below.
    EXPECT_NEAR(area.width, 3.0f, 1e-4f);
    EXPECT_NEAR(area.height, 4.9f, 1e-4f);
    EXPECT_NEAR(area.center().x, 18.3f, 1e-4f);
    // The box starts 0.1 units, or 10 pixels, below the object's origin: 3.3 - 0.1 = 3.2. Sideways
    // it is centred on the origin.
    EXPECT_NEAR(area.yMin(), 3.2f, 1e-4f);
}

TEST_F(SkeletonAssetsTest, MascotSkinsCombineAndEveryFramePoses) {
    SceneObject* o = SceneObject::Create("Kivvo");
    auto* anim = o->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(anim->LoadAsset("skeletons/kivvo.json"));
    ASSERT_GE(anim->skeletonData()->skins().size(), 3u) << "a body and at least two accessories";
    Skeleton& sk = anim->skeleton();
    // An empty slot here shows that the hat comes from its own skin and not from "default".
    EXPECT_EQ(sk.FindSlot("hat")->attachment, nullptr) << "no accessory before the skins are combined";
    // "default" has to be in the list: the combined skin becomes the current one, and the body
    // check below relies on it.
    anim->CombineSkins("new-skin", {"default", "hat", "brush"});
    EXPECT_EQ(sk.skin()->name(), "new-skin");
    EXPECT_NE(sk.FindSlot("hat")->attachment, nullptr);
    EXPECT_NE(sk.FindSlot("brush")->attachment, nullptr);
    EXPECT_NE(sk.FindSlot("body")->attachment, nullptr);

    // Play every animation to its end through the component: no key may name
    // a missing attachment, and each talking one fires exactly one event.
    LogCapture log;
    std::set<std::string> voiceEvents;
    for (const std::string& e : ReadLines("skeletons/voice_events.txt")) voiceEvents.insert(e);
    std::map<std::string, std::vector<std::string>> fired;
    // Events are filed under the name of the entry that fired them, so each animation can be
    // checked by itself although one listener serves them all.
    anim->state().AddEventListener([&](TrackEntry& entry, const Event& ev) { fired[entry.name()].push_back(ev.name()); });
    for (const Animation& a : anim->skeletonData()->animations()) {
        // Not looped, so that the entry can complete and its event comes once.
        auto entry = anim->SetAnimation(0, a.name, false);
        ASSERT_NE(entry, nullptr);
        // The extra 0.1 s carries playback past the end: a clip of 2 s is stepped for 2.1 s.
        // Without it, rounding to whole frames could leave the entry just short of complete.
        StepSeconds(a.duration + 0.1f);
        EXPECT_TRUE(entry->IsComplete()) << a.name;
        // Searches anywhere in the name, so "Gameplay/Idle_Blink" counts as idle as well; idle
        // clips must stay silent.
        bool idle = a.name.find("Idle") != std::string::npos;
        EXPECT_EQ(fired[a.name].size(), idle ? 0u : 1u) << a.name;
        for (const std::string& ev : fired[a.name]) EXPECT_TRUE(voiceEvents.count(ev)) << ev << " has no voice line";
    }
    // The capture began after the skeleton was loaded, so this counts warnings from playing only.
    // The message is taken from the first captured line, and the test for an empty list keeps [0]
    // valid.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Skeleton"), 0u) << (log.Lines().empty() ? "" : log.Lines()[0].message);
}

TEST_F(SkeletonAssetsTest, EveryVoiceEventHasAVoiceClipThatFitsItsAnimation) {
    auto data = Kivvo();
    std::vector<std::string> listed = ReadLines("skeletons/voice_events.txt");
    std::set<std::string> declared;
    for (const EventData& e : data->events()) declared.insert(e.name);
    // Compared as sets, so order and repeated lines do not matter, but a name missing on either
    // side fails.
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), declared)
        << "voice_events.txt lists exactly the skeleton's events";
    Audio::Open(true);
    // The line starts when its event fires, so the clip has to cover both. With an event at 0.5 s
    // and a voice clip of 2 s, the animation must last at least 0.5 + 2 - 0.25 = 2.25 s.
    for (const Animation& a : data->animations())
        for (const EventKey& k : a.events) {
            // A key stores the index of its event in the skeleton's list; the name found there is
            // also the name of the sound file.
            const std::string& name = data->events()[k.event].name;
            auto clip = AudioClip::Load(Paths::Asset("audio/voice/" + name + ".ogg").string(), name);
            // Has to stop the test, since the length of the clip is read next.
            ASSERT_NE(clip, nullptr) << name;
            // Kivvo keeps talking on screen for the whole line (a little slack for the fade-out).
            EXPECT_GE(a.duration + 0.25f, k.time + clip->length()) << a.name << " ends before \"" << name << "\" does";
        }
}

TEST_F(SkeletonAssetsTest, TheMascotDrawsInTheWorld) {
    RendererOptions ro;
    ro.width = 320;
    ro.height = 360;
    ro.headless = true;
    ASSERT_TRUE(Renderer::Open(ro));
    SceneObject* o = SceneObject::Create("Kivvo");
    auto* anim = o->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(anim->LoadAsset("skeletons/kivvo.json"));
    anim->CombineSkins("new-skin", {"default", "hat", "brush"});
    // Render is called directly, without a camera to clear the picture, so the background is
    // painted here. White has a blue of 255 and would fail the check below if nothing were drawn.
    SDL_SetRenderDrawColor(Renderer::sdl(), 255, 255, 255, 255);
    SDL_RenderClear(Renderer::sdl());
    // One world unit = 100 pixels; the skeleton's feet at the bottom centre.
    o->localPosition = {1.6f, 0.1f, 0};
    // The matrix turns y over, as world y points up and screen y down: x = 100 * 1.6 = 160 and y =
    // 360 - 100 * 0.1 = 350, which puts the feet 10 pixels above the bottom edge.
    anim->Render({Renderer::sdl(), Affine2{100, 0, 0, -100, 0, 360}, nullptr});
    Image out;
    ASSERT_TRUE(Renderer::ReadPixels(out));
    // The body's yellow below the face (rows bottom-up: y counts from the floor).
    Rgba8 body = out.At(160, 10 + 22 + 40);
    // Limits instead of an exact colour leave room for shading and smoothing: much red and green
    // with little blue is yellow.
    EXPECT_GT(body.r, 230);
    EXPECT_GT(body.g, 180);
    EXPECT_LT(body.b, 150);
    Renderer::Close();
}

TEST_F(SkeletonAssetsTest, TheMascotDrawsInsideACanvas) {
    RendererOptions ro;
    ro.width = 1920;
    ro.height = 1080;
    ro.headless = true;
    ASSERT_TRUE(Renderer::Open(ro));
    Canvas* canvas = ui::CreateCanvas("UI");
    SceneObject* o = ui::CreateUIObject("Kivvo", canvas->gameObject());
    o->GetComponent<RectTransform>()->sizeDelta = {360, 340};  // the layout bounds at 1:1, centred
    auto* anim = o->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(anim->LoadAsset("skeletons/kivvo.json"));
    anim->CombineSkins("new-skin", {"default", "hat", "brush"});
    o->AddComponent<SkeletonGraphic>();
    Step(1);
    EXPECT_FALSE(anim->drawInWorld) << "the canvas draws it, not the cameras";
    SDL_SetRenderDrawColor(Renderer::sdl(), 255, 255, 255, 255);
    SDL_RenderClear(Renderer::sdl());
    // Draw is called by hand, so the layout is brought up to date first; the sample points below
    // depend on the rectangle's final place.
    Canvas::UpdateAllLayouts();
    canvas->Draw(Renderer::sdl());
    Image out;
    ASSERT_TRUE(Renderer::ReadPixels(out));
    // Skeleton (0, 72), the belly, sits 88 units below the bounds' centre (0, 160).
    Rgba8 belly = out.At(960, 540 - 88);
    EXPECT_GT(belly.r, 230);
    EXPECT_GT(belly.g, 180);
    EXPECT_LT(belly.b, 150);
    // The rectangle is 360 wide and ends at x = 960 + 180 = 1140; the sample at 1260 lies 120
    // pixels beyond it and must still be the white background.
    EXPECT_EQ(out.At(960 + 300, 540), (Rgba8{255, 255, 255, 255})) << "nothing outside its rectangle";
    Renderer::Close();
}

}  // namespace
}  // namespace kivvo
