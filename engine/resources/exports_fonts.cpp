// Exports: bitmap fonts and text. Without a rendering context nothing can be
// loaded or drawn; measuring needs none.
#include <string_view>

#include "core/context.h"
#include "resources/fonts.h"
#include "util/export_guard.h"
#include "vornix.h"

namespace {

bool glReady() { return vx::engine().run.glReady; }
// A string_view must not be built from a null pointer, so null becomes empty text. The view
// borrows the host's memory and holds only for the call.
std::string_view text(const char* s) { return s ? std::string_view(s) : std::string_view(); }

}  // namespace

// Only a missing context gives -1 here; a file that fails to load still gets a valid index, whose
// entry is not loaded.
VX_API int32_t VX_CALL LoadFontFromFile(const char* FileName) {
    return vx::guardExport("LoadFontFromFile", int32_t{-1}, [&] {
        return glReady() ? vx::loadFontFromFile(std::string(text(FileName))) : int32_t{-1};
    });
}

VX_API void VX_CALL FreeFont(int32_t Font) {
    if (glReady()) vx::freeFont(Font);
}

VX_API void VX_CALL DrawText2D(int32_t Font, int32_t X, int32_t Y, const char* Text, uint32_t Color, uint8_t Alpha,
                               double Scale) {
    if (glReady()) vx::drawText2D(Font, X, Y, text(Text), Color, Alpha, Scale);
}

// Gives 0 for a font that is not loaded.
VX_API int32_t VX_CALL GetTextWidth(int32_t Font, const char* Text, double Scale) {
    return vx::getTextWidth(Font, text(Text), Scale);
}

VX_API int32_t VX_CALL GetTextHeight(int32_t Font, const char* Text, double Scale) {
    return vx::getTextHeight(Font, text(Text), Scale);
}
