/*
 * Routes every message box through one global sink. Show gives the cautious answer without showing
 * anything when silenced, and writes to standard error when no sink is installed. Otherwise it
 * marks the application quiet while the sink shows the box. ShowFormat expands placeholders with
 * FormatMessage before calling Show.
 */
#include "Messages.h"

#include <cstdio>

namespace kv_ui {
namespace {

IMessageSink* g_sink = nullptr;
bool g_silent = false;
// Nesting depth of the live CQuietScope objects; IsQuiet is true while it is above zero.
int g_quiet = 0;

}  // namespace

EAnswer CMessages::CautiousAnswer(EButtons buttons) {
    switch (buttons) {
    case EButtons::Ok: return EAnswer::Ok;
    case EButtons::OkCancel:
    case EButtons::YesNoCancel: return EAnswer::Cancel;
    case EButtons::YesNo: return EAnswer::No;
    }
    // Reached only by a value outside the four enumerators.
    return EAnswer::Cancel;
}

EAnswer CMessages::Show(const std::string& text, EButtons buttons, EIcon icon) {
    if (g_silent)
        return CautiousAnswer(buttons);
    if (g_sink == nullptr) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return CautiousAnswer(buttons);
    }
    // Held across the sink call, so IsQuiet stays true while the box is up and drops back even if
    // the sink throws.
    CQuietScope quiet;
    return g_sink->Show(text, buttons, icon);
}

EAnswer CMessages::ShowFormat(const std::string& format, const std::vector<std::string>& args,
                              EButtons buttons, EIcon icon) {
    return Show(FormatMessage(format, args), buttons, icon);
}

void CMessages::SetSilent(bool silent) { g_silent = silent; }
bool CMessages::IsSilent() { return g_silent; }
bool CMessages::IsQuiet() { return g_quiet > 0; }

IMessageSink* CMessages::SetSink(IMessageSink* sink) {
    IMessageSink* old = g_sink;
    g_sink = sink;
    return old;
}

CQuietScope::CQuietScope() { ++g_quiet; }
CQuietScope::~CQuietScope() { --g_quiet; }

std::string FormatMessage(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        const char d = format[i + 1];
        if (d == '%') {
            out += '%';
            ++i;
        } else if (d == 's' && next < args.size()) {
            out += args[next++];
            ++i;
        } else if (d >= '1' && d <= '9' && static_cast<size_t>(d - '1') < args.size()) {
            out += args[static_cast<size_t>(d - '1')];
            ++i;
        } else {
            // An unmatched placeholder keeps its %, and the next character is copied on the
            // following pass, so "%s" with no args stays "%s".
            out += c;
        }
    }
    return out;
}

}  // namespace kv_ui
