/*
 * Holds a fixed table that gives controls their page and rectangle, and finds a row by the
 * control's name. The rows of page 0 depend on the tab block: it starts at y 132 and is 282 high,
 * so it ends at 414, and the window's own controls continue from 417. Changing kPagesY or kPagesH
 * therefore means moving those lower rows too. Rectangles on different tab pages may coincide,
 * since each page has its own coordinates. Labels beside edits mostly sit two pixels lower, as
 * with Edit1 at y 60 and Label4 at 62.
 */
#include "win32/layout.h"

namespace korvala {

namespace {

// As the Qt view places them; lists are given their height when dropped.
constexpr Place kPlaces[] = {
    {"Image1", 0, 0, 0, 433, 129},
    {"NewVersionButton", 0, 40, 98, 348, 26},
    {"PageControl1", 0, kPagesX, kPagesY, kPagesW, kPagesH},

    {"ComboBox1", 1, 6, 6, 120, 200},
    {"Label9", 1, 132, 8, 14, 17},
    {"LocNumComboBox", 1, 146, 6, 96, 200},
    {"LangComboBox", 1, 280, 6, 126, 200},
    {"PassRadioButton", 1, 6, 33, 112, 20},
    {"FreightRadioButton", 1, 120, 33, 86, 20},
    {"FreightWeightEdit", 1, 208, 33, 46, 21},
    {"FreightWeightLabel", 1, 258, 35, 46, 17},
    {"AxesEdit", 1, 308, 33, 40, 21},
    {"AxesLabel", 1, 352, 35, 54, 17},
    {"NumberOfWagsEdit", 1, 6, 59, 40, 21},
    {"Label1", 1, 52, 61, 190, 17},
    {"WagsComboBox", 1, 246, 59, 160, 200},
    {"NumberOfWagsWithConditionEdit", 1, 6, 84, 40, 21},
    {"Label2", 1, 52, 86, 240, 17},
    {"BrakePressureOn100Edit", 1, 6, 109, 40, 21},
    {"Label3", 1, 52, 111, 240, 17},
    {"Label11", 1, 300, 86, 106, 17},
    {"HourEdit", 1, 300, 109, 26, 21},
    {"Label12", 1, 328, 111, 24, 17},
    {"MinEdit", 1, 354, 109, 26, 21},
    {"Label13", 1, 382, 111, 26, 17},
    {"ComboBox2", 1, 6, 136, 190, 200},
    {"RouteComboBox", 1, 200, 136, 100, 200},
    {"ShuntingEdit", 1, 306, 136, 36, 21},
    {"Label15", 1, 346, 138, 62, 17},
    {"StationsComboBox", 1, 6, 162, 190, 200},
    {"StartKMEdit", 1, 200, 162, 64, 21},
    {"Label19", 1, 268, 164, 138, 17},
    {"SesonRadioGroup", 1, 6, 190, 196, 44},
    {"ProfRadioGroup", 1, 208, 190, 198, 44},

    {"TrainPressureEdit", 2, 6, 8, 60, 21},
    {"Label20", 2, 72, 10, 330, 17},
    {"TMPressureEdit", 2, 6, 34, 60, 21},
    {"TMPressureLabel", 2, 72, 36, 330, 17},
    {"Edit1", 2, 6, 60, 60, 21},
    {"Label4", 2, 72, 62, 330, 17},
    {"SkorostemerWearFactorEdit", 2, 6, 86, 60, 21},
    {"Label8", 2, 72, 88, 330, 17},
    {"ActualSizeOfWheelEdit", 2, 6, 112, 60, 21},
    {"Label7", 2, 72, 114, 330, 17},
    {"CompoundPercentEdit", 2, 6, 138, 60, 21},
    {"Label6", 2, 72, 140, 330, 17},
    {"AdhesionParamAEdit", 2, 6, 164, 60, 21},
    {"Label5", 2, 72, 166, 330, 17},
    {"NoAirCheckBox", 2, 6, 190, 300, 20},
    {"Edit2", 2, 6, 218, 160, 21},
    {"Label23", 2, 172, 220, 230, 17},

    {"Label17", 3, 6, 8, 200, 17},
    {"DispResComboBox", 3, 6, 28, 180, 200},
    {"ScrWidthEdit", 3, 6, 58, 46, 21},
    {"ScrHeightEdit", 3, 56, 58, 46, 21},
    {"ScrFreqEdit", 3, 106, 58, 36, 21},
    {"Label16", 3, 146, 60, 30, 17},
    {"ScreenDepthComboBox", 3, 6, 88, 60, 200},
    {"Label14", 3, 72, 90, 40, 17},
    {"FullScreenCheckBox", 3, 210, 8, 196, 20},
    {"VsyncCheckBox", 3, 210, 32, 196, 20},
    {"MipMappingCheckBox", 3, 210, 56, 196, 20},
    {"MirrorsCheckBox", 3, 210, 80, 196, 20},
    {"CullFaceCheckBox", 3, 210, 104, 196, 20},

    {"Label21", 0, 6, 421, 72, 17},
    {"ScenariesComboBox", 0, 80, 418, 196, 200},
    {"SceneryOpenButton", 0, 280, 417, 144, 24},
    {"MultiPlayerCheckBox", 0, 6, 444, 108, 20},
    {"IsWriteStripCheckBox", 0, 116, 444, 104, 20},
    {"Label26", 0, 224, 446, 14, 17},
    {"IPEdit", 0, 240, 444, 92, 21},
    {"Label27", 0, 336, 446, 50, 17},
    {"TrainNumEdit", 0, 388, 444, 36, 21},
    {"CompatibilityCheckBox", 0, 6, 468, 160, 20},
    {"TextureComprCheckBox", 0, 168, 468, 256, 20},
    {"Label25", 0, 214, 557, 210, 17},
    {"Button4", 0, 4, 492, 140, 24},
    {"SoundButton", 0, 148, 492, 124, 24},
    {"InstrButton", 0, 276, 492, 148, 24},
    {"Button1", 0, 4, 520, 140, 34},
    {"Button2", 0, 148, 520, 124, 34},
    {"Button3", 0, 276, 520, 148, 34},
    {"Label22", 0, 6, 557, 204, 17},
};

}  // namespace

// Compares whole names, case included: "Button1" gives page 0 at 4, 520 with size 140 by 34, while
// "button1" gives null. The scan stops at the first match, so a second row with the same name
// would never be used. The pointer leads into the constant table: it stays valid for the whole run
// and the caller must not free it.
const Place* placeOf(std::string_view name) {
    for (const Place& place : kPlaces)
        if (name == place.name) return &place;
    return nullptr;
}

}  // namespace korvala
