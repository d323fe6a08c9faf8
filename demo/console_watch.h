// Whether the engine's drop-down console is on screen, followed from the two
// things that move it: the characters typed (which reach the host's text
// input just before the console) and the console's process steps. The
// engine tells a host nothing of its console, yet a host that polls keys
// must leave alone the keys typed into it. Pure logic, no engine calls.
#pragma once

#include <cstdint>
#include <string>

class ConsoleWatch {
public:
    // What the console slides per process step, in pixels.
    static constexpr int32_t kSlideStep = 9;

    // Whether `code` opens and closes the console: the grave accent, the
    // tilde and the capital and small letter Io of Windows-1251 (the demo's
    // code page), which share one key in a Russian layout.
    static bool isConsoleKey(unsigned char code);

    // CreateConsole: a console exists, hidden, its height -1.
    void create();
    // The characters typed since the last call, in the order they came
    // (GetKeyboardText of a text input restarted after each read), with
    // the engine's screen height (GetScreenResY).
    void typed(const std::string& characters, int32_t screenResY);
    // One ProcessConsole.
    void step(int32_t screenResY);

    bool visible() const { return visible_; }
    bool closing() const { return closing_; }
    int32_t height() const { return height_; }
    // Whether typed keys go into the console: on screen and not sliding away
    // (a closing console takes no characters).
    bool takesKeys() const { return visible_ && !closing_; }
    // Whether a console key now would start closing it: only once it is
    // open past a third of the screen.
    bool canClose(int32_t screenResY) const;

private:
    bool created_ = false, visible_ = false, closing_ = false;
    int32_t height_ = -1;
};
