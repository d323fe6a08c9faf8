// The dialog's UTF-8 text to and from the wide characters of the Win32 API.
#pragma once

#include <string>
#include <string_view>

namespace korvala {

std::wstring toWide(std::string_view utf8);
std::string fromWide(std::wstring_view wide);

}  // namespace korvala
