/*
 * Helpers for the numbering dialogs: string-table text converted from Windows-1252, and control
 * ids stored as object names.
 */
#include "NumbersUiText.h"

#include "ProgramStrings.h"

#include "kv_fileio/CodePage.h"

#include <QWidget>

QString TableString(unsigned id) {
    return QString::fromStdU16String(kv_gen::Cp1252ToUtf16(ProgramStringOrEmpty(id)));
}

void SetControlId(QWidget* control, int id) {
    control->setObjectName(QString::number(id));
}
