// Korvala's one window with the Win32 API: a view of the dialog's logic. A
// fixed dialog frame round a client area of 428 x 575, a tab control with
// one child window per page, and native controls that show the model after
// every change and report each notification to the logic.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "logic/launcher_logic.h"
#include "win32/wic_picture.h"

namespace korvala {

class Win32System;

class Win32Dialog {
public:
    Win32Dialog(LauncherLogic& logic, Win32System& system);
    ~Win32Dialog();
    Win32Dialog(const Win32Dialog&) = delete;
    Win32Dialog& operator=(const Win32Dialog&) = delete;

    // Makes the window and its controls, fills them (the logic's creation)
    // and shows the window.
    bool open(HINSTANCE instance, int show);
    // Runs the messages until the window is destroyed.
    int run();

    HWND window() const { return window_; }
    // The version request has ended and its answer reached the logic.
    bool versionAnswered() const { return versionAnswered_; }
    HWND tabs() const { return tabs_; }
    // The native window of a control (a radio group's frame), and of a radio
    // group's button; null for a name without one.
    HWND control(std::string_view name) const;
    HWND groupButton(std::string_view name, int item) const;

private:
    struct Bound {
        DialogModel::Entry entry;
        HWND hwnd = nullptr;
        std::vector<HWND> buttons;  // a radio group's
        std::vector<std::string> shownItems;
    };

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK pageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void createControls(HINSTANCE instance);
    void command(int id, int code, HWND from);
    void showModel();
    void showControl(Bound& bound);
    void showPage(int index);
    void paintPicture(HDC dc);
    const Bound* boundAt(int id, int* item) const;

    LauncherLogic& logic_;
    Win32System& system_;
    HWND window_ = nullptr;
    HWND tabs_ = nullptr;
    HWND pages_[3] = {};
    HFONT font_ = nullptr, bold_ = nullptr, blinkSmall_ = nullptr, blinkLarge_ = nullptr;
    std::vector<Bound> bound_;
    bool showing_ = false;  // the controls change because the model did
    bool versionAnswered_ = false;
    std::string shownPicture_;
    Picture picture_;
};

}  // namespace korvala
