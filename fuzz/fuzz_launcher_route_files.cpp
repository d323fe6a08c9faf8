// Korvala's route files and list entries: station lines, scenario first
// lines, display mode entries and numbers in any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/display_modes.h"
#include "core/route_files.h"
#include "core/text_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : korvala::splitLines(text)) {
        (void)korvala::stationLineForDisplay(line, true);
        (void)korvala::stationPosition(line, false);
        (void)korvala::stationPosition(line, true);
        (void)korvala::splitDisplayModeEntry(line);
        (void)korvala::isScenarioFileName(line, 1);
        (void)korvala::parseInteger(line);
        (void)korvala::formatReal(korvala::parseReal(line));
    }
    korvala::ScenarioLine scenario = korvala::ScenarioLine::parse(korvala::firstLine(text));
    for (int i = 0; i <= korvala::ScenarioLine::kFieldCount + 1; ++i) (void)scenario.field(i);
    return 0;
}
