// The dialog as a view of its logic: the model shown in the widgets, and
// every change of a widget reported to the logic.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>

#include "qt/launcher_dialog.h"
#include "qt/qt_system.h"
#include "qt/qt_text.h"
#include "qt/system_display_modes.h"
#include "qt/version_check.h"
#include "qt/widgets.h"

namespace korvala {

namespace {

QString shown(const std::string& text) { return QString::fromStdString(text); }

QStringList shown(const std::vector<std::string>& items) {
    QStringList texts;
    for (const std::string& item : items) texts << shown(item);
    return texts;
}

QStringList entries(const QComboBox* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
    return texts;
}

// Setting the same text again would move an edit's cursor to the end. While the user types in the
// middle of a number, the model hands back the text just typed, and the comparison leaves the box
// alone.
template <class Widget>
void setTextOf(Widget* widget, const std::string& text) {
    const QString wanted = shown(text);
    if (widget->text() != wanted) widget->setText(wanted);
}

}  // namespace

// The order matters: system_ keeps a reference to the version check, and logic_ is built on
// system_. Signals are connected before the first showModel(), whose echoes change() drops.
// create() runs as a change, so what it sets is shown at once, and the timer starts last so that
// no tick comes before create() is done.
LauncherDialog::LauncherDialog(LauncherOptions options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
    if (!options_.displayModes) options_.displayModes = systemDisplayModes;
    if (!options_.showError)
        options_.showError = [this](const QString& message) { QMessageBox::critical(this, "Korvala", message); };
    versionCheck_ = new VersionCheck(this);
    system_ = std::make_unique<QtSystem>(options_.folder, options_.updateServer, options_.displayModes,
                                         options_.showError, *versionCheck_);
    logic_ = std::make_unique<LauncherLogic>(toFileName(options_.folder), *system_);
    connect(versionCheck_, &VersionCheck::answered, this, [this] {
        const VersionAnswer answer = versionCheck_->answer();
        // The model and the widgets are brought up to date before the dialog's own signal goes
        // out, so a listener finds them agreeing with the signal's argument.
        change([this, answer] { logic_->versionCheckEnded(answer); });
        emit versionCheckFinished(LauncherLogic::announcesNewVersion(answer));
    });

    buildControls();
    bindControls();
    showModel();
    change([this] { logic_->create(); });
    Timer1->start();
}

// Destroying the children moves the focus and empties lists, which makes them
// signal; a change reported then would find this dialog half destroyed. So a
// dialog still shown closes first (saving as any close does), and then every
// connection is cut before members and children go.
LauncherDialog::~LauncherDialog() {
    if (isVisible()) close();
    Timer1->stop();
    // The lambdas go too, as each was connected with the dialog as its context. findChildren()
    // also reaches the widgets inside the tabs and the line edit of the editable list.
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

// The title bar, Escape and the destructor all close through here, so the logic's close() runs
// whichever way the window goes.
void LauncherDialog::closeEvent(QCloseEvent* event) {
    logic_->close();
    QWidget::closeEvent(event);
}

// Widget signals reach the logic through here. A ticked box, for example, leads to setChecked(),
// and showModel() may then alter other widgets, which signal in turn; showing_ is true by then, so
// these echoes return at once instead of running the logic again.
void LauncherDialog::change(const std::function<void()>& action) {
    if (showing_) return;
    action();
    showModel();
}

// Pairs each control of the model with the widget of the same object name. A name the layout lacks
// stops the program here, at start, instead of leaving a control that does nothing.
void LauncherDialog::bindControls() {
    for (const DialogModel::Entry& entry : logic_->model().controls()) {
        QWidget* widget = findChild<QWidget*>(QLatin1String(entry.name));
        if (!widget) qFatal("Korvala: no widget for the control %s", entry.name);
        bindings_.push_back({entry, widget});
        connectControl(bindings_.back());
    }
    connect(Timer1, &QTimer::timeout, this, [this] { change([this] { logic_->timerTick(); }); });
    // Escape closes the window as a dialog's does, saving as any close does.
    // An open list takes its Escape itself, to close only its popup.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// Lists run their handler on the user's choice only; edits, check boxes and
// radio buttons on every change, by the user or by code, as the logic's
// setters do.
void LauncherDialog::connectControl(const Binding& binding) {
    // The lambdas below copy these pointers and not the binding, which may move in memory when
    // bindings_ grows.
    Control* control = binding.entry.control;
    LauncherLogic* logic = logic_.get();
    // Most casts below are unchecked, so a control's kind has to fit the widget class the layout
    // makes under its name.
    switch (binding.entry.kind) {
    case ControlKind::Image:
    case ControlKind::Label:
        if (auto* label = qobject_cast<ClickableLabel*>(binding.widget))
            connect(label, &ClickableLabel::clicked, this, [=, this] { change([=] { logic->click(*control); }); });
        break;
    case ControlKind::Pages:
        connect(static_cast<QTabWidget*>(binding.widget), &QTabWidget::currentChanged, this,
                [=, this](int index) { change([=] { logic->chooseTab(index); }); });
        break;
    case ControlKind::Edit:
        connect(static_cast<QLineEdit*>(binding.widget), &QLineEdit::textChanged, this,
                [=, this](const QString& text) { change([=] { logic->setText(*control, text.toStdString()); }); });
        break;
    case ControlKind::List: {
        auto* list = static_cast<QComboBox*>(binding.widget);
        // Choosing another entry gives currentIndexChanged and then activated, so the logic gets
        // select() and then choose(). Choosing the current entry again gives activated alone, and
        // so just choose().
        connect(list, &QComboBox::currentIndexChanged, this,
                [=, this](int index) { change([=] { logic->select(*control, index); }); });
        connect(list, &QComboBox::activated, this, [=, this](int index) { change([=] { logic->choose(*control, index); }); });
        if (list->isEditable()) {
            // Typing runs the list's change; the text changing otherwise (an
            // entry chosen) only follows.
            connect(list->lineEdit(), &QLineEdit::textEdited, this,
                    [=, this](const QString& text) { change([=] { logic->setText(*control, text.toStdString()); }); });
            connect(list->lineEdit(), &QLineEdit::textChanged, this,
                    [=, this](const QString& text) { change([=] { control->text = text.toStdString(); }); });
        }
        break;
    }
    case ControlKind::Check:
        connect(static_cast<QCheckBox*>(binding.widget), &QCheckBox::toggled, this,
                [=, this](bool checked) { change([=] { logic->setChecked(*control, checked); }); });
        break;
    case ControlKind::Radio:
        // Switching from one button of a pair to the other makes both signal; the one being
        // unchecked is passed over, so the logic hears of one change.
        connect(static_cast<QRadioButton*>(binding.widget), &QRadioButton::toggled, this, [=, this](bool checked) {
            if (checked) change([=] { logic->setChecked(*control, true); });
        });
        break;
    case ControlKind::Group: {
        auto* group = static_cast<RadioGroup*>(binding.widget);
        connect(group, &RadioGroup::clicked, this,
                [=, this] { change([=] { logic->setItemIndex(*control, group->itemIndex()); }); });
        break;
    }
    case ControlKind::Button:
        connect(static_cast<QPushButton*>(binding.widget), &QPushButton::clicked, this,
                [=, this] { change([=] { logic->click(*control); }); });
        break;
    }
}

void LauncherDialog::showModel() {
    showing_ = true;
    const DialogModel& model = logic_->model();
    if (windowTitle() != shown(model.caption)) setWindowTitle(shown(model.caption));
    for (const Binding& binding : bindings_) showControl(binding);
    showing_ = false;
}

void LauncherDialog::showControl(const Binding& binding) {
    const Control& control = *binding.entry.control;
    QWidget* widget = binding.widget;
    const DialogModel& model = logic_->model();
    switch (binding.entry.kind) {
    case ControlKind::Image:
        // The picture is decoded when its bytes differ from those last shown, not on every change.
        // Bytes that can't be decoded leave the label without a picture and are remembered too, so
        // they aren't tried again.
        if (shownPicture_ != model.picture) {
            QPixmap picture;
            picture.loadFromData(reinterpret_cast<const uchar*>(model.picture.data()),
                                 static_cast<uint>(model.picture.size()), "JPG");
            static_cast<QLabel*>(widget)->setPixmap(picture);
            shownPicture_ = model.picture;
        }
        break;
    case ControlKind::Pages: {
        auto* pages = static_cast<QTabWidget*>(widget);
        // The smaller of the two counts is the limit: with two titles for three tabs, the third
        // keeps its old one. A selection of -1 leaves the open tab as it is.
        for (int i = 0; i < pages->count() && i < static_cast<int>(control.items.size()); ++i)
            pages->setTabText(i, shown(control.items[static_cast<size_t>(i)]));
        if (control.selected >= 0) pages->setCurrentIndex(control.selected);
        break;
    }
    case ControlKind::Label:
        setTextOf(static_cast<QLabel*>(widget), control.text);
        break;
    case ControlKind::Edit:
        setTextOf(static_cast<QLineEdit*>(widget), control.text);
        break;
    case ControlKind::List: {
        auto* list = static_cast<QComboBox*>(widget);
        const QStringList items = shown(control.items);
        // Refilling moves the index: clear() sets it to -1, and adding to an empty list makes
        // entry 0 current. So the index is set after the entries, and the text last, because
        // setting an index also changes the text in the box. That way typed text that matches no
        // entry survives.
        if (entries(list) != items) {
            list->clear();
            list->addItems(items);
        }
        if (list->currentIndex() != control.selected) list->setCurrentIndex(control.selected);
        if (list->isEditable() && list->currentText() != shown(control.text)) list->setEditText(shown(control.text));
        break;
    }
    case ControlKind::Check: {
        auto* box = static_cast<QCheckBox*>(widget);
        setTextOf(box, control.text);
        if (box->isChecked() != control.checked) box->setChecked(control.checked);
        break;
    }
    case ControlKind::Radio: {
        auto* button = static_cast<QRadioButton*>(widget);
        setTextOf(button, control.text);
        // The other button of the pair unchecks itself.
        if (control.checked && !button->isChecked()) button->setChecked(true);
        break;
    }
    case ControlKind::Group: {
        auto* group = static_cast<RadioGroup*>(widget);
        if (group->title() != shown(control.text)) group->setTitle(shown(control.text));
        for (int i = 0; i < group->count() && i < static_cast<int>(control.items.size()); ++i)
            if (group->itemText(i) != shown(control.items[static_cast<size_t>(i)]))
                group->setItemText(i, shown(control.items[static_cast<size_t>(i)]));
        if (group->itemIndex() != control.selected) group->setItemIndex(control.selected);
        break;
    }
    case ControlKind::Button: {
        auto* button = static_cast<QPushButton*>(widget);
        setTextOf(button, control.text);
        // control refers to the model's own member, so comparing addresses picks out this one
        // button, whose font size the model decides.
        if (&control == &model.NewVersionButton && button->font().pointSize() != model.newVersionFontSize) {
            QFont font = button->font();
            font.setPointSize(model.newVersionFontSize);
            button->setFont(font);
        }
        break;
    }
    }
    if (widget->isEnabled() != control.enabled) widget->setEnabled(control.enabled);
    if (!control.visible && !widget->isHidden()) widget->hide();
    // Before the dialog first appears, its widgets count as hidden too, and they come up together
    // with it. show() is therefore kept for widgets that were shown or hidden explicitly, such as
    // the new-version button.
    if (control.visible && widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) widget->show();
}

}  // namespace korvala
