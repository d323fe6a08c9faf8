/*
 * Formats log lines and appends them to files. The engine-log functions differ only in the flags
 * they pass to appendLogLine(), which alone checks the host's switch, and only for the engine's
 * own log name.
 */
#include "util/log.h"

#include <cstdio>

#include "core/context.h"

namespace vx {

std::string formatLogLine(const std::string& text, bool showDate, bool showTime, const platform::LocalTime& now) {
    // Appended piece by piece: "[" + a temporary string makes mingw's g++
    // warn about an overlapping copy that cannot happen.
    std::string line;
    // With both flags "Ready" becomes "[date|time] Ready"; with time only, "[time] Ready"; with
    // neither, no brackets.
    if (showDate || showTime) {
        line += '[';
        if (showDate) line += platform::shortDate(now);
        if (showDate && showTime) line += '|';
        if (showTime) line += platform::longTime(now);
        line += "] ";
    }
    line += text;
    line += "\r\n";
    return line;
}

void appendLogLine(const std::string& fileName, const std::string& text, bool showDate, bool showTime,
                   bool newFile) {
    // Leaves before the file is opened, so with logging off even logFirstLine() keeps the previous
    // log.
    if (fileName == kEngineLogFile && !engine().settings.logEnabled) return;
    std::string path = platform::resolvePath(fileName);
    std::string line = formatLogLine(text, showDate, showTime, platform::localTime());
    // Binary mode, so Windows does not turn the line's CR LF into CR CR LF.
    FILE* f = std::fopen(path.c_str(), newFile ? "wb" : "ab");
    if (!f) return;  // logging never stops the engine
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

void logLine(const std::string& text) { appendLogLine(kEngineLogFile, text, false, false, false); }
void logLineWithTime(const std::string& text) { appendLogLine(kEngineLogFile, text, false, true, false); }
void logFirstLine(const std::string& text) { appendLogLine(kEngineLogFile, text, true, true, true); }

void boxThenLog(const std::string& text, const std::string& caption) {
    // The box appears even when the log is switched off.
    platform::messageBox(text, caption, platform::BoxIcon::ErrorIcon);
    logLine(text);
}

}  // namespace vx
