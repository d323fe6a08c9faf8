/*
 * Parses settings numbers, checks and places the window, words the system block and divides
 * elapsed time into process steps. The functions share no state and don't call one another, so a
 * caller checks a parsed size with isWindowSize itself.
 */
#include "core/startup_rules.h"

#include <cmath>
#include <limits>

namespace vx {

std::optional<int32_t> parseDecimalInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Rejects empty text, blanks alone and a lone sign, which would otherwise read as 0.
    if (i == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Checked per digit so a long number can't overflow value. 2147483648 passes here because
        // a minus sign makes it the lowest int32_t; without one, the later range check refuses it.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

bool isWindowSize(int32_t size) { return size >= 1 && size <= 32767; }

int64_t memoryMegabytes(uint64_t bytes) {
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(bytes) / 1048576.0 + 0.4));
}

Point windowPosition(int32_t posX, int32_t posY, int32_t windowWidth, int32_t windowHeight, int32_t desktopWidth,
                     int32_t desktopHeight) {
    // The sum decides, so -5 and 5 centre the window as well.
    if (posX + posY != 0) return {posX, posY};
    return {(desktopWidth - windowWidth) / 2, (desktopHeight - windowHeight) / 2};
}

std::string modeLine(bool panelMode, bool fullscreen, int32_t resX, int32_t resY, int32_t pixelDepth,
                     int32_t frequency, bool vsync) {
    if (panelMode) return "Draw_To_Panel Mode.";
    if (!fullscreen) return "Windowed Mode.";
    std::string line = "Fullscreen Mode:" + std::to_string(resX) + "X" + std::to_string(resY) + "X" +
                       std::to_string(pixelDepth);
    if (frequency == 0) {
        line += " Windows define monitor friquency.";
    } else {
        line += ' ';
        line += std::to_string(frequency);
        line += "Hz.";
    }
    line += "\rVSync is ";
    line += vsync ? "On." : "Off.";
    return line;
}

bool isSpecialDate(const std::string& shortDate) { return shortDate.compare(0, 5, "30.05") == 0; }

StepPlan planSteps(uint32_t lastTime, uint32_t curTime, uint32_t interval) {
    if (interval == 0) interval = 1;
    // Unsigned subtraction stays right when the clock wraps: from 4294967290 to 10 is 16.
    uint32_t delta = curTime - lastTime;
    uint32_t steps = delta / interval;
    // Carries the unused remainder over: 100 to 135 at interval 10 gives 3 steps and lastTime 130.
    if (steps >= 1) lastTime = curTime - delta % interval;
    return {steps, lastTime};
}

}  // namespace vx
