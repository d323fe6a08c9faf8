// The launcher's file access: paths as data made on Windows writes them,
// whole-file reads and writes, and folder listings in the system's order.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvala {

// A file that could not be read or written; what() is the file name and the
// system's error text.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `relative` under `root`: backslashes become slashes and, where a component
// does not exist as written, an entry whose name matches it ignoring ASCII
// letter case takes its place, or one whose name shows as it does (a
// Windows-1251 name asked for in UTF-8, see nameToUtf8).
std::string resolvePath(const std::string& root, std::string_view relative);

bool isFile(const std::string& path);
bool isDirectory(const std::string& path);

// Throws IoError when the file cannot be opened or read.
std::string readFile(const std::string& path);

// Replaces the file whole: the text goes to a temporary file beside it, which
// then takes the file's name, so a failure at any point leaves the old file
// as it was. A symbolic link stays in place: the file it leads to is the one
// replaced. Throws IoError.
void writeFileWhole(const std::string& path, std::string_view contents);

// Names of the subfolders (without "." and "..") or of the regular files of
// a folder, in the order the system lists them; nothing is sorted. A folder
// that does not exist lists nothing.
std::vector<std::string> listSubfolders(const std::string& folder);
std::vector<std::string> listFiles(const std::string& folder);

}  // namespace korvala
