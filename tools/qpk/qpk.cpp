// qpk: the package tool for people who prepare data (qpk --help says how).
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
#include <unordered_map>
#include <utility>
#include <vector>

#include "entry_names.h"
#include "platform/platform.h"
#include "resources/qpk_format.h"

namespace fs = std::filesystem;
namespace qpk = vx::qpk;
using vx::qpktool::fromEngineCodePage;

namespace {

// Printed verbatim by --help. The limits and exit statuses are written out by hand, so a change to
// qpk::kMaxNameLength or to a return value below has to be repeated here.
const char* kHelp = R"(Usage: qpk COMMAND PACKAGE [ARGUMENTS]

Builds, lists, verifies and extracts QPK packages, the archives the Vornix
engine loads textures, sounds and models from. Each entry is stored
zlib-compressed under a name of at most 60 bytes in the engine's 8-bit code
page (VORNIX_CODEPAGE, Windows-1251 by default), with backslashes between
folders; a name the code page cannot hold is refused. A package holds at
most 65535 entries and 2 GiB.

Commands:
  create PACKAGE (FILE | FOLDER)...  pack files: a file is named by its
                                     file name, a folder adds every file
                                     below it, named by its path inside the
                                     folder (textures\wall.bmp); two files
                                     for one name (letter case aside) are
                                     refused; the package is written whole
                                     or not at all
  list PACKAGE                       every entry: name, stored and unpacked
                                     size, offset
  verify PACKAGE                     check that every entry inflates to its
                                     size; exit 1 when one does not
  extract PACKAGE [ENTRY] [-o DIR]   one entry, or every entry, into DIR
                                     (default the current folder), making
                                     the folders of its name; ENTRY is
                                     matched ignoring the case of ASCII
                                     letters, "/" may stand for "\", and a
                                     name that matches nothing gets the
                                     nearest entry suggested

Options:
  -o DIR          extract: the folder to write into
  -h, --help      this text
  --version       the version of qpk

Examples:
  qpk create textures.qpk data/textures sky.jpg

  qpk list textures.qpk

  qpk extract textures.qpk textures/wall.bmp -o out

Exit status: 0 on success; 1 when a file cannot be read or written, the
package is damaged or an entry is missing; 2 on a wrong command line.
)";

// Returns 2 so that main can write "return usage(...)"; 1 is kept for work that was understood but
// failed.
int usage(const std::string& what) {
    std::cerr << "qpk: " << what << " (see qpk --help)\n";
    return 2;
}

// Nothing means the file could not be read; an empty file gives an empty string, which create
// packs like any other.
std::optional<std::string> readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) return std::nullopt;
    return bytes;
}

// Writes a file whole; on failure says why, in the system's words.
bool writeWhole(const std::string& path, const std::string& bytes) {
    // Cleared first, so that a failure which sets no errno is not reported with a reason left over
    // from an earlier call.
    errno = 0;
    if (vx::platform::writeFileAtomically(path, bytes)) return true;
    // Copied before anything is printed, since the stream output may itself change errno.
    const int reason = errno;
    std::cerr << "qpk: cannot write " << path << ": " << (reason ? std::strerror(reason) : "the write did not complete")
              << "\n";
    return false;
}

// An opened package: the whole file in memory and its parsed directory. The entries' offsets count
// from the start of bytes, and pointers to entries are good only as long as this object lives.
struct Package {
    std::string bytes;
    qpk::Directory directory;
};

// Reads, checks the header, then parses the directory, and prints the reason itself when one of
// these fails; callers just return 1. The data of the entries is not looked at here, so a package
// that opens may still hold entries that verify or extract rejects.
std::optional<Package> openPackage(const std::string& path) {
    std::optional<std::string> bytes = readWhole(path);
    if (!bytes) {
        std::cerr << "qpk: cannot read " << path << "\n";
        return std::nullopt;
    }
    // Filled in by readHeader; its offset and count are used only after the Ok case, because every
    // other status returns from the switch.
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

// A view into p.bytes, not a copy, so it must not outlive the package. Call qpk::entryFits first:
// the casts turn a negative offset into a huge one, and substr throws when the offset lies past
// the end.
std::string_view storedBytes(const Package& p, const qpk::Entry& e) {
    return std::string_view(p.bytes).substr(size_t(e.dataOffset), size_t(e.storedSize));
}

// Gathers every input in memory, then encodes and writes once. The first input that fails ends the
// run before the output is touched, so an existing package stays as it was.
int create(const std::string& output, const std::vector<std::string>& inputs) {
    std::vector<qpk::NewEntry> entries;
    // The file and name of each entry so far, by the name as the engine compares names.
    std::unordered_map<std::string, std::pair<std::string, std::string>> taken;
    // Adds one file under a UTF-8 name, or prints why not and returns false. The checks run in the
    // order read, convert, length, duplicate, and the entry is appended only after all of them
    // pass.
    auto add = [&entries, &taken](const fs::path& file, const std::string& name) {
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
        // The limit applies to the converted bytes, not to the UTF-8 that was typed: a Cyrillic
        // letter takes two bytes in UTF-8 but one in Windows-1251.
        if (stored->size() > qpk::kMaxNameLength) {
            std::cerr << "qpk: the name " << name << " is longer than " << qpk::kMaxNameLength << " bytes\n";
            return false;
        }
        // The key is the stored name in lower case, so Wall.bmp and wall.bmp collide. When the key
        // exists, emplace leaves the earlier pair in place, and the message can name both files.
        const auto [first, added] = taken.emplace(qpk::lowerAscii(*stored), std::make_pair(file.string(), name));
        if (!added) {
            std::cerr << "qpk: " << file.string() << " and " << first->second.first << " would both be the entry "
                      << first->second.second
                      << ": the engine finds only the first of names that differ in letter case alone\n";
            return false;
        }
        entries.push_back({std::move(*stored), std::move(*data)});
        return true;
    };
    for (const std::string& input : inputs) {
        // With an error code, is_directory answers false for a path that does not exist instead of
        // throwing; the path then goes to add, which reports that it cannot be read.
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            std::vector<fs::path> files;
            for (const auto& e : fs::recursive_directory_iterator(input))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());  // the same folder always makes the same package
            for (const fs::path& f : files) {
                // The name is relative to the folder given, whose own name is left out: for the
                // input data/textures, the file data/textures/sub/a.bmp becomes sub\a.bmp.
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

// Shows what the directory says without inflating anything, so damaged data does not stop the
// listing. Duplicate names are all listed, unlike in extract.
int list(const std::string& path) {
    std::optional<Package> p = openPackage(path);
    if (!p) return 1;
    std::printf("%-60s %10s %10s %10s\n", "name", "stored", "unpacked", "offset");
    for (const qpk::Entry& e : p->directory.entries())
        std::printf("%-60s %10d %10d %10d\n", fromEngineCodePage(e.name).c_str(), e.storedSize, e.unpackedSize,
                    e.dataOffset);
    return 0;
}

// Goes on after a bad entry, so one run reports them all. With 2 bad entries out of 10 it prints
// "8 of 10" and returns 1.
int verify(const std::string& path) {
    std::optional<Package> p = openPackage(path);
    if (!p) return 1;
    int bad = 0;
    for (const qpk::Entry& e : p->directory.entries()) {
        // Must come before storedBytes, which cuts the entry's range out of the file without
        // checking it.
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
    // Worked on as UTF-8 with forward slashes, because fs::path on Linux does not take a backslash
    // as a separator: textures\wall.bmp under out becomes out/textures/wall.bmp.
    std::string name = fromEngineCodePage(stored);
    std::replace(name.begin(), name.end(), '\\', '/');
    const fs::path relative = fs::path(name).lexically_normal();
    // Looking at the first component is enough because normalising has moved any ".." that is left
    // to the front: a\..\..\b becomes ../b and is refused, while a\..\b becomes b and passes.
    // Absolute names have to go too, since dir / relative would drop dir for them.
    if (name.empty() || relative.is_absolute() || relative.empty() || *relative.begin() == "..") return std::nullopt;
    return dir / relative;
}

// The entry a name from the command line means: in the engine's code page as
// the format stores names, else as typed (packages written before names were
// stored in the code page hold UTF-8).
const qpk::Entry* findEntry(const Package& p, const std::string& typed) {
    // Slashes are turned first, so both lookups see the separators the package uses.
    const std::string name = vx::qpktool::entryNameFromCommandLine(typed);
    std::optional<std::string> stored = vx::qpktool::toEngineCodePage(name);
    // A name the code page cannot hold skips this lookup and is tried only as typed. The pointer
    // returned belongs to p's directory.
    const qpk::Entry* e = stored ? p.directory.find(*stored) : nullptr;
    return e ? e : p.directory.find(name);
}

// Without entryName it extracts every entry that can be found by its name. Corrupt entries and
// unusable names are counted and passed over, and the result is 1 if there was at least one.
int extract(const std::string& path, const std::optional<std::string>& entryName, const fs::path& dir) {
    std::optional<Package> p = openPackage(path);
    if (!p) return 1;
    // Points into p's directory, so p must stay in place until the loop below is done.
    std::vector<const qpk::Entry*> wanted;
    if (entryName) {
        const qpk::Entry* e = findEntry(*p, *entryName);
        if (!e) {
            std::cerr << "qpk: no entry " << *entryName << " in " << path;
            std::vector<std::string> names;
            // The names are compared as the shell shows them, in UTF-8, so that the suggestion can
            // be typed back as it stands.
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
        // Filled inside the condition below, and only if the entry fits the file; the branch that
        // writes is therefore reached only with data present.
        std::optional<std::vector<uint8_t>> data;
        if (!out) {
            std::cerr << "qpk: " << shown << ": not a name to write a file under\n";
        } else if (!qpk::entryFits(*e, p->bytes.size()) || !(data = qpk::inflateEntry(storedBytes(*p, *e), e->unpackedSize))) {
            std::cerr << "qpk: " << shown << ": corrupt entry\n";
        } else {
            // A folder or file that cannot be written stops the run: every
            // later entry would fail for the same reason.
            std::error_code ec;
            // The error code is tested rather than the return value, which is also false when the
            // folder already exists.
            fs::create_directories(out->parent_path(), ec);
            if (ec) {
                std::cerr << "qpk: cannot make the folder " << out->parent_path().string() << ": " << ec.message() << "\n";
                return 1;
            }
            if (!writeWhole(out->string(), std::string(data->begin(), data->end()))) return 1;
            continue;
        }
        // Reached only from the two error branches; a written entry has already continued with the
        // next one.
        ++failures;
    }
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Looked for among all arguments before the command is, so "qpk create a.qpk --help" prints
    // the help and packs nothing.
    for (const std::string& a : args) {
        if (a == "-h" || a == "--help") {
            std::cout << kHelp;
            return 0;
        }
        if (a == "--version") {
            std::cout << "qpk " VX_PROJECT_VERSION "\n";
            return 0;
        }
    }
    if (args.empty()) return usage("no command given");
    // The command is checked before the argument count, so a misspelt command is reported as such
    // even when it stands alone.
    const std::string command = args[0];
    if (command != "create" && command != "list" && command != "verify" && command != "extract")
        return usage("unknown command " + command);
    if (args.size() < 2) return usage(command + " needs a PACKAGE");
    const std::string package = args[1];
    if (command == "create") {
        if (args.size() < 3) return usage("create needs at least one FILE or FOLDER to pack");
        return create(package, {args.begin() + 2, args.end()});
    }
    if (command == "list" || command == "verify") {
        if (args.size() > 2) return usage(command + " takes only a PACKAGE, not " + args[2]);
        return command == "list" ? list(package) : verify(package);
    }
    std::optional<std::string> entry;
    fs::path dir = ".";
    // The folder and the entry may come in either order, and a repeated -o replaces the earlier
    // folder. A lone "-" is taken as an entry name, because an option needs more than one
    // character.
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "-o") {
            if (i + 1 >= args.size()) return usage("-o needs a folder");
            // Steps over the folder as well, so that it is not read again as the entry.
            dir = args[++i];
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return usage("unknown option " + args[i]);
        } else if (!entry) {
            entry = args[i];
        } else {
            return usage("extract takes one ENTRY; " + args[i] + " is a second");
        }
    }
    return extract(package, entry, dir);
}
