// Exports: the log, one-call INI access and screenshots.
#include "core/context.h"
#include "platform/platform.h"
#include "util/export_guard.h"
#include "util/ini_file.h"
#include "util/log.h"
#include "util/screenshot.h"
#include "vornix.h"

namespace {
// A null pointer becomes an empty string, because building a std::string from null is undefined
// behaviour.
std::string text(const char* s) { return s ? s : ""; }
}  // namespace

VX_API void VX_CALL AddToLogFile(const char* FileName, const char* Text, vx_bool ShowDate, vx_bool ShowTime,
                                 vx_bool NewFile) {
    vx::guardExport("AddToLogFile", [&] {
        vx::appendLogLine(text(FileName), text(Text), ShowDate != 0, ShowTime != 0, NewFile != 0);
    });
}

// Returns a pointer into a string the engine state owns, so it outlives this call. The next call
// clears that string, so the host must copy a value it wants to keep.
VX_API const char* VX_CALL ReadValueFromIniFile(const char* FileName, const char* Section, const char* Key) {
    std::string& result = vx::engine().results.iniValue;
    // Cleared first, so a missing file yields an empty string and not the previous call's value.
    result.clear();
    return vx::guardExport("ReadValueFromIniFile", "", [&]() -> const char* {
        const std::string name = text(FileName);
        // Tested before the IniFile is built, because its constructor would create the missing
        // file.
        if (!vx::platform::fileExists(name)) {
            vx::logLine("File \"" + name + "\" not found!");
            return result.c_str();
        }
        vx::IniFile ini(name, vx::platform::decimalSeparator());
        result = ini.readString(text(Section), text(Key));
        // readString answers "-1" for a missing section or key; the host still receives that "-1"
        // after the log line.
        if (result == "-1") vx::logLine("File \"" + name + "\" is incorrect ini file!");
        return result.c_str();
    });
}

VX_API void VX_CALL WriteValueToIniFile(const char* FileName, const char* Section, const char* Key,
                                        const char* Value) {
    vx::guardExport("WriteValueToIniFile", [&] {
        const std::string name = text(FileName);
        if (!vx::platform::fileExists(name)) {
            vx::logLine("File \"" + name + "\" not found!");
            return;
        }
        vx::IniFile ini(name, vx::platform::decimalSeparator());
        if (ini.unreadable()) {
            // Its content was never seen: saving would replace all of it with one key.
            vx::logLine("Unable to read the file \"" + name + "\"! Nothing written.");
            return;
        }
        if (!ini.sectionExists(text(Section))) ini.addSection(text(Section));
        // Changes only the copy in memory; the file stays as it was until save().
        ini.writeString(text(Section), text(Key), text(Value));
        if (!ini.save()) vx::logLine("Unable to write the file \"" + name + "\"!");
    });
}

VX_API int32_t VX_CALL PrintScreen(const char* Directory) {
    // The -1 handed to the guard matches saveScreenshot's own failure value; success gives the
    // number in the file name, from 0 up.
    return vx::guardExport("PrintScreen", int32_t{-1}, [&] { return vx::saveScreenshot(text(Directory)); });
}
