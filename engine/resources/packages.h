// Entries of QPK packages, as the texture loaders, sounds and scenes read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "resources/package_cache.h"

namespace vx {

// The entry's decompressed bytes, or nothing once the failure has been shown
// in a box (caption "Error") and logged: package file missing, wrong
// signature, directory or entry past the end, no entry of that name, or
// data that does not inflate to its unpacked size. A name written with "/"
// for an entry the package holds with "\" gets one more log line saying so.
// `status`, when given, receives why nothing came (Ok when bytes did).
std::optional<std::vector<uint8_t>> loadFromPackage(const std::string& packageName, const std::string& entryName,
                                                    PackageCache::Status* status = nullptr);

// Writes the entry to outputFileName, whole or not at all. False when the
// entry could not be delivered (already reported) or the file not written.
bool extractFromPackage(const std::string& packageName, const std::string& entryName,
                        const std::string& outputFileName);

}  // namespace vx
