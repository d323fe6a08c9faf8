#include "logic/dialog_model.h"

namespace korvala {

namespace {

void design(Control& control, const char* text) { control.text = text; }

}  // namespace

// The design values: what the window shows before the filling, and what a
// control keeps when no setting or language text replaces it.
DialogModel::DialogModel() {
    PageControl1.items = {"Основные настройки", "Дополнительные", "Графика"};
    PageControl1.selected = 0;
    design(NewVersionButton, "NewVersionButton");
    NewVersionButton.visible = false;

    ComboBox1.editable = true;
    design(Label9, "№");
    design(PassRadioButton, "Пассажирский");
    PassRadioButton.checked = true;
    design(FreightRadioButton, "Грузовой");
    design(FreightWeightEdit, "3000");
    design(FreightWeightLabel, "тонн");
    design(AxesEdit, "0");
    design(AxesLabel, "осей");
    design(NumberOfWagsEdit, "0");
    design(Label1, "количество вагонов");
    design(NumberOfWagsWithConditionEdit, "0");
    design(Label2, "количество вагонов с кондиционерами");
    design(BrakePressureOn100Edit, "0");
    design(Label3, "тормозное нажатие на 100т веса");
    design(Label11, "Время старта:");
    design(Label12, "час");
    design(Label13, "мин");
    RouteComboBox.add("Туда");
    RouteComboBox.add("Обратно");
    design(Label15, "Label15");
    design(StartKMEdit, "0");
    design(Label19, "ордината");
    design(SesonRadioGroup, " Сезон ");
    SesonRadioGroup.items = {"Лето", "Зима"};
    SesonRadioGroup.selected = 0;
    design(ProfRadioGroup, " Уровень сложности ");
    ProfRadioGroup.items = {"Новичок", "Машинист"};

    design(TrainPressureEdit, "0");
    design(Label20, "Зарядное давление");
    design(TMPressureEdit, "0");
    design(TMPressureLabel, "Давление в поезде");
    design(Edit1, "0");
    design(Label4, "Плотность ТМ");
    design(SkorostemerWearFactorEdit, "0");
    design(Label8, "износ привода скоростемера");
    design(ActualSizeOfWheelEdit, "0");
    design(Label7, "диаметр бандажа");
    design(CompoundPercentEdit, "0");
    design(Label6, "процент композиционных колодок");
    design(AdhesionParamAEdit, "0");
    design(Label5, "коеффициент сцепления");
    design(NoAirCheckBox, "Локомотив без воздуха");
    design(Label23, "Label23");

    design(Label17, "Разрешение экрана");
    design(Label16, "Hz");
    ScreenDepthComboBox.add("16");
    ScreenDepthComboBox.add("32");
    design(Label14, "bit");
    design(FullScreenCheckBox, "На весь экран");
    design(VsyncCheckBox, "Vsync");
    design(MipMappingCheckBox, "Mip Mapping");
    design(MirrorsCheckBox, "Зеркала заднего вида");
    design(CullFaceCheckBox, "CullFace");

    design(Label21, "Сценарий");
    for (const char* entry : {"<Нет>", "Пассажирский", "Скорый", "Скоростной"}) ScenariesComboBox.add(entry);
    design(SceneryOpenButton, "Открыть сценарий");
    design(MultiPlayerCheckBox, "Мультиплеер");
    design(IsWriteStripCheckBox, "Писать ленту");
    design(Label26, "IP");
    design(IPEdit, "192.168.1.1");
    IPEdit.enabled = false;
    design(Label27, "Поезд №");
    design(TrainNumEdit, "1");
    TrainNumEdit.enabled = false;
    design(CompatibilityCheckBox, "Режим совместимости");
    design(TextureComprCheckBox, "TextureCompCheckBox");
    design(Label25, "korvala.example.org");
    design(Button4, "Если не запускается");
    design(SoundButton, "Если нет звука");
    design(InstrButton, "Инструкция");
    design(Button1, "Запуск тренажера");
    design(Button2, "Расшифровка лент");
    design(Button3, "По умолчанию");
    design(Label22, "3D engine: Vornix");
}

std::vector<DialogModel::Entry> DialogModel::controls() {
    return {
#define KORVALA_LIST_CONTROL(name, kind) {#name, ControlKind::kind, &name},
        KORVALA_CONTROLS(KORVALA_LIST_CONTROL)
#undef KORVALA_LIST_CONTROL
    };
}

Control* DialogModel::find(std::string_view name) {
    for (const Entry& entry : controls())
        if (name == entry.name) return entry.control;
    return nullptr;
}

}  // namespace korvala
