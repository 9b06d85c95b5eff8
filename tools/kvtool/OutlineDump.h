#pragma once

#include "kv_fileio/OutlineDB.h"

#include <QJsonObject>
#include <QString>

namespace kvtool {

// Everything a loaded outline holds: the information block and header table,
// every header field by name with its changed bit (a field the file lacks is
// null), the deleted ids and every record as stored. Texts are converted from
// Windows-1252.
QJsonObject DumpOutline(const kv_gen::COutlineDB& db);

// The same as indented "name: value" lines.
QString DumpAsText(const QJsonObject& dump);

} // namespace kvtool
