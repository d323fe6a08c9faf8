/*
 * Holds the fixed table of locomotive types and searches it by name or by number. Both lookups
 * walk the rows in order and return a pointer into the table, which lives as long as the program,
 * so callers may keep it and must not free it.
 */
#include "core/locomotives.h"

#include <array>

namespace korvala {

namespace {

// The size must follow the number of rows: a larger one would add blank rows, which an empty name
// or type 0 would then match.
constexpr std::array<Locomotive, 15> kLocomotives = {{
    {343, "CHS2K", "logo_chs2k.jpg", "data\\chs2k", "1200", false},
    {523, "CHS4", "logo_chs4.jpg", "data\\chs4", "1200", false},
    {524, "CHS4 KVR", "logo_chs4kvr.jpg", "data\\chs4kvr", "1200", false},
    {621, "CHS4t", "logo_chs4t.jpg", "data\\chs4t", "1200", false},
    {812, "CHS8", "logo_chs8.jpg", "data\\chs8", "1200", false},
    {822, "CHS7", "logo_chs7.jpg", "data\\chs7", "1200", false},
    {880, "VL80t", "logo_vl80t.jpg", "data\\vl80t", "1200", false},
    {882, "VL82m", "logo_vl82.jpg", "data\\vl82", "1200", false},
    {1462, "M62", "logo_m62.jpg", "data\\m62", "1000", false},
    {2070, "TEP70", "logo_tep70.jpg", "data\\tep70", "1200", false},
    {3154, "ED4m", "logo_ed4m.jpg", "data\\ed4m", "1000", true},
    {3159, "ED9m", "logo_ed9m.jpg", "data\\ed9m", "1000", true},
    {21014, "2TE10U", "logo_2te10u.jpg", "data\\2te10u", "1000", false},
    {23152, "2ES5K", "logo_2es5k.jpg", "data\\2es5k", "1200", false},
    {31714, "EP1m", "logo_ep1m.jpg", "data\\ep1m", "1200", false},
}};

}  // namespace

std::span<const Locomotive> locomotives() { return kLocomotives; }

const Locomotive* locomotiveByName(std::string_view name) {
    for (const Locomotive& loco : kLocomotives)
        if (loco.name == name) return &loco;
    return nullptr;
}

// The wide parameter keeps an out-of-range number from being narrowed into a match: 65879 would
// become 343 in 16 bits.
const Locomotive* locomotiveByType(int32_t type) {
    for (const Locomotive& loco : kLocomotives)
        if (loco.type == type) return &loco;
    return nullptr;
}

}  // namespace korvala
