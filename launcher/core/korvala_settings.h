// Korvala's own settings, for what the simulator's "Settings.ini" has no key
// for: "Korvala.ini" in the simulator's folder, an INI file with sections,
// in the simulator's code page (Windows-1251) with CR LF like its other files.
//
//   [Update]
//   Server=http://updates.example.com:8080
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvala {

inline constexpr std::string_view kKorvalaSettingsFile = "Korvala.ini";
// The product's file server the version check asks ("http://host[:port]").
inline constexpr std::string_view kUpdateSection = "Update";
inline constexpr std::string_view kUpdateServerKey = "Server";

// The value of `key` in `section` of an INI text, as Windows reads such files:
// section and key names match without regard to ASCII letter case; spaces and
// TABs around names and values are dropped; lines starting with ";" are
// comments; keys before the first section belong to none; the first
// occurrence counts. The value is everything after the first "=". Nothing
// when the section or the key is missing.
std::optional<std::string> iniValue(std::string_view text, std::string_view section, std::string_view key);

}  // namespace korvala
