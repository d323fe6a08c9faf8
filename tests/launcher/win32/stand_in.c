/* A stand-in for the simulator's start program: it writes the folder it was
   started in to "started.txt" there, for the test to find. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    char folder[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(MAX_PATH, folder);
    HANDLE file = CreateFileA("started.txt", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD written;
    if (file == INVALID_HANDLE_VALUE) return 1;
    WriteFile(file, folder, n, &written, NULL);
    CloseHandle(file);
    return 0;
}
