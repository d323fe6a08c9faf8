// Windows-1251, the code page of the simulator's text files, to and from UTF-8.
// The launcher keeps file text as stored and converts only where it shows or
// takes text, so a file read and written back keeps every byte it had.
#pragma once

#include <string>
#include <string_view>

namespace korvala {

// Every byte maps to one character: the five bytes Windows-1251 leaves
// undefined map to the C1 control characters of the same number, so that
// converting back gives the original bytes.
std::string cp1251ToUtf8(std::string_view text);

// Characters Windows-1251 cannot hold, and malformed UTF-8, become "?".
std::string utf8ToCp1251(std::string_view utf8);

// Well-formed UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool isUtf8(std::string_view text);

// A file or folder name as the file system holds it, for showing: UTF-8 as it
// is, other bytes as Windows-1251 (data made on Windows and unpacked without
// converting its names). Names that show alike name the same entry (see
// resolvePath).
std::string nameToUtf8(std::string_view name);

}  // namespace korvala
