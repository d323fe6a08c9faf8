/*
 * Builds QPK packages in memory, damages chosen bytes and checks what the readers make of them, on
 * two levels. The format tests stay with byte strings and follow the reading order: header,
 * directory, bounds of an entry, then inflating its data. The look-up tests write packages into a
 * work folder and go through the engine's loading and extracting calls, down to the exported
 * stream functions. Those calls share one package cache in the engine, which outlives a test, so
 * the fixture empties it first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/context.h"
#include "resources/packages.h"
#include "resources/qpk_format.h"
#include "test_support/resource_test_support.h"
#include "vornix.h"

namespace {

namespace qpk = vx::qpk;
using vx::test::BoxCapture;
using vx::test::WorkDir;

// Repeatable test data that varies with seed. The i >> 5 term shifts the sequence by one every 32
// bytes, so it does not simply repeat every 256. With seed 1, byte 0 is 13, byte 1 is 20 and byte
// 32 is 224 + 13 + 1 = 238.
std::string pattern(size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + seed * 13 + (i >> 5)) & 0xFF);
    return s;
}

// A failed encode marks the test as failed but still returns an empty string, so the caller goes
// on without reading an empty optional.
std::string package(const std::vector<qpk::NewEntry>& entries) {
    std::optional<std::string> bytes = qpk::encode(entries);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or("");
}

// Offsets of the fields of directory record i.
size_t recordAt(const std::string& pkg, size_t i) {
    uint32_t dir = 0;
    // Bytes 22 to 25 hold the directory offset, lowest byte first. The uint8_t cast keeps bytes
    // from 0x80 up from being sign-extended into the higher bits. The package must have at least
    // 26 bytes.
    for (int b = 0; b < 4; ++b) dir |= uint32_t(uint8_t(pkg[22 + b])) << (8 * b);
    return dir + i * qpk::kRecordSize;
}

// Overwrites four bytes in place, lowest first, so the size of the package and all other offsets
// stay as they were. The caller must keep at + 3 inside the string.
void put32(std::string& s, size_t at, uint32_t v) {
    for (int b = 0; b < 4; ++b) s[at + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
}

// The header has to be checked first: an offset past the end gives a status other than Ok, so
// substr never gets a start position that would make it throw.
std::optional<qpk::Directory> directoryOf(const std::string& pkg) {
    qpk::Header h;
    if (qpk::readHeader(pkg, pkg.size(), &h) != qpk::HeaderStatus::Ok) return std::nullopt;
    return qpk::Directory::parse(std::string_view(pkg).substr(h.directoryOffset), h.entryCount);
}

TEST(QpkFormatTest, EncodedPackageReadsBackWithCaseInsensitiveFirstMatch) {
    const std::string big = pattern(5000);
    const std::string pkg = package({{"wall.bmp", "first"}, {"A.TGA", "upper"}, {"a.tga", "lower"},
                                     {"empty", ""}, {"dir\\big.bin", big}});
    std::optional<qpk::Directory> dir = directoryOf(pkg);
    ASSERT_TRUE(dir);
    ASSERT_EQ(dir->entries().size(), 5u);
    // Comparing addresses shows which record was found, which matters for the two names that
    // differ only in letter case.
    EXPECT_EQ(dir->find("Wall.BMP"), &dir->entries()[0]);
    EXPECT_EQ(dir->find("a.TGA"), &dir->entries()[1]);  // the first of equal names wins
    const qpk::Entry* bigEntry = dir->find("DIR\\BIG.BIN");
    ASSERT_NE(bigEntry, nullptr);
    EXPECT_EQ(bigEntry->unpackedSize, 5000);
    EXPECT_EQ(dir->find("dir/big.bin"), nullptr);      // no path normalisation
    EXPECT_EQ(dir->find("wall"), nullptr);

    for (const qpk::Entry& e : dir->entries()) {
        // The bounds check comes before the slice below: it guarantees that offset and stored size
        // lie inside the package.
        ASSERT_TRUE(qpk::entryFits(e, pkg.size())) << e.name;
        std::string_view stored = std::string_view(pkg).substr(e.dataOffset, e.storedSize);
        std::optional<std::vector<uint8_t>> data = qpk::inflateEntry(stored, e.unpackedSize);
        ASSERT_TRUE(data) << e.name;
        EXPECT_TRUE(qpk::verifyEntry(stored, e.unpackedSize)) << e.name;
        if (e.name == "dir\\big.bin") {
            EXPECT_EQ(std::string(data->begin(), data->end()), big);
        }
        if (e.name == "empty") {
            EXPECT_TRUE(data->empty());
        }
    }
}

TEST(QpkFormatTest, FirstTwoStoredBytesAreIgnoredAndShortDataFails) {
    const std::string data = pattern(3000, 5);
    std::string pkg = package({{"x", data}});
    const std::optional<qpk::Directory> dir = directoryOf(pkg);
    ASSERT_TRUE(dir);
    ASSERT_EQ(dir->entries().size(), 1u);
    // A copy of the record; the edits below change data bytes in place, so its offset and sizes
    // stay valid.
    const qpk::Entry e = dir->entries()[0];
    pkg[e.dataOffset] = 'Q';  // packers may leave anything in the zlib header
    pkg[e.dataOffset + 1] = 'Z';
    // A view into pkg, not a copy: it sees the two changed bytes, and pkg must not be resized
    // while it is in use.
    std::string_view stored = std::string_view(pkg).substr(e.dataOffset, e.storedSize);
    std::optional<std::vector<uint8_t>> out = qpk::inflateEntry(stored, e.unpackedSize);
    ASSERT_TRUE(out);
    EXPECT_EQ(std::string(out->begin(), out->end()), data);

    // Half of the stored bytes cannot yield the full size, so the result is empty instead of a
    // shortened buffer.
    EXPECT_FALSE(qpk::inflateEntry(stored.substr(0, stored.size() / 2), e.unpackedSize));
    EXPECT_FALSE(qpk::inflateEntry(stored, e.unpackedSize + 1));  // the stream ends first
    EXPECT_TRUE(qpk::inflateEntry(stored, e.unpackedSize - 1));   // callers ask for fewer bytes
    EXPECT_FALSE(qpk::verifyEntry(stored, e.unpackedSize - 1));   // the tool's check does not
    std::string garbage = std::string(stored);
    // Bytes 5 and 6 lie beyond the two ignored ones, so this damages the compressed data itself.
    garbage[5] ^= 0x55;
    garbage[6] ^= 0x55;
    EXPECT_FALSE(qpk::verifyEntry(garbage, e.unpackedSize));
}

TEST(QpkFormatTest, HeaderAndDirectoryChecks) {
    const std::string good = package({{"a", "abc"}});
    std::string longName = good;
    // A record starts with the length of its name. 61 is one more than the 60 bytes in front of
    // the stored size at offset 61. The header stays valid, so it is Directory::parse that has to
    // refuse this.
    longName[recordAt(good, 0)] = 61;
    std::string dirPastEnd = good;
    put32(dirPastEnd, 22, static_cast<uint32_t>(good.size() + 1));
    std::string recordsPastEnd = good;
    // Starts the directory ten bytes before the end: the offset itself is inside the file, but a
    // whole record does not fit. That makes it Corrupt, not DirectoryPastEnd.
    put32(recordsPastEnd, 22, static_cast<uint32_t>(good.size() - 10));
    std::string moreEntries = good;
    // Byte 16 is the low byte of the entry count. It now promises two records where the file holds
    // one.
    moreEntries[16] = 2;

    struct Case {
        const char* what;
        std::string bytes;
        qpk::HeaderStatus status;
    };
    // The signature is judged before the length: an empty file is BadSignature, while a bare
    // correct signature is Corrupt. That string needs its explicit length of 4, as it would
    // otherwise end before the NUL.
    const Case cases[] = {
        {"good", good, qpk::HeaderStatus::Ok},
        {"empty file", "", qpk::HeaderStatus::BadSignature},
        {"wrong signature", "QPKX" + good.substr(4), qpk::HeaderStatus::BadSignature},
        {"signature only", std::string("QPK\0", 4), qpk::HeaderStatus::Corrupt},
        {"directory offset past end", dirPastEnd, qpk::HeaderStatus::DirectoryPastEnd},
        {"records past end", recordsPastEnd, qpk::HeaderStatus::Corrupt},
        {"count past end", moreEntries, qpk::HeaderStatus::Corrupt},
    };
    for (const Case& c : cases) {
        qpk::Header h;
        EXPECT_EQ(qpk::readHeader(c.bytes, c.bytes.size(), &h), c.status) << c.what;
    }
    EXPECT_TRUE(directoryOf(good));
    EXPECT_FALSE(directoryOf(longName));
    EXPECT_FALSE(qpk::Directory::parse(std::string(72, '\0'), 1));
}

TEST(QpkFormatTest, EntriesMustLieInsideTheFile) {
    // The fields are name, stored size, unpacked size and data offset.
    const qpk::Entry good{"e", 10, 100, 26};
    struct Case {
        const char* what;
        qpk::Entry entry;
        bool fits;
    };
    // The file is taken to be 100 bytes long, so with offset 26 a stored size of 74 ends exactly
    // at the end and 75 is one too many. Even an entry that unpacks to nothing needs the two
    // header bytes. Deflate expands by about 1032 to one at best, so 10 stored bytes cannot yield
    // 20000.
    const Case cases[] = {
        {"good", good, true},
        {"ends at file end", {"e", 74, 100, 26}, true},
        {"one byte past end", {"e", 75, 100, 26}, false},
        {"negative offset", {"e", 10, 100, -1}, false},
        {"no zlib header", {"e", 1, 0, 26}, false},
        {"negative unpacked size", {"e", 10, -1, 26}, false},
        {"more than deflate can expand", {"e", 10, 20000, 26}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(qpk::entryFits(c.entry, 100), c.fits) << c.what;
}

TEST(QpkFormatTest, EncodeRefusesWhatTheFormatCannotHold) {
    EXPECT_FALSE(qpk::encode({{std::string(61, 'n'), "x"}}));
    EXPECT_TRUE(qpk::encode({{std::string(60, 'n'), "x"}}));
    // A package without entries is valid, so an empty list must not be treated as a failure.
    EXPECT_TRUE(qpk::encode({}));
}

class PackageLookupTest : public ::testing::Test {
protected:
    WorkDir dir;
    // The cache belongs to the engine, not to the fixture. Without this, directories from earlier
    // tests would distort the counts of cached packages and bytes read.
    void SetUp() override { vx::engine().packages.cache.clear(); }
};

TEST_F(PackageLookupTest, FailuresShowOneBoxAndLogTheSameText) {
    vx::test::writeFileBytes(dir.path("good.qpk"), package({{"a.bin", "abc"}}));
    std::string badData = package({{"a.bin", pattern(4000)}});
    const size_t rec = recordAt(badData, 0);
    // The directory still parses and the entry still fits in the file; only inflating fails, as 12
    // bytes end long before 4000 are produced.
    put32(badData, rec + 61, 12);  // stored size cut short
    vx::test::writeFileBytes(dir.path("bad_data.qpk"), badData);
    vx::test::writeFileBytes(dir.path("not.qpk"), "PK\3\4 this is a zip");
    std::string shortDir = package({{"a.bin", "abc"}});
    // Far beyond the end of this small file, which leads to the "Unexpected end of file" text
    // instead of the general one.
    put32(shortDir, 22, 1000);
    vx::test::writeFileBytes(dir.path("short.qpk"), shortDir);

    struct Case {
        const char* package;
        const char* entry;
        std::string message;
    };
    const Case cases[] = {
        {"missing.qpk", "a.bin", "Package file not found \"missing.qpk\"!"},
        {"not.qpk", "a.bin", "Invalid QPK or file corrupted \"not.qpk\"!"},
        {"short.qpk", "a.bin", "Unexpected end of file - file corrupted \"short.qpk\"!"},
        {"good.qpk", "b.bin", "Record \"b.bin\" not found in \"good.qpk\"!"},
        {"bad_data.qpk", "a.bin", "Invalid QPK or file corrupted \"bad_data.qpk\"!"},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty log and a fresh capture, so the exact comparisons below
        // also prove that there was one box and one log line, not two.
        dir.clearLog();
        BoxCapture boxes;
        EXPECT_FALSE(vx::loadFromPackage(c.package, c.entry)) << c.package;
        EXPECT_EQ(boxes.take(), "[Error] " + c.message + "\n");
        EXPECT_EQ(dir.log(), c.message + "\r\n");
    }
}

TEST_F(PackageLookupTest, LookupReadsOnlyItsEntryOnceTheDirectoryIsKnown) {
    // Large and placed in front of the wanted entry, so reading the whole package would show up
    // clearly in bytesRead.
    const std::string filler = pattern(300000, 3);
    const std::string wanted = pattern(5000, 4);
    vx::test::writeFileBytes(dir.path("data.qpk"), package({{"filler", filler}, {"Wall.BMP", wanted}}));
    vx::PackageCache& cache = vx::engine().packages.cache;

    std::optional<std::vector<uint8_t>> first = vx::loadFromPackage("DATA.qpk", "wall.bmp");  // any letter case
    ASSERT_TRUE(first);
    EXPECT_EQ(std::string(first->begin(), first->end()), wanted);

    // Reads the file by the test's own helper, outside the cache, so the byte counter is not
    // affected.
    const std::optional<qpk::Directory> written = directoryOf(vx::test::readFileBytes(dir.path("data.qpk")));
    ASSERT_TRUE(written);
    const qpk::Entry* found = written->find("wall.bmp");
    ASSERT_NE(found, nullptr);
    const qpk::Entry stored = *found;
    // Taken after the first look-up, which has already paid for reading the directory.
    const uint64_t before = cache.bytesRead();
    std::optional<std::vector<uint8_t>> second = vx::loadFromPackage("data.qpk", "WALL.bmp");
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
    // Exact equality: a repeated look-up may read the stored bytes of its entry and nothing more,
    // not even the header again.
    EXPECT_EQ(cache.bytesRead() - before, uint64_t(stored.storedSize));
    // "DATA.qpk" and "data.qpk" must share one cache slot.
    EXPECT_EQ(cache.cachedPackages(), 1u);
}

TEST_F(PackageLookupTest, ChangedPackageIsReadAgain) {
    const std::string before = package({{"e", "old contents"}, {"f", "other thing!"}});
    // The same entries in swapped order: the size stays equal while "e" moves, so an outdated
    // directory would point at the wrong data.
    const std::string after = package({{"f", "other thing!"}, {"e", "new contents"}});
    ASSERT_EQ(before.size(), after.size());  // only the time tells them apart
    vx::test::writeFileBytes(dir.path("p.qpk"), before);
    ASSERT_TRUE(vx::loadFromPackage("p.qpk", "e"));
    vx::test::writeFileBytes(dir.path("p.qpk"), after);
    // Moves the time two seconds ahead, so it differs even if both writes fell within one tick of
    // the file system's clock.
    std::filesystem::last_write_time(dir.path("p.qpk"),
                                     std::filesystem::last_write_time(dir.path("p.qpk")) + std::chrono::seconds(2));
    std::optional<std::vector<uint8_t>> now = vx::loadFromPackage("p.qpk", "e");
    ASSERT_TRUE(now);
    EXPECT_EQ(std::string(now->begin(), now->end()), "new contents");

    // This time the size changes as well, and "e" moves again.
    vx::test::writeFileBytes(dir.path("p.qpk"), package({{"other", "x"}, {"e", "grown and moved"}}));
    now = vx::loadFromPackage("p.qpk", "e");
    ASSERT_TRUE(now);
    EXPECT_EQ(std::string(now->begin(), now->end()), "grown and moved");
}

// A package rewritten within one tick of the file system's clock, or
// replaced by a copy that kept the old time, has the size and write time it
// had before: the directory must still be read again.
TEST_F(PackageLookupTest, PackageWithTheSameSizeAndWriteTimeIsReadAgain) {
    const std::string before = package({{"e", "old contents"}, {"f", "other thing!"}});
    const std::string after = package({{"f", "other thing!"}, {"e", "new contents"}});
    ASSERT_EQ(before.size(), after.size());
    struct Case {
        const char* what;
        bool replaceByRename;  // else rewritten in place, keeping the file
    };
    const Case cases[] = {{"rewritten in place", false}, {"replaced by a renamed copy", true}};
    for (const Case& c : cases) {
        // Both cases use the same file name, so the second must not start with what the first left
        // in the cache.
        vx::engine().packages.cache.clear();
        const std::string path = dir.path("p.qpk");
        vx::test::writeFileBytes(path, before);
        const auto stamp = std::filesystem::last_write_time(path);
        // Fills the cache with the old directory; without this load there would be nothing
        // outdated to detect below.
        std::optional<std::vector<uint8_t>> then = vx::loadFromPackage("p.qpk", "e");
        ASSERT_TRUE(then) << c.what;
        ASSERT_EQ(std::string(then->begin(), then->end()), "old contents") << c.what;

        if (c.replaceByRename) {
            vx::test::writeFileBytes(dir.path("copy.tmp"), after);
            std::filesystem::last_write_time(dir.path("copy.tmp"), stamp);
            // Puts a different file under the old name, whereas the other branch keeps the file
            // and changes its contents. Detection has to work for both.
            std::filesystem::rename(dir.path("copy.tmp"), path);
        } else {
            vx::test::writeFileBytes(path, after);
            std::filesystem::last_write_time(path, stamp);
        }
        // Makes sure that the setup worked: if time or size differed, the test would pass without
        // proving anything about the hard case.
        ASSERT_EQ(std::filesystem::last_write_time(path), stamp) << c.what;  // to the nanosecond
        ASSERT_EQ(std::filesystem::file_size(path), before.size()) << c.what;

        std::optional<std::vector<uint8_t>> now = vx::loadFromPackage("p.qpk", "e");
        ASSERT_TRUE(now) << c.what;
        EXPECT_EQ(std::string(now->begin(), now->end()), "new contents") << c.what;
    }
}

TEST_F(PackageLookupTest, RelativeNamesFollowTheCurrentFolder) {
    const std::string one = package({{"e", "first folder"}, {"f", "other thing!"}});
    const std::string two = package({{"f", "other thing!"}, {"e", "second one!!"}});
    ASSERT_EQ(one.size(), two.size());
    std::filesystem::create_directory(dir.path("a"));
    std::filesystem::create_directory(dir.path("b"));
    vx::test::writeFileBytes(dir.path("a/p.qpk"), one);
    vx::test::writeFileBytes(dir.path("b/p.qpk"), two);
    const auto stamp = std::filesystem::last_write_time(dir.path("a/p.qpk"));
    // Folder, entry order and contents are now all that differ, so a cache keyed by the relative
    // name alone would use the directory of a/p.qpk for b/p.qpk.
    std::filesystem::last_write_time(dir.path("b/p.qpk"), stamp);  // same size, same time

    std::filesystem::current_path(dir.path("a"));
    ASSERT_TRUE(vx::loadFromPackage("p.qpk", "e"));
    std::filesystem::current_path(dir.path("b"));
    std::optional<std::vector<uint8_t>> e = vx::loadFromPackage("p.qpk", "e");
    // Goes back before the ASSERT, since a failing ASSERT leaves the test at once and would leave
    // the process in folder b.
    std::filesystem::current_path(dir.path(""));
    ASSERT_TRUE(e);
    EXPECT_EQ(std::string(e->begin(), e->end()), "second one!!");
}

TEST_F(PackageLookupTest, ExtractWritesTheEntryOrNothing) {
    vx::test::writeFileBytes(dir.path("p.qpk"), package({{"model.kmd", "mesh data"}}));
    ASSERT_TRUE(vx::extractFromPackage("p.qpk", "MODEL.kmd", "temp.kmd"));
    EXPECT_EQ(vx::test::readFileBytes(dir.path("temp.kmd")), "mesh data");

    BoxCapture boxes;
    // The exported function, unlike the call above, is judged by its effects: one error box, and
    // no output file, not even an empty one.
    ExtractFromPackage("p.qpk", "none.kmd", "none.kmd");
    EXPECT_EQ(boxes.take(), "[Error] Record \"none.kmd\" not found in \"p.qpk\"!\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("none.kmd")));
}

TEST_F(PackageLookupTest, HostStreamsHoldTheEntryUntilFreed) {
    vx::test::writeFileBytes(dir.path("p.qpk"), package({{"s.wav", "RIFF...."}, {"zero", ""}}));
    void* stream = LoadFromPackage("p.qpk", "S.WAV");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(PackageStreamSize(stream), 8);
    EXPECT_EQ(std::string(static_cast<const char*>(PackageStreamData(stream)), 8), "RIFF....");
    // An entry without data still gets a real handle, so a host can tell it from a failed load,
    // which returns null.
    void* empty = LoadFromPackage("p.qpk", "zero");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(PackageStreamSize(empty), 0);
    FreePackageStream(stream);
    FreePackageStream(empty);
    FreePackageStream(stream);  // a second free is ignored
    EXPECT_EQ(PackageStreamSize(stream), 0);
    EXPECT_EQ(PackageStreamData(stream), nullptr);
    int local = 0;
    // An address that was never handed out as a stream counts as empty. Handles must therefore be
    // looked up among the live streams before anything is read through them.
    EXPECT_EQ(PackageStreamSize(&local), 0);
    EXPECT_EQ(vx::engine().packages.streams.size(), 0u);

    BoxCapture boxes;
    // A null entry name is treated as an empty one, which is why the message shows a pair of
    // quotes with nothing between them.
    EXPECT_EQ(LoadFromPackage("p.qpk", nullptr), nullptr);
    EXPECT_EQ(boxes.take(), "[Error] Record \"\" not found in \"p.qpk\"!\n");
}

}  // namespace
