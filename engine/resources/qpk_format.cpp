/*
 * Decodes and builds QPK packages held in memory. A reader takes the header first, uses its count
 * and offset to locate the records, parses them into a directory, looks an entry up, checks it
 * with entryFits and then inflates its stored bytes. Both inflating functions share one loop and
 * differ in how much they demand of the stream. The encoder writes the same layout, filling in the
 * header last because the directory offset is known only after all the data.
 */
#include "resources/qpk_format.h"

#include <zlib.h>

#include <cstring>
#include <limits>
#include "util/little_endian.h"

namespace vx::qpk {

namespace {

// Deflate cannot expand data by more than about 1032 to 1 (a 258-byte match
// costs at least two bits), so a larger unpacked size is a lie that would
// only make us allocate memory for nothing.
constexpr uint64_t kMaxInflateRatio = 1032;
// Keeps the ratio test from being tight for tiny entries: 10 stored bytes may claim up to 10 x
// 1032 + 1024 = 11344 unpacked bytes.
constexpr uint64_t kInflateSlack = 1024;

// Fed to zlib in place of an entry's own first two bytes, so those bytes have no influence on
// decoding.
const unsigned char kZlibHeader[2] = {0x78, 0xDA};

// Runs inflate over the header bytes and then stored[2..] into `out`.
// Returns the last inflate status once `out` is full or the input is used up.
int inflateInto(std::string_view stored, unsigned char* out, size_t outSize, z_stream* zs) {
    zs->next_out = out;
    zs->avail_out = static_cast<uInt>(outSize);
    int status = Z_OK;
    zs->next_in = const_cast<unsigned char*>(kZlibHeader);
    zs->avail_in = 2;
    bool restGiven = false;
    for (;;) {
        status = inflate(zs, Z_NO_FLUSH);
        if (status == Z_STREAM_END || (status != Z_OK && status != Z_BUF_ERROR)) return status;
        // Tested before the input, so a full buffer ends the loop even if the stream's end and
        // checksum have not been read.
        if (zs->avail_out == 0) return status;
        if (zs->avail_in == 0) {
            // Input runs out once after the two header bytes, when the rest is supplied. Running
            // out a second time means the stream was cut short.
            if (restGiven || stored.size() <= 2) return Z_BUF_ERROR;
            zs->next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(stored.data() + 2));
            zs->avail_in = static_cast<uInt>(stored.size() - 2);
            restGiven = true;
        } else if (status == Z_BUF_ERROR) {
            // Input and output room both remain but inflate made no progress, so another round
            // would loop forever.
            return status;
        }
    }
}

}  // namespace

// The signature is judged before the length: a short file of another kind gives BadSignature,
// while a short one starting with QPK gives Corrupt. The header is filled in before the directory
// checks, so its fields may be set even when the result is not Ok.
HeaderStatus readHeader(std::string_view bytes, uint64_t fileSize, Header* header) {
    // The signature is the text up to the first zero byte of the first four.
    size_t n = 0;
    while (n < 4 && n < bytes.size() && bytes[n] != '\0') ++n;
    // "QPK" followed by a zero byte stops at n = 3 and matches; "QPKX" gives four characters and
    // does not.
    if (bytes.substr(0, n) != "QPK") return HeaderStatus::BadSignature;
    if (bytes.size() < kHeaderSize) return HeaderStatus::Corrupt;
    header->entryCount = readLE16(reinterpret_cast<const uint8_t*>(bytes.data() + 16));
    header->directoryOffset = readLE32(reinterpret_cast<const uint8_t*>(bytes.data() + 22));
    if (header->directoryOffset > fileSize) return HeaderStatus::DirectoryPastEnd;
    // The sum is done in 64 bits and cannot wrap. Two records at offset 100 need a file of at
    // least 100 + 146 = 246 bytes.
    if (header->directoryOffset + directorySize(*header) > fileSize) return HeaderStatus::Corrupt;
    return HeaderStatus::Ok;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<Directory> Directory::parse(std::string_view records, uint16_t entryCount) {
    // With this check, every fixed offset read below stays inside the records.
    if (records.size() < size_t{entryCount} * kRecordSize) return std::nullopt;
    Directory dir;
    dir.entries_.reserve(entryCount);
    dir.firstByLowerName_.reserve(entryCount);
    for (size_t i = 0; i < entryCount; ++i) {
        const char* r = records.data() + i * kRecordSize;
        // Without the cast, a length byte above 127 could turn negative where char is signed.
        size_t nameLength = static_cast<uint8_t>(r[0]);
        if (nameLength > kMaxNameLength) return std::nullopt;
        Entry e;
        e.name.assign(r + 1, nameLength);
        // The three numbers follow the length byte and the 60-byte name field, hence offset 61.
        // Values above the int32_t maximum become negative here and are refused later by
        // entryFits.
        e.storedSize = static_cast<int32_t>(readLE32(reinterpret_cast<const uint8_t*>(r + 61)));
        e.unpackedSize = static_cast<int32_t>(readLE32(reinterpret_cast<const uint8_t*>(r + 65)));
        e.dataOffset = static_cast<int32_t>(readLE32(reinterpret_cast<const uint8_t*>(r + 69)));
        // The index i matches the entry's place in entries_ because each pass appends exactly one.
        dir.firstByLowerName_.emplace(lowerAscii(e.name), i);  // keeps the first of equal names
        dir.entries_.push_back(std::move(e));
    }
    return dir;
}

const Entry* Directory::find(std::string_view name) const {
    auto it = firstByLowerName_.find(lowerAscii(name));
    // The pointer leads into entries_, so it must not outlive the directory's entries.
    return it == firstByLowerName_.end() ? nullptr : &entries_[it->second];
}

bool entryFits(const Entry& entry, uint64_t fileSize) {
    // Two stored bytes are the minimum because the inflate loop skips that many. Ruling out
    // negatives first makes the unsigned conversions below exact.
    if (entry.dataOffset < 0 || entry.storedSize < 2 || entry.unpackedSize < 0) return false;
    if (uint64_t(entry.dataOffset) + uint64_t(entry.storedSize) > fileSize) return false;
    return uint64_t(entry.unpackedSize) <= uint64_t(entry.storedSize) * kMaxInflateRatio + kInflateSlack;
}

std::optional<std::vector<uint8_t>> inflateEntry(std::string_view stored, int32_t unpackedSize) {
    // zlib counts input in a uInt, so a longer input would be truncated by the cast in
    // inflateInto.
    if (stored.size() < 2 || unpackedSize < 0 || stored.size() > std::numeric_limits<uInt>::max())
        return std::nullopt;
    std::vector<uint8_t> out(static_cast<size_t>(unpackedSize));
    if (out.empty()) return out;  // nothing to produce, nothing to check
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return std::nullopt;
    // The status is ignored on purpose of the contract: only a completely filled buffer counts, so
    // surplus data or a bad checksum after it goes unnoticed.
    inflateInto(stored, out.data(), out.size(), &zs);
    bool full = zs.avail_out == 0;
    inflateEnd(&zs);
    if (!full) return std::nullopt;
    return out;
}

bool verifyEntry(std::string_view stored, int32_t unpackedSize) {
    if (stored.size() < 2 || unpackedSize < 0 || stored.size() > std::numeric_limits<uInt>::max()) return false;
    // The spare byte also lets inflate run on to the end of the stream. If 100 bytes are expected
    // and the data holds more, 101 come out and the comparison below fails.
    std::vector<unsigned char> out(static_cast<size_t>(unpackedSize) + 1);  // room to notice excess
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    int status = inflateInto(stored, out.data(), out.size(), &zs);
    size_t produced = out.size() - zs.avail_out;
    inflateEnd(&zs);
    return status == Z_STREAM_END && produced == static_cast<size_t>(unpackedSize);
}

std::optional<std::string> encode(const std::vector<NewEntry>& entries) {
    if (entries.size() > kMaxEntries) return std::nullopt;
    std::string out(kHeaderSize, '\0');
    std::memcpy(out.data(), "QPK", 4);  // with its zero byte
    std::string directory;
    for (const NewEntry& e : entries) {
        if (e.name.size() > kMaxNameLength || e.data.size() > uint64_t(std::numeric_limits<int32_t>::max()))
            return std::nullopt;
        // compressBound gives the worst case; compress2 then overwrites packedSize with the real
        // length, to which the buffer is cut.
        uLongf packedSize = compressBound(static_cast<uLong>(e.data.size()));
        std::string packed(packedSize, '\0');
        if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                      reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uLong>(e.data.size()),
                      Z_BEST_COMPRESSION) != Z_OK)
            return std::nullopt;
        packed.resize(packedSize);
        // Offsets are read back as signed 32-bit numbers, so the data area must end within the
        // int32_t range.
        if (out.size() + packed.size() > uint64_t(std::numeric_limits<int32_t>::max())) return std::nullopt;
        directory.push_back(static_cast<char>(e.name.size()));
        std::string name = e.name;
        // Zero padding keeps each record at 1 + 60 + 3 x 4 = 73 bytes whatever the name's length.
        name.resize(kMaxNameLength, '\0');
        directory += name;
        appendLE32(directory, static_cast<uint32_t>(packed.size()));
        appendLE32(directory, static_cast<uint32_t>(e.data.size()));
        // The current size of out is this entry's offset, so it must be recorded before the packed
        // bytes are appended.
        appendLE32(directory, static_cast<uint32_t>(out.size()));
        out += packed;
    }
    if (out.size() + directory.size() > uint64_t(std::numeric_limits<uint32_t>::max())) return std::nullopt;
    // Taken before the directory is appended, since afterwards the size would point past it.
    const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    // Count and offset go in low byte first, as readHeader expects: 300 entries, 0x012C, are
    // stored as 0x2C, 0x01.
    out[16] = static_cast<char>(entries.size() & 0xFF);
    out[17] = static_cast<char>((entries.size() >> 8) & 0xFF);
    for (int i = 0; i < 4; ++i) out[22 + i] = static_cast<char>((directoryOffset >> (8 * i)) & 0xFF);
    return out;
}

}  // namespace vx::qpk
