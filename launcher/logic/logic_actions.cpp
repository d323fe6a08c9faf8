// What the dialog does outside itself: writing the settings, starting the
// simulator and the tape decoder, opening documents, the version check.
#include "core/file_io.h"
#include "logic/launcher_logic.h"

namespace korvala {

namespace {

std::string flag(const Control& box) { return box.checked ? "1" : "0"; }

}  // namespace

void LauncherLogic::storeSettings() {
    const DialogModel& m = model_;
    setSetting("WagonsAmount", m.NumberOfWagsEdit.text);
    setSetting("WagonsWithCondition", m.NumberOfWagsWithConditionEdit.text);
    setSetting("BrakePressureOn100", m.BrakePressureOn100Edit.text);
    setSetting("Adhesion", m.AdhesionParamAEdit.text);
    setSetting("CompoundPercent", m.CompoundPercentEdit.text);
    setSetting("WheelDiametr", m.ActualSizeOfWheelEdit.text);
    setSetting("SpeedometerWearFactor", m.SkorostemerWearFactorEdit.text);
    setSetting("Hour", m.HourEdit.text);
    setSetting("Minute", m.MinEdit.text);
    setSetting("ScreenWidth", m.ScrWidthEdit.text);
    setSetting("ScreenHeight", m.ScrHeightEdit.text);
    setSetting("ScreenFrequency", m.ScrFreqEdit.text);
    setSetting("ScreenDepth", m.ScreenDepthComboBox.current());
    setSetting("StartMeter", m.StartKMEdit.text);
    setSetting("ChargingPressure", m.TrainPressureEdit.text);
    setSetting("TMPressure", m.TMPressureEdit.text);
    setSetting("TMdensity", m.Edit1.text);
    // A type the table does not know has no defaults to choose from: what was
    // read goes back as it was.
    const bool known = locomotiveByType(currentType_) != nullptr;
    setSetting("LocomotiveType", known ? std::to_string(currentType_) : typeRead_);
    setSetting("Route", std::to_string(m.RouteComboBox.selected + 1));
    // The whole name: cut at a space it would select another route next time.
    setSetting("RoutePath", m.ComboBox2.current());
    setSetting("WeakComputer", flag(m.CompatibilityCheckBox));
    setSetting("MipMapping", flag(m.MipMappingCheckBox));
    setSetting("FullScreen", flag(m.FullScreenCheckBox));
    setSetting("Vsync", flag(m.VsyncCheckBox));
    setSetting("Mirrors", flag(m.MirrorsCheckBox));
    setSetting("CullFace", flag(m.CullFaceCheckBox));
    setSetting("TextureCompr", flag(m.TextureComprCheckBox));
    setSetting("NoAir", flag(m.NoAirCheckBox));
    setSetting("MultiPlayer", flag(m.MultiPlayerCheckBox));
    setSetting("IsWriteStrip", flag(m.IsWriteStripCheckBox));
    setSetting("IP", m.IPEdit.text);
    setSetting("TrainNum", m.TrainNumEdit.text);
    setSetting("Winter", std::to_string(m.SesonRadioGroup.selected));
    setSetting("Freight", m.FreightRadioButton.checked ? "1" : "0");
    setSetting("FreightWeight", m.FreightWeightEdit.text);
    setSetting("Professional", std::to_string(m.ProfRadioGroup.selected));
    setSetting("scenery", std::to_string(m.ScenariesComboBox.selected));
    setSetting("SceneryName", m.ScenariesComboBox.current());
    setSetting("LocNum", known ? m.LocNumComboBox.current() : locNumRead_);
    setSetting("WagsName", m.WagsComboBox.current());
    setSetting("student", m.Edit2.text);
    setSetting("Shunting", m.ShuntingEdit.text);
    setSetting("Lang", m.LangComboBox.current());
}

// Said in both languages: the language file may be what is missing.
std::string LauncherLogic::unfilledMessage() const {
    return "Korvala could not read everything it needs at start-up (" + fillingError_ +
           "), so Settings.ini is not written and the simulator is not started. Correct that file and open Korvala "
           "again.\n\nKorvala не смог прочитать при запуске всё необходимое (" +
           fillingError_ +
           "), поэтому Settings.ini не записан и тренажёр не запущен. Исправьте этот файл и откройте Korvala снова.";
}

// Said in both languages, as the start-up message is.
void LauncherLogic::reportFailure(const std::string& english, const std::string& russian) {
    system_.showError(english + "\n\n" + russian);
}

void LauncherLogic::Button1Click() {
    if (!filled_) {
        system_.showError(unfilledMessage());
        return;
    }
    storeSettings();
    folder_.writeSettings(settings_);
    // A click that starts nothing and says nothing leaves the user stuck.
    if (!system_.startProgram("KorvalaRun.exe"))
        reportFailure("The settings are saved, but the simulator could not be started: \"KorvalaRun.exe\" is missing "
                      "from " + folder_.root() + " or cannot be run there.",
                      "Настройки сохранены, но тренажёр не запущен: \"KorvalaRun.exe\" нет в папке " + folder_.root() +
                          ", или его не удаётся запустить.");
}

// A dialog whose filling stopped shows design values, not the user's: closing
// it leaves the file as it is.
void LauncherLogic::FormDestroy() {
    if (!filled_) return;
    storeSettings();
    folder_.writeSettings(settings_);
}

void LauncherLogic::close() {
    guarded([this] { FormDestroy(); });
}

void LauncherLogic::Button2Click() { system_.startProgram("strips\\project1.exe"); }

void LauncherLogic::InstrButtonClick() {
    const std::string manual = text(57);
    if (!system_.openDocument(manual))
        reportFailure("The manual \"" + manual + "\" could not be opened: it is missing from " + folder_.root() +
                          ", or no program on this computer opens such documents.",
                      "Не удалось открыть инструкцию \"" + manual + "\": её нет в папке " + folder_.root() +
                          ", или на этом компьютере нет программы, открывающей такие документы.");
}

void LauncherLogic::SoundButtonClick() { system_.openDocument(text(58)); }
void LauncherLogic::openProductAddress() { system_.openDocument(text(59)); }

void LauncherLogic::timerTick() {
    guarded([this] { Timer1Timer(); });
}

void LauncherLogic::Timer1Timer() {
    if (model_.newVersionFontSize == 8)
        model_.newVersionFontSize = 10;
    else if (model_.newVersionFontSize == 10)
        model_.newVersionFontSize = 8;

    if (firstTick_) {
        firstTick_ = false;
        system_.startVersionRequest(kNextVersionPath);
    }
}

// The error page of a missing file is no new version, nor is an empty file.
bool LauncherLogic::announcesNewVersion(const VersionAnswer& answer) {
    return answer.connected && answer.status >= 200 && answer.status < 300 && answer.size > 0;
}

void LauncherLogic::versionCheckEnded(const VersionAnswer& answer) {
    if (versionChecked_) return;
    versionChecked_ = true;
    if (announcesNewVersion(answer)) model_.NewVersionButton.visible = true;
}

}  // namespace korvala
