// qpk: the package tool for people who prepare data.
//
//   qpk create PACKAGE (FILE | FOLDER)...   pack files; a folder adds every file in it,
//                                           named by its path inside the folder with
//                                           backslashes (textures\wall.bmp)
//   qpk list PACKAGE                        name, stored and unpacked size, offset
//   qpk verify PACKAGE                      checks every entry inflates to its size
//   qpk extract PACKAGE [ENTRY] [-o DIR]    one entry, or all of them, into DIR
//
// It writes the format the engine reads; files are written whole or not at all.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "entry_names.h"
#include "platform/platform.h"
#include "resources/qpk_format.h"

namespace fs = std::filesystem;
namespace qpk = vx::qpk;
using vx::qpktool::fromEngineCodePage;

namespace {

int usage() {
    std::cerr << "usage: qpk create PACKAGE (FILE | FOLDER)...\n"
                 "       qpk list PACKAGE\n"
                 "       qpk verify PACKAGE\n"
                 "       qpk extract PACKAGE [ENTRY] [-o DIR]\n";
    return 2;
}

std::optional<std::string> readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) return std::nullopt;
    return bytes;
}

// Writes a file whole; on failure says why, in the system's words.
bool writeWhole(const std::string& path, const std::string& bytes) {
    errno = 0;
    if (vx::platform::writeFileAtomically(path, bytes)) return true;
    const int reason = errno;
    std::cerr << "qpk: cannot write " << path << ": " << (reason ? std::strerror(reason) : "the write did not complete")
              << "\n";
    return false;
}

struct Package {
    std::string bytes;
    qpk::Directory directory;
};

std::optional<Package> openPackage(const std::string& path) {
    std::optional<std::string> bytes = readWhole(path);
    if (!bytes) {
        std::cerr << "qpk: cannot read " << path << "\n";
        return std::nullopt;
    }
    qpk::Header header;
    switch (qpk::readHeader(*bytes, bytes->size(), &header)) {
        case qpk::HeaderStatus::Ok: break;
        case qpk::HeaderStatus::BadSignature: std::cerr << "qpk: " << path << " is not a QPK package\n"; return std::nullopt;
        default: std::cerr << "qpk: " << path << ": the directory lies past the end of the file\n"; return std::nullopt;
    }
    std::optional<qpk::Directory> dir =
        qpk::Directory::parse(std::string_view(*bytes).substr(header.directoryOffset), header.entryCount);
    if (!dir) {
        std::cerr << "qpk: " << path << ": the directory is corrupt\n";
        return std::nullopt;
    }
    return Package{std::move(*bytes), std::move(*dir)};
}

std::string_view storedBytes(const Package& p, const qpk::Entry& e) {
    return std::string_view(p.bytes).substr(size_t(e.dataOffset), size_t(e.storedSize));
}

int create(const std::string& output, const std::vector<std::string>& inputs) {
    std::vector<qpk::NewEntry> entries;
    auto add = [&entries](const fs::path& file, const std::string& name) {
        std::optional<std::string> data = readWhole(file);
        if (!data) {
            std::cerr << "qpk: cannot read " << file << "\n";
            return false;
        }
        std::optional<std::string> stored = vx::qpktool::toEngineCodePage(name);
        if (!stored) {
            std::cerr << "qpk: the name " << name << " has characters the engine's code page cannot hold"
                         " (VORNIX_CODEPAGE chooses it)\n";
            return false;
        }
        if (stored->size() > qpk::kMaxNameLength) {
            std::cerr << "qpk: the name " << name << " is longer than " << qpk::kMaxNameLength << " bytes\n";
            return false;
        }
        entries.push_back({std::move(*stored), std::move(*data)});
        return true;
    };
    for (const std::string& input : inputs) {
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            std::vector<fs::path> files;
            for (const auto& e : fs::recursive_directory_iterator(input))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());  // the same folder always makes the same package
            for (const fs::path& f : files) {
                std::string name = fs::relative(f, input).generic_string();
                std::replace(name.begin(), name.end(), '/', '\\');
                if (!add(f, name)) return 1;
            }
        } else if (!add(input, fs::path(input).filename().string())) {
            return 1;
        }
    }
    std::optional<std::string> bytes = qpk::encode(entries);
    if (!bytes) {
        std::cerr << "qpk: too many entries or too much data for one package\n";
        return 1;
    }
    if (!writeWhole(output, *bytes)) return 1;
    std::cout << "qpk: " << entries.size() << " entries, " << bytes->size() << " bytes in " << output << "\n";
    return 0;
}

int list(const std::string& path) {
    std::optional<Package> p = openPackage(path);
    if (!p) return 1;
    std::printf("%-60s %10s %10s %10s\n", "name", "stored", "unpacked", "offset");
    for (const qpk::Entry& e : p->directory.entries())
        std::printf("%-60s %10d %10d %10d\n", fromEngineCodePage(e.name).c_str(), e.storedSize, e.unpackedSize,
                    e.dataOffset);
    return 0;
}

int verify(const std::string& path) {
    std::optional<Package> p = openPackage(path);
    if (!p) return 1;
    int bad = 0;
    for (const qpk::Entry& e : p->directory.entries()) {
        if (!qpk::entryFits(e, p->bytes.size())) {
            std::cerr << "qpk: " << fromEngineCodePage(e.name) << ": data lies outside the file\n";
            ++bad;
        } else if (!qpk::verifyEntry(storedBytes(*p, e), e.unpackedSize)) {
            std::cerr << "qpk: " << fromEngineCodePage(e.name) << ": does not inflate to " << e.unpackedSize << " bytes\n";
            ++bad;
        }
    }
    std::cout << "qpk: " << p->directory.entries().size() - bad << " of " << p->directory.entries().size()
              << " entries are sound\n";
    return bad ? 1 : 0;
}

// Where an entry goes under `dir`; nothing for names that would leave it.
std::optional<fs::path> outputPath(const fs::path& dir, const std::string& stored) {
    std::string name = fromEngineCodePage(stored);
    std::replace(name.begin(), name.end(), '\\', '/');
    const fs::path relative = fs::path(name).lexically_normal();
    if (name.empty() || relative.is_absolute() || relative.empty() || *relative.begin() == "..") return std::nullopt;
    return dir / relative;
}

// The entry a name from the command line means: in the engine's code page as
// the format stores names, else as typed (packages written before names were
// stored in the code page hold UTF-8).
const qpk::Entry* findEntry(const Package& p, const std::string& typed) {
    const std::string name = vx::qpktool::entryNameFromCommandLine(typed);
    std::optional<std::string> stored = vx::qpktool::toEngineCodePage(name);
    const qpk::Entry* e = stored ? p.directory.find(*stored) : nullptr;
    return e ? e : p.directory.find(name);
}

int extract(const std::string& path, const std::optional<std::string>& entryName, const fs::path& dir) {
    std::optional<Package> p = openPackage(path);
    if (!p) return 1;
    std::vector<const qpk::Entry*> wanted;
    if (entryName) {
        const qpk::Entry* e = findEntry(*p, *entryName);
        if (!e) {
            std::cerr << "qpk: no entry " << *entryName << " in " << path;
            std::vector<std::string> names;
            for (const qpk::Entry& entry : p->directory.entries()) names.push_back(fromEngineCodePage(entry.name));
            if (std::optional<std::string> near = vx::qpktool::nearestName(
                    vx::qpktool::entryNameFromCommandLine(*entryName), names))
                std::cerr << "; did you mean " << *near << "?";
            std::cerr << "\n";
            return 1;
        }
        wanted.push_back(e);
    } else {
        for (const qpk::Entry& e : p->directory.entries())
            if (p->directory.find(e.name) == &e) wanted.push_back(&e);  // the engine never sees later duplicates
    }
    int failures = 0;
    for (const qpk::Entry* e : wanted) {
        const std::string shown = fromEngineCodePage(e->name);
        std::optional<fs::path> out = outputPath(dir, e->name);
        std::optional<std::vector<uint8_t>> data;
        if (!out) {
            std::cerr << "qpk: " << shown << ": not a name to write a file under\n";
        } else if (!qpk::entryFits(*e, p->bytes.size()) || !(data = qpk::inflateEntry(storedBytes(*p, *e), e->unpackedSize))) {
            std::cerr << "qpk: " << shown << ": corrupt entry\n";
        } else {
            // A folder or file that cannot be written stops the run: every
            // later entry would fail for the same reason.
            std::error_code ec;
            fs::create_directories(out->parent_path(), ec);
            if (ec) {
                std::cerr << "qpk: cannot make the folder " << out->parent_path().string() << ": " << ec.message() << "\n";
                return 1;
            }
            if (!writeWhole(out->string(), std::string(data->begin(), data->end()))) return 1;
            continue;
        }
        ++failures;
    }
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) return usage();
    const std::string command = args[0], package = args[1];
    if (command == "create" && args.size() >= 3) return create(package, {args.begin() + 2, args.end()});
    if (command == "list" && args.size() == 2) return list(package);
    if (command == "verify" && args.size() == 2) return verify(package);
    if (command == "extract") {
        std::optional<std::string> entry;
        fs::path dir = ".";
        for (size_t i = 2; i < args.size(); ++i) {
            if (args[i] == "-o" && i + 1 < args.size())
                dir = args[++i];
            else if (!entry)
                entry = args[i];
            else
                return usage();
        }
        return extract(package, entry, dir);
    }
    return usage();
}
