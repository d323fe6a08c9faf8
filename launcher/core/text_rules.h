// The small text rules every file of the simulator shares: lines, words,
// and numbers written with "." whatever the user's regional settings say.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvala {

// Lines end at CR LF, LF or CR; a last line without an end still counts, an
// end at the very end of the text starts no further line.
std::vector<std::string> splitLines(std::string_view text);

// Pieces between single spaces (two spaces in a row give an empty word).
std::vector<std::string> splitWords(std::string_view text, char separator = ' ');

// The integer rule: leading spaces, an optional sign, then decimal digits, or
// hexadecimal ones after "$", "0x" or "0X". Reading stops at the first
// character that does not fit, or at a digit that would overflow 32 bits; the
// digits read so far make the value, 0 when there are none.
int32_t parseInteger(std::string_view text);

// The longest prefix that is a decimal real number with "." (leading spaces
// and a "+" allowed); 0 when there is none.
double parseReal(std::string_view text);

// The shortest text that reads back as the same number ("0.28", "100").
std::string formatReal(double value);

// One decimal place, as a user rounds the number he reads: the shortest
// decimal form of `value` rounded half away from zero ("0.25" gives "0.3",
// "0.15" gives "0.2", whatever their binary values are). `written`, the text
// the value was read from, comes back as it is when it already has one
// decimal ("0.2", "-1.5").
std::string formatOneDecimal(std::string_view written, double value);

}  // namespace korvala
