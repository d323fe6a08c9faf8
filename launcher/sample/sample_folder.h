// A small simulator folder for trying Korvala and for its tests: settings,
// "locos.ini", two routes with stations and scenarios, wagon and locomotive
// folders, locomotive pictures, manuals and two language files.
#pragma once

#include <QString>

namespace korvala::sample {

// Writes the folder (created when missing; files of the same name are
// replaced). Needs a QGuiApplication for the pictures' lettering. False with
// a reason when a file cannot be written.
bool writeSampleFolder(const QString& folder, QString* error);

}  // namespace korvala::sample
