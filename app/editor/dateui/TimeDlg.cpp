/*
 * Fills the list dialog with TimeEntries for `now`, under the Time dialog id.
 */
#include "TimeDlg.h"

CTimeDlg::CTimeDlg(const QTime& now, const QLocale& locale, QWidget* parent)
    : CFormatListDlg(kDialogId, "Time", TimeEntries(now, locale), parent) {}
