/*
 * Delivers single entries out of QPK packages and owns the entry bytes handed to hosts. A load
 * opens the package, takes the stamp from the open handle, gets the directory from directoryFor,
 * then reads and inflates just the wanted entry. The directory is parsed again only when no cached
 * one carries the same stamp. Loads on one cache share its map and its buffer of compressed bytes,
 * so they must not overlap.
 */
#include "resources/package_cache.h"

#include <algorithm>
#include <system_error>

namespace vx {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

PackageCache::Status statusOf(qpk::HeaderStatus s) {
    switch (s) {
        case qpk::HeaderStatus::Ok: return PackageCache::Status::Ok;
        case qpk::HeaderStatus::BadSignature: return PackageCache::Status::BadSignature;
        case qpk::HeaderStatus::DirectoryPastEnd: return PackageCache::Status::DirectoryPastEnd;
        case qpk::HeaderStatus::Corrupt: break;
    }
    return PackageCache::Status::Corrupt;
}

}  // namespace

// On a short read `out` shrinks to the bytes that really came and the result is false, so a caller
// never takes padding for file data.
bool PackageCache::readAt(std::FILE* file, uint64_t offset, size_t size, std::string* out) {
    out->resize(size);
    if (size == 0) return true;
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    size_t n = std::fread(out->data(), 1, size, file);
    bytesRead_ += n;
    out->resize(n);
    return n == size;
}

PackageCache::Status PackageCache::directoryFor(const std::string& path, std::FILE* file,
                                                const platform::FileStamp& stamp, const Cached** cached) {
    // Size and write time alone miss a package rewritten in place within the
    // file system's time resolution, or replaced by a copy that kept its time.
    auto it = packages_.find(path);
    if (it != packages_.end() && it->second.stamp == stamp) {
        *cached = &it->second;
        return Status::Ok;
    }
    // The stale directory goes before the new one is read, so a package that has since become
    // corrupt leaves nothing behind to be found.
    if (it != packages_.end()) packages_.erase(it);
    const uint64_t size = stamp.size;

    std::string header;
    // A file under 26 bytes is read whole; readHeader judges the shorter text, so the read's own
    // result is not needed.
    readAt(file, 0, static_cast<size_t>(std::min<uint64_t>(size, qpk::kHeaderSize)), &header);
    qpk::Header h;
    qpk::HeaderStatus hs = qpk::readHeader(header, size, &h);
    if (hs != qpk::HeaderStatus::Ok) return statusOf(hs);
    std::string records;
    if (!readAt(file, h.directoryOffset, static_cast<size_t>(qpk::directorySize(h)), &records)) return Status::Corrupt;
    std::optional<qpk::Directory> dir = qpk::Directory::parse(records, h.entryCount);
    if (!dir) return Status::Corrupt;

    // A full cache is emptied rather than trimmed: the 33rd package drops the other 32. Pointers
    // given out through `cached` therefore last only until the next call.
    if (packages_.size() >= kMaxCachedPackages) packages_.clear();
    Cached& c = packages_[path];
    c.stamp = stamp;
    c.directory = std::move(*dir);
    *cached = &c;
    return Status::Ok;
}

PackageCache::Result PackageCache::load(const std::string& path, const std::string& entryName) {
    Result result;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        result.status = Status::FileNotFound;
        return result;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    platform::FileStamp stamp;
    if (!file || !platform::fileStamp(file.get(), &stamp)) {
        result.status = Status::FileNotFound;
        return result;
    }
    // Keyed by the absolute path: a relative name means another file once
    // the current folder changes.
    const std::string key = std::filesystem::absolute(path, ec).string();
    const Cached* cached = nullptr;
    result.status = directoryFor(ec ? path : key, file.get(), stamp, &cached);
    if (result.status != Status::Ok) return result;

    const qpk::Entry* entry = cached->directory.find(entryName);
    if (!entry) {
        result.status = Status::NoRecord;
        std::string backslashed = entryName;
        std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
        if (backslashed != entryName)
            if (const qpk::Entry* near = cached->directory.find(backslashed)) result.backslashName = near->name;
        return result;
    }
    std::optional<std::vector<uint8_t>> bytes;
    // entryFits must come first: the fields are signed, and the casts would turn a negative size
    // into a huge read.
    if (qpk::entryFits(*entry, stamp.size) &&
        readAt(file.get(), static_cast<uint64_t>(entry->dataOffset), static_cast<size_t>(entry->storedSize), &stored_))
        bytes = qpk::inflateEntry(stored_, entry->unpackedSize);
    // Swapping with an empty string gives the memory back, which clear() need not do; buffers up
    // to 1 MiB stay for the next lookup.
    if (stored_.capacity() > kKeptBufferBytes) std::string().swap(stored_);
    if (!bytes) {
        result.status = Status::Corrupt;
        return result;
    }
    result.bytes = std::move(*bytes);
    return result;
}

// The stream's own address is its handle. It stays valid while the map grows, because the map
// moves only the owning pointer.
PackageStream* StreamTable::add(std::vector<uint8_t> bytes) {
    auto stream = std::make_unique<PackageStream>();
    stream->bytes = std::move(bytes);
    PackageStream* p = stream.get();
    streams_.emplace(p, std::move(stream));
    return p;
}

// The handle is compared as an address and never followed, so any pointer value may be asked
// about.
const PackageStream* StreamTable::find(const void* handle) const {
    auto it = streams_.find(handle);
    return it == streams_.end() ? nullptr : it->second.get();
}

bool StreamTable::free(const void* handle) { return streams_.erase(handle) > 0; }

}  // namespace vx
