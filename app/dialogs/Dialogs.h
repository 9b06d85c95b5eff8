#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CPreferences;

namespace kv_ui {

// A file dialog's question. Filters are (label, extension without dot).
struct SFileRequest {
    bool save = false;
    std::string caption;
    std::string folder;    // where it starts; empty: the dialog's choice
    std::string fileName;  // proposed name (save) without folder
    std::vector<std::pair<std::string, std::string>> filters;
};

// A "Please choose" question: the caption, the prompt and the buttons in
// order (the last one cancels by convention of the callers).
struct SChoiceRequest {
    std::string caption;
    std::string prompt;
    std::vector<std::string> buttons;
};

// The line numbering dialog's question and answer: one scheme code per
// indent level 0..9 and the divider character (0: none).
struct SLineNumbers {
    std::array<uint8_t, 10> schemes{};
    char divider = 0;
    bool operator==(const SLineNumbers&) const = default;
};

// Makes and runs the modal dialogs the models need. The program installs one
// over Qt Widgets; tests install CDialogRecorder.
class IDialogFactory {
public:
    virtual ~IDialogFactory() = default;
    // The chosen path, or nothing when cancelled.
    virtual std::optional<std::string> ChooseFile(const SFileRequest& request) = 0;
    // The index of the button pressed, or -1 when the dialog was closed.
    virtual int Choose(const SChoiceRequest& request) = 0;
    // The Preferences dialog on `record`, a copy the caller owns; the
    // "Save new outlines in:" choice only in palm mode. True when confirmed
    // (the copy then holds the choices); false leaves the copy as it was.
    // A factory that has no such dialog cancels.
    virtual bool EditPreferences(CPreferences& record, bool palmMode) {
        (void)record;
        (void)palmMode;
        return false;
    }
    // The line numbering dialog over a copy of `numbers`: true with `numbers`
    // as chosen on OK; false, `numbers` untouched, when cancelled. A factory
    // that has no such dialog cancels.
    virtual bool EditLineNumbers(SLineNumbers& numbers) {
        (void)numbers;
        return false;
    }
    // "Date" (Insert date) and "Time" (Insert time): the entry chosen, in
    // Windows-1252, or nothing when cancelled. A factory that has no such
    // dialog cancels.
    virtual std::optional<std::string> ChooseDate() { return std::nullopt; }
    virtual std::optional<std::string> ChooseTime() { return std::nullopt; }
};

// The installed factory. Without one, every dialog is cancelled (the file
// dialog gives nothing, a choice gives -1), so that code without a screen
// never goes ahead on a question nobody answered.
class CDialogs {
public:
    static IDialogFactory& Get();
    // Installs `factory` (null: the cancelling one) and returns the one it
    // replaces; the caller keeps ownership.
    static IDialogFactory* Set(IDialogFactory* factory);
};

}  // namespace kv_ui
