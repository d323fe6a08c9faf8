// Entry names as the qpk tool takes them from a shell and stores them: the
// engine compares the stored bytes with names its host passes in the engine's
// 8-bit code page, with backslashes between folders.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vx::qpktool {

// The name in the engine's code page, or nothing when that code page cannot
// hold one of its characters (storing a near miss would make an entry no
// host can ask for).
std::optional<std::string> toEngineCodePage(const std::string& utf8);
// A stored name as the shell shows it.
std::string fromEngineCodePage(const std::string& stored);

// A name typed on a Linux command line: "/" between folders becomes "\".
std::string entryNameFromCommandLine(std::string name);

// The stored name closest to `wanted` (edit distance ignoring ASCII case),
// or nothing when no name is near enough to be a likely slip.
std::optional<std::string> nearestName(const std::string& wanted, const std::vector<std::string>& names);

}  // namespace vx::qpktool
