/*
 * Wraps every event delivery in a catch-all, so an escaping exception is reported instead of
 * ending the program.
 */
#include "GuardedApplication.h"

#include "CommandGuard.h"

#include <cstdio>

CGuardedApplication::CGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CGuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const std::string what = kv_chrome::DescribeCurrentException();
        // A handler that itself throws falls back to the plain stderr line, so nothing leaves
        // notify().
        if (m_onError) {
            try {
                m_onError(what);
            } catch (...) {
                std::fprintf(stderr, "kelvora: unexpected error: %s\n", what.c_str());
            }
        } else {
            std::fprintf(stderr, "kelvora: unexpected error: %s\n", what.c_str());
        }
        return false;
    }
}
