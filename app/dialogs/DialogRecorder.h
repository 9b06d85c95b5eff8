#pragma once

#include "Dialogs.h"
#include "Messages.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv_ui {

// Stands in for the user: installs itself as the message sink and the
// dialog factory while it lives (restoring the previous ones after), keeps
// every message and dialog it was shown, and answers from scripts filled in
// advance. A question with no scripted answer gets the cautious answer
// (CMessages::CautiousAnswer, a cancelled dialog) and counts in Unscripted(),
// so a test notices a question it did not expect.
class CDialogRecorder final : public IMessageSink, public IDialogFactory {
public:
    struct SMessage {
        std::string text;
        EButtons buttons;
        EIcon icon;
    };

    CDialogRecorder();
    ~CDialogRecorder() override;
    CDialogRecorder(const CDialogRecorder&) = delete;
    CDialogRecorder& operator=(const CDialogRecorder&) = delete;

    // Scripts, used front first.
    void AnswerMessage(EAnswer answer) { m_answers.push_back(answer); }
    void AnswerFile(std::optional<std::string> path) { m_files.push_back(std::move(path)); }
    void AnswerChoice(int index) { m_choices.push_back(index); }
    // Plays the user in the Preferences dialog: `edit` changes the copy and
    // answers whether the dialog was confirmed.
    void AnswerPreferences(std::function<bool(CPreferences&)> edit) {
        m_preferences.push_back(std::move(edit));
    }
    // The numbering chosen in the line numbering dialog; nothing: cancelled.
    void AnswerLineNumbers(std::optional<SLineNumbers> numbers) {
        m_lineNumbers.push_back(numbers);
    }
    // The entry chosen in the Date or Time dialog; nothing: cancelled.
    void AnswerDate(std::optional<std::string> entry) { m_dates.push_back(std::move(entry)); }
    void AnswerTime(std::optional<std::string> entry) { m_times.push_back(std::move(entry)); }

    const std::vector<SMessage>& Messages() const { return m_messages; }
    const std::vector<SFileRequest>& FileRequests() const { return m_fileRequests; }
    const std::vector<SChoiceRequest>& ChoiceRequests() const { return m_choiceRequests; }
    // How often the Preferences dialog was opened, and whether in palm mode.
    const std::vector<bool>& PreferencesRequests() const { return m_preferencesRequests; }
    const std::vector<SLineNumbers>& LineNumbersRequests() const { return m_lineNumbersRequests; }
    // How often the Date and the Time dialog were opened.
    int DateRequests() const { return m_dateRequests; }
    int TimeRequests() const { return m_timeRequests; }
    std::vector<std::string> Texts() const;
    int Unscripted() const { return m_unscripted; }
    // True when every scripted answer was used.
    bool AllAnswered() const {
        return m_answers.empty() && m_files.empty() && m_choices.empty() && m_preferences.empty() &&
               m_lineNumbers.empty() && m_dates.empty() && m_times.empty();
    }
    void Clear();

    EAnswer Show(const std::string& text, EButtons buttons, EIcon icon) override;
    std::optional<std::string> ChooseFile(const SFileRequest& request) override;
    int Choose(const SChoiceRequest& request) override;
    bool EditPreferences(CPreferences& record, bool palmMode) override;
    bool EditLineNumbers(SLineNumbers& numbers) override;
    std::optional<std::string> ChooseDate() override;
    std::optional<std::string> ChooseTime() override;

private:
    IMessageSink* m_oldSink;
    IDialogFactory* m_oldFactory;
    std::vector<SMessage> m_messages;
    std::vector<SFileRequest> m_fileRequests;
    std::vector<SChoiceRequest> m_choiceRequests;
    std::deque<EAnswer> m_answers;
    std::deque<std::optional<std::string>> m_files;
    std::deque<int> m_choices;
    std::vector<bool> m_preferencesRequests;
    std::deque<std::function<bool(CPreferences&)>> m_preferences;
    std::vector<SLineNumbers> m_lineNumbersRequests;
    std::deque<std::optional<SLineNumbers>> m_lineNumbers;
    int m_dateRequests = 0;
    int m_timeRequests = 0;
    std::deque<std::optional<std::string>> m_dates;
    std::deque<std::optional<std::string>> m_times;
    int m_unscripted = 0;
};

}  // namespace kv_ui
