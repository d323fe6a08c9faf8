// The drop-down console: a command table of host procedures and bounded host
// integers, a list of output lines, an input line with completion and recall,
// and the slide-down animation. It knows nothing of OpenGL or the window: the
// window procedure hands it characters, the host's process step the key
// state, and drawing goes through a ConsoleCanvas.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/input.h"
#include "vornix.h"

namespace vx {

struct TConEntery {
    std::string Command;
    bool IsProcedure = false;
    TVxProc Proc = nullptr;
    int32_t* Variable = nullptr;
    int32_t MinValue = 0;
    int32_t MaxValue = 0;
};

// What DrawConsole draws with: the 2D layer and the bitmap fonts.
class ConsoleCanvas {
public:
    virtual ~ConsoleCanvas() = default;
    virtual void background(uint32_t texture, int32_t width, int32_t height, uint32_t color, uint8_t alpha) = 0;
    virtual void edgeLine(int32_t y, int32_t width) = 0;
    virtual int32_t textHeight(int32_t font, const std::string& text, double scale) = 0;
    virtual void text(int32_t font, int32_t x, int32_t y, const std::string& text, double scale) = 0;
};

// The characters that open and close the console, as character codes of one
// code page: the grave accent, the tilde, and the capital and small letter Io,
// which share one key in a Russian layout (where the code page has them).
class ConsoleKeys {
public:
    // Windows-1251's: 96, 126, 168 and 184.
    ConsoleKeys();
    // Each character as `toCodePage` turns its UTF-8 form into the code page;
    // one that does not come out as a single byte is not a console key there.
    static ConsoleKeys inCodePage(const std::function<std::string(const std::string&)>& toCodePage);
    bool contains(unsigned code) const { return code < 256 && keys_[code]; }

private:
    std::array<bool, 256> keys_{};
};

class Console {
public:
    static constexpr int32_t kSlideStep = 9;

    // The console keys of the engine's code page (before create).
    void setKeys(const ConsoleKeys& keys) { consoleKeys_ = keys; }
    void create(int32_t font, double scale, uint32_t texture);
    void addLine(std::string text) { lines_.push_back(std::move(text)); }
    // Empties the lines and adds the engine's build line.
    void clear();
    void registerProcedure(std::string name, TVxProc proc);
    void registerValue(std::string name, int32_t* variable, int32_t upper, int32_t lower);
    const std::string& lastParam() const { return lastParam_; }

    // A typed character (WM_CHAR), with the configured screen height.
    void character(unsigned code, int32_t screenResY);
    // One process step: animation, then Enter, Tab and Up. A key counts when
    // it is held or when it went down since the last step, so a tap between
    // two steps is never lost; a new press acts at once, a held key again
    // every 11 steps. The step comes in two halves around the host procedure
    // that Enter may run: beginStep returns it (or null), the caller calls it
    // (outside the engine's guards, so that its errors stay the host's) and
    // then endStep.
    TVxProc beginStep(InputState& keys, int32_t screenResY);
    void endStep();
    // Both halves with the procedure called between them.
    void process(InputState& keys, int32_t screenResY);
    void draw(ConsoleCanvas& canvas, int32_t screenResX);
    // Shutdown: no lines and no commands; flags, input and looks stay.
    void shutdown();
    // Drops the procedure commands and value commands whose procedure or
    // variable `inModule` holds for (a plug-in's, when it is freed).
    void forget(const std::function<bool(const void*)>& inModule);

    // Runs the input line as a command (Enter): the line is consumed and its
    // lines written; a procedure command's host procedure is returned for the
    // caller to run. Completes the input line (Tab).
    TVxProc execute();
    void complete();

    bool created() const { return created_; }
    bool visible() const { return visible_; }
    bool closing() const { return closing_; }
    int32_t height() const { return height_; }
    int32_t keyDelay() const { return keyDelay_; }
    const std::string& input() const { return input_; }
    const std::string& lastCommandLine() const { return lastCommandLine_; }
    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<TConEntery>& commands() const { return commands_; }

private:
    // Whether a key acts this step: a new press always, a held one after the delay.
    bool acts(bool newPress, bool held) const { return newPress || (held && keyDelay_ > 10); }
    void listCommands();
    const TConEntery* findExact(const std::string& word) const;

    // What the keys did in the step that beginStep began, for endStep.
    struct StepKey {
        bool newPress = false, held = false;
    };
    StepKey tab_, up_;
    bool stepBegun_ = false;
    ConsoleKeys consoleKeys_;

    std::vector<TConEntery> commands_;
    std::vector<std::string> lines_;
    std::string input_, lastCommandLine_, lastParam_;
    int32_t font_ = 0;
    double scale_ = 1.0;
    uint32_t texture_ = 0;
    int32_t height_ = -1;
    bool created_ = false, visible_ = false, closing_ = false;
    int32_t keyDelay_ = 0;
};

// Console text helpers, exposed for tests.
std::string asciiLower(std::string s);
std::string asciiUpper(std::string s);
// Whether typed text is a prefix of name, ignoring the case of ASCII letters.
bool matchesPrefix(const std::string& typed, const std::string& name);
// Decimal digits with an optional sign, fitting 32 bits.
bool parseInt32(const std::string& text, int32_t* value);

}  // namespace vx
