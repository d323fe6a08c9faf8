// How the engine and its tools name an 8-bit code page (VORNIX_CODEPAGE, a
// tool's --codepage): one rule for both, so that a name one accepts the
// other accepts too. Pure text work: no system is asked whether it has the
// code page; each side's conversion says that.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx::platform {

struct CodePage {
    uint32_t number = 0;    // the Windows code-page number (1251, 28595, 65001, ...)
    std::string iconvName;  // the same code page as iconv names it
};

// Accepted, in any letter case: a Windows code-page number ("1252"), the
// same behind "CP", "WINDOWS-" or "IBM" ("CP1252", "windows-1252",
// "IBM866"), "ISO-8859-N" or "ISO8859-N" (N 1 to 16), "KOI8-R", "KOI8-U"
// and "UTF-8" or "UTF8". Numbers run from 1 to 65535. Anything else
// (empty, spaces, signs, other names) is refused.
std::optional<CodePage> codePageFromName(std::string_view name);

// The code-page number as iconv names it.
std::string iconvCodePageName(uint32_t number);

}  // namespace vx::platform
