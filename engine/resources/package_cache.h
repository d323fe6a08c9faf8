// Lookups in QPK packages without re-reading a package per lookup: each
// package's directory is kept, keyed by its path and checked against the
// file's stamp (which file, its size, its write and change times to the
// nanosecond), and a lookup reads only its entry.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "resources/qpk_format.h"

namespace vx {

class PackageCache {
public:
    enum class Status { Ok, FileNotFound, BadSignature, DirectoryPastEnd, Corrupt, NoRecord };

    struct Result {
        Status status = Status::Ok;
        std::vector<uint8_t> bytes;
        // On NoRecord, the stored name the asked one matches once its "/"
        // are read as "\": data made on Windows names entries that way.
        std::string backslashName;
    };

    // Looks an entry up in the package at `path` (already resolved).
    Result load(const std::string& path, const std::string& entryName);
    void clear() { packages_.clear(); }

    size_t cachedPackages() const { return packages_.size(); }
    // Bytes read from package files so far; tests and benchmarks watch it.
    uint64_t bytesRead() const { return bytesRead_; }

private:
    struct Cached {
        platform::FileStamp stamp;
        qpk::Directory directory;
    };

    // The directory of the package as it is now, or the reason there is none.
    Status directoryFor(const std::string& path, std::FILE* file, const platform::FileStamp& stamp,
                        const Cached** cached);
    bool readAt(std::FILE* file, uint64_t offset, size_t size, std::string* out);

    static constexpr size_t kMaxCachedPackages = 32;
    static constexpr size_t kKeptBufferBytes = 1 << 20;
    std::unordered_map<std::string, Cached> packages_;
    std::string stored_;  // an entry's compressed bytes, kept to spare an allocation per lookup
    uint64_t bytesRead_ = 0;
};

// Entry bytes handed to hosts by LoadFromPackage, until they free them.
struct PackageStream {
    std::vector<uint8_t> bytes;
};

class StreamTable {
public:
    PackageStream* add(std::vector<uint8_t> bytes);
    // Null for anything that is not a live stream of ours.
    const PackageStream* find(const void* handle) const;
    bool free(const void* handle);
    size_t size() const { return streams_.size(); }

private:
    std::unordered_map<const void*, std::unique_ptr<PackageStream>> streams_;
};

struct PackageState {
    PackageCache cache;
    StreamTable streams;
};

}  // namespace vx
