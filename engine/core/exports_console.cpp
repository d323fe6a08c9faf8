// Exports: the drop-down console. Its state lives in the engine context; the
// window procedure feeds it characters, the host drives it once per process
// step and draws it once per frame between Begin2D and End2D.
#include <string>

#include "core/console.h"
#include "core/context.h"
#include "core/engine_core.h"
#include "platform/platform.h"
#include "resources/draw2d.h"
#include "resources/fonts.h"
#include "util/export_guard.h"
#include "vornix.h"

namespace {

// Host strings may be null, and constructing a std::string from a null pointer is undefined, so
// null becomes empty text.
std::string text(const char* s) { return s ? s : ""; }

// The console drawn with the 2D layer and the bitmap fonts.
class EngineCanvas : public vx::ConsoleCanvas {
public:
    void background(uint32_t texture, int32_t width, int32_t height, uint32_t color, uint8_t alpha) override {
        vx::Quad2D q;
        q.texture = texture;
        q.w = width;
        q.h = height;
        q.color = color;
        q.alpha = alpha;
        vx::renderTexture2D(q);
    }
    void edgeLine(int32_t y, int32_t width) override {
        vx::drawColorLine2D(0, y, width, y, 0xFFFFFF, 0xFFFFFF, 150, 1.0, true);
    }
    int32_t textHeight(int32_t font, const std::string& t, double scale) override {
        return vx::getTextHeight(font, t, scale);
    }
    void text(int32_t font, int32_t x, int32_t y, const std::string& t, double scale) override {
        vx::drawText2D(font, x, y, t, 0xFFFFFF, 255, scale);
    }
};

}  // namespace

VX_API void VX_CALL CreateConsole(int32_t Font, double Scale, uint32_t Texture) {
    vx::guardExport("CreateConsole", [&] {
        vx::Console& console = vx::engine().console;
        console.setKeys(vx::ConsoleKeys::inCodePage(vx::platform::utf8ToCodePage));
        console.create(Font, Scale, Texture);
    });
}

// A null Text adds an empty line. Lines may be added before CreateConsole, since the list does not
// depend on the created flag.
VX_API void VX_CALL AddStringToConsole(const char* Text) {
    vx::guardExport("AddStringToConsole", [&] { vx::engine().console.addLine(text(Text)); });
}

VX_API void VX_CALL ClearConsole(void) {
    vx::guardExport("ClearConsole", [&] { vx::engine().console.clear(); });
}

// A null Proc is accepted: the command is then found but does nothing, except under the exact name
// cmndlist, which prints the command table.
VX_API void VX_CALL RegisterCommandProcedure(const char* Name, TVxProc Proc) {
    vx::guardExport("RegisterCommandProcedure", [&] { vx::engine().console.registerProcedure(text(Name), Proc); });
}

// A null Variable registers nothing. Otherwise the pointer is used each time the command runs, so
// it must not point to a local that has gone out of scope.
VX_API void VX_CALL RegisterCommandValue(const char* Name, int32_t* Variable, int32_t Upper, int32_t Lower) {
    vx::guardExport("RegisterCommandValue",
                    [&] { vx::engine().console.registerValue(text(Name), Variable, Upper, Lower); });
}

VX_API const char* VX_CALL GetLastComParam(void) {
    static const char empty[] = "";
    return vx::guardExport("GetLastComParam", empty, [&] {
        // Copying into the results buffer keeps the returned pointer independent of the console's
        // own string, which the next procedure command overwrites.
        std::string& out = vx::engine().results.lastComParam;
        out = vx::engine().console.lastParam();
        return out.c_str();
    });
}

// The command Enter runs is the host's code: called between the console's
// two guarded halves, so that what it throws reaches the host.
VX_API void VX_CALL ProcessConsole(void) {
    vx::EngineContext& e = vx::engine();
    const TVxProc command = vx::guardExport("ProcessConsole", TVxProc{nullptr},
                                            [&e] { return e.console.beginStep(e.input, e.settings.screenResY); });
    vx::callHostProcedure(command);
    vx::guardExport("ProcessConsole", [&e] { e.console.endStep(); });
}

VX_API void VX_CALL DrawConsole(void) {
    // Without a ready rendering context nothing is drawn; the console's state can still advance
    // through ProcessConsole.
    if (!vx::engine().run.glReady) return;
    vx::guardExport("DrawConsole", [&] {
        EngineCanvas canvas;
        vx::engine().console.draw(canvas, vx::engine().settings.screenResX);
    });
}
