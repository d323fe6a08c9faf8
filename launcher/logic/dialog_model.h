// Every control of Korvala's window, by the names the simulator's
// documentation gives them, holding their design values until the dialog is
// filled. The handlers change only this; the views show it.
#pragma once

#include <string>
#include <vector>

#include "logic/controls.h"

namespace korvala {

enum class ControlKind { Image, Pages, Label, Edit, List, Check, Radio, Group, Button };

// X(name, kind) for each control, in the order the window shows them.
#define KORVALA_CONTROLS(X)                                                                                     \
    X(Image1, Image) X(PageControl1, Pages) X(NewVersionButton, Button)                                          \
    X(ComboBox1, List) X(Label9, Label) X(LocNumComboBox, List) X(LangComboBox, List)                            \
    X(PassRadioButton, Radio) X(FreightRadioButton, Radio) X(FreightWeightEdit, Edit) X(FreightWeightLabel, Label) \
    X(AxesEdit, Edit) X(AxesLabel, Label) X(NumberOfWagsEdit, Edit) X(Label1, Label) X(WagsComboBox, List)       \
    X(NumberOfWagsWithConditionEdit, Edit) X(Label2, Label) X(BrakePressureOn100Edit, Edit) X(Label3, Label)     \
    X(Label11, Label) X(HourEdit, Edit) X(Label12, Label) X(MinEdit, Edit) X(Label13, Label)                     \
    X(ComboBox2, List) X(RouteComboBox, List) X(ShuntingEdit, Edit) X(Label15, Label)                            \
    X(StationsComboBox, List) X(StartKMEdit, Edit) X(Label19, Label)                                             \
    X(SesonRadioGroup, Group) X(ProfRadioGroup, Group)                                                           \
    X(TrainPressureEdit, Edit) X(Label20, Label) X(TMPressureEdit, Edit) X(TMPressureLabel, Label)              \
    X(Edit1, Edit) X(Label4, Label) X(SkorostemerWearFactorEdit, Edit) X(Label8, Label)                         \
    X(ActualSizeOfWheelEdit, Edit) X(Label7, Label) X(CompoundPercentEdit, Edit) X(Label6, Label)               \
    X(AdhesionParamAEdit, Edit) X(Label5, Label) X(NoAirCheckBox, Check) X(Edit2, Edit) X(Label23, Label)       \
    X(Label17, Label) X(DispResComboBox, List) X(ScrWidthEdit, Edit) X(ScrHeightEdit, Edit) X(ScrFreqEdit, Edit) \
    X(Label16, Label) X(ScreenDepthComboBox, List) X(Label14, Label)                                             \
    X(FullScreenCheckBox, Check) X(VsyncCheckBox, Check) X(MipMappingCheckBox, Check)                           \
    X(MirrorsCheckBox, Check) X(CullFaceCheckBox, Check)                                                         \
    X(Label21, Label) X(ScenariesComboBox, List) X(SceneryOpenButton, Button)                                    \
    X(MultiPlayerCheckBox, Check) X(IsWriteStripCheckBox, Check) X(Label26, Label) X(IPEdit, Edit)              \
    X(Label27, Label) X(TrainNumEdit, Edit) X(CompatibilityCheckBox, Check) X(TextureComprCheckBox, Check)       \
    X(Label25, Label) X(Button4, Button) X(SoundButton, Button) X(InstrButton, Button)                           \
    X(Button1, Button) X(Button2, Button) X(Button3, Button) X(Label22, Label)

struct DialogModel {
    DialogModel();

    std::string caption;          // the window's
    std::string picture;          // Image1's JPEG bytes; empty shows nothing
    int newVersionFontSize = 8;   // NewVersionButton blinks between 8 and 10 points

#define KORVALA_DECLARE_CONTROL(name, kind) Control name;
    KORVALA_CONTROLS(KORVALA_DECLARE_CONTROL)
#undef KORVALA_DECLARE_CONTROL

    struct Entry {
        const char* name;
        ControlKind kind;
        Control* control;
    };
    // Every control with its name and kind, for views and self-tests.
    std::vector<Entry> controls();
    Control* find(std::string_view name);
};

}  // namespace korvala
