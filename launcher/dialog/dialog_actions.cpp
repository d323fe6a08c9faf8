// What the dialog does outside itself: writing the settings, starting the
// simulator and the tape decoder, opening documents, the version check.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/file_io.h"
#include "dialog/launcher_dialog.h"
#include "dialog/qt_text.h"
#include "dialog/shell_actions.h"
#include "dialog/version_check.h"
#include "dialog/widgets.h"

namespace korvala {

namespace {

// Filling checks a box for any value other than 0, so a saved 2 goes back as 1.
QString flag(const QCheckBox* box) { return box->isChecked() ? "1" : "0"; }

}  // namespace

// Copies the boxes into settings_ only; the file changes when the caller passes the table to
// writeSettings. SettingsTable::set adds no keys, so a key missing from the file stays missing.
// Callers must check filled_ first.
void LauncherDialog::storeSettings() {
    setSetting("WagonsAmount", NumberOfWagsEdit->text());
    setSetting("WagonsWithCondition", NumberOfWagsWithConditionEdit->text());
    setSetting("BrakePressureOn100", BrakePressureOn100Edit->text());
    setSetting("Adhesion", AdhesionParamAEdit->text());
    setSetting("CompoundPercent", CompoundPercentEdit->text());
    setSetting("WheelDiametr", ActualSizeOfWheelEdit->text());
    setSetting("SpeedometerWearFactor", SkorostemerWearFactorEdit->text());
    setSetting("Hour", HourEdit->text());
    setSetting("Minute", MinEdit->text());
    setSetting("ScreenWidth", ScrWidthEdit->text());
    setSetting("ScreenHeight", ScrHeightEdit->text());
    setSetting("ScreenFrequency", ScrFreqEdit->text());
    setSetting("ScreenDepth", ScreenDepthComboBox->currentText());
    setSetting("StartMeter", StartKMEdit->text());
    setSetting("ChargingPressure", TrainPressureEdit->text());
    setSetting("TMPressure", TMPressureEdit->text());
    // The box was filled through formatOneDecimal, so a saved 0.25 is stored as 0.3. That text
    // already has one decimal and comes back unchanged from then on.
    setSetting("TMdensity", Edit1->text());
    // A type the table does not know has no defaults to choose from: what was
    // read goes back as it was.
    const bool known = locomotiveByType(currentType_) != nullptr;
    setSetting("LocomotiveType", known ? QString::number(currentType_) : typeRead_);
    // The list counts from 0 and the file from 1: forward is stored as 1, back as 2. With nothing
    // selected, -1 becomes 0, which directionIndex turns back into no selection.
    setSetting("Route", QString::number(RouteComboBox->currentIndex() + 1));
    setSetting("RoutePath", ComboBox2->currentText().section(' ', 0, 0));
    setSetting("WeakComputer", flag(CompatibilityCheckBox));
    setSetting("MipMapping", flag(MipMappingCheckBox));
    setSetting("FullScreen", flag(FullScreenCheckBox));
    setSetting("Vsync", flag(VsyncCheckBox));
    setSetting("Mirrors", flag(MirrorsCheckBox));
    setSetting("CullFace", flag(CullFaceCheckBox));
    setSetting("TextureCompr", flag(TextureComprCheckBox));
    setSetting("NoAir", flag(NoAirCheckBox));
    // fillBoxesFromSettings clears this box and puts "0" into ShuntingEdit without reading either
    // key, so it restores neither stored value.
    setSetting("MultiPlayer", flag(MultiPlayerCheckBox));
    setSetting("IsWriteStrip", flag(IsWriteStripCheckBox));
    setSetting("IP", IPEdit->text());
    setSetting("TrainNum", TrainNumEdit->text());
    setSetting("Winter", QString::number(SesonRadioGroup->itemIndex()));
    setSetting("Freight", FreightRadioButton->isChecked() ? "1" : "0");
    setSetting("FreightWeight", FreightWeightEdit->text());
    setSetting("Professional", QString::number(ProfRadioGroup->itemIndex()));
    setSetting("scenery", QString::number(ScenariesComboBox->currentIndex()));
    // The first four entries take their captions from language texts 52 to 55, so the name stored
    // for them depends on the chosen language, while the index above does not.
    setSetting("SceneryName", ScenariesComboBox->currentText());
    setSetting("LocNum", known ? LocNumComboBox->currentText() : locNumRead_);
    setSetting("WagsName", WagsComboBox->currentText());
    setSetting("student", Edit2->text());
    setSetting("Shunting", ShuntingEdit->text());
    setSetting("Lang", LangComboBox->currentText());
}

// Said in both languages: the language file may be what is missing.
QString LauncherDialog::unfilledMessage() const {
    // One arg call fills both places, since QString::arg replaces every occurrence of the
    // lowest-numbered marker.
    return QString("Korvala could not read everything it needs at start-up (%1), so Settings.ini is not written and "
                   "the simulator is not started. Correct that file and open Korvala again.\n\n"
                   "Korvala не смог прочитать при запуске всё необходимое (%1), поэтому Settings.ini не записан и "
                   "тренажёр не запущен. Исправьте этот файл и откройте Korvala снова.")
        .arg(fillingError_);
}

// Said in both languages, as the start-up message is.
void LauncherDialog::reportFailure(const QString& english, const QString& russian) {
    options_.showError(english + "\n\n" + russian);
}

// The settings are written before the program starts, so it finds the current choices in the file;
// an exception from writeSettings skips the start. The dialog stays open, and closing it stores
// the boxes again.
void LauncherDialog::Button1Click() {
    if (!filled_) {
        options_.showError(unfilledMessage());
        return;
    }
    storeSettings();
    folder_.writeSettings(settings_);
    // A click that starts nothing and says nothing leaves the user stuck.
    if (!startProgram(options_.folder, "KorvalaRun.exe"))
        reportFailure(QString("The settings are saved, but the simulator could not be started: \"KorvalaRun.exe\" is "
                              "missing from %1 or cannot be run there.")
                          .arg(options_.folder),
                      QString("Настройки сохранены, но тренажёр не запущен: \"KorvalaRun.exe\" нет в папке %1, "
                              "или его не удаётся запустить.")
                          .arg(options_.folder));
}

// A dialog whose filling stopped shows design values, not the user's: closing
// it leaves the file as it is.
void LauncherDialog::FormDestroy() {
    if (!filled_) return;
    storeSettings();
    folder_.writeSettings(settings_);
}

// guarded turns an IoError from saving into a message, so the window still closes and no such
// exception escapes into Qt or into the destructor, which closes a dialog still shown while its
// boxes exist.
void LauncherDialog::closeEvent(QCloseEvent* event) {
    guarded([this] { FormDestroy(); });
    QWidget::closeEvent(event);
}

void LauncherDialog::Button2Click() { startProgram(options_.folder, "strips\\project1.exe"); }
void LauncherDialog::InstrButtonClick() {
    // Text 57 of the language file names the manual, so it can differ by language. The
    // two-argument form of arg fills both markers at once, so a "%2" inside the name would not be
    // replaced.
    if (!openDocument(options_.folder, text(57)))
        reportFailure(QString("The manual \"%1\" could not be opened: it is missing from %2, or no program on this "
                              "computer opens such documents.")
                          .arg(text(57), options_.folder),
                      QString("Не удалось открыть инструкцию \"%1\": её нет в папке %2, или на этом компьютере нет "
                              "программы, открывающей такие документы.")
                          .arg(text(57), options_.folder));
}
void LauncherDialog::SoundButtonClick() { openDocument(options_.folder, text(58)); }
void LauncherDialog::openProductAddress() { openDocument(options_.folder, text(59)); }

// Each tick swaps the button's font between 8 and 10 points, which makes it pulse once a new
// version has made it visible; any other size stays as it is.
void LauncherDialog::Timer1Timer() {
    QFont font = NewVersionButton->font();
    if (font.pointSize() == 8)
        font.setPointSize(10);
    else if (font.pointSize() == 10)
        font.setPointSize(8);
    NewVersionButton->setFont(font);

    // The constructor starts the timer as its last step, so the version check begins only after
    // the dialog is built, even when filling failed. The flag is cleared first, so later ticks do
    // not start the check again.
    if (firstTick_) {
        firstTick_ = false;
        versionCheck_->start(options_.updateServer);
    }
}

}  // namespace korvala
