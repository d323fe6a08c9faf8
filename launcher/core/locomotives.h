// The locomotive types the simulator knows: the number stored under
// LocomotiveType, the name shown, the picture, the folder of locomotive
// numbers and the default wheel tyre diameter.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace korvala {

struct Locomotive {
    int16_t type;
    std::string_view name;
    std::string_view picture;        // JPEG in the simulator's folder
    std::string_view folder;         // one subfolder per locomotive number
    std::string_view wheelDiameter;
    bool electricTrain;              // motor units charge the brake line to 4.6
};

std::span<const Locomotive> locomotives();

// Exact, case-sensitive name; null when no type matches.
const Locomotive* locomotiveByName(std::string_view name);
const Locomotive* locomotiveByType(int32_t type);

}  // namespace korvala
