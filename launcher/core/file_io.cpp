/*
 * Finds, lists, reads and replaces files for the launcher. resolvePath turns a path written for
 * Windows into one that exists here, scanning a folder only for a component that is not there as
 * written. Reading and writing report failure by throwing through fail, while the listings and the
 * isFile and isDirectory tests give an empty or false answer instead. writeFileWhole first follows
 * links with linkTarget, then fills a temporary file and renames it over the target.
 */
#include "core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/codepage.h"

namespace korvala {

namespace fs = std::filesystem;

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Windows names compare without regard to letter case, and a name unpacked
// without conversion still holds its Windows-1251 bytes: it is asked for by
// the name it shows.
bool sameName(const std::string& entry, const std::string& wanted) {
    // The second comparison matches names stored in different encodings: an entry holding the byte
    // 0xC0 equals a wanted 0xD0 0x90, as both show U+0410. Only ASCII letters are folded, so
    // Cyrillic letters must agree in case.
    return equalsIgnoringAsciiCase(entry, wanted) || equalsIgnoringAsciiCase(nameToUtf8(entry), nameToUtf8(wanted));
}

std::string join(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    return dir.back() == '/' ? dir + std::string(name) : dir + "/" + std::string(name);
}

[[noreturn]] void fail(const std::string& path, int error) {
    throw IoError(path + ": " + std::generic_category().message(error));
}

std::vector<std::string> list(const std::string& folder, bool wantFolders) {
    std::vector<std::string> names;
    std::error_code ec;
    // An empty folder name means the current one. A folder that cannot be opened sets `ec`, and
    // the loop then never runs.
    fs::directory_iterator it(folder.empty() ? "." : folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // Kept apart from `ec`, so an entry whose type cannot be read is left out without ending
        // the listing.
        std::error_code typeError;
        bool match = wantFolders ? it->is_directory(typeError) : it->is_regular_file(typeError);
        if (match && !typeError) names.push_back(it->path().filename().string());
    }
    return names;
}

// The file a chain of symbolic links ends at (the path itself when it is no
// link, or names nothing yet); a relative link target counts from the link's
// folder.
std::string linkTarget(const std::string& path) {
    constexpr int kMostLinks = 40;  // as the system's own limit on following links
    std::string current = path;
    for (int i = 0; i <= kMostLinks; ++i) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        // The reported size may be 0 or out of date, hence the spare 256 bytes. readlink cuts a
        // long target without an error, so a completely filled buffer is taken as too long.
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
        const ssize_t n = readlink(current.c_str(), target.data(), target.size());
        if (n < 0) fail(path, errno);
        if (static_cast<size_t>(n) == target.size()) fail(path, ENAMETOOLONG);
        target.resize(static_cast<size_t>(n));
        if (target.empty()) fail(path, ENOENT);
        // Example: when "a/b" links to "c", the next path looked at is "a/c".
        if (target.front() != '/') {
            const size_t slash = current.rfind('/');
            if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
        }
        current = target;
    }
    fail(path, ELOOP);
}

}  // namespace

std::string resolvePath(const std::string& root, std::string_view relative) {
    std::string rel(relative);
    for (char& c : rel)
        if (c == '\\') c = '/';
    std::string exact = join(root, rel);
    // The path as written wins over any entry that differs in case, and no folder is read for it.
    if (exists(exact)) return exact;

    std::string result = root;
    size_t pos = 0;
    while (pos <= rel.size()) {
        size_t slash = rel.find('/', pos);
        std::string part = rel.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        // One past the end stops the loop after the last component; a slash at the very end gives
        // one more, empty part, which is skipped.
        pos = slash == std::string::npos ? rel.size() + 1 : slash + 1;
        if (part.empty()) continue;
        std::string candidate = join(result, part);
        if (part != "." && part != ".." && !exists(candidate)) {
            std::error_code ec;
            for (fs::directory_iterator it(result.empty() ? "." : result, ec); !ec && it != fs::directory_iterator();
                 it.increment(ec)) {
                std::string name = it->path().filename().string();
                if (sameName(name, part)) {
                    candidate = join(result, name);
                    break;
                }
            }
        }
        // A component without a match stays as written, so the result can name a file yet to be
        // created inside folders already matched.
        result = candidate;
    }
    return result;
}

bool isFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string readFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) fail(path, errno);
    std::string contents;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) contents.append(buffer, n);
    // fread returns 0 both at the end and on an error, so ferror tells them apart. The code is
    // saved before fclose can change errno.
    int error = std::ferror(f) ? (errno ? errno : EIO) : 0;
    std::fclose(f);
    if (error) fail(path, error);
    return contents;
}

void writeFileWhole(const std::string& name, std::string_view contents) {
    // A file that is a link stays one: the link's target takes the new text.
    const std::string path = linkTarget(name);
    // The temporary file sits in the target's own folder because rename cannot move a file across
    // file systems.
    std::string temporary = path + ".tmp-XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) fail(path, errno);
    // The new file keeps the old one's permissions.
    struct stat st;
    // mkstemp creates the file for its owner alone; a file that did not exist before gets 0644.
    fchmod(fd, stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);

    int error = 0;
    const char* p = contents.data();
    size_t left = contents.size();
    while (left > 0 && !error) {
        ssize_t n = write(fd, p, left);
        // A signal may interrupt write before it takes any bytes; the same piece is tried again. A
        // partial write moves `p` on and the loop sends the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the name on an
    // incomplete file.
    if (!error && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && !error) error = errno;
    // rename swaps the file in one step. Until it succeeds the old file is untouched, and on any
    // error only the temporary one is removed.
    if (!error && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        unlink(temporary.c_str());
        fail(path, error);
    }
}

std::vector<std::string> listSubfolders(const std::string& folder) { return list(folder, true); }
std::vector<std::string> listFiles(const std::string& folder) { return list(folder, false); }

}  // namespace korvala
