// Korvala for Windows: started in the simulator's folder, it prepares the
// next run. "korvala.exe --self-test" drives its own window through the
// dialog's cases over the sample folder and prints how many passed.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "logic/launcher_logic.h"
#include "win32/self_test.h"
#include "win32/wide_text.h"
#include "win32/win32_dialog.h"
#include "win32/win32_system.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int show) {
    const bool selfTest = commandLine && std::wstring(commandLine).find(L"--self-test") != std::wstring::npos;
    std::wstring current(MAX_PATH, L'\0');
    current.resize(GetCurrentDirectoryW(MAX_PATH, current.data()));
    const std::string folder = korvala::fromWide(current);

    korvala::Win32System system(folder, korvala::configuredUpdateServer(folder));
    const char* boxes = std::getenv("VORNIX_MESSAGEBOX");
    system.logBoxes = selfTest || (boxes && std::strcmp(boxes, "log") == 0);
    korvala::LauncherLogic logic(folder, system);
    korvala::Win32Dialog dialog(logic, system);
    if (!dialog.open(instance, show)) return 1;
    if (selfTest) return korvala::runSelfTest(dialog, folder.c_str()) == 0 ? 0 : 1;
    return dialog.run();
}
