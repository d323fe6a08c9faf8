// Creating the dialog: filling the controls from the settings and the
// simulator's folder, the language texts, and the setters that run the
// handlers a change runs.
#include "core/codepage.h"
#include "core/file_io.h"
#include "core/text_rules.h"
#include "logic/launcher_logic.h"

namespace korvala {

namespace {

std::string number(int64_t value) { return std::to_string(value); }

// The direction entry for a stored `Route` value (1 forward, 2 back), -1 for
// none. In 64 bits: the lowest 32-bit value minus 1 does not fit in 32.
int directionIndex(int32_t route, size_t count) {
    const int64_t index = static_cast<int64_t>(route) - 1;
    return index >= 0 && index < static_cast<int64_t>(count) ? static_cast<int>(index) : -1;
}

// "Under 5 gives 5" mends pressures no ordinary locomotive runs with; motor
// units run with 4.6, which the locomotive change has put into the box and
// which stays when nothing above 0 was saved.
std::string chargingPressureText(double saved, bool motorUnit, const std::string& shown) {
    if (motorUnit) return saved > 0 ? formatReal(saved) : shown;
    return saved >= 5 ? formatReal(saved) : std::string("5");
}

}  // namespace

LauncherLogic::LauncherLogic(std::string folder, LauncherSystem& system)
    : system_(system), folder_(std::move(folder)) {}

void LauncherLogic::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const IoError& error) {
        system_.showError(error.what());
    }
}

void LauncherLogic::create() {
    try {
        model_.caption = "Korvala 5.0.1.004";
        settings_ = folder_.readSettings();
        const std::string language = loadStartLanguage();
        languageFile_ = language;

        // The locomotive change that follows shows the picture.
        currentType_ = settingInteger("LocomotiveType");
        typeRead_ = settingText("LocomotiveType");
        locNumRead_ = settingText("LocNum");
        if (const Locomotive* locomotive = locomotiveByType(currentType_))
            setLocomotiveName(std::string(locomotive->name));
        ComboBox1Change();
        selectSavedOrFirst(model_.LocNumComboBox, locNumRead_);

        fillBoxesFromSettings();

        Control& routes = model_.ComboBox2;
        routes.clear();
        for (const std::string& route : folder_.routes()) routes.add(nameToUtf8(route));
        routes.select(routes.items.empty() ? -1 : 0);
        const std::string routePath = settingText("RoutePath");
        for (size_t i = 0; i < routes.items.size(); ++i)
            if (routes.items[i] == routePath) routes.select(static_cast<int>(i));
        currentRoutePath_ = routes.current();

        Control& wagons = model_.WagsComboBox;
        wagons.clear();
        for (const std::string& wagon : folder_.wagonTypes(settingInteger("Freight") == 1)) wagons.add(nameToUtf8(wagon));
        selectSavedOrFirst(wagons, settingText("WagsName"));

        // Adding entries must not replace the locomotive name already shown.
        const std::string shownName = model_.ComboBox1.current();
        for (const std::string& line : folder_.locomotiveCatalogue()) model_.ComboBox1.add(cp1251ToUtf8(line));
        setLocomotiveName(shownName);

        fillStations();
        selectStartStation();

        rebuildScenarioList({"<Нет>", "Пассажирский", "Скорый", "Скоростной"});
        // A network game is for drivers only, as the locomotive without air.
        setChecked(model_.MultiPlayerCheckBox,
                   settingInteger("MultiPlayer") != 0 && settingInteger("Professional") != 0);
        MultiPlayerCheckBoxClick();
        setChecked(model_.IsWriteStripCheckBox, settingInteger("IsWriteStrip") != 0);

        Control& modes = model_.DispResComboBox;
        modes.clear();
        const std::string first = utf8ToCp1251(model_.ScrWidthEdit.text + " x " + model_.ScrHeightEdit.text + " x " +
                                               model_.ScrFreqEdit.text);
        for (const std::string& entry : displayModeEntries(first, system_.displayModes())) modes.add(cp1251ToUtf8(entry));
        modes.select(0);

        Control& languages = model_.LangComboBox;
        languages.clear();
        for (const std::string& name : languageChoices()) languages.add(name);
        languages.select(languages.items.empty() ? -1 : 0);
        for (size_t i = 0; i < languages.items.size(); ++i)
            if (languages.items[i] == language) languages.select(static_cast<int>(i));

        ProfRadioGroupClick();
        applyLanguageTexts();
        restoreScenario();
        filled_ = true;
    } catch (const IoError& error) {
        fillingError_ = error.what();
        system_.showError(fillingError_);
    }
}

std::string LauncherLogic::text(int number) const { return cp1251ToUtf8(texts_.text(number)); }
// A settings file an editor saved as UTF-8 (with a byte-order mark) keeps its
// text in UTF-8.
std::string LauncherLogic::fromSettingsText(const std::string& value) const {
    return settings_.utf8() ? nameToUtf8(value) : cp1251ToUtf8(value);
}
std::string LauncherLogic::toSettingsText(const std::string& value) const {
    return settings_.utf8() ? value : utf8ToCp1251(value);
}
std::string LauncherLogic::settingText(const char* key) const { return fromSettingsText(settings_.get(key).value); }
int32_t LauncherLogic::settingInteger(const char* key) const { return settings_.get(key).integer; }
double LauncherLogic::settingReal(const char* key) const { return settings_.get(key).real; }
void LauncherLogic::setSetting(const char* key, const std::string& value) { settings_.set(key, toSettingsText(value)); }

// A language file whose name the settings file cannot hold (a character
// Windows-1251 lacks, a line break) would be lost at the next start; such a
// file is not offered.
std::vector<std::string> LauncherLogic::languageChoices() const {
    std::vector<std::string> names;
    for (const std::string& name : folder_.languageFiles()) {
        const std::string shown = nameToUtf8(name);
        const std::string stored = toSettingsText(shown);
        if (fromSettingsText(stored) == shown && settings_.readsBack("Lang", stored)) names.push_back(shown);
    }
    return names;
}

// The file `Lang` names may be gone, or an older Korvala wrote the name cut at
// a space: the first language file that reads takes its place, the user is
// told, and the dialog fills. Only when none reads does the filling stop.
std::string LauncherLogic::loadStartLanguage() {
    const std::string wanted = settingText("Lang");
    try {
        folder_.readLanguage(wanted, texts_);
        return wanted;
    } catch (const IoError& error) {
        for (const std::string& fallback : languageChoices()) {
            try {
                folder_.readLanguage(fallback, texts_);
            } catch (const IoError&) {
                continue;
            }
            system_.showError(std::string(error.what()) + "\n\nKorvala could not load the language file \"" + wanted +
                              "\" and uses \"" + fallback + "\" instead.\n\nKorvala не смог загрузить языковой файл \"" +
                              wanted + "\" и использует \"" + fallback + "\".");
            return fallback;
        }
        throw;
    }
}

void LauncherLogic::fillBoxesFromSettings() {
    DialogModel& m = model_;
    setText(m.NumberOfWagsEdit, number(settingInteger("WagonsAmount")));
    setText(m.NumberOfWagsWithConditionEdit, number(settingInteger("WagonsWithCondition")));
    setText(m.BrakePressureOn100Edit, number(settingInteger("BrakePressureOn100")));
    setText(m.AdhesionParamAEdit, formatReal(settingReal("Adhesion")));
    setText(m.CompoundPercentEdit, formatReal(settingReal("CompoundPercent")));
    const int32_t wear = settingInteger("SpeedometerWearFactor");
    setText(m.SkorostemerWearFactorEdit, number(wear <= 0 ? 1 : wear));
    setText(m.HourEdit, number(settingInteger("Hour")));
    setText(m.MinEdit, number(settingInteger("Minute")));
    setText(m.ScrWidthEdit, number(static_cast<int16_t>(settingInteger("ScreenWidth"))));
    setText(m.ScrHeightEdit, number(static_cast<int16_t>(settingInteger("ScreenHeight"))));
    setText(m.ScrFreqEdit, number(static_cast<int16_t>(settingInteger("ScreenFrequency"))));
    setText(m.StartKMEdit, number(settingInteger("StartMeter")));
    restoreLocomotiveDefaults();
    setText(m.TMPressureEdit, settingText("TMPressure"));
    setText(m.Edit1, formatOneDecimal(settings_.get("TMdensity").value, settingReal("TMdensity")));
    m.RouteComboBox.select(directionIndex(settingInteger("Route"), m.RouteComboBox.items.size()));
    // Set before face culling: both at 1 leave only face culling checked.
    setChecked(m.CompatibilityCheckBox, settingInteger("WeakComputer") != 0);
    setChecked(m.MipMappingCheckBox, settingInteger("MipMapping") != 0);
    setText(m.Edit2, settingText("student"));
    setChecked(m.FullScreenCheckBox, settingInteger("FullScreen") != 0);
    setChecked(m.NoAirCheckBox, settingInteger("NoAir") != 0 && settingInteger("Professional") != 0);
    setText(m.IPEdit, settingText("IP"));
    setText(m.TrainNumEdit, settingText("TrainNum"));
    setItemIndex(m.SesonRadioGroup, settingInteger("Winter"));
    const int32_t freight = settingInteger("Freight");
    setChecked(m.FreightRadioButton, freight != 0);
    setChecked(m.PassRadioButton, freight != 1);
    m.FreightWeightEdit.enabled = freight != 0;
    setText(m.FreightWeightEdit, settingText("FreightWeight"));
    setItemIndex(m.ProfRadioGroup, settingInteger("Professional"));
    setChecked(m.MirrorsCheckBox, settingInteger("Mirrors") != 0);
    setChecked(m.CullFaceCheckBox, settingInteger("CullFace") != 0);
    setChecked(m.VsyncCheckBox, settingInteger("Vsync") != 0);
    m.ScreenDepthComboBox.select(settingInteger("ScreenDepth") == 32 ? 1 : 0);
    setChecked(m.TextureComprCheckBox, settingInteger("TextureCompr") != 0);
    setText(m.ShuntingEdit, settings_.contains("Shunting") ? settingText("Shunting") : std::string("0"));
}

// The locomotive change puts the locomotive's defaults into the charging
// pressure and wheel boxes; those the user may edit show what was saved.
void LauncherLogic::restoreLocomotiveDefaults() {
    DialogModel& m = model_;
    const Locomotive* locomotive = locomotiveByType(currentType_);
    if (m.TrainPressureEdit.enabled)
        setText(m.TrainPressureEdit, chargingPressureText(settingReal("ChargingPressure"),
                                                          locomotive && locomotive->electricTrain,
                                                          m.TrainPressureEdit.text));
    // The locomotive's default only where nothing was saved: the user may
    // have typed the diameter of worn tyres.
    if (m.ActualSizeOfWheelEdit.enabled && settings_.contains("WheelDiametr"))
        setText(m.ActualSizeOfWheelEdit, settingText("WheelDiametr"));
}

// The scenario of the last run: a scenario file by its name (a file added
// since moves the index), a built-in entry by its index (its name follows
// the language). The scenario then fixes its boxes as a choice does; the
// boxes and lists it leaves to the user keep what was saved. A scenario
// that no longer reads is told and stays chosen, as when the user chooses
// it: the boxes keep what was saved, and so does the file.
void LauncherLogic::restoreScenario() {
    DialogModel& m = model_;
    Control& scenarios = m.ScenariesComboBox;
    if (!scenarios.enabled) return;  // a network game plays none
    int index = -1;
    const std::string name = settingText("SceneryName");
    for (size_t i = kBuiltInScenarios; i < scenarios.items.size() && index < 0; ++i)
        if (scenarios.items[i] == name) index = static_cast<int>(i);
    const int32_t builtIn = settingInteger("scenery");
    if (index < 0 && builtIn > 0 && builtIn < kBuiltInScenarios) index = builtIn;
    if (index <= 0) return;

    scenarios.select(index);
    try {
        ScenariesComboBoxChange();
    } catch (const IoError& error) {
        system_.showError(error.what());
        return;
    }
    if (index < kBuiltInScenarios) return;
    restoreLocomotiveDefaults();
    const int number = m.LocNumComboBox.find(locNumRead_);
    if (number >= 0) m.LocNumComboBox.select(number);
    const int wagon = m.WagsComboBox.find(settingText("WagsName"));
    if (wagon >= 0) m.WagsComboBox.select(wagon);
}

void LauncherLogic::applyLanguageTexts() {
    DialogModel& m = model_;
    folder_.readLanguage(m.LangComboBox.current(), texts_);
    languageFile_ = m.LangComboBox.current();

    for (int page = 0; page < 3; ++page) m.PageControl1.items[static_cast<size_t>(page)] = text(6 + page);
    const std::pair<Control*, int> captions[] = {
        {&m.Label1, 9},   {&m.Label2, 10},  {&m.Label3, 11},  {&m.Label5, 12},  {&m.Label6, 13},
        {&m.Label7, 14},  {&m.Label8, 15},  {&m.Label11, 16}, {&m.Label12, 17}, {&m.Label13, 18},
        {&m.Label17, 19}, {&m.Label19, 20}, {&m.Label20, 21}, {&m.Label4, 24},  {&m.Label21, 25},
        {&m.Label23, 26}, {&m.TMPressureLabel, 27}, {&m.Label27, 33}, {&m.FreightWeightLabel, 50},
        {&m.AxesLabel, 51}, {&m.Label15, 63},
        {&m.CompatibilityCheckBox, 22}, {&m.NoAirCheckBox, 23}, {&m.Button1, 28}, {&m.Button2, 29},
        {&m.Button3, 30}, {&m.IsWriteStripCheckBox, 31}, {&m.MultiPlayerCheckBox, 32}, {&m.InstrButton, 34},
        {&m.Button4, 35}, {&m.FullScreenCheckBox, 37}, {&m.PassRadioButton, 43}, {&m.FreightRadioButton, 44},
        {&m.SceneryOpenButton, 45}, {&m.SoundButton, 49}, {&m.MirrorsCheckBox, 56}, {&m.TextureComprCheckBox, 64},
        {&m.NewVersionButton, 196},
    };
    for (const auto& [control, number] : captions) control->text = text(number);

    m.SesonRadioGroup.text = text(38);
    m.SesonRadioGroup.setItem(0, text(39));
    m.SesonRadioGroup.setItem(1, text(40));
    m.RouteComboBox.setItem(0, text(41));
    m.RouteComboBox.setItem(1, text(42));
    m.ProfRadioGroup.text = text(46);
    m.ProfRadioGroup.setItem(0, text(47));
    m.ProfRadioGroup.setItem(1, text(48));
    for (int i = 0; i < 4; ++i) m.ScenariesComboBox.setItem(i, text(52 + i));

    wheelLabelText_ = text(14);
    // The direction stays the user's: the scenario list and the start
    // position already follow it.
    m.ScenariesComboBox.select(0);
    showStations(m.StationsComboBox.selected);
}

// The setters: as the form library, a change by code runs the handler the
// user's change runs, for edits, check boxes, radio buttons and groups.
void LauncherLogic::setText(Control& box, std::string text) {
    if (box.editable) {
        box.text = std::move(text);
        if (&box == &model_.ComboBox1) guarded([this] { ComboBox1Change(); });
        return;
    }
    if (box.text == text) return;
    box.text = std::move(text);
    if (&box == &model_.NumberOfWagsEdit) guarded([this] { NumberOfWagsEditChange(); });
}

void LauncherLogic::select(Control& list, int index) { list.select(index); }

void LauncherLogic::choose(Control& list, int index) {
    list.select(index);
    runChangeHandler(list);
}

void LauncherLogic::runChangeHandler(Control& list) {
    DialogModel& m = model_;
    void (LauncherLogic::*handler)() = nullptr;
    if (&list == &m.ComboBox1) handler = &LauncherLogic::ComboBox1Change;
    if (&list == &m.ComboBox2) handler = &LauncherLogic::ComboBox2Change;
    if (&list == &m.RouteComboBox) handler = &LauncherLogic::RouteComboBoxChange;
    if (&list == &m.StationsComboBox) handler = &LauncherLogic::StationsComboBoxChange;
    if (&list == &m.ScenariesComboBox) handler = &LauncherLogic::ScenariesComboBoxChange;
    if (&list == &m.DispResComboBox) handler = &LauncherLogic::DispResComboBoxChange;
    if (&list == &m.LangComboBox) handler = &LauncherLogic::LangComboBoxChange;
    if (handler) guarded([this, handler] { (this->*handler)(); });
}

// The two train-kind buttons exclude each other: checking one unchecks the
// other, and the checked one cannot be unchecked by itself.
void LauncherLogic::setChecked(Control& box, bool checked) {
    DialogModel& m = model_;
    if (box.checked == checked) return;
    const bool radio = &box == &m.PassRadioButton || &box == &m.FreightRadioButton;
    if (radio) {
        if (!checked) return;
        Control& other = &box == &m.PassRadioButton ? m.FreightRadioButton : m.PassRadioButton;
        other.checked = false;
    }
    box.checked = checked;
    void (LauncherLogic::*handler)() = nullptr;
    if (&box == &m.PassRadioButton) handler = &LauncherLogic::PassRadioButtonClick;
    if (&box == &m.FreightRadioButton) handler = &LauncherLogic::FreightRadioButtonClick;
    if (&box == &m.MultiPlayerCheckBox) handler = &LauncherLogic::MultiPlayerCheckBoxClick;
    if (&box == &m.CullFaceCheckBox) handler = &LauncherLogic::CullFaceCheckBoxClick;
    if (&box == &m.CompatibilityCheckBox) handler = &LauncherLogic::CompatibilityCheckBoxClick;
    if (handler) guarded([this, handler] { (this->*handler)(); });
}

// Values below -1 mean none and choose nothing; values past the last item
// choose the last.
void LauncherLogic::setItemIndex(Control& group, int index) {
    const int count = static_cast<int>(group.items.size());
    if (index < -1) index = -1;
    if (index >= count) index = count - 1;
    if (index == group.selected) return;
    group.selected = index;
    if (index >= 0 && &group == &model_.ProfRadioGroup) guarded([this] { ProfRadioGroupClick(); });
}

void LauncherLogic::chooseTab(int index) {
    if (index >= 0 && index < static_cast<int>(model_.PageControl1.items.size())) model_.PageControl1.selected = index;
}

void LauncherLogic::click(Control& control) {
    DialogModel& m = model_;
    void (LauncherLogic::*handler)() = nullptr;
    if (&control == &m.SceneryOpenButton) handler = &LauncherLogic::SceneryOpenButtonClick;
    if (&control == &m.Button1) handler = &LauncherLogic::Button1Click;
    if (&control == &m.Button2) handler = &LauncherLogic::Button2Click;
    if (&control == &m.Button3) handler = &LauncherLogic::Button3Click;
    if (&control == &m.Button4) handler = &LauncherLogic::Button4Click;
    if (&control == &m.InstrButton) handler = &LauncherLogic::InstrButtonClick;
    if (&control == &m.SoundButton) handler = &LauncherLogic::SoundButtonClick;
    if (&control == &m.NewVersionButton || &control == &m.Image1 || &control == &m.Label25)
        handler = &LauncherLogic::openProductAddress;
    if (handler) guarded([this, handler] { (this->*handler)(); });
}

}  // namespace korvala
