// The handlers of the dialog's controls: locomotive, train, route, direction,
// station, scenario, network game, difficulty, graphics options and defaults.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>

#include "core/file_io.h"
#include "core/text_rules.h"
#include "dialog/launcher_dialog.h"
#include "dialog/qt_text.h"
#include "dialog/shell_actions.h"
#include "dialog/widgets.h"

namespace korvala {

namespace {

// The view's length is passed on, so the text need not end in a null character.
QString fromAscii(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

// Rows 0 to 3 of the scenario list are the four built-in choices; row 4 is the first one that
// comes from a file. The count has to match the texts given to rebuildScenarioList, or a built-in
// row would be read as a file.
constexpr int kBuiltInScenarios = 4;

}  // namespace

// Row 1 of the list is the way back. Row 0 counts as forward, and so does -1, when nothing is
// selected.
bool LauncherDialog::backDirection() const { return RouteComboBox->currentIndex() == 1; }

// The picture only illustrates the choice: without it the choice is still
// whole (type, wheels, numbers), so its failure is told and nothing stops.
// The box empties rather than go on showing another locomotive. Typing runs
// the locomotive change at every key, so one missing picture is told once in
// a row, not at every key.
void LauncherDialog::showPicture(const Locomotive& locomotive) {
    // The pixmap stays null when reading or decoding fails, and setting a null pixmap is what
    // empties the box.
    QPixmap picture;
    try {
        const std::string path = folder_.path(locomotive.picture);
        const std::string bytes = readFile(path);
        // Bytes that do not decode as JPEG are thrown as the same error as a file that cannot be
        // read, so the handler below serves both cases.
        if (!picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()), "JPG"))
            throw IoError(path + ": not a JPEG picture");
        // A picture that loads ends the run of failures: if the earlier one fails again
        // afterwards, it is told again.
        missingPicture_ = {};
    } catch (const IoError& error) {
        if (missingPicture_ != locomotive.picture) options_.showError(QString::fromStdString(error.what()));
        missingPicture_ = locomotive.picture;
    }
    Image1->setPixmap(picture);
}

// The saved text has to match an entry letter for letter. Without a match the first row is taken,
// and an empty list gets -1, no selection.
void LauncherDialog::selectSavedOrFirst(QComboBox* list, const QString& saved) {
    const int index = list->findText(saved, Qt::MatchExactly | Qt::MatchCaseSensitive);
    list->setCurrentIndex(index >= 0 ? index : (list->count() > 0 ? 0 : -1));
}

// An editable list shows a name that need not be one of its entries.
void LauncherDialog::setLocomotiveName(const QString& name) {
    int index = ComboBox1->findText(name);
    // Selecting -1 clears the edit text, so a name outside the list has to be written after this
    // line, not before it.
    ComboBox1->setCurrentIndex(index);
    if (index < 0) ComboBox1->setEditText(name);
}

// A name that matches no locomotive, such as one half typed, leaves currentType_ as it was, and
// the rest is filled for that earlier type. The number list is rebuilt at each call and goes back
// to its first row, so a caller that wants a certain number selects it afterwards.
void LauncherDialog::ComboBox1Change() {
    if (const Locomotive* named = locomotiveByName(ComboBox1->currentText().toStdString())) currentType_ = named->type;
    LocNumComboBox->clear();
    if (const Locomotive* locomotive = locomotiveByType(currentType_)) {
        showPicture(*locomotive);
        const QString wheel = fromAscii(locomotive->wheelDiameter);
        // The locomotive's own diameter replaces whatever stood in the box, so a different value
        // has to be set after this handler has run.
        ActualSizeOfWheelEdit->setText(wheel);
        Label7->setText(wheelLabelText_ + " " + wheel);
        for (const std::string& number : folder_.locomotiveNumbers(locomotive->folder))
            LocNumComboBox->addItem(fromFileName(number));
        // Other locomotives leave the pressure as it stands; it is not put back to a default when
        // the choice moves away from an electric train.
        if (locomotive->electricTrain) TrainPressureEdit->setText("4.6");
    }
    LocNumComboBox->setCurrentIndex(LocNumComboBox->count() > 0 ? 0 : -1);
}

void LauncherDialog::NumberOfWagsEditChange() {
    // Four axles to a wagon: 15 wagons give 60. The cast comes before the multiplication, so the
    // product is computed in 64 bits.
    const int64_t axles = 4 * static_cast<int64_t>(parseInteger(toFileText(NumberOfWagsEdit->text())));
    AxesEdit->setText(QString::number(axles));
}

void LauncherDialog::PassRadioButtonClick() { trainKindClick(false); }
void LauncherDialog::FreightRadioButtonClick() { trainKindClick(true); }

// The two buttons are exclusive: checking one has unchecked the other.
void LauncherDialog::trainKindClick(bool freight) {
    WagsComboBox->clear();
    // The list is already cleared here, so a call for a button that is not checked leaves it
    // empty.
    if (!(freight ? FreightRadioButton : PassRadioButton)->isChecked()) return;
    for (const std::string& wagon : folder_.wagonTypes(freight)) WagsComboBox->addItem(fromFileName(wagon));
    WagsComboBox->setCurrentIndex(WagsComboBox->count() > 0 ? 0 : -1);
    FreightWeightEdit->setEnabled(freight);
}

void LauncherDialog::fillStations() {
    // A route without station lines gives an empty list rather than an error. Nothing is selected
    // at the end; the caller picks the station.
    auto lines = folder_.stationLines(toFileName(currentRoutePath_));
    stationLines_ = lines ? std::move(*lines) : std::vector<std::string>();
    showStations(-1);
}

// With a language other than Russian a station shows under its name in that
// language, whenever the list is shown: at start-up, after a route change and
// after a language switch alike.
void LauncherDialog::showStations(int selected) {
    const bool otherLanguage = languageFile_ != "Russian.lng";
    StationsComboBox->clear();
    // Rows keep the order of stationLines_, so a row number of the list is also an index into the
    // lines; selectStartStation depends on this.
    for (const std::string& line : stationLines_)
        StationsComboBox->addItem(fromFileText(stationLineForDisplay(line, otherLanguage)));
    // A selection past the end of the list becomes -1.
    StationsComboBox->setCurrentIndex(selected < StationsComboBox->count() ? selected : -1);
}

void LauncherDialog::selectStartStation() {
    const int index = stationAtPosition(stationLines_, toFileText(StartKMEdit->text()), backDirection());
    StationsComboBox->setCurrentIndex(index);
}

// The way back starts from the last station: with 12 stations it selects row 11, and forward row
// 0. With an empty list both directions come to -1.
void LauncherDialog::selectStationForDirection() {
    StationsComboBox->setCurrentIndex(backDirection() ? StationsComboBox->count() - 1 : (StationsComboBox->count() ? 0 : -1));
}

void LauncherDialog::rebuildScenarioList(const QStringList& builtIn) {
    ScenariesComboBox->clear();
    ScenariesComboBox->addItems(builtIn);
    // The direction is passed as a number counted from one: forward is 1, back is 2.
    for (const std::string& name : folder_.scenarioFiles(toFileName(currentRoutePath_), RouteComboBox->currentIndex() + 1))
        ScenariesComboBox->addItem(fromFileName(name));
    ScenariesComboBox->setCurrentIndex(0);
    // Selecting a row from code does not raise the list's activated signal, so the handler is
    // called here. On row 0 it unlocks the boxes a former scenario had locked and returns.
    ScenariesComboBoxChange();
}

void LauncherDialog::ComboBox2Change() {
    // The path is stored first because both the station lines and the scenario files below are
    // looked up by it.
    currentRoutePath_ = ComboBox2->currentText();
    fillStations();
    if (ComboBox2->currentIndex() >= 0) {
        selectStationForDirection();
        StationsComboBoxChange();
    }
    rebuildScenarioList({text(52), text(53), text(54), text(55)});
    ShuntingEdit->setText("0");
}

// The route's station lines stay loaded; the direction just moves the start to the other end and
// brings its own scenario files.
void LauncherDialog::RouteComboBoxChange() {
    if (ComboBox2->currentIndex() >= 0) {
        selectStationForDirection();
        StationsComboBoxChange();
    }
    rebuildScenarioList({text(52), text(53), text(54), text(55)});
    ShuntingEdit->setText("0");
}

void LauncherDialog::StationsComboBoxChange() {
    // The position is taken from the text shown in the list, and the direction goes into it too.
    // Without a selection the start position stays.
    if (StationsComboBox->currentIndex() >= 0)
        StartKMEdit->setText(fromFileText(stationPosition(toFileText(StationsComboBox->currentText()), backDirection())));
    ShuntingEdit->setText("0");
}

// Undoes the locks of readable scenarios: a box that applyScenario or ScenariesComboBoxChange
// disables must be listed here, or it would stay locked under the next choice. The freight weight
// is apart, since it opens for a freight train alone.
void LauncherDialog::unlockScenarioBoxes() {
    QWidget* boxes[] = {
        ComboBox1,        NumberOfWagsEdit,  NumberOfWagsWithConditionEdit, BrakePressureOn100Edit,
        AdhesionParamAEdit, CompoundPercentEdit, ActualSizeOfWheelEdit, SkorostemerWearFactorEdit,
        StartKMEdit,      TrainPressureEdit, Edit1,        NoAirCheckBox,    HourEdit,
        MinEdit,          StationsComboBox,  PassRadioButton, FreightRadioButton, ShuntingEdit,
    };
    for (QWidget* box : boxes) box->setEnabled(true);
    if (FreightRadioButton->isChecked()) FreightWeightEdit->setEnabled(true);
}

void LauncherDialog::ScenariesComboBoxChange() {
    unlockScenarioBoxes();
    if (ScenariesComboBox->currentIndex() < kBuiltInScenarios) return;
    ScenarioLine line = folder_.readScenario(toFileName(currentRoutePath_), toFileName(ScenariesComboBox->currentText()));

    if (line.field(1) != ScenarioLine::kKeep) {
        // The locomotive change below shows the picture.
        if (const Locomotive* locomotive = locomotiveByType(parseInteger(line.field(1))))
            setLocomotiveName(fromAscii(locomotive->name));
        if (const Locomotive* named = locomotiveByName(ComboBox1->currentText().toStdString()))
            currentType_ = named->type;
        ComboBox1->setEnabled(false);
    }
    // This goes before applyScenario: it refills the number list and overwrites the wheel
    // diameter, and for an electric train the pressure, which would wipe out the scenario's own
    // fields 15, 7 and 10.
    ComboBox1Change();
    applyScenario(line);
    StationsComboBox->setEnabled(false);
}

void LauncherDialog::applyScenario(const ScenarioLine& line) {
    // A field equal to kKeep leaves its box to the user. Any other value is fixed, even an empty
    // one: fix then clears the box and locks it. Where given is asked, an empty field counts as
    // left out as well.
    const auto fixed = [&](int field) { return line.field(field) != ScenarioLine::kKeep; };
    const auto given = [&](int field) { return fixed(field) && !line.field(field).empty(); };
    const auto fix = [&](int field, QLineEdit* box) {
        if (!fixed(field)) return;
        box->setText(fromFileText(line.field(field)));
        box->setEnabled(false);
    };
    const auto choose = [&](int field, QComboBox* list) {
        if (!given(field)) return;
        int index = list->findText(fromFileText(line.field(field)));
        // A name that is not in the list leaves the present selection, and the list stays open to
        // the user in either case.
        if (index >= 0) list->setCurrentIndex(index);
    };

    // Setting the wagon count also renews the axle count, through the box's textChanged signal.
    fix(2, NumberOfWagsEdit);
    fix(3, NumberOfWagsWithConditionEdit);
    fix(4, BrakePressureOn100Edit);
    fix(5, AdhesionParamAEdit);
    fix(6, CompoundPercentEdit);
    fix(7, ActualSizeOfWheelEdit);
    fix(8, SkorostemerWearFactorEdit);
    fix(9, StartKMEdit);
    fix(10, TrainPressureEdit);
    fix(11, Edit1);
    if (fixed(12)) {
        NoAirCheckBox->setChecked(line.field(12) == "1");
        NoAirCheckBox->setEnabled(false);
    }
    fix(13, HourEdit);
    fix(14, MinEdit);
    choose(15, LocNumComboBox);
    // The train kind goes before the wagon type: changing the kind refills the
    // wagon list, which would lose the scenario's wagon type.
    if (given(17)) {
        if (line.field(17) == "1") FreightRadioButton->setChecked(true);
        if (line.field(17) == "0") PassRadioButton->setChecked(true);
        PassRadioButton->setEnabled(false);
        FreightRadioButton->setEnabled(false);
    }
    choose(16, WagsComboBox);
    // This too has to follow the train kind: switching to freight enables the weight box, which
    // would undo the lock set here.
    if (given(18)) fix(18, FreightWeightEdit);
    if (given(19)) fix(19, ShuntingEdit);
}

void LauncherDialog::SceneryOpenButtonClick() {
    if (ScenariesComboBox->currentIndex() < kBuiltInScenarios) return;
    openDocument(options_.folder, "routes\\" + currentRoutePath_ + "\\scenaries\\" + ScenariesComboBox->currentText());
}

void LauncherDialog::MultiPlayerCheckBoxClick() {
    const bool network = MultiPlayerCheckBox->isChecked();
    IPEdit->setEnabled(network);
    TrainNumEdit->setEnabled(network);
    HourEdit->setEnabled(!network);
    MinEdit->setEnabled(!network);
    ScenariesComboBox->setEnabled(!network);
    ScenariesComboBox->setCurrentIndex(0);
    IsWriteStripCheckBox->setChecked(network);
}

void LauncherDialog::ProfRadioGroupClick() {
    if (ProfRadioGroup->itemIndex() == 1) {
        MultiPlayerCheckBox->setEnabled(true);
        NoAirCheckBox->setEnabled(true);
    } else if (ProfRadioGroup->itemIndex() == 0) {
        // Unchecking a checked network box runs MultiPlayerCheckBoxClick, which gives the start
        // time and the scenario list back to the user.
        MultiPlayerCheckBox->setChecked(false);
        NoAirCheckBox->setChecked(false);
        MultiPlayerCheckBox->setEnabled(false);
        NoAirCheckBox->setEnabled(false);
    }
}

// This and the handler below keep the two boxes from being checked together. Unchecking the other
// runs its handler, which finds it unchecked and does nothing, so the two do not call each other
// in a loop.
void LauncherDialog::CullFaceCheckBoxClick() {
    if (CullFaceCheckBox->isChecked()) CompatibilityCheckBox->setChecked(false);
}

void LauncherDialog::CompatibilityCheckBoxClick() {
    if (CompatibilityCheckBox->isChecked()) CullFaceCheckBox->setChecked(false);
}

void LauncherDialog::DispResComboBoxChange() {
    DisplayModeText mode = splitDisplayModeEntry(toFileText(DispResComboBox->currentText()));
    ScrWidthEdit->setText(fromFileText(mode.width));
    ScrHeightEdit->setText(fromFileText(mode.height));
    ScrFreqEdit->setText(fromFileText(mode.frequency));
}

void LauncherDialog::LangComboBoxChange() { applyLanguageTexts(); }

void LauncherDialog::Button3Click() {
    // With a scenario from a file selected, the train values stay, as the scenario may have fixed
    // them; the screen values below are reset in either case.
    if (ScenariesComboBox->currentIndex() < kBuiltInScenarios) {
        NumberOfWagsEdit->setText("15");
        NumberOfWagsWithConditionEdit->setText("1");
        BrakePressureOn100Edit->setText("60");
        AdhesionParamAEdit->setText("0.28");
        CompoundPercentEdit->setText("0");
        ActualSizeOfWheelEdit->setText("1200");
        SkorostemerWearFactorEdit->setText("4");
        TrainPressureEdit->setText("5");
        Edit1->setText("0.2");
    }
    ScrWidthEdit->setText("1024");
    ScrHeightEdit->setText("768");
    ScrFreqEdit->setText("60");
    ScreenDepthComboBox->setCurrentIndex(0);
}

void LauncherDialog::Button4Click() {
    openDocument(options_.folder, text(36));
    // Checking this also unchecks CullFaceCheckBox, through CompatibilityCheckBoxClick.
    CompatibilityCheckBox->setChecked(true);
    TextureComprCheckBox->setChecked(true);
    ScreenDepthComboBox->setCurrentIndex(0);
}

}  // namespace korvala
