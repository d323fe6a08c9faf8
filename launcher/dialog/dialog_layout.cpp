// The controls of the dialog with their design captions and places.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>

#include "dialog/launcher_dialog.h"
#include "dialog/widgets.h"

namespace korvala {

namespace {

// Returns the pointer in its own type, so a control can be created, named, placed and stored in
// one expression. Positions are in pixels relative to the parent; no Qt layout moves or resizes
// the controls later.
template <class Widget>
Widget* place(Widget* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// The parent given to the constructor owns the widget and deletes it, here and in the helpers
// below. A caption is 17 pixels high and an edit 21, so callers put the caption two pixels lower
// to centre it: an edit at 59 goes with a caption at 61.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
    return place(new QLabel(text, parent), name, x, y, w, 17);
}

QLineEdit* edit(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
    return place(new QLineEdit(text, parent), name, x, y, w, 21);
}

QComboBox* list(QWidget* parent, const char* name, int x, int y, int w) {
    return place(new QComboBox(parent), name, x, y, w, 22);
}

QCheckBox* check(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
    return place(new QCheckBox(text, parent), name, x, y, w, 20);
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    return place(new QPushButton(text, parent), name, x, y, w, h);
}

void makeBold(QWidget* widget) {
    // font() gives a reference to a constant font, so a copy is changed and has to be set back to
    // take effect.
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

}  // namespace

// Creates the controls that the handlers reach through member pointers, so it has to run before
// connectHandlers and before anything that reads or fills a box. Values set while building run no
// handler of the dialog, since the signals are connected later.
void LauncherDialog::buildControls() {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    // The controls inherit this size from the dialog, apart from those that are given a size of
    // their own.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    Image1 = place(new ClickableLabel(this), "Image1", 0, 0, 433, 129);
    // The picture is stretched to the label's 433 by 129 pixels whatever its own proportions.
    Image1->setScaledContents(true);
    Image1->setCursor(Qt::PointingHandCursor);

    PageControl1 = place(new QTabWidget(this), "PageControl1", 4, 132, 420, 282);
    // The pages are created without a parent; addTab below hands them to the tab widget, which
    // owns them from then on.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName("TabSheet3");
    PageControl1->addTab(TabSheet1, "Основные настройки");
    PageControl1->addTab(TabSheet2, "Дополнительные");
    PageControl1->addTab(TabSheet3, "Графика");
    buildMainPage(TabSheet1);
    buildAdditionalPage(TabSheet2);
    buildGraphicsPage(TabSheet3);
    buildLowerPart();

    // Over the picture, and created last so that it stays on top of it.
    NewVersionButton = button(this, "NewVersionButton", "NewVersionButton", 40, 98, 348, 26);
    QFont blinking = NewVersionButton->font();
    blinking.setBold(true);
    blinking.setPointSize(8);
    NewVersionButton->setFont(blinking);
    // Hidden explicitly, or it would appear together with the dialog; it stays out of sight until
    // shown by a call.
    NewVersionButton->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Two ticks a second once the timer runs; it is not started here.
    Timer1->setInterval(500);
}

void LauncherDialog::buildMainPage(QWidget* page) {
    ComboBox1 = list(page, "ComboBox1", 6, 6, 120);
    // This creates the line edit inside the list. Both setCompleter below and the textEdited
    // connection in connectHandlers need it, so it has to come first.
    ComboBox1->setEditable(true);
    // Without this, pressing Enter on a name that is not in the list would add it as a new entry.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // Names are looked up exactly as typed: Qt's default completer would
    // complete "CHS4" to a longer name and, on Enter or leaving the box, take
    // an entry that matches in another letter case.
    ComboBox1->setCompleter(nullptr);
    Label9 = label(page, "Label9", "№", 132, 8, 14);
    LocNumComboBox = list(page, "LocNumComboBox", 146, 6, 96);
    LangComboBox = list(page, "LangComboBox", 280, 6, 126);
    makeBold(LangComboBox);

    // Qt makes radio buttons exclusive among those with the same parent, so both have to stay on
    // this page for checking one to uncheck the other.
    PassRadioButton = place(new QRadioButton("Пассажирский", page), "PassRadioButton", 6, 33, 112, 20);
    FreightRadioButton = place(new QRadioButton("Грузовой", page), "FreightRadioButton", 120, 33, 86, 20);
    // No handler is connected yet, so this check does not fill the wagon list; that needs a later
    // call of the handler.
    PassRadioButton->setChecked(true);
    FreightWeightEdit = edit(page, "FreightWeightEdit", "3000", 208, 33, 46);
    FreightWeightLabel = label(page, "FreightWeightLabel", "тонн", 258, 35, 46);
    AxesEdit = edit(page, "AxesEdit", "0", 308, 33, 40);
    AxesLabel = label(page, "AxesLabel", "осей", 352, 35, 54);

    NumberOfWagsEdit = edit(page, "NumberOfWagsEdit", "0", 6, 59, 40);
    Label1 = label(page, "Label1", "количество вагонов", 52, 61, 190);
    WagsComboBox = list(page, "WagsComboBox", 246, 59, 160);
    NumberOfWagsWithConditionEdit = edit(page, "NumberOfWagsWithConditionEdit", "0", 6, 84, 40);
    Label2 = label(page, "Label2", "количество вагонов с кондиционерами", 52, 86, 240);
    BrakePressureOn100Edit = edit(page, "BrakePressureOn100Edit", "0", 6, 109, 40);
    Label3 = label(page, "Label3", "тормозное нажатие на 100т веса", 52, 111, 240);

    Label11 = label(page, "Label11", "Время старта:", 300, 86, 106);
    HourEdit = edit(page, "HourEdit", "", 300, 109, 26);
    Label12 = label(page, "Label12", "час", 328, 111, 24);
    MinEdit = edit(page, "MinEdit", "", 354, 109, 26);
    Label13 = label(page, "Label13", "мин", 382, 111, 26);

    ComboBox2 = list(page, "ComboBox2", 6, 136, 190);
    RouteComboBox = list(page, "RouteComboBox", 200, 136, 100);
    // The order carries meaning: backDirection takes row 1 as the way back, and the scenario files
    // are asked for by row plus one. Translated entries must keep it.
    RouteComboBox->addItems({"Туда", "Обратно"});
    ShuntingEdit = edit(page, "ShuntingEdit", "", 306, 136, 36);
    Label15 = label(page, "Label15", "Label15", 346, 138, 62);
    StationsComboBox = list(page, "StationsComboBox", 6, 162, 190);
    StartKMEdit = edit(page, "StartKMEdit", "0", 200, 162, 64);
    Label19 = label(page, "Label19", "ордината", 268, 164, 138);

    SesonRadioGroup = place(new RadioGroup(" Сезон ", {"Лето", "Зима"}, 2, page), "SesonRadioGroup", 6, 190, 196, 44);
    SesonRadioGroup->setItemIndex(0);
    // The order is relied on by ProfRadioGroupClick: item 0 switches off and disables the network
    // game and the locomotive without air, item 1 enables both again.
    ProfRadioGroup = place(new RadioGroup(" Уровень сложности ", {"Новичок", "Машинист"}, 2, page), "ProfRadioGroup",
                           208, 190, 198, 44);
}

void LauncherDialog::buildAdditionalPage(QWidget* page) {
    // The two references stand for the dialog's own member pointers, so filling a row in the loop
    // below stores the new box and caption in the members themselves.
    struct Row {
        QLineEdit*& box;
        const char* boxName;
        QLabel*& caption;
        const char* captionName;
        const char* text;
    };
    // The order of the rows is their order on the page from top to bottom. A new row needs no
    // coordinates: it pushes whatever follows it down by 26 pixels.
    Row rows[] = {
        {TrainPressureEdit, "TrainPressureEdit", Label20, "Label20", "Зарядное давление"},
        {TMPressureEdit, "TMPressureEdit", TMPressureLabel, "TMPressureLabel", "Давление в поезде"},
        {Edit1, "Edit1", Label4, "Label4", "Плотность ТМ"},
        {SkorostemerWearFactorEdit, "SkorostemerWearFactorEdit", Label8, "Label8", "износ привода скоростемера"},
        {ActualSizeOfWheelEdit, "ActualSizeOfWheelEdit", Label7, "Label7", "диаметр бандажа"},
        {CompoundPercentEdit, "CompoundPercentEdit", Label6, "Label6", "процент композиционных колодок"},
        {AdhesionParamAEdit, "AdhesionParamAEdit", Label5, "Label5", "коеффициент сцепления"},
    };
    // The seven rows start at 8 and go down by 26 each, so the last is at 164 and y leaves the
    // loop at 190. The check box takes 190, and the edit below it 218.
    int y = 8;
    for (Row& row : rows) {
        row.box = edit(page, row.boxName, "0", 6, y, 60);
        // The caption starts at 72, six pixels after the box, which runs from 6 to 66.
        row.caption = label(page, row.captionName, QString::fromUtf8(row.text), 72, y + 2, 330);
        y += 26;
    }
    NoAirCheckBox = check(page, "NoAirCheckBox", "Локомотив без воздуха", 6, y, 300);
    y += 28;
    Edit2 = edit(page, "Edit2", "", 6, y, 160);
    Label23 = label(page, "Label23", "Label23", 172, y + 2, 230);
}

void LauncherDialog::buildGraphicsPage(QWidget* page) {
    Label17 = label(page, "Label17", "Разрешение экрана", 6, 8, 200);
    DispResComboBox = list(page, "DispResComboBox", 6, 28, 180);
    ScrWidthEdit = edit(page, "ScrWidthEdit", "", 6, 58, 46);
    ScrHeightEdit = edit(page, "ScrHeightEdit", "", 56, 58, 46);
    ScrFreqEdit = edit(page, "ScrFreqEdit", "", 106, 58, 36);
    Label16 = label(page, "Label16", "Hz", 146, 60, 30);
    ScreenDepthComboBox = list(page, "ScreenDepthComboBox", 6, 88, 60);
    // Row 0 has to remain 16: Button3Click and Button4Click select the depth by row number, not by
    // its text.
    ScreenDepthComboBox->addItems({"16", "32"});
    Label14 = label(page, "Label14", "bit", 72, 90, 40);

    FullScreenCheckBox = check(page, "FullScreenCheckBox", "На весь экран", 210, 8, 196);
    VsyncCheckBox = check(page, "VsyncCheckBox", "Vsync", 210, 32, 196);
    MipMappingCheckBox = check(page, "MipMappingCheckBox", "Mip Mapping", 210, 56, 196);
    MirrorsCheckBox = check(page, "MirrorsCheckBox", "Зеркала заднего вида", 210, 80, 196);
    CullFaceCheckBox = check(page, "CullFaceCheckBox", "CullFace", 210, 104, 196);
}

// These controls belong to the dialog itself, so they stay visible whichever tab is open. They
// start at 417, just below the tabs, which end at 132 + 282 = 414.
void LauncherDialog::buildLowerPart() {
    Label21 = label(this, "Label21", "Сценарий", 6, 421, 72);
    ScenariesComboBox = list(this, "ScenariesComboBox", 80, 418, 196);
    // Four entries, as many as kBuiltInScenarios. rebuildScenarioList later replaces them with
    // texts of the chosen language and adds the route's scenario files after them.
    ScenariesComboBox->addItems({"<Нет>", "Пассажирский", "Скорый", "Скоростной"});
    SceneryOpenButton = button(this, "SceneryOpenButton", "Открыть сценарий", 280, 417, 144, 24);

    MultiPlayerCheckBox = check(this, "MultiPlayerCheckBox", "Мультиплеер", 6, 444, 108);
    IsWriteStripCheckBox = check(this, "IsWriteStripCheckBox", "Писать ленту", 116, 444, 104);
    Label26 = label(this, "Label26", "IP", 224, 446, 14);
    IPEdit = edit(this, "IPEdit", "192.168.1.1", 240, 444, 92);
    // The address and the train number begin disabled to agree with the network box, which begins
    // unchecked. Its handler runs on a change alone, so it would not set this first state.
    IPEdit->setEnabled(false);
    Label27 = label(this, "Label27", "Поезд №", 336, 446, 50);
    TrainNumEdit = edit(this, "TrainNumEdit", "1", 388, 444, 36);
    TrainNumEdit->setEnabled(false);

    CompatibilityCheckBox = check(this, "CompatibilityCheckBox", "Режим совместимости", 6, 468, 160);
    TextureComprCheckBox = check(this, "TextureComprCheckBox", "TextureCompCheckBox", 168, 468, 256);
    // Created directly, as the label helper makes a plain QLabel, which has no clicked signal. Its
    // right edge, 214 + 210 = 424, is that of the buttons above, and the text is aligned to it.
    Label25 = place(new ClickableLabel("korvala.example.org", this), "Label25", 214, 557, 210, 17);
    Label25->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label25->setCursor(Qt::PointingHandCursor);
    Label25->setStyleSheet("color: navy");
    makeBold(Label25);

    Button4 = button(this, "Button4", "Если не запускается", 4, 492, 140, 24);
    SoundButton = button(this, "SoundButton", "Если нет звука", 148, 492, 124, 24);
    InstrButton = button(this, "InstrButton", "Инструкция", 276, 492, 148, 24);

    Button1 = button(this, "Button1", "Запуск тренажера", 4, 520, 140, 34);
    makeBold(Button1);
    Button2 = button(this, "Button2", "Расшифровка лент", 148, 520, 124, 34);
    Button3 = button(this, "Button3", "По умолчанию", 276, 520, 148, 34);
    Label22 = label(this, "Label22", "3D engine: Vornix", 6, 557, 204);
}

// The controls must exist by now, as each connection takes its member pointer. It is meant to run
// once: a second run would connect the handlers again, and each signal would then call its handler
// twice.
void LauncherDialog::connectHandlers() {
    // Turns a handler into a slot that runs it inside guarded. The slot takes no arguments, so Qt
    // drops those of the signal, such as the row or the checked state, and the handlers read the
    // controls instead.
    auto run = [this](void (LauncherDialog::*handler)()) {
        // The returned lambda holds copies of this and of the handler pointer, so it stays valid
        // after run itself is gone.
        return [this, handler] { guarded([this, handler] { (this->*handler)(); }); };
    };
    // Lists react to the user's choice only, as the original form did; code
    // that changes a list calls the handler itself where it must.
    connect(ComboBox1, &QComboBox::activated, this, run(&LauncherDialog::ComboBox1Change));
    // Typing in the list raises no activated signal, so it is connected separately. textEdited is
    // silent when code sets the text, which lets setLocomotiveName write a name without starting
    // the locomotive change.
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, run(&LauncherDialog::ComboBox1Change));
    connect(ComboBox2, &QComboBox::activated, this, run(&LauncherDialog::ComboBox2Change));
    connect(RouteComboBox, &QComboBox::activated, this, run(&LauncherDialog::RouteComboBoxChange));
    connect(StationsComboBox, &QComboBox::activated, this, run(&LauncherDialog::StationsComboBoxChange));
    connect(ScenariesComboBox, &QComboBox::activated, this, run(&LauncherDialog::ScenariesComboBoxChange));
    connect(DispResComboBox, &QComboBox::activated, this, run(&LauncherDialog::DispResComboBoxChange));
    connect(LangComboBox, &QComboBox::activated, this, run(&LauncherDialog::LangComboBoxChange));

    // Edits and check boxes react to every change, by the user or by code;
    // radio buttons to becoming checked.
    connect(NumberOfWagsEdit, &QLineEdit::textChanged, this, run(&LauncherDialog::NumberOfWagsEditChange));
    // toggled fires on a real change alone: unchecking a box that is already unchecked runs
    // nothing. That also ends the exchange between the two graphics handlers below.
    connect(MultiPlayerCheckBox, &QCheckBox::toggled, this, run(&LauncherDialog::MultiPlayerCheckBoxClick));
    connect(CullFaceCheckBox, &QCheckBox::toggled, this, run(&LauncherDialog::CullFaceCheckBoxClick));
    connect(CompatibilityCheckBox, &QCheckBox::toggled, this, run(&LauncherDialog::CompatibilityCheckBoxClick));
    // One switch raises toggled on both buttons, and the test lets through the one that became
    // checked, so the wagon list is refilled once. clicked would not do here: applyScenario checks
    // the buttons from code and relies on the refill before it selects the wagon type.
    connect(PassRadioButton, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) guarded([this] { PassRadioButtonClick(); });
    });
    connect(FreightRadioButton, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) guarded([this] { FreightRadioButtonClick(); });
    });
    connect(ProfRadioGroup, &RadioGroup::clicked, this, run(&LauncherDialog::ProfRadioGroupClick));

    connect(SceneryOpenButton, &QPushButton::clicked, this, run(&LauncherDialog::SceneryOpenButtonClick));
    connect(Button1, &QPushButton::clicked, this, run(&LauncherDialog::Button1Click));
    connect(Button2, &QPushButton::clicked, this, run(&LauncherDialog::Button2Click));
    connect(Button3, &QPushButton::clicked, this, run(&LauncherDialog::Button3Click));
    connect(Button4, &QPushButton::clicked, this, run(&LauncherDialog::Button4Click));
    connect(InstrButton, &QPushButton::clicked, this, run(&LauncherDialog::InstrButtonClick));
    connect(SoundButton, &QPushButton::clicked, this, run(&LauncherDialog::SoundButtonClick));
    // The button, the picture and the address label are three ways to the same handler.
    connect(NewVersionButton, &QPushButton::clicked, this, run(&LauncherDialog::openProductAddress));
    connect(Image1, &ClickableLabel::clicked, this, run(&LauncherDialog::openProductAddress));
    connect(Label25, &ClickableLabel::clicked, this, run(&LauncherDialog::openProductAddress));
    connect(Timer1, &QTimer::timeout, this, run(&LauncherDialog::Timer1Timer));

    // Escape closes the window as a dialog's does, saving as any close does.
    // An open list takes its Escape itself, to close only its popup.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The dialog owns the shortcut, so both go away together. close is connected directly, without
    // guarded, and passes through the window's close event.
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

}  // namespace korvala
