/*
 * A Qt program that lets the engine draw into one of its widgets (panel
 * mode). Qt keeps the event loop: a timer drives the engine, and the widget's
 * key and mouse events go to the engine as window messages.
 *
 * The arrow keys move the orange square; Escape or closing the window ends
 * the run. Needs Qt's xcb platform (QT_QPA_PLATFORM=xcb under Wayland).
 *
 * Build: c++ -std=c++17 -fPIC panel_qt.cpp $(pkg-config --cflags --libs vornix Qt6Widgets)
 */
#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <vornix.h>

#include <cstdio>

namespace {

constexpr int Width = 320, Height = 240;

// The engine takes window messages in the Windows vocabulary; a host
// defines the few numbers it sends.
constexpr uint32_t WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205;
constexpr int VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_LEFT = 0x25, VK_RIGHT = 0x27;

int Steps, Frames;
int SquareX = 20;

// Every process step (20 ms of game time): the game logic.
void VX_CALL Process() {
    ++Steps;
    if (IsKeyPressed(VK_LEFT) && SquareX > 0) SquareX -= 2;
    if (IsKeyPressed(VK_RIGHT) && SquareX < Width - 40) SquareX += 2;
}

// Every frame the host asks for.
void VX_CALL Draw() {
    ++Frames;
    Begin2D();
    DrawRectangle2D(0, 0, Width, Height, 0x603010, 255, /*Fill*/ 1);          // dark blue
    DrawRectangle2D(Width / 2 - 30, Height / 2 - 30, 60, 60, 0xFFFFFF, 255, 1); // white
    DrawRectangle2D(SquareX, 20, 40, 40, 0x00C0FF, 255, 1);                    // orange
    End2D();
}

// Once, before shutdown, while everything still exists.
void VX_CALL Quit() { PrintScreen(""); }

// A Qt key as a virtual-key code: Qt numbers letters and digits as ASCII does.
uintptr_t virtualKey(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
    switch (key) {
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Right: return VK_RIGHT;
        default: return 0;
    }
}

// Mouse position in lParam: x in the low word, y in the high word.
intptr_t pointLParam(QPoint p) { return intptr_t((uint32_t(p.y()) & 0xFFFF) << 16 | (uint32_t(p.x()) & 0xFFFF)); }

class EngineView : public QWidget {
public:
    EngineView() {
        // A native window of its own that Qt never paints: the engine draws it.
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setWindowTitle("Vornix in a Qt widget");
        resize(Width, Height);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }

    QPaintEngine* paintEngine() const override { return nullptr; }

    // Once the widget is shown: its X11 window id is the panel's handle.
    bool start() {
        SetEngineInitParametrs(Width, Height, 32, 0, /*Fullscreen*/ 0, /*VSync*/ 0, /*UseIniFile*/ 0, /*LogEnabled*/ 1);
        PleaseNoLogo();
        RegProcedure(VX_CALLBACK_PROCESS, Process);
        RegProcedure(VX_CALLBACK_DRAW, Draw);
        RegProcedure(VX_CALLBACK_QUIT, Quit);
        running_ = StartEngine_DrawToPanel(reinterpret_cast<void*>(winId()));
        if (running_) timer_.start(10);  // the engine's timers, then a frame, about 100 times a second
        return running_;
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (const uintptr_t key = virtualKey(e->key())) send(WM_KEYDOWN, key, 0);
        if (e->key() == Qt::Key_Escape) close();
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        const uintptr_t key = virtualKey(e->key());
        if (key && !e->isAutoRepeat()) send(WM_KEYUP, key, 0);
    }
    void mouseMoveEvent(QMouseEvent* e) override { send(WM_MOUSEMOVE, 0, pointLParam(e->position().toPoint())); }
    void mousePressEvent(QMouseEvent* e) override { button(e, WM_LBUTTONDOWN, WM_RBUTTONDOWN); }
    void mouseReleaseEvent(QMouseEvent* e) override { button(e, WM_LBUTTONUP, WM_RBUTTONUP); }
    // The engine does not watch the host's window: a new size is the host's to pass on.
    void resizeEvent(QResizeEvent*) override {
        if (running_) UpdateRenderRect(width(), height());
    }
    // Shut the engine down while the window it draws into still exists.
    void closeEvent(QCloseEvent* e) override {
        if (running_) {
            timer_.stop();
            const QImage centre =
                screen()->grabWindow(winId(), width() / 2, height() / 2, 1, 1).toImage();  // as the X server shows it
            std::printf("centre of the window: %06x\n", unsigned(centre.pixel(0, 0) & 0xFFFFFF));
            std::printf("%d process steps, %d frames, square at x %d\n", Steps, Frames, SquareX);
            QuitEngine();  // in panel mode: the quit callback and the whole shutdown, now
            running_ = false;
        }
        e->accept();
    }

private:
    void tick() {
        EngineProcessMessages(nullptr);
        EngineMainDraw();
    }
    void send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
        if (!running_) return;
        const TVxMessage msg{reinterpret_cast<void*>(winId()), message, wParam, lParam};
        EngineProcessMessages(&msg);
    }
    void button(QMouseEvent* e, uint32_t left, uint32_t right) {
        if (e->button() == Qt::LeftButton) send(left, 0, pointLParam(e->position().toPoint()));
        if (e->button() == Qt::RightButton) send(right, 0, pointLParam(e->position().toPoint()));
    }

    QTimer timer_;
    bool running_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    EngineView view;
    view.show();
    if (!view.start()) return 1;  // the engine has shown and logged why
    std::printf("the engine draws into window 0x%llx\n", static_cast<unsigned long long>(view.winId()));
    std::fflush(stdout);
    return app.exec();
}
