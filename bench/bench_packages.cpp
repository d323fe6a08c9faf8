// Loading one 64 KB entry with loadFromPackage from packages of 2, 20 and
// 200 MB, against reading that entry's bytes from the file and inflating
// them with zlib. Measured in one run; prints the ratio engine / bare for
// each size (target: at most 1.30, and the same for every size). The
// packages are generated in a temporary folder and removed afterwards.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/context.h"
#include "resources/packages.h"
#include "resources/qpk_format.h"
#include "ratio_reporter.h"

namespace {

// Writes the packages to disk, then times two ways of getting the same entry back and prints how
// they compare. writePackage returns the entry's place in the file as a Wanted, which main keeps
// in g_packages under the package's size in megabytes. The bare side seeks straight to that place,
// while the engine side is given only the path and the entry's name. Both benchmarks look their
// package up by the size they get as argument, so main has to fill g_packages before it runs them.
constexpr size_t kEntrySize = 64 * 1024;
constexpr size_t kFillerSize = 256 * 1024;
const int kPackageMegabytes[] = {2, 20, 200};

struct Wanted {
    std::string path;
    // The offset counts from the start of the file, and storedSize is the compressed length, not
    // kEntrySize.
    uint32_t offset = 0, storedSize = 0;
};
std::map<int, Wanted> g_packages;

void le32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

// A record is a length byte, the name padded with zeros to kMaxNameLength, and three 32-bit
// numbers. The name must fit in kMaxNameLength: resize would cut a longer one while the length
// byte still gave the full length.
std::string record(const std::string& name, uint32_t stored, uint32_t unpacked, uint32_t offset) {
    std::string r(1, char(name.size()));
    std::string padded = name;
    padded.resize(vx::qpk::kMaxNameLength, '\0');
    r += padded;
    le32(r, stored);
    le32(r, unpacked);
    le32(r, offset);
    return r;
}

// Filler entries of noise (never read), the wanted entry in the middle, then
// the directory. Written piece by piece: the big package never sits in memory.
Wanted writePackage(const std::string& path, int megabytes) {
    std::string entry(kEntrySize, '\0');
    // The fixed seed makes the entry and the fillers the same on every run; the unsigned
    // arithmetic simply wraps.
    uint32_t x = 12345;
    for (size_t i = 0; i < entry.size(); ++i) {
        x = x * 1103515245 + 12345;
        entry[i] = char("texture data "[i % 13] ^ ((x >> 24) & 0x07));  // compresses about 2:1
    }
    // packedSize goes in as the room available and comes back as the bytes used, hence the resize
    // after compress2.
    uLongf packedSize = compressBound(kEntrySize);
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(entry.data()),
              kEntrySize, Z_BEST_COMPRESSION);
    packed.resize(packedSize);

    FILE* f = std::fopen(path.c_str(), "wb");
    std::string header(vx::qpk::kHeaderSize, '\0');
    // The explicit length 4 keeps the zero byte, at which a plain C string would end.
    header.replace(0, 4, std::string("QPK\0", 4));
    std::fwrite(header.data(), 1, header.size(), f);
    // For 2 MB this gives 8 fillers: the wanted entry goes in before filler 4, and the directory
    // ends up with 9 records.
    const size_t fillers = size_t(megabytes) * 1024 * 1024 / kFillerSize;
    std::string filler(kFillerSize, '\0');
    std::string directory;
    uint32_t offset = uint32_t(header.size());
    Wanted wanted{path, 0, uint32_t(packed.size())};
    for (size_t i = 0; i < fillers; ++i) {
        if (i == fillers / 2) {
            std::fwrite(packed.data(), 1, packed.size(), f);
            directory += record("textures\\wanted.bmp", uint32_t(packed.size()), kEntrySize, offset);
            wanted.offset = offset;
            offset += uint32_t(packed.size());
        }
        for (size_t j = 0; j < filler.size(); ++j) {
            x = x * 1103515245 + 12345;
            filler[j] = char(x >> 24);
        }
        std::fwrite(filler.data(), 1, filler.size(), f);
        directory += record("filler\\" + std::to_string(i) + ".bin", kFillerSize, kFillerSize, offset);
        offset += uint32_t(kFillerSize);
    }
    std::fwrite(directory.data(), 1, directory.size(), f);
    const uint16_t count = uint16_t(directory.size() / vx::qpk::kRecordSize);
    // The entry count and the directory's offset are known only now, so they are patched into the
    // header. By this point offset has moved past the header and all entry data, which is exactly
    // where the directory starts.
    std::fseek(f, 16, SEEK_SET);
    std::fwrite(&count, 2, 1, f);  // little-endian machine
    std::fseek(f, 22, SEEK_SET);
    std::fwrite(&offset, 4, 1, f);
    std::fclose(f);
    return wanted;
}

void BM_BareInflate(benchmark::State& state) {
    const Wanted& w = g_packages.at(int(state.range(0)));
    for (auto _ : state) {
        std::vector<uint8_t> out(kEntrySize);  // the bytes are handed on, as the engine's are
        FILE* f = std::fopen(w.path.c_str(), "rb");
        std::string stored(w.storedSize, '\0');
        std::fseek(f, long(w.offset), SEEK_SET);
        if (std::fread(stored.data(), 1, stored.size(), f) != stored.size()) state.SkipWithError("short read");
        std::fclose(f);
        // uncompress reads size as the room in out and overwrites it with the length produced, so
        // it is set afresh in each iteration.
        uLongf size = kEntrySize;
        if (uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(stored.data()), uLong(stored.size())) != Z_OK)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_LoadFromPackage(benchmark::State& state) {
    const Wanted& w = g_packages.at(int(state.range(0)));
    for (auto _ : state) {
        // The name differs in case from the stored textures\wanted.bmp, so the lookup has to
        // ignore case to succeed.
        std::optional<std::vector<uint8_t>> bytes = vx::loadFromPackage(w.path, "TEXTURES\\Wanted.BMP");
        if (!bytes || bytes->size() != kEntrySize) state.SkipWithError("the engine did not deliver the entry");
        benchmark::DoNotOptimize(bytes);
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int mb : kPackageMegabytes) b->Arg(mb);
}

BENCHMARK(BM_BareInflate)->Apply(sizes)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadFromPackage)->Apply(sizes)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    setenv("VORNIX_MESSAGEBOX", "log", 0);
    vx::engine().settings.logEnabled = false;
    benchmark::Initialize(&argc, argv);
    // mkdtemp replaces the X characters in place, so from here on tmpl names the folder that was
    // created.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vxbench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    for (int mb : kPackageMegabytes)
        g_packages[mb] = writePackage(tmpl + "/data" + std::to_string(mb) + ".qpk", mb);

    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int mb : kPackageMegabytes) {
        const std::string arg = std::to_string(mb);
        const std::string what = "64 KB entry from a " + arg + " MB package,";
        vx::bench::printRatio(reporter, "BM_BareInflate/" + arg, "BM_LoadFromPackage/" + arg, what.c_str(), "<= 1.30");
    }
    std::filesystem::remove_all(tmpl);
    benchmark::Shutdown();
    return 0;
}
