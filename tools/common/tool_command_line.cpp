/*
 * Answers the shared command-line cases by printing text and handing back an exit status; nothing
 * here ends the process, so the caller must.
 */
#include "tool_command_line.h"

#include <iostream>

namespace vx::tools {

std::optional<int> answerHelpOrVersion(int argc, char** argv, const char* tool, const char* help) {
    // The first match wins: "--version --help" prints only the version.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::cout << help;
            return 0;
        }
        if (a == "--version") {
            std::cout << tool << " " VX_PROJECT_VERSION "\n";
            return 0;
        }
    }
    // Empty, not 0, which would read as an answered request.
    return std::nullopt;
}

int wrongCommandLine(const char* tool, const std::string& what) {
    std::cerr << tool << ": " << what << " (see " << tool << " --help)\n";
    return 2;
}

}  // namespace vx::tools
