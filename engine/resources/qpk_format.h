// The QPK package format: a 26-byte header, zlib-compressed entries and a
// directory of 73-byte records. Pure decoding and encoding, no file access,
// so the engine, the qpk tool, the tests and the fuzz target share it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vx::qpk {

inline constexpr size_t kHeaderSize = 26;
inline constexpr size_t kRecordSize = 73;
inline constexpr size_t kMaxNameLength = 60;
inline constexpr size_t kMaxEntries = 0xFFFF;

struct Entry {
    std::string name;  // as the packer stored it
    int32_t storedSize = 0;
    int32_t unpackedSize = 0;
    int32_t dataOffset = 0;
};

enum class HeaderStatus { Ok, BadSignature, DirectoryPastEnd, Corrupt };

struct Header {
    uint16_t entryCount = 0;
    uint32_t directoryOffset = 0;
};

// Checks the signature and that the directory lies inside a file of
// `fileSize` bytes. `bytes` is the start of the file (fewer than 26 bytes
// when the file is that short).
HeaderStatus readHeader(std::string_view bytes, uint64_t fileSize, Header* header);

// Bytes the directory of `header` takes.
inline uint64_t directorySize(const Header& header) { return uint64_t{header.entryCount} * kRecordSize; }

// ASCII lower case, the form entry names are compared in.
std::string lowerAscii(std::string_view text);

class Directory {
public:
    // Parses `entryCount` records; nothing when a name length exceeds 60 or
    // the records are short.
    static std::optional<Directory> parse(std::string_view records, uint16_t entryCount);

    // The first entry whose name matches ignoring ASCII case, or null.
    const Entry* find(std::string_view name) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> firstByLowerName_;
};

// True when the entry's data lies within a file of `fileSize` bytes and its
// sizes are ones a deflate stream of that length can produce.
bool entryFits(const Entry& entry, uint64_t fileSize);

// Inflates an entry's stored bytes (the first two are taken as 0x78 0xDA
// whatever they hold) into exactly unpackedSize bytes. Nothing when the data
// is not a zlib stream or ends before that many bytes come out.
std::optional<std::vector<uint8_t>> inflateEntry(std::string_view stored, int32_t unpackedSize);

// True when the stored bytes inflate to exactly unpackedSize bytes and the
// stream ends there with a correct checksum (stricter than inflateEntry).
bool verifyEntry(std::string_view stored, int32_t unpackedSize);

// A whole package in memory: entries in the given order, each deflated at
// the best compression, the directory after the data.
struct NewEntry {
    std::string name;
    std::string data;
};
// Nothing when there are more than 65535 entries, a name is longer than 60
// bytes, or the package would not fit the format's 32-bit offsets.
std::optional<std::string> encode(const std::vector<NewEntry>& entries);

}  // namespace vx::qpk
