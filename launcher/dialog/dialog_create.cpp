// Creating the dialog: controls, filling them from the settings and the
// simulator's folder, and the language texts.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "core/file_io.h"
#include "core/text_rules.h"
#include "dialog/launcher_dialog.h"
#include "dialog/qt_text.h"
#include "dialog/system_display_modes.h"
#include "dialog/version_check.h"
#include "dialog/widgets.h"

namespace korvala {

namespace {

QString number(int32_t value) { return QString::number(value); }

// The direction entry for a stored `Route` value (1 forward, 2 back), -1 for
// none. In 64 bits: the lowest 32-bit value minus 1 does not fit in 32.
int directionIndex(int32_t route, int count) {
    // With two directions, 1 gives index 0 and 2 gives index 1, while 0 or 3 gives -1 and leaves
    // the list without a selection.
    const int64_t index = static_cast<int64_t>(route) - 1;
    return index >= 0 && index < count ? static_cast<int>(index) : -1;
}

// "Under 5 gives 5" mends pressures no ordinary locomotive runs with; motor
// units run with 4.6, which the locomotive change has put into the box and
// which stays when nothing above 0 was saved.
QString chargingPressureText(double saved, bool motorUnit, const QString& shown) {
    if (motorUnit) return saved > 0 ? QString::fromStdString(formatReal(saved)) : shown;
    return saved >= 5 ? QString::fromStdString(formatReal(saved)) : QString("5");
}

}  // namespace

// folder_ is built from options_.folder because the parameter has been moved from by then. This
// relies on options_ being declared before folder_ in the class.
LauncherDialog::LauncherDialog(LauncherOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), folder_(toFileName(options_.folder)) {
    // The caller may supply its own display modes and error display; empty ones get the system's
    // here. This has to happen before FormCreate, which uses the first, and before an error needs
    // the second.
    if (!options_.displayModes) options_.displayModes = systemDisplayModes;
    if (!options_.showError)
        options_.showError = [this](const QString& message) { QMessageBox::critical(this, "Korvala", message); };
    versionCheck_ = new VersionCheck(this);
    connect(versionCheck_, &VersionCheck::finished, this, [this](bool newVersion) {
        if (newVersion) NewVersionButton->show();
        emit versionCheckFinished(newVersion);
    });

    // Controls come first, then their handlers, then the values: filling counts on the handlers,
    // for instance to keep face culling and compatibility from both being checked.
    buildControls();
    connectHandlers();
    try {
        FormCreate();
        // Reached after a complete filling and not otherwise. An IoError on the way skips it, and
        // Button1Click and FormDestroy then refuse to write the settings. The dialog still opens,
        // with the controls filled as far as it got.
        filled_ = true;
    } catch (const IoError& error) {
        fillingError_ = QString::fromStdString(error.what());
        options_.showError(fillingError_);
    }
    Timer1->start();
}

// Destroying the children moves the focus and empties lists, which makes them
// signal; a handler run then would find this dialog half destroyed. So a dialog
// still shown closes first (saving as any close does), and then every handler
// is cut off before members and children go.
LauncherDialog::~LauncherDialog() {
    if (isVisible()) close();
    Timer1->stop();
    // Cuts the connections from each child to this dialog, whatever the signal; connections
    // between the children themselves stay.
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

// Runs a handler and turns an IoError into a message. Steps the handler finished before the error
// are not undone, and other exceptions pass through.
void LauncherDialog::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const IoError& error) {
        options_.showError(QString::fromStdString(error.what()));
    }
}

QString LauncherDialog::text(int number) const { return fromFileText(texts_.text(number)); }
// A settings file an editor saved as UTF-8 (with a byte-order mark) keeps its
// text in UTF-8.
QString LauncherDialog::fromSettingsText(const std::string& value) const {
    return settings_.utf8() ? QString::fromStdString(nameToUtf8(value)) : fromFileText(value);
}
std::string LauncherDialog::toSettingsText(const QString& value) const {
    return settings_.utf8() ? value.toStdString() : toFileText(value);
}
QString LauncherDialog::settingText(const char* key) const { return fromSettingsText(settings_.get(key).value); }
int32_t LauncherDialog::settingInteger(const char* key) const { return settings_.get(key).integer; }
double LauncherDialog::settingReal(const char* key) const { return settings_.get(key).real; }
void LauncherDialog::setSetting(const char* key, const QString& value) { settings_.set(key, toSettingsText(value)); }

// A language file whose name the settings file cannot hold (a character
// Windows-1251 lacks, a line break) would be lost at the next start; such a
// file is not offered.
std::vector<QString> LauncherDialog::languageChoices() const {
    std::vector<QString> names;
    for (const std::string& name : folder_.languageFiles()) {
        const QString shown = fromFileName(name);
        const std::string stored = toSettingsText(shown);
        if (fromSettingsText(stored) == shown && settings_.readsBack("Lang", stored)) names.push_back(shown);
    }
    return names;
}

void LauncherDialog::FormCreate() {
    setWindowTitle("Korvala 5.0.1.004");
    settings_ = folder_.readSettings();
    const QString language = loadStartLanguage();
    languageFile_ = language;

    // The locomotive change that follows shows the picture.
    currentType_ = settingInteger("LocomotiveType");
    typeRead_ = settingText("LocomotiveType");
    locNumRead_ = settingText("LocNum");
    if (const Locomotive* locomotive = locomotiveByType(currentType_))
        setLocomotiveName(QString::fromUtf8(locomotive->name.data(), locomotive->name.size()));
    ComboBox1Change();
    selectSavedOrFirst(LocNumComboBox, locNumRead_);

    fillBoxesFromSettings();

    ComboBox2->clear();
    for (const std::string& route : folder_.routes()) ComboBox2->addItem(fromFileName(route));
    ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
    const QString routePath = settingText("RoutePath");
    for (int i = 0; i < ComboBox2->count(); ++i)
        if (ComboBox2->itemText(i) == routePath) ComboBox2->setCurrentIndex(i);
    currentRoutePath_ = ComboBox2->currentText();

    WagsComboBox->clear();
    for (const std::string& wagon : folder_.wagonTypes(settingInteger("Freight") == 1))
        WagsComboBox->addItem(fromFileName(wagon));
    selectSavedOrFirst(WagsComboBox, settingText("WagsName"));

    // Adding items must not replace the locomotive name already shown.
    const QString shownName = ComboBox1->currentText();
    for (const std::string& line : folder_.locomotiveCatalogue()) ComboBox1->addItem(fromFileText(line));
    setLocomotiveName(shownName);

    fillStations();
    selectStartStation();

    rebuildScenarioList({"<Нет>", "Пассажирский", "Скорый", "Скоростной"});
    MultiPlayerCheckBoxClick();
    IsWriteStripCheckBox->setChecked(settingInteger("IsWriteStrip") != 0);

    DispResComboBox->clear();
    std::string first = toFileText(ScrWidthEdit->text() + " x " + ScrHeightEdit->text() + " x " + ScrFreqEdit->text());
    for (const std::string& entry : displayModeEntries(first, options_.displayModes()))
        DispResComboBox->addItem(fromFileText(entry));
    DispResComboBox->setCurrentIndex(0);

    LangComboBox->clear();
    for (const QString& name : languageChoices()) LangComboBox->addItem(name);
    LangComboBox->setCurrentIndex(LangComboBox->count() > 0 ? 0 : -1);
    for (int i = 0; i < LangComboBox->count(); ++i)
        if (LangComboBox->itemText(i) == language) LangComboBox->setCurrentIndex(i);

    ProfRadioGroupClick();
    applyLanguageTexts();
}

// The file `Lang` names may be gone, or an older Korvala wrote the name cut at
// a space: the first language file that reads takes its place, the user is
// told, and the dialog fills. Only when none reads does the filling stop.
QString LauncherDialog::loadStartLanguage() {
    const QString wanted = settingText("Lang");
    try {
        folder_.readLanguage(toFileName(wanted), texts_);
        return wanted;
    } catch (const IoError& error) {
        for (const QString& fallback : languageChoices()) {
            try {
                folder_.readLanguage(toFileName(fallback), texts_);
            } catch (const IoError&) {
                continue;
            }
            options_.showError(QString("%1\n\nKorvala could not load the language file \"%2\" and uses \"%3\" instead.\n\n"
                                       "Korvala не смог загрузить языковой файл \"%2\" и использует \"%3\".")
                                   .arg(QString::fromStdString(error.what()), wanted, fallback));
            return fallback;
        }
        throw;
    }
}

void LauncherDialog::fillBoxesFromSettings() {
    NumberOfWagsEdit->setText(number(settingInteger("WagonsAmount")));
    NumberOfWagsWithConditionEdit->setText(number(settingInteger("WagonsWithCondition")));
    BrakePressureOn100Edit->setText(number(settingInteger("BrakePressureOn100")));
    AdhesionParamAEdit->setText(QString::fromStdString(formatReal(settingReal("Adhesion"))));
    CompoundPercentEdit->setText(QString::fromStdString(formatReal(settingReal("CompoundPercent"))));
    const int32_t wear = settingInteger("SpeedometerWearFactor");
    SkorostemerWearFactorEdit->setText(number(wear <= 0 ? 1 : wear));
    HourEdit->setText(number(settingInteger("Hour")));
    MinEdit->setText(number(settingInteger("Minute")));
    ScrWidthEdit->setText(number(static_cast<int16_t>(settingInteger("ScreenWidth"))));
    ScrHeightEdit->setText(number(static_cast<int16_t>(settingInteger("ScreenHeight"))));
    ScrFreqEdit->setText(number(static_cast<int16_t>(settingInteger("ScreenFrequency"))));
    StartKMEdit->setText(number(settingInteger("StartMeter")));
    const Locomotive* locomotive = locomotiveByType(currentType_);
    TrainPressureEdit->setText(chargingPressureText(settingReal("ChargingPressure"),
                                                    locomotive && locomotive->electricTrain, TrainPressureEdit->text()));
    // The locomotive's default only where nothing was saved: the user may
    // have typed the diameter of worn tyres.
    if (settings_.contains("WheelDiametr")) ActualSizeOfWheelEdit->setText(settingText("WheelDiametr"));
    TMPressureEdit->setText(settingText("TMPressure"));
    Edit1->setText(QString::fromStdString(formatOneDecimal(settings_.get("TMdensity").value, settingReal("TMdensity"))));
    RouteComboBox->setCurrentIndex(directionIndex(settingInteger("Route"), RouteComboBox->count()));
    // Set before face culling: both at 1 leave only face culling checked.
    CompatibilityCheckBox->setChecked(settingInteger("WeakComputer") != 0);
    MipMappingCheckBox->setChecked(settingInteger("MipMapping") != 0);
    Edit2->setText(settingText("student"));
    FullScreenCheckBox->setChecked(settingInteger("FullScreen") != 0);
    NoAirCheckBox->setChecked(settingInteger("NoAir") != 0 && settingInteger("Professional") != 0);
    IPEdit->setText(settingText("IP"));
    TrainNumEdit->setText(settingText("TrainNum"));
    SesonRadioGroup->setItemIndex(settingInteger("Winter"));
    const int32_t freight = settingInteger("Freight");
    FreightRadioButton->setChecked(freight != 0);
    PassRadioButton->setChecked(freight != 1);
    FreightWeightEdit->setEnabled(freight != 0);
    FreightWeightEdit->setText(settingText("FreightWeight"));
    ProfRadioGroup->setItemIndex(settingInteger("Professional"));
    MirrorsCheckBox->setChecked(settingInteger("Mirrors") != 0);
    CullFaceCheckBox->setChecked(settingInteger("CullFace") != 0);
    VsyncCheckBox->setChecked(settingInteger("Vsync") != 0);
    ScreenDepthComboBox->setCurrentIndex(settingInteger("ScreenDepth") == 32 ? 1 : 0);
    TextureComprCheckBox->setChecked(settingInteger("TextureCompr") != 0);
    MultiPlayerCheckBox->setChecked(false);
    ShuntingEdit->setText("0");
}

void LauncherDialog::applyLanguageTexts() {
    folder_.readLanguage(toFileName(LangComboBox->currentText()), texts_);
    languageFile_ = LangComboBox->currentText();

    PageControl1->setTabText(0, text(6));
    PageControl1->setTabText(1, text(7));
    PageControl1->setTabText(2, text(8));
    const std::pair<QLabel*, int> captions[] = {
        {Label1, 9},  {Label2, 10},  {Label3, 11},  {Label5, 12},  {Label6, 13},  {Label7, 14},
        {Label8, 15}, {Label11, 16}, {Label12, 17}, {Label13, 18}, {Label17, 19}, {Label19, 20},
        {Label20, 21}, {Label4, 24}, {Label21, 25}, {Label23, 26}, {TMPressureLabel, 27}, {Label27, 33},
        {FreightWeightLabel, 50}, {AxesLabel, 51}, {Label15, 63},
    };
    for (const auto& [caption, number] : captions) caption->setText(text(number));
    const std::pair<QAbstractButton*, int> buttons[] = {
        {CompatibilityCheckBox, 22}, {NoAirCheckBox, 23}, {Button1, 28},        {Button2, 29},
        {Button3, 30},               {IsWriteStripCheckBox, 31}, {MultiPlayerCheckBox, 32}, {InstrButton, 34},
        {Button4, 35},               {FullScreenCheckBox, 37}, {PassRadioButton, 43}, {FreightRadioButton, 44},
        {SceneryOpenButton, 45},     {SoundButton, 49},   {MirrorsCheckBox, 56}, {TextureComprCheckBox, 64},
        {NewVersionButton, 196},
    };
    for (const auto& [button, number] : buttons) button->setText(text(number));

    SesonRadioGroup->setTitle(text(38));
    SesonRadioGroup->setItemText(0, text(39));
    SesonRadioGroup->setItemText(1, text(40));
    RouteComboBox->setItemText(0, text(41));
    RouteComboBox->setItemText(1, text(42));
    ProfRadioGroup->setTitle(text(46));
    ProfRadioGroup->setItemText(0, text(47));
    ProfRadioGroup->setItemText(1, text(48));
    for (int i = 0; i < 4 && i < ScenariesComboBox->count(); ++i) ScenariesComboBox->setItemText(i, text(52 + i));

    wheelLabelText_ = text(14);
    // The direction stays the user's: the scenario list and the start
    // position already follow it.
    ScenariesComboBox->setCurrentIndex(0);
    showStations(StationsComboBox->currentIndex());
}

}  // namespace korvala
