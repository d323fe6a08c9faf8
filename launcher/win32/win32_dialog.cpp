/*
 * Shows the logic's model in native controls and turns their notifications into calls on the
 * logic. A notification reaches handle, straight from the window or passed on by a page, and
 * command finds its control by id; after the logic has acted, showModel writes the whole model
 * back, changing mostly what differs. While it writes, showing_ is set, so the notifications this
 * causes are ignored. The position of a control in bound_ is also the base of its id, so the two
 * must stay in step. The window must be opened before the message loop runs.
 */
#include "win32/win32_dialog.h"

#include <commctrl.h>

#include "win32/layout.h"
#include "win32/wide_text.h"
#include "win32/win32_system.h"

namespace korvala {

namespace {

constexpr wchar_t kWindowClass[] = L"KorvalaWindow";
constexpr wchar_t kPageClass[] = L"KorvalaPage";
constexpr UINT_PTR kTimerId = 1;
constexpr int kFirstId = 100;          // control n has id kFirstId + n
// Each control has room for eight button ids. Button 2 of control 5 is 2000 + 40 + 2 = 2042; a
// ninth button would take the first id of the next control. The plain ids stay apart from these as
// long as there are fewer than 1900 controls.
constexpr int kFirstGroupId = 2000;    // button i of control n: kFirstGroupId + 8 n + i
constexpr int kPictureWidth = 433, kPictureHeight = 129;

// The reported length may be larger than the text really is, so the string is cut to the count
// that was copied. The extra character is room for the terminating null.
std::wstring windowText(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

// Text that is already there is left alone. Setting it again would repaint the control and, in an
// edit, move the caret to the start while the user types.
void setText(HWND hwnd, const std::string& text) {
    const std::wstring wanted = toWide(text);
    if (windowText(hwnd) != wanted) SetWindowTextW(hwnd, wanted.c_str());
}

// A negative height asks for the size of the characters without the internal leading. At 96 dots
// per inch 8 points give 8 * 96 / 72, rounded to 11, so the height is -11.
HFONT makeFont(int points, bool bold) {
    HDC screen = GetDC(nullptr);
    const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       L"Tahoma");
}

}  // namespace

Win32Dialog::Win32Dialog(LauncherLogic& logic, Win32System& system) : logic_(logic), system_(system) {}

// The window goes first, because its controls still use the fonts. window_ is already null here if
// the user has closed the window.
Win32Dialog::~Win32Dialog() {
    if (window_) DestroyWindow(window_);
    for (HFONT font : {font_, bold_, blinkSmall_, blinkLarge_})
        if (font) DeleteObject(font);
    if (picture_.bitmap) DeleteObject(picture_.bitmap);
}

bool Win32Dialog::open(HINSTANCE instance, int show) {
    INITCOMMONCONTROLSEX common{sizeof common, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&common);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);
    // The second class differs from the first only in its procedure and name, so the same
    // structure is used again.
    windowClass.lpfnWndProc = pageProc;
    windowClass.lpszClassName = kPageClass;
    RegisterClassExW(&windowClass);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    // Starts as the client area wanted and grows by the frame and caption, so that the layout's
    // coordinates fit inside.
    RECT frame{0, 0, LauncherLogic::kClientWidth, LauncherLogic::kClientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    // Centred on the work area, as a dialog opens.
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // The whole screen stands in if the work area cannot be read.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Half of the space left over goes before the window. If the window is higher than the work
    // area, say 600 against 560, this gives 20 above its top, and the call below moves it back to
    // the top so that the caption can be reached.
    const int x = work.left + (work.right - work.left - width) / 2, y = work.top + (work.bottom - work.top - height) / 2;
    window_ = CreateWindowExW(exStyle, kWindowClass, L"Korvala", style, x > work.left ? x : work.left,
                              y > work.top ? y : work.top, width, height, nullptr, nullptr, instance, this);
    if (!window_) return false;
    // Must come before logic_.create(): the system uses this handle as the owner of its message
    // boxes and as the target of the version answer.
    system_.setWindow(window_);
    font_ = makeFont(8, false);
    bold_ = makeFont(8, true);
    blinkSmall_ = makeFont(8, true);
    blinkLarge_ = makeFont(10, true);
    createControls(instance);
    // Fills the controls before the window appears. The model is shown again after create(), which
    // runs with the window already on the screen.
    showModel();
    ShowWindow(window_, show);
    UpdateWindow(window_);
    logic_.create();
    showModel();
    SetTimer(window_, kTimerId, LauncherLogic::kTimerIntervalMs, nullptr);
    // The keys go to the first control, the locomotive, as in a dialog.
    SetFocus(control("ComboBox1"));
    return true;
}

// Makes the tabs, the pages and then one native control for each entry of the model. Texts, states
// and tab captions stay empty here; showModel fills them in.
void Win32Dialog::createControls(HINSTANCE instance) {
    const Place* tabPlace = placeOf("PageControl1");
    tabs_ = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, tabPlace->x,
                            tabPlace->y, tabPlace->w, tabPlace->h, window_, nullptr, instance, nullptr);
    SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    for (int i = 0; i < 3; ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(L"");
        SendMessageW(tabs_, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    // The tabs are inserted first because the room left for a page depends on the row they take
    // up. The message turns the outer rectangle of the tab control into the area below that row.
    RECT area{tabPlace->x, tabPlace->y, tabPlace->x + tabPlace->w, tabPlace->y + tabPlace->h};
    SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    for (int i = 0; i < 3; ++i) {
        // The pages are children of the window, not of the tab control, so both use the same
        // coordinates. They start hidden until showPage picks one.
        pages_[i] = CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, L"", WS_CHILD | WS_CLIPSIBLINGS, area.left,
                                    area.top, area.right - area.left, area.bottom - area.top, window_, nullptr,
                                    instance, this);
        // pageProc does not look at WM_NCCREATE as windowProc does, so the page gets its pointer
        // to the dialog here.
        SetWindowLongPtrW(pages_[i], GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Above the tab control, which would otherwise paint over the page.
        SetWindowPos(pages_[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    const std::vector<DialogModel::Entry> entries = logic_.model().controls();
    for (size_t n = 0; n < entries.size(); ++n) {
        const DialogModel::Entry& entry = entries[n];
        Bound bound;
        bound.entry = entry;
        const Place* place = placeOf(entry.name);
        if (!place || entry.kind == ControlKind::Image || entry.kind == ControlKind::Pages) {
            // An entry without a native window still takes its place in the list. Leaving it out
            // would shift the ids of all controls after it.
            bound_.push_back(bound);
            continue;
        }
        // Page 0 means the window itself; 1 to 3 are the tab pages.
        HWND parent = place->page == 0 ? window_ : pages_[place->page - 1];
        const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstId + n));
        const wchar_t* windowClass = L"BUTTON";
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD exStyle = 0;
        switch (entry.kind) {
        case ControlKind::Label:
            windowClass = L"STATIC";
            // Without SS_NOTIFY a static control reports no clicks, and command could not pass
            // them to the logic.
            style |= SS_NOTIFY | (std::string_view(entry.name) == "Label25" ? SS_RIGHT : SS_LEFT);
            break;
        case ControlKind::Edit:
            windowClass = L"EDIT";
            style |= WS_TABSTOP | ES_AUTOHSCROLL;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case ControlKind::List:
            windowClass = L"COMBOBOX";
            // The height given to a combo box includes its dropped list.
            style |= WS_TABSTOP | WS_VSCROLL | (entry.control->editable ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST);
            break;
        case ControlKind::Check: style |= WS_TABSTOP | BS_AUTOCHECKBOX; break;
        // Not the automatic style: Windows leaves the mark alone on a click, the logic decides,
        // and showModel sets it. The group's buttons below work the same way.
        case ControlKind::Radio: style |= WS_TABSTOP | BS_RADIOBUTTON; break;
        case ControlKind::Group: style |= BS_GROUPBOX; break;
        case ControlKind::Button: style |= WS_TABSTOP | BS_PUSHBUTTON; break;
        default: break;
        }
        bound.hwnd = CreateWindowExW(exStyle, windowClass, L"", style, place->x, place->y, place->w, place->h, parent,
                                     id, instance, nullptr);
        HFONT font = font_;
        const std::string_view name = entry.name;
        if (name == "Button1" || name == "LangComboBox" || name == "Label25") font = bold_;
        if (name == "NewVersionButton") font = blinkSmall_;
        SendMessageW(bound.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (entry.kind == ControlKind::Group) {
            // The group's buttons in two columns inside its frame.
            const int columns = 2, width = (place->w - 16) / columns;
            // In a group 216 wide each column is 100. Button 3 falls in column 1 of row 1, so it
            // sits 108 to the right of the frame's edge and 38 below its top. The buttons are
            // siblings of the frame, so their clicks go to the page or window and not to the
            // frame.
            for (size_t i = 0; i < entry.control->items.size(); ++i) {
                const int x = place->x + 8 + static_cast<int>(i % columns) * width;
                const int y = place->y + 18 + static_cast<int>(i / columns) * 20;
                const auto buttonId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstGroupId + 8 * n + i));
                HWND button = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON, x, y,
                                              width - 4, 20, parent, buttonId, instance, nullptr);
                SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
                bound.buttons.push_back(button);
            }
        }
        bound_.push_back(bound);
    }
    // Over the picture: drawn after the window paints it.
    SetWindowPos(control("NewVersionButton"), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Null means either an unknown name or a control that has no native window.
HWND Win32Dialog::control(std::string_view name) const {
    if (name == "PageControl1") return tabs_;
    for (const Bound& bound : bound_)
        if (name == bound.entry.name) return bound.hwnd;
    return nullptr;
}

HWND Win32Dialog::groupButton(std::string_view name, int item) const {
    for (const Bound& bound : bound_)
        if (name == bound.entry.name && item >= 0 && item < static_cast<int>(bound.buttons.size()))
            return bound.buttons[static_cast<size_t>(item)];
    return nullptr;
}

// Undoes the numbering of createControls. Id 2042 gives 42 / 8 = 5 and 42 % 8 = 2, control 5 and
// its button 2; id 105 gives control 5 and item -1. An id outside both ranges gives null.
const Win32Dialog::Bound* Win32Dialog::boundAt(int id, int* item) const {
    *item = -1;
    if (id >= kFirstGroupId) {
        const int n = (id - kFirstGroupId) / 8;
        *item = (id - kFirstGroupId) % 8;
        return n < static_cast<int>(bound_.size()) ? &bound_[static_cast<size_t>(n)] : nullptr;
    }
    const int n = id - kFirstId;
    return n >= 0 && n < static_cast<int>(bound_.size()) ? &bound_[static_cast<size_t>(n)] : nullptr;
}

int Win32Dialog::run() {
    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Handles Tab and the arrow keys and turns Escape into the IDCANCEL command. A message it
        // has dealt with must not be dispatched again.
        if (window_ && IsDialogMessageW(window_, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

LRESULT CALLBACK Win32Dialog::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first chance to tie the window to its object: the pointer given to CreateWindowExW
    // arrives here.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* dialog = reinterpret_cast<Win32Dialog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // window_ is null until CreateWindowExW has returned and again from WM_DESTROY on, so messages
    // at both ends of the window's life get the default treatment.
    if (!dialog || !dialog->window_) return DefWindowProcW(hwnd, message, wParam, lParam);
    return dialog->handle(message, wParam, lParam);
}

// A page hands what its controls say to the window.
LRESULT CALLBACK Win32Dialog::pageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Controls notify their direct parent, so without this hand-over nothing on a tab page would
    // reach handle. The result goes back too, since the colour messages return a brush.
    auto* dialog = reinterpret_cast<Win32Dialog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (dialog && dialog->window_ &&
        (message == WM_COMMAND || message == WM_NOTIFY || message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN))
        return SendMessageW(dialog->window_, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Win32Dialog::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL && lParam == 0) {  // Escape
            // Posted rather than sent, so the window closes after this message has been finished.
            PostMessageW(window_, WM_CLOSE, 0, 0);
            return 0;
        }
        command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom == tabs_ && header->code == TCN_SELCHANGE && !showing_) {
            logic_.chooseTab(static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)));
            showModel();
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == kTimerId) {
            // The tick may change the model, so it is shown afterwards. This stays cheap because
            // the controls are compared before they are changed.
            logic_.timerTick();
            showModel();
        }
        return 0;
    case kVersionAnswerMessage: {
        // The answer was allocated by the sender, and this window now owns it; it is deleted once
        // the logic has been given it.
        auto* answer = reinterpret_cast<VersionAnswer*>(lParam);
        logic_.versionCheckEnded(*answer);
        delete answer;
        versionAnswered_ = true;
        showModel();
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint also marks the area as painted. Without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(window_, &paint);
        paintPicture(dc);
        EndPaint(window_, &paint);
        return 0;
    }
    case WM_LBUTTONUP:
        // The picture has no window of its own, so a click on it arrives here. A height of 128
        // still counts as the picture, 129 does not. Controls lying over it get their clicks
        // themselves.
        if (static_cast<short>(HIWORD(lParam)) < kPictureHeight) {
            logic_.click(logic_.model().Image1);
            showModel();
        }
        return 0;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == control("Label25")) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, RGB(0, 0, 128));
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            // The brush fills the label's background and belongs to the system, so it must not be
            // deleted. Other static controls leave the switch for the default colours.
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
    case WM_CLOSE:
        // The logic closes while the window and its controls still exist. DestroyWindow then sends
        // WM_DESTROY before it returns, which clears window_ and ends the loop in run.
        logic_.close();
        DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        KillTimer(window_, kTimerId);
        window_ = nullptr;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// Only the notifications that report a change reach the logic; the others
// (an edit's EN_UPDATE before its EN_CHANGE) must not show the model, which
// would put the old text back.
void Win32Dialog::command(int id, int code, HWND from) {
    // Writing a text or a selection during showModel can send a notification straight back. Taking
    // it for the user's input would change the model while it is being shown.
    if (showing_) return;
    int item = -1;
    const Bound* bound = boundAt(id, &item);
    // A click that comes with the id of a group's frame gets past this test, but carries item -1
    // and is dropped below.
    if (!bound || !bound->entry.control) return;
    Control& control = *bound->entry.control;
    bool acted = true;
    switch (bound->entry.kind) {
    case ControlKind::Edit:
        if (code == EN_CHANGE)
            logic_.setText(control, fromWide(windowText(from)));
        else
            acted = false;
        break;
    case ControlKind::List:
        // At this notification the edit field of the list does not hold the new choice yet, so the
        // index is read and not the text.
        if (code == CBN_SELCHANGE)
            logic_.choose(control, static_cast<int>(SendMessageW(from, CB_GETCURSEL, 0, 0)));
        else if (code == CBN_EDITCHANGE)
            logic_.setText(control, fromWide(windowText(from)));
        else
            acted = false;
        break;
    case ControlKind::Check:
        acted = code == BN_CLICKED;
        // An automatic check box has already changed its mark when it reports the click, so the
        // new state can be read from it.
        if (acted) logic_.setChecked(control, SendMessageW(from, BM_GETCHECK, 0, 0) == BST_CHECKED);
        break;
    case ControlKind::Radio:
        acted = code == BN_CLICKED;
        if (acted) logic_.setChecked(control, true);
        break;
    case ControlKind::Group:
        acted = code == BN_CLICKED && item >= 0;
        if (acted) logic_.setItemIndex(control, item);
        break;
    case ControlKind::Button:
        acted = code == BN_CLICKED;
        if (acted) logic_.click(control);
        break;
    case ControlKind::Label:
        acted = code == STN_CLICKED;
        if (acted) logic_.click(control);
        break;
    default: acted = false; break;
    }
    // The model is shown even if the logic did not take the input as it was, so the control ends
    // up with the value that counts.
    if (acted && window_) showModel();
}

void Win32Dialog::showPage(int index) {
    // An index outside 0 to 2 hides all three pages.
    for (int i = 0; i < 3; ++i) ShowWindow(pages_[i], i == index ? SW_SHOW : SW_HIDE);
}

// Brings the window, tabs, picture and controls in line with the model. It may be called at any
// time; without a window it does nothing.
void Win32Dialog::showModel() {
    if (!window_) return;
    showing_ = true;
    const DialogModel& model = logic_.model();
    setText(window_, model.caption);
    const Control& pages = model.PageControl1;
    for (int i = 0; i < 3 && i < static_cast<int>(pages.items.size()); ++i) {
        std::wstring caption = toWide(pages.items[static_cast<size_t>(i)]);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption.data();
        SendMessageW(tabs_, TCM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    if (SendMessageW(tabs_, TCM_GETCURSEL, 0, 0) != pages.selected) SendMessageW(tabs_, TCM_SETCURSEL, pages.selected, 0);
    showPage(pages.selected);
    // The bytes are compared so that the picture is not decoded again at every timer tick. They
    // are remembered even if decoding fails, so a bad picture is tried only once.
    if (shownPicture_ != model.picture) {
        if (picture_.bitmap) DeleteObject(picture_.bitmap);
        picture_ = decodePicture(model.picture);
        shownPicture_ = model.picture;
        RECT area{0, 0, kPictureWidth, kPictureHeight};
        InvalidateRect(window_, &area, TRUE);
    }
    for (Bound& bound : bound_) showControl(bound);
    showing_ = false;
}

void Win32Dialog::showControl(Bound& bound) {
    const Control& control = *bound.entry.control;
    HWND hwnd = bound.hwnd;
    if (!hwnd) return;
    switch (bound.entry.kind) {
    case ControlKind::List: {
        // Refilling a list loses its selection and closes nothing in the model, so it is done only
        // when the items differ, and the selection is set again afterwards.
        if (bound.shownItems != control.items) {
            SendMessageW(hwnd, CB_RESETCONTENT, 0, 0);
            for (const std::string& item : control.items)
                SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(item).c_str()));
            bound.shownItems = control.items;
        }
        if (SendMessageW(hwnd, CB_GETCURSEL, 0, 0) != control.selected) SendMessageW(hwnd, CB_SETCURSEL, control.selected, 0);
        // Must follow the selection, because CB_SETCURSEL puts the chosen item into the edit field
        // and would overwrite a text typed by the user.
        if (control.editable) setText(hwnd, control.text);
        break;
    }
    case ControlKind::Check:
    case ControlKind::Radio: {
        setText(hwnd, control.text);
        const WPARAM state = control.checked ? BST_CHECKED : BST_UNCHECKED;
        if (static_cast<WPARAM>(SendMessageW(hwnd, BM_GETCHECK, 0, 0)) != state) SendMessageW(hwnd, BM_SETCHECK, state, 0);
        break;
    }
    case ControlKind::Group:
        setText(hwnd, control.text);
        // At most one button matches the selected index; with -1 none is marked.
        for (size_t i = 0; i < bound.buttons.size(); ++i) {
            if (i < control.items.size()) setText(bound.buttons[i], control.items[i]);
            const WPARAM state = static_cast<int>(i) == control.selected ? BST_CHECKED : BST_UNCHECKED;
            if (static_cast<WPARAM>(SendMessageW(bound.buttons[i], BM_GETCHECK, 0, 0)) != state)
                SendMessageW(bound.buttons[i], BM_SETCHECK, state, 0);
            if ((IsWindowEnabled(bound.buttons[i]) != 0) != control.enabled) EnableWindow(bound.buttons[i], control.enabled);
        }
        break;
    case ControlKind::Button: {
        setText(hwnd, control.text);
        // The entries point at the model's own controls, so comparing addresses finds this one
        // button. Its font changes between two sizes: 10 takes the large font, any other value the
        // small one.
        if (&control == &logic_.model().NewVersionButton) {
            HFONT wanted = logic_.model().newVersionFontSize == 10 ? blinkLarge_ : blinkSmall_;
            if (reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)) != wanted)
                SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(wanted), TRUE);
        }
        break;
    }
    default:
        setText(hwnd, control.text);
        break;
    }
    if ((IsWindowEnabled(hwnd) != 0) != control.enabled) EnableWindow(hwnd, control.enabled);
    // The control's own style bit is read, because IsWindowVisible also says no for a control
    // whose page is hidden. Each control on the other pages would then seem to need showing again.
    const bool visible = (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible != control.visible) ShowWindow(hwnd, control.visible ? SW_SHOWNA : SW_HIDE);
}

// Scales the picture to its fixed area, whatever its own size. The old bitmap is selected back
// before the memory DC goes, since a bitmap still selected in a DC cannot be deleted later.
void Win32Dialog::paintPicture(HDC dc) {
    if (!picture_.bitmap) return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture_.bitmap);
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, 0, 0, kPictureWidth, kPictureHeight, memory, 0, 0, picture_.width, picture_.height, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

}  // namespace korvala
