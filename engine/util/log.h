// Plain-text logs, one line per event; the file is opened and closed for
// every line so it survives a crash of the process up to its last line.
#pragma once

#include <string>

#include "platform/platform.h"

namespace vx {

// The line as written: an optional "[date|time] " prefix, the text, CR LF.
std::string formatLogLine(const std::string& text, bool showDate, bool showTime, const platform::LocalTime& now);

// Appends one line to any log file; a line that cannot be written is dropped.
void appendLogLine(const std::string& fileName, const std::string& text, bool showDate, bool showTime,
                   bool newFile);

// The engine log, "Vornix_Log.txt"; silent while the host has switched it off.
void logLine(const std::string& text);
void logLineWithTime(const std::string& text);
void logFirstLine(const std::string& text);  // date and time, new file

// A box for the user, then the same text in the engine log.
void boxThenLog(const std::string& text, const std::string& caption);

}  // namespace vx
