#pragma once

#include "FormatListDlg.h"

#include <QLocale>
#include <QTime>

// "Time" (dialog 246): `now` in the time formats of `locale`, with and
// without seconds (TimeEntries).
class CTimeDlg : public CFormatListDlg {
    Q_OBJECT
public:
    static constexpr int kDialogId = 246;
    explicit CTimeDlg(const QTime& now, const QLocale& locale = QLocale(),
                      QWidget* parent = nullptr);
};
