/*
 * Puts the package cache behind one call that also reports failures to the user. loadFromPackage
 * turns each cache status into a message, and extractFromPackage builds on it to write an entry to
 * disk.
 */
#include "resources/packages.h"

#include "core/context.h"
#include "platform/platform.h"
#include "util/log.h"

namespace vx {

std::optional<std::vector<uint8_t>> loadFromPackage(const std::string& packageName, const std::string& entryName,
                                                    PackageCache::Status* status) {
    using Status = PackageCache::Status;
    std::string message;
    PackageCache::Result r;
    if (!platform::fileExists(packageName)) {
        r.status = Status::FileNotFound;
    } else {
        // The cache gets the resolved path, while the messages below quote the name as the caller
        // gave it.
        r = engine().packages.cache.load(platform::resolvePath(packageName), entryName);
    }
    if (status) *status = r.status;
    switch (r.status) {
        // The bytes are a member of `r`, so without the move they would be copied into the result.
        case Status::Ok: return std::move(r.bytes);
        case Status::FileNotFound: message = "Package file not found \"" + packageName + "\"!"; break;
        case Status::BadSignature:
        case Status::Corrupt: message = "Invalid QPK or file corrupted \"" + packageName + "\"!"; break;
        case Status::DirectoryPastEnd:
            message = "Unexpected end of file - file corrupted \"" + packageName + "\"!";
            break;
        case Status::NoRecord:
            message = "Record \"" + entryName + "\" not found in \"" + packageName + "\"!";
            break;
    }
    boxThenLog(message, "Error");
    // The cache fills this name only with NoRecord, when the backslash spelling does exist.
    if (!r.backslashName.empty())
        logLine("The package holds \"" + r.backslashName + "\": entry names take \"\\\", not \"/\".");
    return std::nullopt;
}

bool extractFromPackage(const std::string& packageName, const std::string& entryName,
                        const std::string& outputFileName) {
    // A failed load has already been shown and logged, so only a failed write is logged here.
    std::optional<std::vector<uint8_t>> bytes = loadFromPackage(packageName, entryName);
    if (!bytes) return false;
    std::string contents(bytes->begin(), bytes->end());
    if (!platform::writeFileAtomically(outputFileName, contents)) {
        logLine("Unable to write the file \"" + outputFileName + "\"!");
        return false;
    }
    return true;
}

}  // namespace vx
