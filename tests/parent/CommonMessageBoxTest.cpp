// The common message box: the queue, the "Appear" rule, the routing of
// presses to listeners, and the default boxes' named buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Animator.h"
#include "engine/ui/Widgets.h"
#include "parent/CommonMessageBoxManager.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Writes "Operation Kind/Button" for every call.
class Recorder : public ICommonMessageEvents {
public:
    // The log is held by reference and has to outlive the recorder. The tag lets two recorders
    // share one log and still be told apart.
    explicit Recorder(std::vector<std::string>& log, std::string tag = "") : m_Log(log), m_Tag(std::move(tag)) {}
    void OnYesRateAllowOKTriggered(MessageBoxTye k, ButtonType b) override { Write("YesRateAllowOK", k, b); }
    void OnNoCancelDontAllowTriggered(MessageBoxTye k, ButtonType b) override { Write("NoCancelDontAllow", k, b); }
    void OnLaterTriggered(MessageBoxTye k, ButtonType b) override { Write("Later", k, b); }
    void OnCloseTriggered(MessageBoxTye k, ButtonType b) override { Write("Close", k, b); }

private:
    // With the tag "1:", a Later press on the YesNoLater box gives "1:Later YesNoLater/Later".
    void Write(const char* op, MessageBoxTye k, ButtonType b) {
        m_Log.push_back(m_Tag + op + " " + MessageBoxTyeName(k) + "/" + ButtonTypeName(b));
    }
    std::vector<std::string>& m_Log;
    std::string m_Tag;
};

// A scene component that listens, as the parent screen does.
class ListeningComponent : public Component, public Recorder {
public:
    // AddComponent constructs it without arguments, so the log cannot be passed in. It is static
    // instead, which also lets a test read it after the component is gone. It keeps its entries
    // between uses, so clear it first.
    ListeningComponent() : Recorder(s_Log) {}
    static inline std::vector<std::string> s_Log;
};

class CommonMessageBoxTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        box = CommonMessageBoxManager::CreateDefault();
        ASSERT_TRUE(box);
        // One frame passes before a test starts using the box.
        Step();
    }
    // The result of FindMessageBox is used unchecked here and in Text, so the kind has to be one
    // that has a box; None is no valid argument.
    SceneObject* BoxObject(MessageBoxTye kind) { return box->FindMessageBox(kind)->MessageBoxGO.Get(); }
    // Asks for the whole chain of parents, so a box under an inactive parent counts as hidden as
    // well.
    bool Visible(MessageBoxTye kind) { return BoxObject(kind)->activeInHierarchy(); }
    std::string Text(MessageBoxTye kind) { return box->FindMessageBox(kind)->MessageText->text; }
    ui::Button* Button(const std::string& name) {
        for (auto* b : World::FindObjectsOfType<ui::Button>())
            if (b->gameObject()->name() == name) return b;
        return nullptr;
    }
    CommonMessageBoxManager* box = nullptr;
};

TEST_F(CommonMessageBoxTest, QueuedBoxesShowOneAtATimeAndEachHideAdvancesByOne) {
    box->ShowMessageBox(MessageBoxTye::OK, "Saved to the gallery.");
    box->ShowMessageBox(MessageBoxTye::YesNoClose, "Delete this picture?");
    box->ShowMessageBox(MessageBoxTye::OK, "Please check your internet connection and try again.");
    EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::OK);
    EXPECT_TRUE(Visible(MessageBoxTye::OK));
    EXPECT_FALSE(Visible(MessageBoxTye::YesNoClose));
    EXPECT_TRUE(box->m_TransparentBG->activeInHierarchy());
    EXPECT_EQ(Text(MessageBoxTye::OK), "Saved to the gallery.");
    // The box on screen stays in the list until it is hidden, so three requests make three entries
    // and not two waiting ones.
    EXPECT_EQ(box->m_MessageBoxList.size(), 3u);

    // A hide request counts only once the entrance has ended and the animator rests in "Appear";
    // 0.4 seconds is enough for that. The other tests wait the same time for the same reason.
    StepSeconds(0.4f);
    box->HideMessageBox(MessageBoxTye::OK);
    EXPECT_EQ(box->m_MessageBoxList.size(), 2u);
    // The next box comes up within the hide call itself, with no frame between.
    EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::YesNoClose);
    EXPECT_FALSE(Visible(MessageBoxTye::OK));
    EXPECT_TRUE(Visible(MessageBoxTye::YesNoClose));
    // The background stays up while requests remain and goes only with the last one.
    EXPECT_TRUE(box->m_TransparentBG->activeInHierarchy());
    EXPECT_EQ(Text(MessageBoxTye::YesNoClose), "Delete this picture?");

    StepSeconds(0.4f);
    box->HideMessageBox(MessageBoxTye::YesNoClose);
    // The third request uses the same OK box as the first. Its text has to be the new one, and its
    // entrance has to start over.
    EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::OK);
    EXPECT_EQ(Text(MessageBoxTye::OK), "Please check your internet connection and try again.");
    EXPECT_FALSE(BoxObject(MessageBoxTye::OK)->GetComponent<Animator>()->IsInState("Appear"))
        << "a box shown again plays its entrance again";

    StepSeconds(0.4f);
    box->HideMessageBox(MessageBoxTye::OK);
    EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::None);
    EXPECT_TRUE(box->m_MessageBoxList.empty());
    EXPECT_FALSE(box->m_TransparentBG->activeInHierarchy());
}

TEST_F(CommonMessageBoxTest, HideOutsideAppearIsDropped) {
    box->ShowMessageBox(MessageBoxTye::RateUs, "Do you like drawing with Kivvo?");
    box->ShowMessageBox(MessageBoxTye::OK, "Thank you!");
    Step();
    box->HideMessageBox(MessageBoxTye::RateUs);  // still growing in
    EXPECT_TRUE(Visible(MessageBoxTye::RateUs));
    // The early request is dropped and not kept for later: the list still has both entries, and
    // the box still rests on screen after the wait below.
    EXPECT_EQ(box->m_MessageBoxList.size(), 2u);
    // The OK box is in the list but waits behind RateUs. Asking to hide it does not take it out of
    // the queue.
    box->HideMessageBox(MessageBoxTye::OK);  // not on screen
    EXPECT_EQ(box->m_MessageBoxList.size(), 2u);

    StepSeconds(0.4f);
    EXPECT_TRUE(BoxObject(MessageBoxTye::RateUs)->GetComponent<Animator>()->IsInState("Appear"));
    box->HideMessageBox(MessageBoxTye::RateUs);  // a later request finds it resting
    EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::OK);
    EXPECT_EQ(box->m_MessageBoxList.size(), 1u);
}

TEST_F(CommonMessageBoxTest, PressesReachEveryListenerByTheRoutingTable) {
    using M = CommonMessageBoxManager;
    // A row names an entry point, the button value passed to it and the call expected. Each entry
    // point has a row with a button its box lacks, such as Cancel on the OK box, and that has to
    // reach nobody.
    struct Case {
        void (M::*entry)(int);
        ButtonType button;
        const char* heard;  // empty: nothing
    } cases[] = {
        {&M::OnOKMessageBoxButtonClicked, ButtonType::OK, "YesRateAllowOK OK/OK"},
        {&M::OnOKMessageBoxButtonClicked, ButtonType::Cancel, ""},
        {&M::OnOKCancelMessageBoxButtonClicked, ButtonType::OK, "YesRateAllowOK OKCancel/OK"},
        {&M::OnOKCancelMessageBoxButtonClicked, ButtonType::Cancel, "NoCancelDontAllow OKCancel/Cancel"},
        {&M::OnOKCancelMessageBoxButtonClicked, ButtonType::Yes, ""},
        {&M::OnYesNoCloseMessageBoxButtonClicked, ButtonType::Yes, "YesRateAllowOK YesNoClose/Yes"},
        {&M::OnYesNoCloseMessageBoxButtonClicked, ButtonType::No, "NoCancelDontAllow YesNoClose/No"},
        {&M::OnYesNoCloseMessageBoxButtonClicked, ButtonType::Close, "Close YesNoClose/Close"},
        {&M::OnYesNoCloseMessageBoxButtonClicked, ButtonType::Later, ""},
        {&M::OnYesNoLatterMessageBoxButtonClicked, ButtonType::Yes, "YesRateAllowOK YesNoLater/Yes"},
        {&M::OnYesNoLatterMessageBoxButtonClicked, ButtonType::No, "NoCancelDontAllow YesNoLater/No"},
        {&M::OnYesNoLatterMessageBoxButtonClicked, ButtonType::Later, "Later YesNoLater/Later"},
        {&M::OnYesNoLatterMessageBoxButtonClicked, ButtonType::Close, ""},
        {&M::OnRateUsCancleButtonClicked, ButtonType::RateUs, "YesRateAllowOK RateUs/RateUs"},
        {&M::OnRateUsCancleButtonClicked, ButtonType::Cancel, "NoCancelDontAllow RateUs/Cancel"},
        {&M::OnRateUsCancleButtonClicked, ButtonType::OK, ""},
        {&M::OnAllowDontAllowButtonClicked, ButtonType::Allow, "YesRateAllowOK AllowDontAllow/Allow"},
        {&M::OnAllowDontAllowButtonClicked, ButtonType::DontAllow, "NoCancelDontAllow AllowDontAllow/DontAllow"},
        {&M::OnAllowDontAllowButtonClicked, ButtonType::Yes, ""},
    };
    std::vector<std::string> log;
    // Two listeners on one log show that a press reaches both, and in the order they were added.
    Recorder first(log, "1:"), second(log, "2:");
    box->AddIMessageEvent(&first);
    box->AddIMessageEvent(&second);
    // No box is shown in this test. The entry points route by their own kind and the value passed
    // in, not by what is on screen.
    for (const Case& c : cases) {
        log.clear();
        (box->*c.entry)(int(c.button));
        // For OK on the OK box the log must be exactly "1:YesRateAllowOK OK/OK" and then the same
        // with "2:". A second call to either listener would fail the comparison.
        std::string heard = c.heard;
        if (heard.empty()) EXPECT_TRUE(log.empty()) << ButtonTypeName(c.button);
        else EXPECT_EQ(log, (std::vector<std::string>{"1:" + heard, "2:" + heard}));
    }
    log.clear();
    box->OnYesNoLatterMessageBoxButtonClicked(42);
    EXPECT_TRUE(log.empty()) << "an unknown value does nothing";
    // The recorders are locals and the manager keeps pointers to them, so they are taken out
    // before they end.
    box->RemoveIMessageEvent(&first);
    box->RemoveIMessageEvent(&second);
}

TEST_F(CommonMessageBoxTest, RegistrationsAreLoggedOnceAndDeadListenersAreSkipped) {
    std::vector<std::string> log;
    Recorder listener(log);
    LogCapture capture;
    box->AddIMessageEvent(&listener);
    // Adding the same listener again only logs a message. The count stays at one, so a press would
    // not be heard twice.
    box->AddIMessageEvent(&listener);
    EXPECT_TRUE(capture.Contains("The ICommonMessageEvents you want to add, it's already added."));
    EXPECT_EQ(box->MessageEventCount(), 1u);
    box->RemoveIMessageEvent(&listener);
    box->RemoveIMessageEvent(&listener);
    EXPECT_TRUE(capture.Contains("The ICommonMessageEvents you want to remove, it's already removed."));

    // With no listener a press changes nothing on screen.
    box->ShowMessageBox(MessageBoxTye::OK, "Hello");
    // The buttons are dead during the entrance, so the wait makes sure the press below is a real
    // one.
    StepSeconds(0.4f);
    Button("MessageBox/OK/OK")->Press();
    EXPECT_TRUE(Visible(MessageBoxTye::OK)) << "a press never hides the box by itself";

    ListeningComponent::s_Log.clear();
    auto* component = SceneObject::Create("Listener")->AddComponent<ListeningComponent>();
    box->AddIMessageEvent(component);
    // Destroyed without being removed from the manager first, so the manager itself has to notice
    // that the listener is gone.
    SceneObject::Destroy(component->gameObject());
    // Lets the frame end, so the destruction is carried out before the press.
    Step();
    // The OK box is still up from the earlier press, as nothing has hidden it, so its button can
    // be used again.
    Button("MessageBox/OK/OK")->Press();
    EXPECT_TRUE(ListeningComponent::s_Log.empty()) << "a destroyed listener is never called";
}

TEST_F(CommonMessageBoxTest, EveryBoxHasItsNamedButtonsBoundToItsEntryPoint) {
    std::vector<std::string> log;
    Recorder listener(log);
    box->AddIMessageEvent(&listener);
    const std::pair<MessageBoxTye, std::vector<std::string>> boxes[] = {
        {MessageBoxTye::YesNoClose, {"Yes", "No", "Close"}}, {MessageBoxTye::OKCancel, {"OK", "Cancel"}},
        {MessageBoxTye::OK, {"OK"}},           {MessageBoxTye::YesNoLater, {"Yes", "No", "Later"}},
        {MessageBoxTye::RateUs, {"RateUs", "Cancel"}}, {MessageBoxTye::AllowDontAllow, {"Allow", "DontAllow"}},
    };
    // Pressing does not hide the box, so its buttons can be tried one after another during a
    // single showing. Hiding it at the end empties the queue, and the next kind is shown at once.
    for (auto& [kind, buttons] : boxes) {
        std::string kindName = MessageBoxTyeName(kind);
        box->ShowMessageBox(kind, kindName);
        StepSeconds(0.4f);
        for (const std::string& b : buttons) {
            log.clear();
            ui::Button* button = Button("MessageBox/" + kindName + "/" + b);
            ASSERT_TRUE(button) << kindName << "/" << b;
            button->Press();
            // Exactly one call: a button bound twice, or not at all, fails here.
            ASSERT_EQ(log.size(), 1u) << kindName << "/" << b;
            // Looks only for the kind and the button, as in " OKCancel/Cancel". Which operation is
            // called is the matter of the routing test above.
            EXPECT_NE(log[0].find(" " + kindName + "/" + b), std::string::npos) << log[0];
        }
        box->HideMessageBox(kind);
        EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::None);
    }
    box->RemoveIMessageEvent(&listener);
    EXPECT_EQ(CommonMessageBoxManager::CreateDefault(), box) << "one message box per run";
}

TEST_F(CommonMessageBoxTest, ButtonsTakePressesOnlyOnceTheBoxRests) {
    std::vector<std::string> log;
    Recorder listener(log);
    box->AddIMessageEvent(&listener);
    box->ShowMessageBox(MessageBoxTye::RateUs, "Rate us?");
    Step();
    ui::Button* cancel = Button("MessageBox/RateUs/Cancel");
    ASSERT_TRUE(cancel);
    cancel->Press();  // still growing in
    EXPECT_TRUE(log.empty());
    StepSeconds(0.4f);
    cancel->Press();
    EXPECT_EQ(log, std::vector<std::string>{"NoCancelDontAllow RateUs/Cancel"});
    // The entry points themselves keep routing whatever the state.
    log.clear();
    // Waits behind RateUs until the hide below brings it up. One frame later it is still in its
    // entrance, when its button would not take a press, yet the direct call is routed.
    box->ShowMessageBox(MessageBoxTye::OK, "OK?");
    box->HideMessageBox(MessageBoxTye::RateUs);
    Step();
    box->OnOKMessageBoxButtonClicked(int(ButtonType::OK));
    EXPECT_EQ(log, std::vector<std::string>{"YesRateAllowOK OK/OK"});
    box->RemoveIMessageEvent(&listener);
}

// Every box with its buttons stays on screen on the usual screen, a wide phone
// and a tablet. KIVVO_SCREENSHOT_DIR keeps a picture of each.
class CommonMessageBoxScreenTest : public test::EngineTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // The renderer is opened before the test makes the message box, so the box is laid out for the
    // size under test.
    void SetUp() override {
        EngineTest::SetUp();
        RendererOptions o;
        o.width = GetParam().first;
        o.height = GetParam().second;
        ASSERT_TRUE(Renderer::Open(o));
    }
    void TearDown() override {
        // Scene objects go before the renderer is closed.
        EngineTest::TearDown();
        Renderer::Close();
    }
};

TEST_P(CommonMessageBoxScreenTest, EveryBoxFitsTheScreen) {
    auto [w, h] = GetParam();
    CommonMessageBoxManager* box = CommonMessageBoxManager::CreateDefault();
    Step();
    // Walks the kinds by number and uses FindMessageBox unchecked, so each value from 0 to
    // AllowDontAllow needs a box. A kind placed after AllowDontAllow would not be measured.
    for (int k = 0; k <= int(MessageBoxTye::AllowDontAllow); ++k) {
        auto kind = MessageBoxTye(k);
        box->ShowMessageBox(kind, "Please check your internet connection and try again.");
        // The box grows during its entrance, so it is measured at its final size. The wait also
        // makes the hide at the end of the loop count.
        StepSeconds(0.4f);
        Renderer::RenderFrame();
        if (const char* dir = std::getenv("KIVVO_SCREENSHOT_DIR"))
            Renderer::SaveScreenshot(std::string(dir) + "/box-" + MessageBoxTyeName(kind) + "-" + std::to_string(w) +
                                     "x" + std::to_string(h) + ".png");
        SceneObject* o = box->FindMessageBox(kind)->MessageBoxGO.Get();
        std::vector<SceneObject*> parts{o};
        // Measures the box and its direct children; anything nested deeper is not looked at.
        for (auto& child : o->children()) parts.push_back(child.get());
        for (SceneObject* part : parts) {
            // Corners are compared in screen pixels, and a part that ends exactly on the edge
            // still fits.
            Vec2 c[4];
            part->GetComponent<RectTransform>()->GetWorldCorners(c);
            for (Vec2 p : c)
                EXPECT_TRUE(p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h) << part->name() << " leaves the screen";
        }
        // Without this the next kind would queue behind the current box, and the check would
        // measure a box that is not on screen.
        box->HideMessageBox(kind);
    }
}

// The width differs most between these shapes: the first two share a height of 1080, while the
// tablet is 1536 high and so narrower for its height.
INSTANTIATE_TEST_SUITE_P(Shapes, CommonMessageBoxScreenTest,
                         ::testing::Values(std::pair{1920, 1080}, std::pair{2340, 1080}, std::pair{2048, 1536}));

}  // namespace
}  // namespace kivvo
