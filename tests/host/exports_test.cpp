// The library exports exactly the functions the public header declares.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// Compares two sets of names, one picked out of the header's text by a regular expression and one
// read from nm's listing of the library's dynamic symbols, and reports a difference in either
// direction by name. A source that cannot be read gives an empty set instead of an error: the
// minimum size in the test catches that for the header, and the lookup of each declared name
// catches it for the library.
std::set<std::string> declaredInHeader() {
    std::ifstream in(VX_HEADER_PATH);
    std::stringstream text;
    text << in.rdbuf();
    const std::string header = text.str();
    std::set<std::string> names;
    // The class [^;{] stops a match at the end of a declaration, so it cannot run on into the next
    // one.
    const std::regex declaration(R"(VX_API\s+[^;{]*?VX_CALL\s+(\w+)\s*\()");
    for (auto it = std::sregex_iterator(header.begin(), header.end(), declaration); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

std::set<std::string> exportedByLibrary() {
    std::set<std::string> names;
    const std::string command = std::string("nm -D --defined-only ") + VX_LIBRARY_PATH;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return names;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        // The scan widths below are one less than these sizes, leaving room for the terminator.
        char address[64], type[8], name[400];
        // Names starting with "__" are the compiler's and its runtimes' (a
        // sanitizer build adds some); no export of ours is named that way.
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3 && (type[0] == 'T' || type[0] == 'W') &&
            std::strncmp(name, "__", 2) != 0)
            names.insert(name);
    }
    pclose(p);
    return names;
}

TEST(ExportsTest, LibraryExportsExactlyTheHeadersFunctions) {
    const std::set<std::string> header = declaredInHeader();
    const std::set<std::string> library = exportedByLibrary();
    ASSERT_GT(header.size(), 80u);
    for (const std::string& name : header) EXPECT_TRUE(library.count(name)) << "declared, not exported: " << name;
    for (const std::string& name : library) EXPECT_TRUE(header.count(name)) << "exported, not declared: " << name;
}

}  // namespace
