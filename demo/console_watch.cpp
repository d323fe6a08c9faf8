/*
 * Typed characters set the visible and closing flags, steps slide the height accordingly, and that
 * height decides whether a console key may start closing.
 */
#include "console_watch.h"

bool ConsoleWatch::isConsoleKey(unsigned char code) { return code == 96 || code == 126 || code == 168 || code == 184; }

void ConsoleWatch::create() {
    created_ = true;
    height_ = -1;
}

// A height of -1 cast to unsigned is 4294967295, so the sign test must come first.
bool ConsoleWatch::canClose(int32_t screenResY) const {
    // The engine divides the height unsigned.
    return visible_ && !closing_ && height_ >= 0 &&
           static_cast<uint32_t>(height_) > static_cast<uint32_t>(screenResY) / 3;
}

void ConsoleWatch::typed(const std::string& characters, int32_t screenResY) {
    for (const char c : characters) {
        // A closing console ignores every character, its keys too.
        if (!created_ || closing_) return;
        if (!isConsoleKey(static_cast<unsigned char>(c))) continue;
        if (!visible_)
            visible_ = true;
        else if (canClose(screenResY))
            closing_ = true;
    }
}

void ConsoleWatch::step(int32_t screenResY) {
    if (!visible_) return;
    if (!closing_ && height_ < screenResY / 2) height_ += kSlideStep;
    if (closing_) {
        height_ -= kSlideStep;
        // Heights run -1, 8, 17, so closing passes -1 and hides at -10, where the next opening
        // starts.
        if (height_ < -2) {
            visible_ = false;
            closing_ = false;
        }
    }
}
