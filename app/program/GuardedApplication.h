#pragma once

#include <QApplication>

#include <functional>
#include <string>

// The last guard: an exception that escaped every handler stops at
// notify() instead of ending the program. The handler is told what escaped
// (it writes recovery copies and says where); the event counts as not
// handled and the program goes on.
class CGuardedApplication : public QApplication {
public:
    using ErrorHandler = std::function<void(const std::string& what)>;

    CGuardedApplication(int& argc, char** argv);
    void SetErrorHandler(ErrorHandler handler) { m_onError = std::move(handler); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    ErrorHandler m_onError;
};
