// What the dialog asks of the system beyond its own files (which go through
// the core's file functions): starting programs and opening documents,
// message boxes, the display modes, decoding the locomotive's picture and
// the version request. Each view supplies one; tests supply a recorder.
#pragma once

#include <string>
#include <vector>

#include "core/display_modes.h"

namespace korvala {

// The product's file server is asked for this file; it is there, and not
// empty, once the next version is out.
inline constexpr char kNextVersionPath[] = "/versions/5.0.2.txt";

// How the version request ended.
struct VersionAnswer {
    bool connected = false;  // an answer came at all
    int status = 0;          // the server's status code, 0 when it gave none
    long long size = 0;      // the resource's length: where its end lies
};

class LauncherSystem {
public:
    virtual ~LauncherSystem() = default;

    // A program of the simulator's folder, named as Windows writes paths
    // ("strips\project1.exe"), started in that folder without parameters;
    // false when it is missing or does not start.
    virtual bool startProgram(const std::string& program) = 0;
    // A web address, or a document of the simulator's folder (or an absolute
    // path), opened with the desktop's handler; false when nothing opens.
    virtual bool openDocument(const std::string& target) = 0;
    // A modal box with the text (UTF-8).
    virtual void showError(const std::string& message) = 0;
    virtual std::vector<DisplayMode> displayModes() = 0;
    // Whether the bytes are a JPEG picture the view can show.
    virtual bool isPicture(const std::string& bytes) = 0;
    // Asks the file server for `path` without holding the dialog; the view
    // reports the end to LauncherLogic::versionCheckEnded, once.
    virtual void startVersionRequest(const std::string& path) = 0;
};

}  // namespace korvala
