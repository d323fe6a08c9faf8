// Text between the simulator's files (Windows-1251), file-system names
// (UTF-8) and what the dialog shows (QString).
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "core/codepage.h"

namespace korvala {

inline QString fromFileText(std::string_view cp1251) { return QString::fromStdString(cp1251ToUtf8(cp1251)); }
inline std::string toFileText(const QString& text) { return utf8ToCp1251(text.toStdString()); }

// A name the file system holds in Windows-1251 bytes shows as such; paths
// made of the shown name find it again (resolvePath).
inline QString fromFileName(const std::string& name) { return QString::fromStdString(nameToUtf8(name)); }
inline std::string toFileName(const QString& name) { return name.toStdString(); }

}  // namespace korvala
