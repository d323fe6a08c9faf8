/*
 * Converts entry names between the shell's UTF-8 and the engine's code page, and finds the stored
 * name nearest to a mistyped one. A conversion is accepted when turning the result back gives the
 * same text. The search lowers ASCII letters on both sides, so their case costs nothing, and of
 * equally near names it keeps the first.
 */
#include "entry_names.h"

#include <algorithm>

#include "platform/platform.h"
#include "resources/qpk_format.h"

namespace vx::qpktool {

// The one place the tool meets the engine's code-page rule.
std::optional<std::string> toEngineCodePage(const std::string& utf8) {
    std::string stored = vx::platform::utf8ToCodePage(utf8);
    if (vx::platform::codePageToUtf8(stored) != utf8) return std::nullopt;  // a character was dropped
    return stored;
}

std::string fromEngineCodePage(const std::string& stored) { return vx::platform::codePageToUtf8(stored); }

std::string entryNameFromCommandLine(std::string name) {
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

namespace {

// Counts single-byte inserts, deletes and replacements with one row of the table: row[j] is the
// cost of turning the first i bytes of a into the first j of b. "wal" to "wall" gives 1.
size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, because the next column needs it
            // as its diagonal.
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::optional<std::string> nearestName(const std::string& wanted, const std::vector<std::string>& names) {
    const std::string w = vx::qpk::lowerAscii(wanted);
    std::optional<std::string> best;
    size_t bestDistance = 0;
    for (const std::string& name : names) {
        const size_t d = editDistance(w, vx::qpk::lowerAscii(name));
        if (!best || d < bestDistance) {
            best = name;
            bestDistance = d;
        }
    }
    // More than half the name changed is another name, not a slip.
    if (!best || bestDistance * 2 > std::max(w.size(), best->size())) return std::nullopt;
    return best;
}

}  // namespace vx::qpktool
