// Loading a 2048 x 2048 JPG as a texture with LoadTextureFromFile against
// the same work done bare: read the file, decode it with libjpeg-turbo into
// RGB, upload it with glTexImage2D. Measured in one run; prints the ratio
// engine / bare (target: at most 1.15).
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/gl.h"
#include "platform/platform.h"
#include "resources/texture_create.h"
#include "vornix.h"
#include "engine_window.h"
#include "ratio_reporter.h"

namespace {

// Compresses a generated picture to a JPG in a temporary folder, then times loading that file
// through the engine and through hand-written libjpeg and OpenGL calls. main creates the folder
// and the context and writes the file before the benchmarks run; they find it through g_jpgPath.
// Each timed iteration goes from opening the file to a finished upload and also deletes the
// texture, so both sides carry the same clean-up.
constexpr int kSide = 2048;

std::string g_jpgPath;

// A photo-like picture: smooth gradients with some texture, quality 85.
std::string makeJpg() {
    std::vector<uint8_t> rgb(size_t(kSide) * kSide * 3);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &rgb[(size_t(y) * kSide + x) * 3];
            const double v = std::sin(x * 0.013) * std::cos(y * 0.007);
            // The sums are kept inside 0 to 255, because converting a larger or negative double to
            // uint8_t is undefined: red spans 28 to 228, blue 38 to 240. Green reaches at most 63
            // + 127 = 190.
            p[0] = uint8_t(128 + 100 * v);
            p[1] = uint8_t((x ^ y) & 0x3F) + uint8_t(y / 16);
            p[2] = uint8_t(128 + 90 * std::sin((x + y) * 0.004) + ((x * 31 + y * 17) % 23));
        }
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so no call below checks for
    // failure.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // Given a null pointer and size 0, libjpeg allocates the buffer itself and enlarges it as
    // needed. out and outSize are final only after jpeg_finish_compress, and the buffer is ours to
    // free.
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = c.image_height = kSide;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set first; the quality comes after, or the
    // defaults would overwrite it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // jpeg_write_scanlines advances next_scanline, which therefore serves as both row index
        // and loop counter.
        JSAMPROW row = &rgb[size_t(c.next_scanline) * kSide * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string s(reinterpret_cast<char*>(out), outSize);
    free(out);
    return s;
}

bool makeContext() { return vx::bench::makeEngineWindow(64); }

void BM_BareJpgUpload(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(g_jpgPath, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        jpeg_decompress_struct d{};
        jpeg_error_mgr err{};
        d.err = jpeg_std_error(&err);
        jpeg_create_decompress(&d);
        // The decoder reads straight from bytes without copying, so the string has to outlive the
        // decompression.
        jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_read_header(&d, TRUE);
        // Has to stand between these two calls: reading the header picks a default output format,
        // and starting the decompression fixes it along with output_width and output_height.
        d.out_color_space = JCS_RGB;
        jpeg_start_decompress(&d);
        std::vector<uint8_t> rgb(size_t(d.output_width) * d.output_height * 3);
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = &rgb[size_t(d.output_scanline) * d.output_width * 3];
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        // Rows are packed without padding. At 2048 pixels a row is 6144 bytes, a multiple of 4, so
        // the default alignment would do too, but other widths could break it.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, GLsizei(d.output_width), GLsizei(d.output_height), 0, GL_RGB,
                     GL_UNSIGNED_BYTE, rgb.data());
        // The default filter expects mipmaps, and with only level 0 uploaded the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFinish();
        jpeg_destroy_decompress(&d);
        glDeleteTextures(1, &t);
    }
}

void BM_LoadTextureFromFile(benchmark::State& state) {
    for (auto _ : state) {
        const uint32_t t = LoadTextureFromFile(g_jpgPath.c_str(), 0, -1);
        // The upload has to be finished inside the iteration, as on the bare side.
        glFinish();
        if (!t) state.SkipWithError("the engine did not load the JPG");
        FreeTexture(t);
    }
}

BENCHMARK(BM_BareJpgUpload)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadTextureFromFile)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    setenv("VORNIX_MESSAGEBOX", "log", 0);
    benchmark::Initialize(&argc, argv);
    // The engine logs each load into the current folder: a temporary one.
    const std::filesystem::path saved = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "vxbench-XXXXXX").string();
    // mkdtemp fills in tmpl first; if it fails, no window is opened.
    if (!mkdtemp(tmpl.data()) || !makeContext()) {
        std::fprintf(stderr, "bench_textures: no temporary folder or no OpenGL context\n");
        return 1;
    }
    std::filesystem::current_path(tmpl);
    g_jpgPath = tmpl + "/photo.jpg";
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // benchmark opens it.
    std::ofstream(g_jpgPath, std::ios::binary) << makeJpg();

    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These names have to match the registered functions, since the results are looked up by them.
    vx::bench::printRatio(reporter, "BM_BareJpgUpload", "BM_LoadTextureFromFile", "JPG texture load", "<= 1.15");

    // Leaves the temporary folder before deleting it, so that the process is not left in a folder
    // that no longer exists.
    std::filesystem::current_path(saved);
    std::filesystem::remove_all(tmpl);
    benchmark::Shutdown();
    return 0;
}
