// The controls of the dialog in their places; their captions, entries and
// states come from the model.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "qt/launcher_dialog.h"
#include "qt/widgets.h"

namespace korvala {

namespace {

// Gives a widget its name and place; its parent owns it. bindControls() later looks the widget up
// by this name, so it has to match the name of the model's control letter for letter.
template <class Widget>
Widget* place(Widget* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// Labels are 17 high and edits 21, so a caption beside an edit gets a y 2 greater to sit level
// with it: an edit at y 33 ends at 54, its label at 35 ends at 52.
QLabel* label(QWidget* parent, const char* name, int x, int y, int w) { return place(new QLabel(parent), name, x, y, w, 17); }
QLineEdit* edit(QWidget* parent, const char* name, int x, int y, int w) {
    return place(new QLineEdit(parent), name, x, y, w, 21);
}
QComboBox* list(QWidget* parent, const char* name, int x, int y, int w) {
    return place(new QComboBox(parent), name, x, y, w, 22);
}
QCheckBox* check(QWidget* parent, const char* name, int x, int y, int w) {
    return place(new QCheckBox(parent), name, x, y, w, 20);
}
QRadioButton* radio(QWidget* parent, const char* name, int x, int y, int w) {
    return place(new QRadioButton(parent), name, x, y, w, 20);
}
QPushButton* button(QWidget* parent, const char* name, int x, int y, int w, int h) {
    return place(new QPushButton(parent), name, x, y, w, h);
}
// The button captions are read from the model once, here. showControl() can rename the buttons
// later but adds none, so the model must already hold all the items the group is to have.
RadioGroup* group(QWidget* parent, const char* name, const Control& model, int x, int y, int w) {
    QStringList items;
    for (const std::string& item : model.items) items << QString::fromStdString(item);
    return place(new RadioGroup(QString::fromStdString(model.text), items, 2, parent), name, x, y, w, 44);
}

// Works on a copy of the widget's present font, so its size and family stay.
void makeBold(QWidget* widget) {
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

}  // namespace

// Runs after logic_ is made, since the radio groups take their captions from its model, and before
// bindControls(), which looks the widgets up. Places are fixed pixel positions, hence the fixed
// window size.
void LauncherDialog::buildControls() {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    auto* image = place(new ClickableLabel(this), "Image1", 0, 0, 433, 129);
    image->setScaledContents(true);
    image->setCursor(Qt::PointingHandCursor);

    auto* pages = place(new QTabWidget(this), "PageControl1", 4, 132, 420, 282);
    const char* pageNames[] = {"TabSheet1", "TabSheet2", "TabSheet3"};
    // The titles stay empty until showControl() fills them from the model by index. The order here
    // is therefore the order of the model's titles, and the build calls below count on it too.
    for (const char* name : pageNames) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(name));
        pages->addTab(page, QString());
    }
    buildMainPage(pages->widget(0));
    buildAdditionalPage(pages->widget(1));
    buildGraphicsPage(pages->widget(2));
    buildLowerPart();

    // Over the picture, and created last so that it stays on top of it.
    QPushButton* newVersion = button(this, "NewVersionButton", 40, 98, 348, 26);
    makeBold(newVersion);
    // An explicit hide keeps the button from appearing along with the dialog, and marks it as one
    // that showControl() may show later.
    newVersion->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(LauncherLogic::kTimerIntervalMs);
}

void LauncherDialog::buildMainPage(QWidget* page) {
    QComboBox* locomotive = list(page, "ComboBox1", 6, 6, 120);
    // Comes before the completer is removed, since that acts on the line edit an editable list
    // has, and before connectControl(), which checks it to decide whether typing is reported.
    locomotive->setEditable(true);
    // Otherwise Enter would add the typed text as an entry the model doesn't have, and the next
    // showControl() would rebuild the list.
    locomotive->setInsertPolicy(QComboBox::NoInsert);
    // Names are looked up exactly as typed: Qt's default completer would
    // complete "CHS4" to a longer name and, on Enter or leaving the box, take
    // an entry that matches in another letter case.
    locomotive->setCompleter(nullptr);
    label(page, "Label9", 132, 8, 14);
    list(page, "LocNumComboBox", 146, 6, 96);
    makeBold(list(page, "LangComboBox", 280, 6, 126));

    // Both buttons have the page as parent, so Qt keeps at most one of them checked; showControl()
    // counts on that and never unchecks one itself.
    radio(page, "PassRadioButton", 6, 33, 112);
    radio(page, "FreightRadioButton", 120, 33, 86);
    edit(page, "FreightWeightEdit", 208, 33, 46);
    label(page, "FreightWeightLabel", 258, 35, 46);
    edit(page, "AxesEdit", 308, 33, 40);
    label(page, "AxesLabel", 352, 35, 54);

    edit(page, "NumberOfWagsEdit", 6, 59, 40);
    label(page, "Label1", 52, 61, 190);
    list(page, "WagsComboBox", 246, 59, 160);
    edit(page, "NumberOfWagsWithConditionEdit", 6, 84, 40);
    label(page, "Label2", 52, 86, 240);
    edit(page, "BrakePressureOn100Edit", 6, 109, 40);
    label(page, "Label3", 52, 111, 240);

    label(page, "Label11", 300, 86, 106);
    edit(page, "HourEdit", 300, 109, 26);
    label(page, "Label12", 328, 111, 24);
    edit(page, "MinEdit", 354, 109, 26);
    label(page, "Label13", 382, 111, 26);

    list(page, "ComboBox2", 6, 136, 190);
    list(page, "RouteComboBox", 200, 136, 100);
    edit(page, "ShuntingEdit", 306, 136, 36);
    label(page, "Label15", 346, 138, 62);
    list(page, "StationsComboBox", 6, 162, 190);
    edit(page, "StartKMEdit", 200, 162, 64);
    label(page, "Label19", 268, 164, 138);

    group(page, "SesonRadioGroup", logic_->model().SesonRadioGroup, 6, 190, 196);
    group(page, "ProfRadioGroup", logic_->model().ProfRadioGroup, 208, 190, 198);
}

void LauncherDialog::buildAdditionalPage(QWidget* page) {
    const std::pair<const char*, const char*> rows[] = {
        {"TrainPressureEdit", "Label20"},         {"TMPressureEdit", "TMPressureLabel"},
        {"Edit1", "Label4"},                      {"SkorostemerWearFactorEdit", "Label8"},
        {"ActualSizeOfWheelEdit", "Label7"},      {"CompoundPercentEdit", "Label6"},
        {"AdhesionParamAEdit", "Label5"},
    };
    // Rows are 26 apart: an edit's 21 and a gap of 5. The seven rows start at 8, 34 and so on to
    // 164, which leaves y at 190 for the check box and 218 for the last edit.
    int y = 8;
    for (const auto& [box, caption] : rows) {
        edit(page, box, 6, y, 60);
        label(page, caption, 72, y + 2, 330);
        y += 26;
    }
    check(page, "NoAirCheckBox", 6, y, 300);
    y += 28;
    edit(page, "Edit2", 6, y, 160);
    label(page, "Label23", 172, y + 2, 230);
}

void LauncherDialog::buildGraphicsPage(QWidget* page) {
    label(page, "Label17", 6, 8, 200);
    list(page, "DispResComboBox", 6, 28, 180);
    edit(page, "ScrWidthEdit", 6, 58, 46);
    edit(page, "ScrHeightEdit", 56, 58, 46);
    edit(page, "ScrFreqEdit", 106, 58, 36);
    label(page, "Label16", 146, 60, 30);
    list(page, "ScreenDepthComboBox", 6, 88, 60);
    label(page, "Label14", 72, 90, 40);

    check(page, "FullScreenCheckBox", 210, 8, 196);
    check(page, "VsyncCheckBox", 210, 32, 196);
    check(page, "MipMappingCheckBox", 210, 56, 196);
    check(page, "MirrorsCheckBox", 210, 80, 196);
    check(page, "CullFaceCheckBox", 210, 104, 196);
}

// These are children of the dialog itself, not of a page, so they stay in sight whichever tab is
// open. The tabs end at 132 + 282 = 414, and the first row starts just below, at 417.
void LauncherDialog::buildLowerPart() {
    label(this, "Label21", 6, 421, 72);
    list(this, "ScenariesComboBox", 80, 418, 196);
    button(this, "SceneryOpenButton", 280, 417, 144, 24);

    check(this, "MultiPlayerCheckBox", 6, 444, 108);
    check(this, "IsWriteStripCheckBox", 116, 444, 104);
    label(this, "Label26", 224, 446, 14);
    edit(this, "IPEdit", 240, 444, 92);
    label(this, "Label27", 336, 446, 50);
    edit(this, "TrainNumEdit", 388, 444, 36);

    check(this, "CompatibilityCheckBox", 6, 468, 160);
    check(this, "TextureComprCheckBox", 168, 468, 256);
    // A ClickableLabel, because connectControl() connects clicks for that class and leaves a plain
    // label alone.
    auto* address = place(new ClickableLabel(this), "Label25", 214, 557, 210, 17);
    address->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    address->setCursor(Qt::PointingHandCursor);
    address->setStyleSheet("color: navy");
    makeBold(address);

    button(this, "Button4", 4, 492, 140, 24);
    button(this, "SoundButton", 148, 492, 124, 24);
    button(this, "InstrButton", 276, 492, 148, 24);

    makeBold(button(this, "Button1", 4, 520, 140, 34));
    button(this, "Button2", 148, 520, 124, 34);
    button(this, "Button3", 276, 520, 148, 34);
    label(this, "Label22", 6, 557, 204);
}

}  // namespace korvala
