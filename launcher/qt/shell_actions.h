// Starting the simulator's programs and opening documents and web addresses
// with the desktop's default handler.
#pragma once

#include <QString>

namespace korvala {

// Starts a program of the simulator's folder (a path as Windows writes it,
// "strips\project1.exe") as a detached process in that folder, without
// parameters. A program that is missing or cannot start is silently left.
bool startProgram(const QString& folder, const QString& program);

// Opens a web address ("http://...", "www...") or a document of the
// simulator's folder with the desktop's default handler; a document that does
// not exist is silently left.
bool openDocument(const QString& folder, const QString& target);

}  // namespace korvala
