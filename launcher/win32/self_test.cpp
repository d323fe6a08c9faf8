/*
 * Plays a fixed script of user actions on a live dialog, checks what the controls show after each
 * step and prints the failures and a tally. The script is in runSelfTest; Driver finds controls by
 * name, sends them the messages a user's input would cause, reads their state back and counts the
 * results. Messages go out with SendMessageW, which returns only when they have been handled, so a
 * check can follow its action directly. The steps share one dialog and build on the state left by
 * earlier ones, so their order matters. Closing the window comes last, because the settings file
 * is read back after it.
 */
#include "win32/self_test.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/file_io.h"
#include "core/text_rules.h"
#include "win32/wide_text.h"
#include "win32/win32_dialog.h"

namespace korvala {

namespace {

// Holds only a reference, so the dialog must outlive it. A failed check is counted and printed,
// and the script goes on.
class Driver {
public:
    explicit Driver(Win32Dialog& dialog) : dialog_(dialog) {}

    // A missing control counts as a failure here, but the null handle still goes back and the
    // caller carries on with it.
    HWND at(const char* name) {
        HWND hwnd = dialog_.control(name);
        if (!hwnd) fail(std::string("no control ") + name);
        return hwnd;
    }

    // As the user's choice: the list's selection, then the notification the
    // list sends its parent for a user's choice (CB_SETCURSEL sends none).
    void choose(const char* list, const std::string& entry) {
        HWND hwnd = at(list);
        // Matches the whole entry, ignoring case; -1 starts the search at the top. Without a match
        // the selection stays as it was and the dialog is not notified.
        const LRESULT index =
            SendMessageW(hwnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(toWide(entry).c_str()));
        if (index == CB_ERR) return fail(std::string(list) + " has no entry " + entry);
        SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        notify(hwnd, CBN_SELCHANGE);
    }
    // Typed into an edit: WM_SETTEXT makes the edit send EN_CHANGE itself.
    void type(const char* edit, const std::string& text) {
        SendMessageW(at(edit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(toWide(text).c_str()));
    }
    // Typed into an editable list's box.
    void typeInto(const char* list, const std::string& text) {
        HWND hwnd = at(list);
        SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(toWide(text).c_str()));
        // Sent by hand, as in choose(), so that the dialog reacts to the new text.
        notify(hwnd, CBN_EDITCHANGE);
    }
    // BM_CLICK acts as a press and release: a check box toggles and the parent receives
    // BN_CLICKED, so no notify() is needed.
    void click(const char* button) { SendMessageW(at(button), BM_CLICK, 0, 0); }
    void clickGroup(const char* group, int item) { SendMessageW(dialog_.groupButton(group, item), BM_CLICK, 0, 0); }
    // TCM_SETCURSEL sends no notification, so TCN_SELCHANGE is sent by hand for the dialog to
    // switch pages. The index counts from 0 while the layout's pages count from 1: tab(2) shows
    // page 3, where DispResComboBox stands.
    void tab(int index) {
        SendMessageW(dialog_.tabs(), TCM_SETCURSEL, index, 0);
        NMHDR header{dialog_.tabs(), 0, static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageW(dialog_.window(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    }

    std::string text(const char* name) {
        HWND hwnd = at(name);
        const int n = GetWindowTextLengthW(hwnd);
        // One character more than the text, for the terminating zero; the resize to the copied
        // length then drops it.
        std::wstring text(static_cast<size_t>(n) + 1, L'\0');
        text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), n + 1)));
        return fromWide(text);
    }
    std::vector<std::string> entries(const char* list) {
        HWND hwnd = at(list);
        std::vector<std::string> items;
        const LRESULT count = SendMessageW(hwnd, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            // CB_GETLBTEXT takes no buffer size, so the length has to be asked for first and the
            // buffer made large enough, terminator included.
            std::wstring item(static_cast<size_t>(SendMessageW(hwnd, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
            item.resize(static_cast<size_t>(SendMessageW(hwnd, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
            items.push_back(fromWide(item));
        }
        return items;
    }
    int selected(const char* list) { return static_cast<int>(SendMessageW(at(list), CB_GETCURSEL, 0, 0)); }
    std::string current(const char* list) {
        // With nothing selected the index is CB_ERR (-1), and the result is an empty string.
        const int index = selected(list);
        const std::vector<std::string> items = entries(list);
        return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)] : std::string();
    }
    bool checked(const char* box) { return SendMessageW(at(box), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool groupChecked(const char* group, int item) {
        return SendMessageW(dialog_.groupButton(group, item), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    // Tells the control's own state only; a disabled parent does not show here.
    bool enabled(const char* name) { return IsWindowEnabled(at(name)) != 0; }
    // True only if every parent is visible as well, so the window must already be shown for a
    // check that expects true.
    bool visible(const char* name) { return IsWindowVisible(at(name)) != 0; }

    // Both values must have the same type, which is why calls spell out size_t{2} or Strings{...}.
    // The message leaves the values out because T may have no printable form; expectText() prints
    // both.
    template <class T>
    void expect(const char* what, const T& got, const T& wanted) {
        if (got == wanted) {
            ++passed;
            return;
        }
        fail(std::string(what) + ": not as expected");
    }
    void expectText(const char* what, const std::string& got, const std::string& wanted) {
        if (got == wanted) {
            ++passed;
            return;
        }
        fail(std::string(what) + ": \"" + got + "\", expected \"" + wanted + "\"");
    }
    void fail(const std::string& message) {
        ++failed;
        std::printf("FAILED %s\n", message.c_str());
    }

    int passed = 0, failed = 0;

private:
    // WM_COMMAND carries the control's id in the low word and the notification code in the high
    // word, with the handle beside them. It goes to the direct parent, where the control itself
    // would send it.
    void notify(HWND control, int code) {
        SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                     reinterpret_cast<LPARAM>(control));
    }

    Win32Dialog& dialog_;
};

using Strings = std::vector<std::string>;

// The version request runs while the dialog goes on: the new-version button
// keeps blinking (its font changes at every tick) until the answer comes.
void checkVersion(Win32Dialog& dialog, Driver& d, bool expected) {
    HWND button = d.at("NewVersionButton");
    std::vector<HFONT> fonts;
    const DWORD start = GetTickCount();
    // The unsigned difference stays right even if the tick count wraps to zero during the wait.
    while (!dialog.versionAnswered() && GetTickCount() - start < 20000) {
        MSG message;
        // The dialog's own message loop is not running yet, and timer ticks arrive as messages, so
        // without this loop the button could not blink.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const auto font = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
        // Records only changes: a font going from A to B and back gives A, B, A. Two entries
        // therefore prove that at least one tick was handled during the wait.
        if (fonts.empty() || fonts.back() != font) fonts.push_back(font);
        Sleep(20);
    }
    d.expect("version answer within 20 s", dialog.versionAnswered(), true);
    d.expect("new-version button", d.visible("NewVersionButton"), expected);
    d.expect("the timer ran while asking", fonts.size() >= 2, true);
}

}  // namespace

// Needs an opened dialog whose run() has not been entered, and the folder into which that dialog
// saves Settings.ini. Returns the number of failed checks, so 0 means success.
int runSelfTest(Win32Dialog& dialog, const char* folder) {
    Driver d(dialog);
    // KORVALA_EXPECT_NEW_VERSION (0 or 1) says what the file server the test
    // runs on 127.0.0.1 answers.
    const char* expected = std::getenv("KORVALA_EXPECT_NEW_VERSION");
    // Only "1" announces a version. With the variable unset there is no wait for an answer, and
    // the new-version button is expected to be hidden.
    const bool announced = expected && std::string(expected) == "1";
    if (expected) checkVersion(dialog, d, announced);

    // The dialog as it opens over the sample folder.
    d.expectText("window caption", d.text("Button1").empty() ? "" : [&] {
        std::wstring title(64, L'\0');
        title.resize(static_cast<size_t>(GetWindowTextW(dialog.window(), title.data(), 64)));
        return fromWide(title);
    }(), "Korvala 5.0.1.004");
    RECT client;
    GetClientRect(dialog.window(), &client);
    // Measured without frame and caption. The lowest row of the layout starts at 557 and is 17
    // high, so it ends at 574, just inside.
    d.expect("client size", std::pair<long, long>(client.right, client.bottom), std::pair<long, long>(428, 575));
    d.expectText("locomotive", d.text("ComboBox1"), "M62");
    d.expectText("wheel diameter", d.text("ActualSizeOfWheelEdit"), "1000");
    d.expectText("locomotive number", d.current("LocNumComboBox"), "0123");
    d.expect("catalogue", d.entries("ComboBox1"), Strings{"CHS2K", "CHS4t", "CHS7", "VL80t", "M62", "TEP70", "ED4m", "2TE10U"});
    d.expectText("route", d.current("ComboBox2"), "Moskva-Klin");
    d.expectText("station", d.current("StationsComboBox"), "Москва 0 84000 Moscow");
    d.expectText("start button", d.text("Button1"), "Запуск тренажера");
    d.expectText("wheel label", d.text("Label7"), "диаметр бандажа");
    d.expectText("axles", d.text("AxesEdit"), "48");
    d.expect("new-version button", d.visible("NewVersionButton"), announced);
    d.expect("network game off", d.checked("MultiPlayerCheckBox"), false);
    d.expect("address locked", d.enabled("IPEdit"), false);
    d.expect("driver", d.groupChecked("ProfRadioGroup", 1), true);

    // The locomotive change.
    d.choose("ComboBox1", "ED4m");
    d.expect("ED4m numbers", d.entries("LocNumComboBox"), Strings{"0001", "0087"});
    d.expectText("ED4m wheels", d.text("ActualSizeOfWheelEdit"), "1000");
    d.expectText("ED4m label", d.text("Label7"), "диаметр бандажа 1000");
    d.expectText("ED4m pressure", d.text("TrainPressureEdit"), "4.6");
    d.typeInto("ComboBox1", "XYZ");
    d.expect("unknown name keeps the numbers", d.entries("LocNumComboBox"), Strings{"0001", "0087"});
    d.choose("ComboBox1", "M62");

    // Wagons and train kind.
    d.type("NumberOfWagsEdit", "7x");
    // The trailing letter is to be ignored: 7 wagons at 4 axles each make 28.
    d.expectText("axles of 7x", d.text("AxesEdit"), "28");
    d.click("FreightRadioButton");
    d.expect("passenger unchecked", d.checked("PassRadioButton"), false);
    d.expect("freight wagons", d.entries("WagsComboBox").size(), size_t{2});
    d.expect("weight box enabled", d.enabled("FreightWeightEdit"), true);
    d.click("PassRadioButton");
    d.expect("weight box disabled", d.enabled("FreightWeightEdit"), false);
    d.type("NumberOfWagsEdit", "12");

    // Direction back takes the last station and its back position.
    d.choose("RouteComboBox", "Обратно");
    // A station entry holds the name, the position going forward, the position going back and the
    // English name. For Klin the back position is the second number, 0.
    d.expectText("last station", d.current("StationsComboBox"), "Клин 84000 0 Klin");
    d.expectText("back position", d.text("StartKMEdit"), "0");
    d.choose("RouteComboBox", "Туда");
    d.expectText("forward position", d.text("StartKMEdit"), "0");

    // A scenario locks what it sets; "<Нет>" unlocks.
    d.choose("ScenariesComboBox", "Svobodny.sc1");
    // This scenario sets the wagons but leaves the locomotive free, so the checks show that
    // locking goes by control and not for the whole dialog.
    d.expectText("scenario wagons", d.text("NumberOfWagsEdit"), "12");
    d.expect("scenario wagons locked", d.enabled("NumberOfWagsEdit"), false);
    d.expect("locomotive free", d.enabled("ComboBox1"), true);
    d.choose("ScenariesComboBox", "<Нет>");
    d.expect("wagons unlocked", d.enabled("NumberOfWagsEdit"), true);
    d.choose("ScenariesComboBox", "Elektrichka.sc1");
    d.expectText("scenario locomotive", d.text("ComboBox1"), "ED4m");
    d.expect("scenario locomotive locked", d.enabled("ComboBox1"), false);
    d.expectText("scenario number", d.current("LocNumComboBox"), "0087");
    d.expectText("scenario hour", d.text("HourEdit"), "8");
    d.expect("scenario hour locked", d.enabled("HourEdit"), false);
    d.expect("scenario train kind", d.checked("PassRadioButton"), true);
    d.expect("scenario train kind locked", d.enabled("FreightRadioButton"), false);
    d.expect("scenario stations locked", d.enabled("StationsComboBox"), false);
    d.choose("ScenariesComboBox", "<Нет>");
    d.expect("locomotive unlocked", d.enabled("ComboBox1"), true);
    d.expect("stations unlocked", d.enabled("StationsComboBox"), true);
    // Locomotive and hour are set again explicitly, so the later steps do not depend on what the
    // scenario left in them.
    d.choose("ComboBox1", "M62");
    d.type("HourEdit", "7");

    // A station gives its position for the direction.
    d.choose("StationsComboBox", "Химки 19000 65000 Khimki");
    // The direction is forward again by now, so the first number, 19000, applies; going back it
    // would be 65000.
    d.expectText("station position", d.text("StartKMEdit"), "19000");
    d.choose("StationsComboBox", "Москва 0 84000 Moscow");

    // Start without KorvalaRun.exe in the folder: saved, and said (the box
    // goes to standard error, which the test script reads).
    d.click("Button1");
    d.expect("the window stays", IsWindow(dialog.window()) != 0, true);

    // Network game, difficulty, exclusive graphics options.
    d.click("MultiPlayerCheckBox");
    d.expect("hour locked", d.enabled("HourEdit"), false);
    d.expect("scenarios locked", d.enabled("ScenariesComboBox"), false);
    d.expect("address open", d.enabled("IPEdit"), true);
    d.expect("tape on", d.checked("IsWriteStripCheckBox"), true);
    // The second click undoes the first. The checks that follow need the hour box and the scenario
    // list out of their network-game state.
    d.click("MultiPlayerCheckBox");
    d.expect("hour open", d.enabled("HourEdit"), true);
    d.expect("tape off", d.checked("IsWriteStripCheckBox"), false);
    d.clickGroup("ProfRadioGroup", 0);
    d.expect("novice: no network game", d.enabled("MultiPlayerCheckBox"), false);
    d.expect("novice: no no-air", d.enabled("NoAirCheckBox"), false);
    // Back to item 1, because the saved file is later expected to hold Professional=1.
    d.clickGroup("ProfRadioGroup", 1);
    d.expect("driver: network game", d.enabled("MultiPlayerCheckBox"), true);
    d.click("CompatibilityCheckBox");
    d.expect("compatibility unchecks face culling", d.checked("CullFaceCheckBox"), false);
    d.click("CullFaceCheckBox");
    d.expect("face culling unchecks compatibility", d.checked("CompatibilityCheckBox"), false);

    // Display mode entry and defaults.
    d.tab(2);
    d.expect("graphics page shown", d.visible("DispResComboBox"), true);
    d.expect("main page hidden", d.visible("ComboBox1"), false);
    const std::string mode = d.entries("DispResComboBox").empty() ? "" : d.entries("DispResComboBox")[0];
    d.choose("DispResComboBox", mode);
    // The modes differ between machines, so the expected values come from the chosen entry itself:
    // its first word is the width and its fifth the frequency.
    const std::vector<std::string> words = splitWords(mode);
    d.expectText("mode width", d.text("ScrWidthEdit"), words.size() > 0 ? words[0] : "");
    d.expectText("mode frequency", d.text("ScrFreqEdit"), words.size() > 4 ? words[4] : "");
    // A width that is not the default, so that finding 1024 afterwards proves that the click on
    // Button3 replaced it.
    d.type("ScrWidthEdit", "777");
    d.click("Button3");
    d.expectText("default width", d.text("ScrWidthEdit"), "1024");
    d.expectText("default wagons", d.text("NumberOfWagsEdit"), "15");
    d.tab(0);

    // The language switch changes captions, not the lists.
    d.choose("LangComboBox", "English.lng");
    d.expectText("English start button", d.text("Button1"), "Start simulator");
    d.expectText("English direction", d.current("RouteComboBox"), "Forward");
    // The same station stays selected but its entry is reworded: "Москва 0 84000 Moscow" becomes
    // "Moscow 0 84000".
    d.expectText("English station", d.current("StationsComboBox"), "Moscow 0 84000");
    // Russian has to be restored before the close, since the file is checked for Lang=Russian.lng.
    d.choose("LangComboBox", "Russian.lng");

    // Typed Cyrillic and the close, which saves.
    d.tab(1);
    d.type("Edit2", "Петров");
    d.type("HourEdit", "9");
    // Returns once the close has been handled, so the settings can be read straight after it.
    SendMessageW(dialog.window(), WM_CLOSE, 0, 0);
    std::vector<std::string> lines;
    try {
        // The file is in code page 1251 and the expected texts are UTF-8, so each line is
        // converted before comparing. If reading fails, that counts as one failure, and the line
        // checks below then fail too because the list is empty.
        for (const std::string& line : splitLines(readFile(std::string(folder) + "\\Settings.ini")))
            lines.push_back(cp1251ToUtf8(line));
    } catch (const IoError& error) {
        d.fail(error.what());
    }
    // Compares whole lines, so "Hour=9" does not match "Hour=90"; where a line stands in the file
    // does not matter.
    const auto has = [&](const std::string& line) {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    };
    // WagonsAmount=15 and ScreenWidth=1024 come from the defaults button, not from the 12 and 777
    // typed before it; Hour=9 and the student's name were typed just before the close.
    for (const char* line : {"Hour=9", "student=Петров", "WagonsAmount=15", "ScreenWidth=1024", "LocomotiveType=1462",
                             "Lang=Russian.lng", "CullFace=1", "WeakComputer=0", "Professional=1"})
        d.expect(line, has(line), true);

    std::printf("%d passed, %d failed\n", d.passed, d.failed);
    std::fflush(stdout);
    return d.failed;
}

}  // namespace korvala
