// What the dialog tests share: a fresh sample folder per test, the dialog
// over it, the user's gestures, and a recorder of opened documents.
#pragma once

#include <QComboBox>
#include <QDir>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "qt/launcher_dialog.h"

namespace korvala::test {

// Test classes register themselves; the test program runs them by name.
using TestFactory = std::function<std::unique_ptr<QObject>()>;
bool registerTestClass(const char* name, TestFactory factory);
#define KORVALA_REGISTER_TEST(Class) \
    static const bool registered##Class = korvala::test::registerTestClass(#Class, [] { return std::make_unique<Class>(); })

class SampleFolder {
public:
    SampleFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.filePath(relative); }

    // Settings.ini as text lines (decoded from Windows-1251) and back.
    QStringList settingsLines() const;
    void writeSettingsLines(const QStringList& lines) const;
    // Replaces the line of each key ("Key=..."), removing it when the new
    // line is empty and appending it when the key has none.
    void changeSettings(const std::vector<std::pair<QString, QString>>& lines) const;

    // A text file in Windows-1251 with CR LF.
    void writeText(const QString& relative, const QStringList& lines) const;
    QByteArray readBytes(const QString& relative) const;
    // A stand-in for one of the simulator's programs: a shell script that
    // writes its working directory into `marker`.
    void writeStandIn(const QString& relative, const QString& marker) const;

    // Names in the order the system lists them, as the dialog takes them.
    QStringList listing(const QString& relative) const;

private:
    QTemporaryDir dir_;
};

struct DialogUnderTest {
    std::unique_ptr<LauncherDialog> dialog;
    std::shared_ptr<QStringList> errors = std::make_shared<QStringList>();

    template <class T>
    T* get(const char* name) const {
        T* child = dialog->findChild<T*>(QLatin1String(name));
        if (!child) qFatal("no control %s", name);
        return child;
    }
};

DialogUnderTest openDialog(const SampleFolder& folder, std::function<void(LauncherOptions&)> adjust = {});

// The user picks an entry of a list; false when the list is disabled or has
// no such entry.
bool choose(QComboBox* list, const QString& entry);
bool chooseIndex(QComboBox* list, int index);
#define CHOOSE(list, entry)                                                                   \
    do {                                                                                      \
        if (!korvala::test::choose(list, entry)) QFAIL(qPrintable("cannot choose " + QString(entry))); \
    } while (false)
QStringList entries(const QComboBox* list);

// Records what the dialog opens with the desktop's default handler.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls();
    ~OpenedUrls() override;
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

}  // namespace korvala::test
