// Opening the dialog and closing it again, with nothing touched, leaves the
// settings file exactly as it was: the saved train and run, another program's
// keys with long values and spaces, a section the engine keeps, comments,
// odd lines and line ends, in Windows-1251 or in UTF-8 behind a byte-order
// mark.
#include <QFile>
#include <QTest>

#include "core/codepage.h"
#include "dialog_test_support.h"

using namespace korvala;
using namespace korvala::test;

namespace {

// The sample's own lines with what other programs add around them.
QStringList linesWithForeignKeys(const SampleFolder& folder) {
    QStringList lines = folder.settingsLines();
    lines.insert(0, "; written by the route editor, do not edit by hand");
    lines.insert(1, "DataPath=C:\\Program Files\\Korvala Simulator\\Data Of The Long Route Moskva - Klin");
    lines.insert(2, "ThisForeignKeyIsLongerThanTwentyFiveCharacters=a value with  two spaces ");
    lines.insert(3, "");
    lines.insert(8, "a line without an equals sign");
    lines << "   Indented=kept as it is"
          << "[Screen Mode]"
          << "ResX=1280"
          << "ResY=1024"
          << "; the engine's comment";
    return lines;
}

QByteArray encode(const QStringList& lines, bool utf8WithMark) {
    QByteArray bytes = utf8WithMark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (int i = 0; i < lines.size(); ++i) {
        const std::string utf8 = lines[i].toStdString();
        bytes += QByteArray::fromStdString(utf8WithMark ? utf8 : utf8ToCp1251(utf8));
        // One line with a bare LF, as a Unix editor leaves it, and no end
        // after the last line.
        if (i + 1 < lines.size()) bytes += (i == 5 ? "\n" : "\r\n");
    }
    return bytes;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

}  // namespace

class DialogRoundTripTest : public QObject {
    Q_OBJECT
private slots:
    void openingAndClosingChangesNoByte_data();
    void openingAndClosingChangesNoByte();
};

void DialogRoundTripTest::openingAndClosingChangesNoByte_data() {
    QTest::addColumn<bool>("utf8WithMark");
    QTest::newRow("Windows-1251") << false;
    QTest::newRow("UTF-8 with a byte-order mark") << true;
}

void DialogRoundTripTest::openingAndClosingChangesNoByte() {
    QFETCH(bool, utf8WithMark);
    SampleFolder folder;
    const QStringList lines = linesWithForeignKeys(folder);
    QVERIFY(lines.contains("LocNum=0123"));  // not the first of its list
    QVERIFY(lines.contains("WagsName=KUPE"));
    const QByteArray before = encode(lines, utf8WithMark);
    writeBytes(folder.file("Settings.ini"), before);

    for (int run = 0; run < 2; ++run) {
        DialogUnderTest d = openDialog(folder);
        QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
        d.dialog->close();
        QVERIFY2(d.errors->isEmpty(), qPrintable(d.errors->join('\n')));
        QCOMPARE(folder.readBytes("Settings.ini"), before);
    }
}

KORVALA_REGISTER_TEST(DialogRoundTripTest);
#include "dialog_round_trip_test.moc"
