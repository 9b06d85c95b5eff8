#pragma once

#include "FormatListDlg.h"

#include <QDate>
#include <QLocale>

// "Date" (dialog 245): `today` in the date formats of `locale` (DateEntries).
class CDateDlg : public CFormatListDlg {
    Q_OBJECT
public:
    static constexpr int kDialogId = 245;
    explicit CDateDlg(const QDate& today, const QLocale& locale = QLocale(),
                      QWidget* parent = nullptr);
};
