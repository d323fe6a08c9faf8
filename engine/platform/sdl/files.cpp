// File paths as data made on Windows names them, and whole-file writes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace vx::platform {

namespace {

// True for anything stat can reach, directories included, as resolvePath tests folders too.
bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Folds only ASCII a to z; other bytes, such as those of accented letters, must match exactly.
bool equalsIgnoringCase(const char* a, const std::string& b) {
    size_t n = std::strlen(a);
    if (n != b.size()) return false;
    for (size_t i = 0; i < n; ++i) {
        auto up = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
        if (up(static_cast<unsigned char>(a[i])) != up(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// The entry of `dir` whose name matches `name` ignoring letter case, or "".
std::string findIgnoringCase(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string found;
    // If several names differ only in case, the first that readdir returns wins.
    while (dirent* e = readdir(d)) {
        if (equalsIgnoringCase(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

}  // namespace

// An exact match is returned at once; otherwise each part is matched in turn. With data/A.wav on
// disk, "Data\a.WAV" gives "data/A.wav". A part without a match stays as written, so a file still
// to be created can be named.
std::string resolvePath(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.empty() || exists(p)) return p;

    std::string result;
    size_t pos = 0;
    if (p[0] == '/') {
        result = "/";
        pos = 1;
    }
    while (pos <= p.size()) {
        size_t slash = p.find('/', pos);
        std::string part = p.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        // Past the last part, size + 1 ends the loop.
        pos = slash == std::string::npos ? p.size() + 1 : slash + 1;
        // Skips the empty parts that doubled or trailing slashes leave.
        if (part.empty()) continue;
        std::string dir = result.empty() ? "" : result;
        std::string candidate = (dir.empty() || dir.back() == '/') ? dir + part : dir + "/" + part;
        if (part != "." && part != ".." && !exists(candidate)) {
            std::string match = findIgnoringCase(dir.empty() ? "." : dir, part);
            if (!match.empty())
                candidate = (dir.empty() || dir.back() == '/') ? dir + match : dir + "/" + match;
        }
        // The next part is looked up under the corrected folder name.
        result = candidate;
    }
    // Splitting lost a trailing slash; put it back.
    if (!p.empty() && p.back() == '/' && (result.empty() || result.back() != '/')) result += '/';
    return result;
}

// Regular files only; a directory gives false.
bool fileExists(const std::string& path) {
    struct stat st;
    return stat(resolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool writeFileAtomically(const std::string& path, const std::string& contents) {
    std::string target = resolvePath(path);
    // The temporary file lies beside the target because rename cannot cross file systems.
    std::string tmp = target + ".tmp-XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    struct stat st;
    // mkstemp makes the file private to its owner, so it takes over the old target's permissions,
    // or 0644 for a new file.
    fchmod(fd, stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    const char* p = contents.data();
    size_t left = contents.size();
    bool ok = true;
    // write may take only part of the data, so it goes on from where it stopped. Empty contents
    // skip the loop and give an empty file.
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(tmp.c_str(), target.c_str()) != 0) ok = false;
    // On failure the old target is still in place; only the temporary file goes.
    if (!ok) unlink(tmp.c_str());
    return ok;
}

// Asks the open file, not its path, so a file since renamed or replaced still gives its own stamp.
// On false `*stamp` is untouched.
bool fileStamp(std::FILE* file, FileStamp* stamp) {
    struct stat st;
    if (!file || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Widened before multiplying: 2 s and 5 ns give 2000000005, which 32 bits signed could barely
    // hold.
    auto ns = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    stamp->device = uint64_t(st.st_dev);
    stamp->inode = uint64_t(st.st_ino);
    stamp->size = uint64_t(st.st_size);
    stamp->modifiedNs = ns(st.st_mtim);
    stamp->changedNs = ns(st.st_ctim);
    return true;
}

}  // namespace vx::platform
