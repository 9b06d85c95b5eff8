/*
 * Plays the user for tests. Each message or dialog request is logged, then answered from its own
 * queue of scripted answers, front first. An empty queue gives the cancelling answer and adds to
 * the unscripted count, while a scripted nullopt cancels without counting. Construction installs
 * the recorder as message sink and dialog factory, and destruction puts the previous ones back.
 */
#include "DialogRecorder.h"

namespace kv_ui {

// Keeps the sink and factory that were installed before, so the destructor can restore them even
// when they were null.
CDialogRecorder::CDialogRecorder()
    : m_oldSink(CMessages::SetSink(this)), m_oldFactory(CDialogs::Set(this)) {}

CDialogRecorder::~CDialogRecorder() {
    CMessages::SetSink(m_oldSink);
    CDialogs::Set(m_oldFactory);
}

std::vector<std::string> CDialogRecorder::Texts() const {
    std::vector<std::string> texts;
    for (const SMessage& m : m_messages)
        texts.push_back(m.text);
    return texts;
}

void CDialogRecorder::Clear() {
    m_messages.clear();
    m_fileRequests.clear();
    m_choiceRequests.clear();
    m_answers.clear();
    m_files.clear();
    m_choices.clear();
    m_preferencesRequests.clear();
    m_preferences.clear();
    m_lineNumbersRequests.clear();
    m_lineNumbers.clear();
    m_dateRequests = 0;
    m_timeRequests = 0;
    m_dates.clear();
    m_times.clear();
    m_unscripted = 0;
}

EAnswer CDialogRecorder::Show(const std::string& text, EButtons buttons, EIcon icon) {
    m_messages.push_back({text, buttons, icon});
    // An Ok-only notice answers Ok without using a script unless Ok is next in line. With [Yes]
    // queued, the notice gets Ok and Yes waits for the next question; with [Ok] queued, that Ok is
    // used up.
    if (buttons == EButtons::Ok && (m_answers.empty() || m_answers.front() != EAnswer::Ok))
        return EAnswer::Ok;  // a plain notice needs no script
    if (m_answers.empty()) {
        ++m_unscripted;
        return CMessages::CautiousAnswer(buttons);
    }
    const EAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::optional<std::string> CDialogRecorder::ChooseFile(const SFileRequest& request) {
    m_fileRequests.push_back(request);
    if (m_files.empty()) {
        ++m_unscripted;
        return std::nullopt;
    }
    std::optional<std::string> path = std::move(m_files.front());
    m_files.pop_front();
    return path;
}

int CDialogRecorder::Choose(const SChoiceRequest& request) {
    m_choiceRequests.push_back(request);
    if (m_choices.empty()) {
        ++m_unscripted;
        return -1;
    }
    const int index = m_choices.front();
    m_choices.pop_front();
    return index;
}

bool CDialogRecorder::EditPreferences(CPreferences& record, bool palmMode) {
    m_preferencesRequests.push_back(palmMode);
    if (m_preferences.empty()) {
        ++m_unscripted;
        return false;
    }
    // The scripted function edits the caller's record directly, and its result is the dialog's
    // answer.
    const std::function<bool(CPreferences&)> edit = std::move(m_preferences.front());
    m_preferences.pop_front();
    return edit(record);
}

bool CDialogRecorder::EditLineNumbers(SLineNumbers& numbers) {
    // The numbers are logged as passed in, before any scripted answer overwrites them.
    m_lineNumbersRequests.push_back(numbers);
    if (m_lineNumbers.empty()) {
        ++m_unscripted;
        return false;
    }
    const std::optional<SLineNumbers> answer = m_lineNumbers.front();
    m_lineNumbers.pop_front();
    // A scripted nullopt cancels and leaves numbers untouched; it does not count as unscripted.
    if (!answer)
        return false;
    numbers = *answer;
    return true;
}

namespace {

std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers, int& unscripted) {
    if (answers.empty()) {
        ++unscripted;
        return std::nullopt;
    }
    std::optional<std::string> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace

std::optional<std::string> CDialogRecorder::ChooseDate() {
    ++m_dateRequests;
    return Next(m_dates, m_unscripted);
}

std::optional<std::string> CDialogRecorder::ChooseTime() {
    ++m_timeRequests;
    return Next(m_times, m_unscripted);
}

}  // namespace kv_ui
