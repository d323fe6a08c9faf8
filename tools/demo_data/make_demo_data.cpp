// make_demo_data OUTDIR: writes the demo's sample data into OUTDIR, each
// file whole or not at all:
//   - its textures, each as a loose file and together in "demo_textures.qpk";
//   - its sounds: "horn.wav" in "demo_sounds.qpk", and the tune "music.wav";
//   - its models in "demo_models.qpk" (the flag also loose as "flag.kmd", for
//     the viewer), placed by the scene file "demo_scene.txt": the crate, the
//     tower and the locomotive drawn as Wavefront OBJ with an MTL material
//     and converted by the OBJ converter, the flag written as KMD;
//   - its bitmap fonts "demo_sans24.fnt" and "demo_sans14.fnt" (DejaVu Sans
//     at 24 and 14 pixels, Windows-1251), made by the font maker's code;
//   - with the ffmpeg command: the video "demo_video.avi" and "music.ogg",
//     the tune as Ogg Vorbis. Without the command these two are skipped with
//     a warning and the run still succeeds; any other failure (a failing
//     ffmpeg command too) fails it, with a message.
//
// The textures:
//   checker.bmp   64 x 64, 8-bit palette, bottom-up rows
//   rails.bmp     128 x 64, 24-bit; magenta (0x00FF00FF) marks see-through parts
//   sky.jpg       256 x 128, a JPG gradient with clouds
//   sign.tga      64 x 64, 32-bit run-length TGA with an alpha channel
//   mask.bmp      64 x 64, 24-bit grey alpha mask (red byte = alpha)
//   wood.bmp      64 x 64, 24-bit planks for the crates
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "demo_models.h"
#include "demo_sounds.h"
#include "font_maker.h"
#include "platform/platform.h"
#include "resources/font_file.h"
#include "resources/qpk_format.h"
#include "tool_command_line.h"
#include "util/little_endian.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

std::string bmpHeaders(int width, int height, int bits, uint32_t paletteColors, uint32_t pixelBytes) {
    const uint32_t offset = 14 + 40 + paletteColors * 4;
    std::string s = "BM";
    vx::appendLE32(s, offset + pixelBytes);
    vx::appendLE32(s, 0);
    vx::appendLE32(s, offset);
    vx::appendLE32(s, 40);
    vx::appendLE32(s, uint32_t(width));
    vx::appendLE32(s, uint32_t(height));
    vx::appendLE16(s, 1);
    vx::appendLE16(s, uint32_t(bits));
    vx::appendLE32(s, 0);
    vx::appendLE32(s, pixelBytes);
    vx::appendLE32(s, 2835);
    vx::appendLE32(s, 2835);
    vx::appendLE32(s, paletteColors);
    vx::appendLE32(s, 0);
    return s;
}

// 24-bit BMP from a picture given top row first.
std::string bmp24(int width, int height, const std::vector<Rgb>& px) {
    const int stride = (width * 3 + 3) / 4 * 4;
    std::string s = bmpHeaders(width, height, 24, 0, uint32_t(stride * height));
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = px[size_t(y) * width + x];
            s += {char(c.b), char(c.g), char(c.r)};
        }
        s.append(size_t(stride - width * 3), '\0');
    }
    return s;
}

std::string checkerBmp() {
    const int n = 64;
    std::string s = bmpHeaders(n, n, 8, 2, n * n);
    for (Rgb c : {Rgb{40, 60, 90}, Rgb{230, 210, 150}}) s += {char(c.b), char(c.g), char(c.r), 0};
    for (int y = n - 1; y >= 0; --y)
        for (int x = 0; x < n; ++x) s.push_back(char(((x / 8) + (y / 8)) % 2));
    return s;
}

std::string railsBmp() {
    const int w = 128, h = 64;
    std::vector<Rgb> px(size_t(w) * h, Rgb{255, 0, 255});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb& p = px[size_t(y) * w + x];
            if (x % 16 < 6) p = {110, 75, 40};                        // sleepers
            if ((y >= 14 && y < 20) || (y >= 44 && y < 50)) p = {170, 170, 180};  // rails
        }
    return bmp24(w, h, px);
}

std::string maskBmp() {
    const int n = 64;
    std::vector<Rgb> px(size_t(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double d = std::hypot(x - 31.5, y - 31.5) / 32.0;
            const uint8_t a = uint8_t(std::lround(255 * std::max(0.0, 1.0 - d)));
            px[size_t(y) * n + x] = {a, a, a};
        }
    return bmp24(n, n, px);
}

std::string skyJpg() {
    const int w = 256, h = 128;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double cloud = std::max(0.0, std::sin(x * 0.05) * std::sin(y * 0.09) + std::sin(x * 0.021 + 1));
            const double t = double(y) / h;
            uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            p[0] = uint8_t(std::min(255.0, 60 + 120 * t + 60 * cloud));
            p[1] = uint8_t(std::min(255.0, 110 + 100 * t + 60 * cloud));
            p[2] = uint8_t(std::min(255.0, 200 + 40 * t + 15 * cloud));
        }
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 88, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &rgb[size_t(c.next_scanline) * w * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string s(reinterpret_cast<char*>(out), size);
    std::free(out);
    return s;
}

// A yellow diamond sign with a dark border on a clear background, as
// run-length packets of up to 128 equal pixels.
std::string signTga() {
    const int n = 64;
    std::string s(18, '\0');
    s[2] = 10;
    s[12] = char(n);
    s[14] = char(n);
    s[16] = 32;
    s[17] = 8;  // 8 alpha bits
    for (int y = 0; y < n; ++y) {
        int x = 0;
        while (x < n) {
            auto pixel = [n, y](int px) -> uint32_t {  // 0xAARRGGBB
                const int d = std::abs(px - n / 2) + std::abs(y - n / 2);
                return d < 24 ? 0xFFF0C814 : d < 29 ? 0xFF202020 : 0x00000000;
            };
            const uint32_t c = pixel(x);
            int run = 1;
            while (x + run < n && run < 128 && pixel(x + run) == c) ++run;
            s.push_back(char(0x80 | (run - 1)));
            s += {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF), char(c >> 24)};
            x += run;
        }
    }
    return s;
}

enum class Ran { Done, NoCommand, Failed };

// Runs the ffmpeg command (without a shell: the folder is an argument) to
// write `path`: it writes a temporary name that is renamed once it has
// finished, so a failed run leaves no half file. NoCommand when there is
// no ffmpeg command to run. Paths reach ffmpeg as "file:" URLs, so that a
// folder named like an option ("-x") or a protocol ("pipe:") stays a folder.
Ran runFfmpeg(std::vector<std::string> args, const std::string& temporary, const std::string& path) {
    std::vector<std::string> all = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("file:" + temporary);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ);
    if (spawned == ENOENT || spawned == EACCES) return Ran::NoCommand;
    if (spawned != 0) return Ran::Failed;
    int status = 0;
    pid_t waited = -1;
    while ((waited = waitpid(pid, &status, 0)) == -1 && errno == EINTR) {
    }
    if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::remove(temporary.c_str());
        return Ran::Failed;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return Ran::Failed;
    }
    return Ran::Done;
}

// The demo's video: four seconds of FFmpeg's test pattern.
Ran writeDemoVideo(const std::string& dir) {
    return runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=256x256:rate=25:duration=4", "-c:v", "mpeg4", "-q:v", "4"},
                     dir + "/demo_video.tmp.avi", dir + "/demo_video.avi");
}

// The tune again as Ogg Vorbis, encoded from "music.wav" already written.
Ran writeOggMusic(const std::string& dir) {
    return runFfmpeg({"-i", "file:" + dir + "/music.wav", "-c:a", "libvorbis", "-q:a", "4", "-f", "ogg"},
                     dir + "/music.tmp.ogg", dir + "/music.ogg");
}

// The demo's bitmap fonts, made from DejaVu Sans by the font maker's own
// code, with the glyphs of the engine's code page (Windows-1251) that the
// demo's strings are written in.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Writes one file of the data whole (nothing when `bytes` could not be
// made); on failure says which file and why.
bool writeData(const std::string& dir, const std::string& name, const std::optional<std::string>& bytes) {
    errno = 0;
    if (bytes && vx::platform::writeFileAtomically(dir + "/" + name, *bytes)) return true;
    const int reason = bytes ? errno : 0;
    std::cerr << "make_demo_data: cannot write " << dir << "/" << name
              << (reason ? std::string(": ") + std::strerror(reason) : std::string()) << "\n";
    return false;
}

bool writeFont(const std::string& dir, const std::string& name, int size) {
    vx::fontmaker::Options o;
    o.font = kFontFile;
    o.codepage = "CP1251";
    o.size = size;
    std::string error;
    const std::optional<vx::fontmaker::Made> made = vx::fontmaker::makeFont(o, &error);
    if (!made) {
        std::cerr << "make_demo_data: cannot make " << name << ": " << error << "\n";
        return false;
    }
    return writeData(dir, name, vx::encodeFontFile(made->font));
}

const char* kHelp = R"(Usage: make_demo_data OUTDIR

Writes the sample data of the Vornix demo (vornix_demo --data OUTDIR) into
the folder OUTDIR, which must exist; each file is written whole or not at
all, with the project's own tools:
  textures          checker.bmp rails.bmp sky.jpg sign.tga mask.bmp
                    wood.bmp, also together in demo_textures.qpk
  sounds            demo_sounds.qpk with the horn; music.wav, the tune
  models            demo_models.qpk: the crate, the tower and the locomotive (OBJ converted
                    by obj2kmd's code) and the flag, placed by demo_scene.txt;
                    flag.kmd the flag again, for vornix-view
  fonts             demo_sans24.fnt and demo_sans14.fnt: DejaVu Sans at 24 and 14 pixels in Windows-1251, made by
                    fontmaker's code
  video, Ogg music  demo_video.avi and music.ogg, with the ffmpeg command only; without it these two are
                    skipped with a warning

Options:
  -h, --help   this text
  --version    the version of make_demo_data

Example:
  make_demo_data out/demo && vornix_demo --data out/demo

Exit status: 0 on success (also when ffmpeg is missing); 1 when a file
cannot be made or written; 2 on a wrong command line.
)";

int usage(const std::string& what) { return vx::tools::wrongCommandLine("make_demo_data", what); }

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = vx::tools::answerHelpOrVersion(argc, argv, "make_demo_data", kHelp))
        return *answered;
    std::vector<std::string> dirs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Only "--" marks an option: a folder may well be named "-data".
        if (a.rfind("--", 0) == 0) return usage("unknown option " + a);
        dirs.push_back(a);
    }
    if (dirs.size() != 1)
        return usage(dirs.empty() ? "no OUTDIR given" : "one OUTDIR only; " + dirs[1] + " is one too many");
    const std::string dir = dirs[0];
    const std::vector<vx::qpk::NewEntry> entries = {
        {"checker.bmp", checkerBmp()}, {"rails.bmp", railsBmp()}, {"sky.jpg", skyJpg()},
        {"sign.tga", signTga()},       {"mask.bmp", maskBmp()},
        {"wood.bmp", vx::demo::woodBmp()},
    };
    for (const auto& e : entries)
        if (!writeData(dir, e.name, e.data)) return 1;
    if (!writeData(dir, "demo_textures.qpk", vx::qpk::encode(entries)) ||
        !writeData(dir, "demo_sounds.qpk", vx::qpk::encode({{"horn.wav", vx::demo::hornWav()}})) ||
        !writeData(dir, "music.wav", vx::demo::musicWav()))
        return 1;
    std::string modelError;
    const auto madeModels = vx::demo::demoModels(&modelError);
    if (!madeModels) {
        std::cerr << "make_demo_data: cannot make the models: " << modelError << "\n";
        return 1;
    }
    std::vector<vx::qpk::NewEntry> models;
    for (auto& [name, text] : *madeModels) models.push_back({name, text});
    if (!writeData(dir, "demo_models.qpk", vx::qpk::encode(models)) || !writeData(dir, "flag.kmd", models.back().data) ||
        !writeData(dir, "demo_scene.txt", vx::demo::demoScene()))
        return 1;
    if (!writeFont(dir, "demo_sans24.fnt", 24) || !writeFont(dir, "demo_sans14.fnt", 14)) return 1;

    // The video and the Ogg music need the ffmpeg command; without it the
    // rest of the data is still whole (the demo shows no video then).
    const Ran video = writeDemoVideo(dir);
    const Ran ogg = video == Ran::NoCommand ? Ran::NoCommand : writeOggMusic(dir);
    for (auto [ran, file] : {std::pair{video, "demo_video.avi"}, {ogg, "music.ogg"}})
        if (ran == Ran::Failed) {
            std::cerr << "make_demo_data: cannot write " << dir << "/" << file << " with the ffmpeg command\n";
            return 1;
        }
    const bool skipped = video == Ran::NoCommand || ogg == Ran::NoCommand;
    if (skipped)
        std::cerr << "make_demo_data: warning: no ffmpeg command found, so demo_video.avi and music.ogg were "
                     "skipped; install ffmpeg and run again to have them\n";
    std::cout << "make_demo_data: " << entries.size() << " textures and demo_textures.qpk, demo_sounds.qpk, "
              << models.size() << " models in demo_models.qpk, demo_scene.txt, demo_sans24.fnt, demo_sans14.fnt and "
              << (skipped ? "music.wav" : "music.wav, music.ogg, demo_video.avi") << " in " << dir << "\n";
    return 0;
}
