// What every tool's command line does alike: --help and --version, asked
// anywhere on the line, answered on standard output before anything else
// is looked at, and a wrong argument told in one line that points to
// --help.
#pragma once

#include <optional>
#include <string>

namespace vx::tools {

// When the line holds -h, --help or --version: prints `help`, or `tool`
// and the project's version, and gives the exit status 0. Otherwise nothing.
std::optional<int> answerHelpOrVersion(int argc, char** argv, const char* tool, const char* help);

// "TOOL: WHAT (see TOOL --help)" on standard error; the exit status of a
// wrong command line, 2.
int wrongCommandLine(const char* tool, const std::string& what);

}  // namespace vx::tools
