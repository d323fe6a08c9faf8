/*
 * Makes a small font at start-up, hands it to the engine through a temporary file, and draws text
 * with it over two dark bands. init has to succeed before draw, which uses the font handle init
 * stores. The font and the text share one code page, the one the engine reads strings in.
 */
#include "view_overlay.h"

#include <unistd.h>

#include <cstdlib>

#include "font_maker.h"
#include "platform/common/code_page_name.h"
#include "platform/platform.h"
#include "resources/font_file.h"
#include "vornix.h"

namespace vx::viewer {

namespace {

constexpr int kLineHeight = 18;
const char* kKeys = "arrows/drag: orbit  PgUp/PgDn/wheel: zoom  , .: frame  Space: play  N: normals  "
                    "B: box  Esc: quit";

// The code page the engine reads the overlay's strings in, by the engine's rule.
std::string engineCodePage() {
    const char* cp = std::getenv("VORNIX_CODEPAGE");
    const std::optional<vx::platform::CodePage> named = vx::platform::codePageFromName(cp ? cp : "");
    // An unset variable and an unknown name both end at CP1251.
    return named ? named->iconvName : "CP1251";
}

}  // namespace

bool Overlay::init(std::string* error) {
    vx::fontmaker::Options o;
    o.font = "DejaVu Sans";
    o.substitute = true;  // any sans serif font reads well enough for the overlay
    o.codepage = engineCodePage();
    o.size = 13;
    std::string why;
    const std::optional<vx::fontmaker::Made> made = vx::fontmaker::makeFont(o, &why);
    if (!made) {
        *error = "no font for the overlay: " + why;
        return false;
    }
    // The engine loads fonts from files only: a private temporary one.
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vornix-view-font-XXXXXX";
    // mkstemp fills in the X's within path itself, so from here on path names the real file.
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        *error = "no temporary file for the overlay's font";
        return false;
    }
    // The file is written and loaded by name, so the descriptor is not needed.
    close(fd);
    const bool written = vx::platform::writeFileAtomically(path, vx::encodeFontFile(made->font));
    font_ = written ? LoadFontFromFile(path.c_str()) : -1;
    // Runs whether or not writing and loading worked, so no failure leaves the file behind.
    unlink(path.c_str());
    if (font_ < 0) {
        *error = "the overlay's font did not load";
        return false;
    }
    return true;
}

// Five lines take 8 + 18 * 5 = 98 pixels.
int Overlay::topHeight(int lines) { return 8 + kLineHeight * lines; }
int Overlay::bottomHeight() { return kLineHeight + 6; }

void Overlay::draw(const std::vector<std::string>& lines, int screenWidth, int screenHeight) const {
    Begin2D();
    DrawRectangle2D(0, 0, screenWidth, topHeight(int(lines.size())), 0x101010, 170, 1);
    DrawRectangle2D(0, screenHeight - bottomHeight(), screenWidth, bottomHeight(), 0x101010, 170, 1);
    int y = 4;
    for (const std::string& line : lines) {
        // Converted because the engine reads bytes of its code page, not UTF-8.
        DrawText2D(font_, 8, y, vx::platform::utf8ToCodePage(line).c_str(), 0xFFFFFF, 255, 1.0);
        y += kLineHeight;
    }
    DrawText2D(font_, 8, screenHeight - kLineHeight - 2, kKeys, 0xC0C0C0, 255, 1.0);
    End2D();
}

}  // namespace vx::viewer
