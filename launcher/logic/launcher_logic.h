// What Korvala's window does, without a toolkit: the filling at creation,
// the handlers of its controls, saving at Start and at close, starting the
// simulator's programs and deciding on the version check. It works on a
// DialogModel; a view shows the model and reports the user's gestures here.
//
// The form library the simulator's dialog was made with runs some handlers on
// every change of their control, by the user or by code (an edit's change, a
// check box's or radio button's click, a radio group's click): the setters
// below do the same. Lists run their change handler only when the user
// chooses.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/language_texts.h"
#include "core/locomotives.h"
#include "core/settings_table.h"
#include "core/simulator_folder.h"
#include "logic/dialog_model.h"
#include "logic/launcher_system.h"

namespace korvala {

class LauncherLogic {
public:
    static constexpr int kClientWidth = 428;
    static constexpr int kClientHeight = 575;
    static constexpr int kTimerIntervalMs = 500;

    // `folder` is the simulator's folder, the launcher's working directory.
    LauncherLogic(std::string folder, LauncherSystem& system);

    DialogModel& model() { return model_; }
    const DialogModel& model() const { return model_; }
    const SettingsTable& settings() const { return settings_; }
    const LanguageTexts& texts() const { return texts_; }
    const std::string& folder() const { return folder_.root(); }
    // The filling ran to its end: the boxes hold the user's settings.
    bool filled() const { return filled_; }

    // FormCreate: fills the model; a file it cannot read is shown and stops it.
    void create();

    // What the user (or a view's own code) does to a control. Each runs the
    // handlers the change runs, and shows an error that stops one.
    void setText(Control& box, std::string text);  // an edit, or typing into an editable list
    void select(Control& list, int index);         // a list's entry, without its change handler
    void choose(Control& list, int index);         // the user's choice: the change handler runs
    void setChecked(Control& box, bool checked);   // check box or radio button
    void setItemIndex(Control& group, int index);  // radio group
    void click(Control& control);                  // buttons, the picture, the address label
    void chooseTab(int index);

    void timerTick();                               // Timer1, every kTimerIntervalMs
    void versionCheckEnded(const VersionAnswer& answer);
    // The dialog closes (FormDestroy): the settings are saved.
    void close();

    // The decision: the next version is out when the server answered with
    // success for a resource whose end lies past its start.
    static bool announcesNewVersion(const VersionAnswer& answer);

private:
    // "<Нет>" and the three built-in trains come before the scenario files.
    static constexpr int kBuiltInScenarios = 4;

    void guarded(const std::function<void()>& handler);
    void runChangeHandler(Control& control);

    // Filling.
    std::string loadStartLanguage();
    std::vector<std::string> languageChoices() const;
    void fillBoxesFromSettings();
    void restoreLocomotiveDefaults();
    void restoreScenario();
    void applyLanguageTexts();

    // Handlers, with the names the simulator's documentation gives them.
    void ComboBox1Change();
    void NumberOfWagsEditChange();
    void PassRadioButtonClick();
    void FreightRadioButtonClick();
    void ComboBox2Change();
    void RouteComboBoxChange();
    void StationsComboBoxChange();
    void ScenariesComboBoxChange();
    void SceneryOpenButtonClick();
    void MultiPlayerCheckBoxClick();
    void ProfRadioGroupClick();
    void CullFaceCheckBoxClick();
    void CompatibilityCheckBoxClick();
    void DispResComboBoxChange();
    void LangComboBoxChange();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void InstrButtonClick();
    void SoundButtonClick();
    void openProductAddress();
    void Timer1Timer();
    void FormDestroy();

    // Helpers of the handlers.
    void trainKindClick(bool freight);
    void showPicture(const Locomotive& locomotive);
    void setLocomotiveName(const std::string& name);
    void fillStations();
    void showStations(int selected);
    void selectStationForDirection();
    void selectStartStation();
    void selectSavedOrFirst(Control& list, const std::string& saved);
    void reportFailure(const std::string& english, const std::string& russian);
    void rebuildScenarioList(const std::vector<std::string>& builtIn);
    void applyScenario(const ScenarioLine& line);
    void unlockScenarioBoxes();
    void storeSettings();
    std::string unfilledMessage() const;
    bool backDirection() const;
    std::string text(int number) const;
    std::string fromSettingsText(const std::string& value) const;
    std::string toSettingsText(const std::string& value) const;
    std::string settingText(const char* key) const;
    int32_t settingInteger(const char* key) const;
    double settingReal(const char* key) const;
    void setSetting(const char* key, const std::string& value);

    LauncherSystem& system_;
    SimulatorFolder folder_;
    DialogModel model_;
    SettingsTable settings_;
    // The boxes hold the user's settings only once the filling at creation has
    // run to its end; until then the settings file is never written.
    bool filled_ = false;
    std::string fillingError_;  // what stopped the filling
    LanguageTexts texts_;
    std::string languageFile_;  // the language file loaded last
    // The type stays as wide as it was read: cut to 16 bits, a number the
    // table does not know could turn into one it does.
    int32_t currentType_ = 0;
    // Written back for a type the table does not know, which gives no defaults.
    std::string typeRead_, locNumRead_;
    std::string currentRoutePath_;
    std::vector<std::string> stationLines_;  // as the route's file holds them
    std::string wheelLabelText_;
    std::string_view missingPicture_;  // the picture that failed last, already told
    bool firstTick_ = true;
    bool versionChecked_ = false;
};

}  // namespace korvala
