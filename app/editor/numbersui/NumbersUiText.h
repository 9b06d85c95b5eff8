#pragma once

#include <QString>

class QWidget;

// Entry `id` of the program's string table (Windows-1252) as a QString; ""
// when the table has no such entry.
QString TableString(unsigned id);

// Object names carry the control ids (1072, 1073, ...), so that tests find controls.
void SetControlId(QWidget* control, int id);
