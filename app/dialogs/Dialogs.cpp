/*
 * Holds the single installed dialog factory and hands out a wrapper that forwards each dialog to
 * it. When none is installed, the wrapper forwards to a factory that cancels everything. A
 * CQuietScope is held for the length of each dialog.
 */
#include "Dialogs.h"

#include "Messages.h"

namespace kv_ui {
namespace {

// Overrides only the three required calls; line numbers, date and time fall back to the base
// class, which cancels too.
class CCancellingFactory final : public IDialogFactory {
public:
    std::optional<std::string> ChooseFile(const SFileRequest&) override { return std::nullopt; }
    int Choose(const SChoiceRequest&) override { return -1; }
    bool EditPreferences(CPreferences&, bool) override { return false; }
};

CCancellingFactory g_cancelling;
IDialogFactory* g_factory = nullptr;

// Quiet like a message box while a dialog is up.
class CQuietFactory final : public IDialogFactory {
public:
    std::optional<std::string> ChooseFile(const SFileRequest& request) override {
        CQuietScope quiet;
        return Current().ChooseFile(request);
    }
    int Choose(const SChoiceRequest& request) override {
        CQuietScope quiet;
        return Current().Choose(request);
    }
    bool EditPreferences(CPreferences& record, bool palmMode) override {
        CQuietScope quiet;
        return Current().EditPreferences(record, palmMode);
    }
    bool EditLineNumbers(SLineNumbers& numbers) override {
        CQuietScope quiet;
        return Current().EditLineNumbers(numbers);
    }
    std::optional<std::string> ChooseDate() override {
        CQuietScope quiet;
        return Current().ChooseDate();
    }
    std::optional<std::string> ChooseTime() override {
        CQuietScope quiet;
        return Current().ChooseTime();
    }
    // Read on each call, so Set takes effect at once, even for a reference Get returned earlier.
    static IDialogFactory& Current() { return g_factory ? *g_factory : g_cancelling; }
};

CQuietFactory g_quiet;

}  // namespace

IDialogFactory& CDialogs::Get() { return g_quiet; }

IDialogFactory* CDialogs::Set(IDialogFactory* factory) {
    // Returns null when no factory was installed; passing that back restores the cancelling one.
    IDialogFactory* old = g_factory;
    g_factory = factory;
    return old;
}

}  // namespace kv_ui
