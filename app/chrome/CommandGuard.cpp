/*
 * Turns any exception into message text, and runs work so that nothing thrown escapes while
 * failures are reported through the message box.
 */
#include "CommandGuard.h"

#include "Messages.h"

#include "kv_fileio/Exception.h"

#include <exception>

namespace kv_chrome {

std::string DescribeCurrentException() {
    try {
        // Rethrows the exception being handled so it can be sorted by type; with none in flight, a
        // bare throw calls std::terminate.
        throw;
    } catch (kv_gen::CException* e) {
        // Library exceptions arrive as pointers; ExceptionPtr takes this one so it is freed when
        // the handler returns.
        kv_gen::ExceptionPtr owned(e);
        const char* text = owned != nullptr ? owned->GetDescription() : nullptr;
        return text != nullptr && *text != 0 ? std::string(text) : kUnknownExceptionText;
    } catch (const std::exception& e) {
        return std::string(kUnknownExceptionText) + ": " + e.what();
    } catch (...) {
        return kUnknownVendorText;
    }
}

bool RunGuarded(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (...) {
        const std::string text = DescribeCurrentException();
        // The report itself must not throw out of the handler either.
        try {
            kv_ui::CMessages::Show(text, kv_ui::EButtons::Ok, kv_ui::EIcon::Error);
        } catch (...) {
        }
        return false;
    }
}

} // namespace kv_chrome
