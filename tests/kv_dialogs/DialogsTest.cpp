/*
 * Exercises the kv_ui message and dialog layer: FormatMessage's argument substitution, CMessages
 * boxes and CDialogs requests, silent mode, and the quiet flag held while a box or dialog is up. A
 * CDialogRecorder that lives in a test receives the boxes and dialogs shown meanwhile, records
 * their texts and requests, and answers from a script filled beforehand. Once it is gone, every
 * request falls back to a cancelling answer.
 */
#include "DialogRecorder.h"

#include <gtest/gtest.h>

using namespace kv_ui;

// Both %s and %1-style markers take arguments, and an inserted argument is never rescanned, so
// "100% %s done" goes in literally. A %s with no argument left, or %9 past the list, stays as
// written. %% gives one %, and a lone trailing % is kept.
TEST(FormatMessage, ArgumentsAreInsertedAsTheyAre) {
    struct Case {
        const char* format;
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {"The file name %s already exists.", {"100% %s done"}, "The file name 100% %s done already exists."},
        {"Save changes to %1?", {"Trip"}, "Save changes to Trip?"},
        {"%2 before %1", {"a", "b"}, "b before a"},
        {"%s and %s", {"x"}, "x and %s"},
        {"50%% off, %9", {"x"}, "50% off, %9"},
        {"ends with %", {}, "ends with %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMessage(c.format, c.args), c.expected) << c.format;
}

TEST(Messages, RecorderKeepsTextsAndAnswersAsScripted) {
    CDialogRecorder recorder;
    recorder.AnswerMessage(EAnswer::Yes);
    EXPECT_EQ(CMessages::Show("notice"), EAnswer::Ok);  // an Ok box uses no script
    EXPECT_EQ(CMessages::ShowFormat("Overwrite %s?", {"a.kvo"}, EButtons::YesNo), EAnswer::Yes);
    // The script held one Yes, used by the YesNo box, so this box finds it empty and gets Cancel;
    // Unscripted counts it as 1, and AllAnswered holds because the scripted Yes was consumed.
    EXPECT_EQ(CMessages::Show("Save?", EButtons::YesNoCancel), EAnswer::Cancel);
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"notice", "Overwrite a.kvo?", "Save?"}));
    EXPECT_EQ(recorder.Messages()[1].buttons, EButtons::YesNo);
    EXPECT_EQ(recorder.Unscripted(), 1);
    EXPECT_TRUE(recorder.AllAnswered());
}

TEST(Messages, SilencedBoxesAreNotShownAndAnswerCautiously) {
    CDialogRecorder recorder;
    recorder.AnswerMessage(EAnswer::Yes);
    CMessages::SetSilent(true);
    // Silenced boxes skip the recorder and take the cautious answer: No for YesNo, Cancel whenever
    // Cancel is offered, Ok for a lone Ok. The scripted Yes therefore stays unused.
    EXPECT_EQ(CMessages::Show("a", EButtons::YesNo), EAnswer::No);
    EXPECT_EQ(CMessages::Show("b", EButtons::OkCancel), EAnswer::Cancel);
    EXPECT_EQ(CMessages::Show("c", EButtons::YesNoCancel), EAnswer::Cancel);
    EXPECT_EQ(CMessages::Show("d"), EAnswer::Ok);
    // The silent flag belongs to CMessages, not to the recorder, so it is switched off before the
    // test ends.
    CMessages::SetSilent(false);
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_FALSE(recorder.AllAnswered());
}

namespace {
// Serves as both message sink and dialog factory, logging CMessages::IsQuiet at each call to show
// that the flag is raised while the box or dialog is up.
class QuietProbe final : public IMessageSink, public IDialogFactory {
public:
    std::vector<bool> seen;
    EAnswer Show(const std::string&, EButtons, EIcon) override {
        seen.push_back(CMessages::IsQuiet());
        return EAnswer::Ok;
    }
    std::optional<std::string> ChooseFile(const SFileRequest&) override {
        seen.push_back(CMessages::IsQuiet());
        return "x";
    }
    int Choose(const SChoiceRequest&) override {
        seen.push_back(CMessages::IsQuiet());
        return 0;
    }
    bool EditPreferences(CPreferences&, bool) override {
        seen.push_back(CMessages::IsQuiet());
        return false;
    }
};
}  // namespace

TEST(Messages, QuietWhileABoxOrDialogIsUp) {
    QuietProbe probe;
    // SetSink and Set return the previous sink and factory; these are put back at the end so later
    // tests see the originals.
    IMessageSink* oldSink = CMessages::SetSink(&probe);
    IDialogFactory* oldFactory = CDialogs::Set(&probe);
    EXPECT_FALSE(CMessages::IsQuiet());
    CMessages::Show("x");
    CDialogs::Get().ChooseFile({});
    CDialogs::Get().Choose({});
    EXPECT_FALSE(CMessages::IsQuiet());
    {
        // Quiet scopes nest: the flag stays raised with two of them open and drops only after both
        // are destroyed, as checked right after the block.
        CQuietScope outer;
        CQuietScope inner;
        EXPECT_TRUE(CMessages::IsQuiet());
    }
    EXPECT_FALSE(CMessages::IsQuiet());
    // One entry each from Show, ChooseFile and Choose, all taken while quiet, and none from the
    // scopes.
    EXPECT_EQ(probe.seen, (std::vector<bool>{true, true, true}));
    CMessages::SetSink(oldSink);
    CDialogs::Set(oldFactory);
}

TEST(Dialogs, RecorderAnswersDialogsAndWithoutOneTheyAreCancelled) {
    {
        CDialogRecorder recorder;
        recorder.AnswerFile(std::string("/tmp/a.kvt"));
        recorder.AnswerChoice(1);
        SFileRequest request;
        request.save = true;
        request.fileName = "Trip";
        EXPECT_EQ(CDialogs::Get().ChooseFile(request), std::optional<std::string>("/tmp/a.kvt"));
        EXPECT_EQ(CDialogs::Get().Choose({"Please choose", "Handheld or Desktop template",
                                          {"Handheld", "Desktop", "Cancel"}}),
                  1);
        // Only one file answer was scripted, so this request is unscripted and yields nullopt;
        // both file requests are still recorded.
        EXPECT_EQ(CDialogs::Get().ChooseFile({}), std::nullopt);
        ASSERT_EQ(recorder.FileRequests().size(), 2u);
        EXPECT_EQ(recorder.FileRequests()[0].fileName, "Trip");
        EXPECT_EQ(recorder.ChoiceRequests()[0].buttons.size(), 3u);
        EXPECT_EQ(recorder.Unscripted(), 1);
    }
    // The recorder is gone: nobody answers, so everything is cancelled.
    EXPECT_EQ(CDialogs::Get().ChooseFile({}), std::nullopt);
    // With no recorder, a file request gives nullopt, a choice gives -1 and a YesNo box gives No.
    EXPECT_EQ(CDialogs::Get().Choose({}), -1);
    EXPECT_EQ(CMessages::Show("to stderr", EButtons::YesNo), EAnswer::No);
}
