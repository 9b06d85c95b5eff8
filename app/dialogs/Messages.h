#pragma once

#include <string>
#include <vector>

namespace kv_ui {

enum class EButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class EAnswer { Ok, Cancel, Yes, No };
enum class EIcon { None, Information, Warning, Error, Question };

// Shows one message box and returns the button pressed. The program installs
// one over QMessageBox; tests install CDialogRecorder.
class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    virtual EAnswer Show(const std::string& text, EButtons buttons, EIcon icon) = 0;
};

// Every message box of the program goes through here.
//
// - Silenced (SetSilent), a box is not shown and the answer is the cautious
//   one: Ok for an Ok box, Cancel when the box has Cancel, else No. So a
//   silenced "Overwrite?" never overwrites.
// - While a box is up, IsQuiet() is true (activation changes wait for it);
//   CQuietScope marks other modal stretches (a Word export) the same way.
// - Without a sink, the text goes to standard error with the cautious answer.
class CMessages {
public:
    static EAnswer Show(const std::string& text, EButtons buttons = EButtons::Ok,
                        EIcon icon = EIcon::None);
    // Shows `format` with its %s (in order) or %1..%9 replaced by `args`.
    // User text (titles, file names) must come as an argument, never as the
    // format: it is inserted as it is, its own % signs untouched.
    static EAnswer ShowFormat(const std::string& format, const std::vector<std::string>& args,
                              EButtons buttons = EButtons::Ok, EIcon icon = EIcon::None);

    static void SetSilent(bool silent);
    static bool IsSilent();
    static bool IsQuiet();

    // Installs `sink` (null: standard error) and returns the one it replaces;
    // the caller keeps ownership.
    static IMessageSink* SetSink(IMessageSink* sink);

    // The answer a silenced box gives.
    static EAnswer CautiousAnswer(EButtons buttons);
};

// Marks the application quiet while it lives; scopes nest.
class CQuietScope {
public:
    CQuietScope();
    ~CQuietScope();
    CQuietScope(const CQuietScope&) = delete;
    CQuietScope& operator=(const CQuietScope&) = delete;
};

// `format` with %s (in order) and %1..%9 replaced by `args`; "%%" gives "%".
// A placeholder without an argument is left as it is.
std::string FormatMessage(const std::string& format, const std::vector<std::string>& args);

}  // namespace kv_ui
