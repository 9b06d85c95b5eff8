/*
 * Builds the "Date" dialog from today's date in the locale's formats.
 */
#include "DateDlg.h"

CDateDlg::CDateDlg(const QDate& today, const QLocale& locale, QWidget* parent)
    : CFormatListDlg(kDialogId, "Date", DateEntries(today, locale), parent) {}
