/*
 * Turns characters and key states into an edited command line, runs that line against a table of
 * named commands, and draws the result as a sliding panel. Typed characters build the input line;
 * a step then moves the panel and lets Enter look the first word up in the table. A matching value
 * command is shown or set in place, while a matching procedure is only returned, so the caller
 * runs it between beginStep and endStep. Tab and Up are sampled in the first half but act in the
 * second, after that procedure. Nothing reacts to characters until create has run.
 */
#include "core/console.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/context.h"  // the engine's title and build texts

namespace vx {

namespace {

// The built-in command: a procedure entry without a host procedure.
constexpr const char* kCommandListName = "cmndlist";

int32_t clampTo32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Changes only A to Z, whatever the locale, so bytes above 127 pass through and accented or
// Cyrillic command names still compare case-sensitively.
std::string asciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string asciiUpper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Empty input matches nothing, so Tab on an empty line lists no commands. The length test also
// keeps a name shorter than the typed text from matching.
bool matchesPrefix(const std::string& typed, const std::string& name) {
    if (typed.empty() || typed.size() > name.size()) return false;
    return asciiLower(typed) == asciiLower(name.substr(0, typed.size()));
}

// Rejects empty text, a lone sign and any other character, spaces included; *value is written only
// on success.
bool parseInt32(const std::string& text, int32_t* value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        // The limit is one above the largest int32 because the sign is applied later:
        // "-2147483648" must get through here, while "2147483648" is refused by the final range
        // test. Stopping early also keeps a long digit string from overflowing the 64-bit sum.
        if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

ConsoleKeys::ConsoleKeys() {
    for (unsigned code : {96u, 126u, 168u, 184u}) keys_[code] = true;
}

ConsoleKeys ConsoleKeys::inCodePage(const std::function<std::string(const std::string&)>& toCodePage) {
    ConsoleKeys k;
    // The constructor has already set the Windows-1251 codes, which must go before another code
    // page's are entered.
    k.keys_ = {};
    // Grave accent, tilde, capital and small letter Io.
    for (const char* utf8 : {"`", "~", "\xD0\x81", "\xD1\x91"}) {
        const std::string c = toCodePage(utf8);
        if (c.size() == 1) k.keys_[static_cast<unsigned char>(c[0])] = true;
    }
    return k;
}

void Console::create(int32_t font, double scale, uint32_t texture) {
    created_ = true;
    font_ = font;
    scale_ = scale;
    texture_ = texture;
    keyDelay_ = 0;
    height_ = -1;
    registerProcedure(kCommandListName, nullptr);
    addLine(kEngineTitle);
}

void Console::clear() {
    lines_.clear();
    addLine(kEngineBuild);
}

void Console::registerProcedure(std::string name, TVxProc proc) {
    TConEntery e;
    e.Command = std::move(name);
    e.IsProcedure = true;
    e.Proc = proc;
    commands_.push_back(std::move(e));
}

// The upper bound comes before the lower. The pointer itself is kept, so the variable must outlive
// its entry or be dropped through forget.
void Console::registerValue(std::string name, int32_t* variable, int32_t upper, int32_t lower) {
    if (!variable) return;  // nothing to show or set
    TConEntery e;
    e.Command = std::move(name);
    e.Variable = variable;
    e.MaxValue = upper;
    e.MinValue = lower;
    commands_.push_back(std::move(e));
}

// Console keys are tested first, so they never end up in the input line. While the panel is
// closing, all characters are dropped. With a screen height of 600 the closing threshold is 200: a
// panel at 197 ignores the key, one at 206 starts to close.
void Console::character(unsigned code, int32_t screenResY) {
    if (!created_ || closing_) return;
    if (consoleKeys_.contains(code)) {
        if (!visible_) {
            visible_ = true;
        } else if (height_ >= 0 && static_cast<uint32_t>(height_) > static_cast<uint32_t>(screenResY) / 3) {
            // A console not yet open past a third of the screen cannot be closed.
            closing_ = true;
        }
        return;
    }
    if (code == 8) {
        if (!input_.empty()) input_.pop_back();
        return;
    }
    if (code >= 32 && code <= 255 && visible_) input_.push_back(static_cast<char>(code));
}

TVxProc Console::beginStep(InputState& keys, int32_t screenResY) {
    // Taken whether shown or not: a press made while the console was hidden
    // is not one for it.
    const StepKey enter{keys.takeKeyDown(13), keys.keyPressed(13)};
    tab_ = {keys.takeKeyDown(9), keys.keyPressed(9)};
    up_ = {keys.takeKeyDown(38), keys.keyPressed(38)};
    // Remembers visibility from before the slide, so endStep still handles Tab and Up in the step
    // that finishes closing.
    stepBegun_ = visible_;
    if (!visible_) return nullptr;
    ++keyDelay_;
    // Growth stops at the first step at or past half the screen: from -1 in steps of 9, a height
    // of 600 ends at 305, not 300.
    if (!closing_ && height_ < screenResY / 2) height_ += kSlideStep;
    if (closing_) {
        height_ -= kSlideStep;
        if (height_ < -2) {
            visible_ = false;
            closing_ = false;
            input_.clear();
        }
    }
    // Wraps to a value still above the repeat threshold of 10, so a key held after a long idle
    // time acts without a fresh wait.
    if (keyDelay_ > 1000) keyDelay_ = 14;
    if (acts(enter.newPress, enter.held)) {
        keyDelay_ = 0;
        if (!input_.empty()) return execute();
    }
    return nullptr;
}

void Console::endStep() {
    if (!stepBegun_) return;
    stepBegun_ = false;
    if (acts(tab_.newPress, tab_.held)) {
        keyDelay_ = 0;
        complete();
    }
    if (acts(up_.newPress, up_.held)) {
        keyDelay_ = 0;
        // Enter has already stored its line by now, so Enter and Up in the same step bring back
        // the line just run.
        if (!lastCommandLine_.empty()) input_ = lastCommandLine_;
    }
}

void Console::process(InputState& keys, int32_t screenResY) {
    if (const TVxProc proc = beginStep(keys, screenResY)) proc();
    endStep();
}

// The first registered entry wins; a later one with the same name, ignoring ASCII case, is never
// reached.
const TConEntery* Console::findExact(const std::string& word) const {
    const std::string lower = asciiLower(word);
    for (const TConEntery& e : commands_)
        if (asciiLower(e.Command) == lower) return &e;
    return nullptr;
}

void Console::listCommands() {
    for (size_t i = 0; i < commands_.size(); ++i) addLine("  >" + commands_[i].Command);
}

// Splits at the first space only: "speed 5" gives "speed" and "5", but a second space stays in the
// parameter and makes an integer invalid. The parameter is stored for procedures alone, before the
// caller runs them.
TVxProc Console::execute() {
    const std::string line = input_;
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string param = space == std::string::npos ? std::string() : line.substr(space + 1);
    TVxProc run = nullptr;
    const TConEntery* found = findExact(word);
    if (!found) {
        addLine("Unknown command \"" + line + "\"");
    } else if (found->IsProcedure) {
        lastParam_ = param;
        if (found->Proc == nullptr && found->Command == kCommandListName)
            listCommands();
        else
            run = found->Proc;
    } else if (param.empty()) {
        addLine(asciiUpper(found->Command) + " current value is " + std::to_string(*found->Variable) +
                " value may vary from " + std::to_string(found->MinValue) + " up to " +
                std::to_string(found->MaxValue) + ".");
    } else {
        int32_t value = 0;
        if (!parseInt32(param, &value)) {
            addLine("Error, \"" + param + "\" is not a valid integer value!");
        } else if (value > found->MaxValue || value < found->MinValue) {
            addLine("Value may vary from " + std::to_string(found->MinValue) + " up to " +
                    std::to_string(found->MaxValue) + ".");
        } else {
            *found->Variable = value;
            addLine(line);
        }
    }
    // Consumed before the host's procedure runs: one that throws leaves no
    // line behind for the next Enter to run again.
    lastCommandLine_ = line;
    input_.clear();
    return run;
}

void Console::complete() {
    std::vector<const TConEntery*> matches;
    for (const TConEntery& e : commands_)
        if (matchesPrefix(input_, e.Command)) matches.push_back(&e);
    if (matches.size() == 1) {
        // The trailing space readies the line for a parameter; pressing Enter at once leaves the
        // parameter empty, which shows a value command's current value.
        input_ = matches.front()->Command + " ";
        return;
    }
    std::vector<std::string> found;
    for (const TConEntery* e : matches) found.push_back("  >" + e->Command);
    for (std::string& f : found) addLine(std::move(f));
}

void Console::draw(ConsoleCanvas& canvas, int32_t screenResX) {
    if (!visible_) return;
    canvas.background(texture_, screenResX, height_, texture_ ? 0xFFFFFF : 0x080808, 200);
    canvas.edgeLine(height_, screenResX);
    const int32_t lineHeight = canvas.textHeight(font_, "A\xD9W", scale_);
    // A font that measures 0 (not loaded) draws no text; nothing to divide by.
    if (lineHeight <= 0) return;
    canvas.text(font_, 2, clampTo32(int64_t{height_} - lineHeight - 4), ">" + input_ + "_", scale_);
    const int64_t n = static_cast<int64_t>(lines_.size());
    const int64_t fit = static_cast<int64_t>(std::nearbyint(static_cast<double>(height_) / lineHeight));
    // Keeps one line more than the rounded fit, so the top is filled. At height 305 with 16-pixel
    // text the fit is 19, and of 50 lines those from index 30 to 49 are drawn, newest first from
    // the bottom up.
    const int64_t first = std::max<int64_t>(n - fit - 1, 0);
    for (int64_t i = n - 1; i >= first; --i) {
        const std::string& line = lines_[static_cast<size_t>(i)];
        const int64_t h = canvas.textHeight(font_, line, scale_);
        canvas.text(font_, 2, clampTo32(int64_t{height_} - h - 6 - (n - i) * h), line, scale_);
    }
}

void Console::forget(const std::function<bool(const void*)>& inModule) {
    auto held = [&inModule](const TConEntery& e) {
        const void* what = e.IsProcedure ? reinterpret_cast<const void*>(e.Proc) : e.Variable;
        // A null address is never passed on, so the built-in list command survives.
        return what && inModule(what);
    };
    commands_.erase(std::remove_if(commands_.begin(), commands_.end(), held), commands_.end());
}

// The built-in list command goes too, and returns only when create registers it again.
void Console::shutdown() {
    lines_.clear();
    commands_.clear();
}

}  // namespace vx
