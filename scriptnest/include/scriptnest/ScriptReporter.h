#pragma once

#include "scriptnest/Export.h"

#include <QString>

namespace scriptnest {

// Where a site tells its user of a script error: a message box in the
// program, standard error in a command-line tool, a list in tests. A report
// must not wait for the user while a script runs without a screen.
class SCRIPTNEST_API IScriptReporter {
public:
    virtual ~IScriptReporter() = default;
    // `message` is the whole report, lines separated by '\n'.
    virtual void ReportScriptError(const QString& message) = 0;
};

// Writes each report to standard error as UTF-8, followed by a line end.
class SCRIPTNEST_API CStdErrReporter : public IScriptReporter {
public:
    void ReportScriptError(const QString& message) override;
};

} // namespace scriptnest
