// The handlers of the dialog's controls: locomotive, train, route, direction,
// station, scenario, network game, difficulty, graphics options and defaults.
#include "core/codepage.h"
#include "core/display_modes.h"
#include "core/file_io.h"
#include "core/text_rules.h"
#include "logic/launcher_logic.h"

namespace korvala {

// Carries a change of one control through to the lists and boxes that depend on it, with the
// dialog model as the shared state. A route change is the longest path: it stores
// currentRoutePath_, reloads the stations, picks a start station, derives the start position and
// rebuilds the scenario list, which runs the scenario change in turn. The path has to be stored
// first, because stations and scenarios are both read by it. setText and setChecked may run
// further handlers, while select on a list runs none, so code that selects an entry calls the
// handler itself where its effects are wanted. File errors are mostly left to the caller.
bool LauncherLogic::backDirection() const { return model_.RouteComboBox.selected == 1; }

// The picture only illustrates the choice: without it the choice is still
// whole (type, wheels, numbers), so its failure is told and nothing stops.
// The box empties rather than go on showing another locomotive. Typing runs
// the locomotive change at every key, so one missing picture is told once in
// a row, not at every key.
void LauncherLogic::showPicture(const Locomotive& locomotive) {
    // Filled locally and moved into the model at the end, so that a failure at any step empties
    // the picture box.
    std::string picture;
    try {
        const std::string path = folder_.path(locomotive.picture);
        picture = readFile(path);
        if (!system_.isPicture(picture)) throw IoError(path + ": not a JPEG picture");
        // A success ends the row: if the same picture fails again later, it is told again.
        missingPicture_ = {};
    } catch (const IoError& error) {
        picture.clear();
        if (missingPicture_ != locomotive.picture) system_.showError(error.what());
        missingPicture_ = locomotive.picture;
    }
    model_.picture = std::move(picture);
}

// Falls back to the first entry when the saved one is gone, and to -1 when the list is empty.
void LauncherLogic::selectSavedOrFirst(Control& list, const std::string& saved) {
    const int index = list.find(saved);
    list.select(index >= 0 ? index : (list.items.empty() ? -1 : 0));
}

// An editable list shows a name that need not be one of its entries.
void LauncherLogic::setLocomotiveName(const std::string& name) {
    // Writes the box directly and not through setText, so the locomotive change does not run.
    // create() relies on this when it puts the name back after adding the catalogue; callers that
    // want the change run it themselves.
    Control& box = model_.ComboBox1;
    const int index = box.find(name);
    box.select(index);
    if (index < 0) box.text = name;
}

// Overwrites the wheel diameter and, for motor units, the charging pressure, and refills the
// number list. Saved or scenario values for these must therefore be written after it, as
// restoreLocomotiveDefaults and applyScenario do.
void LauncherLogic::ComboBox1Change() {
    DialogModel& m = model_;
    // A name that matches no locomotive, such as one half typed, keeps the last type, and the rest
    // goes by that type.
    if (const Locomotive* named = locomotiveByName(m.ComboBox1.current())) currentType_ = named->type;
    m.LocNumComboBox.clear();
    if (const Locomotive* locomotive = locomotiveByType(currentType_)) {
        showPicture(*locomotive);
        const std::string wheel(locomotive->wheelDiameter);
        setText(m.ActualSizeOfWheelEdit, wheel);
        m.Label7.text = wheelLabelText_ + " " + wheel;
        for (const std::string& number : folder_.locomotiveNumbers(locomotive->folder))
            m.LocNumComboBox.add(nameToUtf8(number));
        if (locomotive->electricTrain) setText(m.TrainPressureEdit, "4.6");
    }
    m.LocNumComboBox.select(m.LocNumComboBox.items.empty() ? -1 : 0);
}

void LauncherLogic::NumberOfWagsEditChange() {
    // Four axles a wagon, so 15 wagons give 60. Multiplied in 64 bits: 600000000 wagons give
    // 2400000000, which a signed 32-bit integer cannot hold.
    const int64_t axles = 4 * static_cast<int64_t>(parseInteger(utf8ToCp1251(model_.NumberOfWagsEdit.text)));
    setText(model_.AxesEdit, std::to_string(axles));
}

void LauncherLogic::PassRadioButtonClick() { trainKindClick(false); }
void LauncherLogic::FreightRadioButtonClick() { trainKindClick(true); }

// setChecked has switched both buttons before this runs. The refill selects the first wagon type,
// so a wanted type has to be chosen afterwards.
void LauncherLogic::trainKindClick(bool freight) {
    DialogModel& m = model_;
    m.WagsComboBox.clear();
    const Control& clicked = freight ? m.FreightRadioButton : m.PassRadioButton;
    if (!clicked.checked) return;
    for (const std::string& wagon : folder_.wagonTypes(freight)) m.WagsComboBox.add(nameToUtf8(wagon));
    m.WagsComboBox.select(m.WagsComboBox.items.empty() ? -1 : 0);
    m.FreightWeightEdit.enabled = freight;
}

void LauncherLogic::fillStations() {
    auto lines = folder_.stationLines(currentRoutePath_);
    // A route without station lines empties the list, so the former route's stations do not stay.
    // The lines are kept in Windows-1251 as read, for the search by position and for showing them
    // again in another language.
    stationLines_ = lines ? std::move(*lines) : std::vector<std::string>();
    showStations(-1);
}

// With a language other than Russian a station shows under its name in that
// language, whenever the list is shown: at start-up, after a route change and
// after a language switch alike.
void LauncherLogic::showStations(int selected) {
    const bool otherLanguage = languageFile_ != "Russian.lng";
    Control& stations = model_.StationsComboBox;
    stations.clear();
    for (const std::string& line : stationLines_) stations.add(cp1251ToUtf8(stationLineForDisplay(line, otherLanguage)));
    // The index came in by value, so clearing the list has not lost it, and a language switch
    // keeps the chosen station. An index past the end, such as 5 with 3 stations, becomes -1.
    stations.select(selected < static_cast<int>(stations.items.size()) ? selected : -1);
}

// Goes from the saved position to the station, the reverse of StationsComboBoxChange, and leaves
// the position box as it is.
void LauncherLogic::selectStartStation() {
    model_.StationsComboBox.select(
        stationAtPosition(stationLines_, utf8ToCp1251(model_.StartKMEdit.text), backDirection()));
}

void LauncherLogic::selectStationForDirection() {
    Control& stations = model_.StationsComboBox;
    const int count = static_cast<int>(stations.items.size());
    // Forward starts at the first station, back at the last. An empty list gives -1 either way.
    stations.select(backDirection() ? count - 1 : (count ? 0 : -1));
}

// Built-in entries come first: an index below kBuiltInScenarios is taken as built-in, a higher one
// as a file, so the number of names passed must match that constant.
void LauncherLogic::rebuildScenarioList(const std::vector<std::string>& builtIn) {
    Control& scenarios = model_.ScenariesComboBox;
    scenarios.clear();
    for (const std::string& entry : builtIn) scenarios.add(entry);
    // The selected entry plus 1 is the direction as the settings store it: 1 forward, 2 back.
    for (const std::string& name : folder_.scenarioFiles(currentRoutePath_, model_.RouteComboBox.selected + 1))
        scenarios.add(nameToUtf8(name));
    scenarios.select(0);
    // Run by hand because select does not run it; it unlocks the boxes the former scenario had
    // fixed.
    ScenariesComboBoxChange();
}

void LauncherLogic::ComboBox2Change() {
    currentRoutePath_ = model_.ComboBox2.current();
    fillStations();
    if (model_.ComboBox2.selected >= 0) {
        selectStationForDirection();
        StationsComboBoxChange();
    }
    rebuildScenarioList({text(52), text(53), text(54), text(55)});
    // StationsComboBoxChange has done this already, except when no route is selected.
    setText(model_.ShuntingEdit, "0");
}

// The stations are the same both ways, so the list is not reloaded; the start station, its
// position and the scenario files depend on the direction.
void LauncherLogic::RouteComboBoxChange() {
    if (model_.ComboBox2.selected >= 0) {
        selectStationForDirection();
        StationsComboBoxChange();
    }
    rebuildScenarioList({text(52), text(53), text(54), text(55)});
    setText(model_.ShuntingEdit, "0");
}

void LauncherLogic::StationsComboBoxChange() {
    const Control& stations = model_.StationsComboBox;
    if (stations.selected >= 0)
        setText(model_.StartKMEdit, cp1251ToUtf8(stationPosition(utf8ToCp1251(stations.current()), backDirection())));
    setText(model_.ShuntingEdit, "0");
}

// Undoes the locks of a scenario file. A box that applyScenario newly learns to lock belongs in
// this list too, or it stays locked after the scenario is left.
void LauncherLogic::unlockScenarioBoxes() {
    DialogModel& m = model_;
    Control* boxes[] = {
        &m.ComboBox1,         &m.NumberOfWagsEdit,  &m.NumberOfWagsWithConditionEdit, &m.BrakePressureOn100Edit,
        &m.AdhesionParamAEdit, &m.CompoundPercentEdit, &m.ActualSizeOfWheelEdit,      &m.SkorostemerWearFactorEdit,
        &m.StartKMEdit,       &m.TrainPressureEdit, &m.Edit1,          &m.NoAirCheckBox,  &m.HourEdit,
        &m.MinEdit,           &m.StationsComboBox,  &m.PassRadioButton, &m.FreightRadioButton, &m.ShuntingEdit,
    };
    for (Control* box : boxes) box->enabled = true;
    // The weight is open for freight trains only, the same rule as in trainKindClick.
    if (m.FreightRadioButton.checked) m.FreightWeightEdit.enabled = true;
}

void LauncherLogic::ScenariesComboBoxChange() {
    DialogModel& m = model_;
    // Comes first because the new scenario may fix fewer boxes than the last one did.
    unlockScenarioBoxes();
    if (m.ScenariesComboBox.selected < kBuiltInScenarios) return;
    // Read before any value changes: when this throws, the boxes keep their contents, which
    // restoreScenario counts on.
    ScenarioLine line = folder_.readScenario(currentRoutePath_, m.ScenariesComboBox.current());

    if (line.field(1) != ScenarioLine::kKeep) {
        // The locomotive change below shows the picture.
        if (const Locomotive* locomotive = locomotiveByType(parseInteger(line.field(1))))
            setLocomotiveName(std::string(locomotive->name));
        if (const Locomotive* named = locomotiveByName(m.ComboBox1.current())) currentType_ = named->type;
        m.ComboBox1.enabled = false;
    }
    // Must run before applyScenario. Afterwards it would replace the scenario's wheel diameter and
    // a motor unit's pressure with the defaults, and lose the chosen locomotive number.
    ComboBox1Change();
    applyScenario(line);
    m.StationsComboBox.enabled = false;
}

void LauncherLogic::applyScenario(const ScenarioLine& line) {
    DialogModel& m = model_;
    // An empty field still counts as fixed, so fix() empties and locks its box. given() also asks
    // for content, and is used where an empty field should change nothing.
    const auto fixed = [&](int field) { return line.field(field) != ScenarioLine::kKeep; };
    const auto given = [&](int field) { return fixed(field) && !line.field(field).empty(); };
    const auto fix = [&](int field, Control& box) {
        if (!fixed(field)) return;
        setText(box, cp1251ToUtf8(line.field(field)));
        box.enabled = false;
    };
    // Only selects and does not lock; a value the list lacks leaves the selection as it was.
    const auto choose = [&](int field, Control& list) {
        if (!given(field)) return;
        const int index = list.find(cp1251ToUtf8(line.field(field)));
        if (index >= 0) list.select(index);
    };

    fix(2, m.NumberOfWagsEdit);
    fix(3, m.NumberOfWagsWithConditionEdit);
    fix(4, m.BrakePressureOn100Edit);
    fix(5, m.AdhesionParamAEdit);
    fix(6, m.CompoundPercentEdit);
    fix(7, m.ActualSizeOfWheelEdit);
    fix(8, m.SkorostemerWearFactorEdit);
    fix(9, m.StartKMEdit);
    fix(10, m.TrainPressureEdit);
    fix(11, m.Edit1);
    if (fixed(12)) {
        setChecked(m.NoAirCheckBox, line.field(12) == "1");
        m.NoAirCheckBox.enabled = false;
    }
    fix(13, m.HourEdit);
    fix(14, m.MinEdit);
    choose(15, m.LocNumComboBox);
    // The train kind goes before the wagon type: changing the kind refills the
    // wagon list, which would lose the scenario's wagon type.
    if (given(17)) {
        if (line.field(17) == "1") setChecked(m.FreightRadioButton, true);
        if (line.field(17) == "0") setChecked(m.PassRadioButton, true);
        m.PassRadioButton.enabled = false;
        m.FreightRadioButton.enabled = false;
    }
    choose(16, m.WagsComboBox);
    // Follows the train kind, because switching to freight enables the weight box and would undo
    // this lock.
    if (given(18)) fix(18, m.FreightWeightEdit);
    if (given(19)) fix(19, m.ShuntingEdit);
}

void LauncherLogic::SceneryOpenButtonClick() {
    if (model_.ScenariesComboBox.selected < kBuiltInScenarios) return;
    system_.openDocument("routes\\" + currentRoutePath_ + "\\scenaries\\" + model_.ScenariesComboBox.current());
}

void LauncherLogic::MultiPlayerCheckBoxClick() {
    DialogModel& m = model_;
    const bool network = m.MultiPlayerCheckBox.checked;
    m.IPEdit.enabled = network;
    m.TrainNumEdit.enabled = network;
    m.HourEdit.enabled = !network;
    m.MinEdit.enabled = !network;
    m.ScenariesComboBox.enabled = !network;
    m.ScenariesComboBox.select(0);
    // Strip writing follows the network game here, so create() sets the saved strip option after
    // calling this.
    setChecked(m.IsWriteStripCheckBox, network);
}

void LauncherLogic::ProfRadioGroupClick() {
    DialogModel& m = model_;
    if (m.ProfRadioGroup.selected == 1) {
        m.MultiPlayerCheckBox.enabled = true;
        m.NoAirCheckBox.enabled = true;
    } else if (m.ProfRadioGroup.selected == 0) {
        // Unchecked before being disabled; if it was checked, its handler gives the clock boxes
        // and the scenario list back.
        setChecked(m.MultiPlayerCheckBox, false);
        setChecked(m.NoAirCheckBox, false);
        m.MultiPlayerCheckBox.enabled = false;
        m.NoAirCheckBox.enabled = false;
    }
}

// Unchecking the other box runs its handler, which finds itself unchecked and does nothing, so the
// pair does not loop.
void LauncherLogic::CullFaceCheckBoxClick() {
    if (model_.CullFaceCheckBox.checked) setChecked(model_.CompatibilityCheckBox, false);
}

void LauncherLogic::CompatibilityCheckBoxClick() {
    if (model_.CompatibilityCheckBox.checked) setChecked(model_.CullFaceCheckBox, false);
}

void LauncherLogic::DispResComboBoxChange() {
    DisplayModeText mode = splitDisplayModeEntry(utf8ToCp1251(model_.DispResComboBox.current()));
    setText(model_.ScrWidthEdit, cp1251ToUtf8(mode.width));
    setText(model_.ScrHeightEdit, cp1251ToUtf8(mode.height));
    setText(model_.ScrFreqEdit, cp1251ToUtf8(mode.frequency));
}

// A language file that does not load leaves the language in effect chosen:
// kept in the list, its name would be saved and fail at the next start.
void LauncherLogic::LangComboBoxChange() {
    try {
        applyLanguageTexts();
    } catch (const IoError&) {
        // applyLanguageTexts sets languageFile_ only after the file has been read, so it still
        // names the former language here. The error goes on to guarded(), which shows it.
        model_.LangComboBox.select(model_.LangComboBox.find(languageFile_));
        throw;
    }
}

void LauncherLogic::Button3Click() {
    DialogModel& m = model_;
    // With a scenario file chosen, the train's values are left alone and only the screen settings
    // go back to defaults.
    if (m.ScenariesComboBox.selected < kBuiltInScenarios) {
        setText(m.NumberOfWagsEdit, "15");
        setText(m.NumberOfWagsWithConditionEdit, "1");
        setText(m.BrakePressureOn100Edit, "60");
        setText(m.AdhesionParamAEdit, "0.28");
        setText(m.CompoundPercentEdit, "0");
        setText(m.ActualSizeOfWheelEdit, "1200");
        setText(m.SkorostemerWearFactorEdit, "4");
        setText(m.TrainPressureEdit, "5");
        setText(m.Edit1, "0.2");
    }
    setText(m.ScrWidthEdit, "1024");
    setText(m.ScrHeightEdit, "768");
    setText(m.ScrFreqEdit, "60");
    m.ScreenDepthComboBox.select(0);
}

void LauncherLogic::Button4Click() {
    system_.openDocument(text(36));
    // Goes through setChecked so that its handler also switches face culling off.
    setChecked(model_.CompatibilityCheckBox, true);
    setChecked(model_.TextureComprCheckBox, true);
    model_.ScreenDepthComboBox.select(0);
}

}  // namespace korvala
