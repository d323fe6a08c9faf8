// The version check against a small HTTP server on 127.0.0.1 that the test
// runs itself, and the blinking of the new-version button.
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <optional>

#include "qt/version_check.h"
#include "dialog_test_support.h"

using namespace korvala;
using namespace korvala::test;

namespace {

// Answers every request with one status and body, or not at all.
class FileServer : public QObject {
    Q_OBJECT
public:
    // No port is given, so the system picks a free one and servers can exist side by side. With
    // answer set to false, requests are still recorded but get no reply.
    FileServer(int status, QByteArray body, bool answer = true) : status_(status), body_(std::move(body)), answer_(answer) {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, &FileServer::accept);
    }
    // The port is known only once listen() has run, which the constructor sees to.
    QString address() const { return QString("http://127.0.0.1:%1").arg(server_.serverPort()); }
    // The first line of each request in order of arrival, such as "GET /versions/5.0.2.txt
    // HTTP/1.1". Tests use the count to tell whether this server was asked at all.
    QStringList requests;

private:
    void accept() {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // A request can arrive in pieces, so bytes are collected until the blank line that
                // ends the headers. The buffer belongs to the server and not to the socket, which
                // means requests must come one at a time.
                buffer_ += socket->readAll();
                if (!buffer_.contains("\r\n\r\n")) return;
                requests << QString::fromLatin1(buffer_.left(buffer_.indexOf("\r\n")));
                buffer_.clear();
                // The socket stays open without a reply, so the client can only end the check by
                // its own timeout.
                if (!answer_) return;
                // Content-Length makes an empty body a complete reply of size 0. The reason phrase
                // "X" carries no meaning; clients go by the status number.
                QByteArray reply = "HTTP/1.1 " + QByteArray::number(status_) + " X\r\nContent-Length: " +
                                   QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
                socket->write(reply);
                // Closes only after the data just written has been sent.
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer server_;
    int status_;
    QByteArray body_;
    bool answer_;
    QByteArray buffer_;
};

// Sets or removes an environment variable for the life of the object.
class EnvironmentVariable {
public:
    // No value unsets the variable, while an empty array sets it to an empty text; the two mean
    // different things to the code under test. The old value is read before the change. Only the
    // pointer to the name is kept, so the name must outlive the object.
    EnvironmentVariable(const char* name, const std::optional<QByteArray>& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) saved_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // Puts the old value back, or removes the variable if it was not set before, so later tests
    // see the environment as it was.
    ~EnvironmentVariable() {
        if (saved_)
            qputenv(name_, *saved_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    std::optional<QByteArray> saved_;
};

}  // namespace

class VersionCheckTest : public QObject {
    Q_OBJECT
private slots:
    void theButtonShowsOnlyForANonEmptyFile_data();
    void theButtonShowsOnlyForANonEmptyFile();
    void noServerOrNoAnswerLeavesTheButtonHidden();
    void theServerComesFromTheVariableOrKorvalaIni_data();
    void theServerComesFromTheVariableOrKorvalaIni();
    void theButtonBlinks();
};

void VersionCheckTest::theButtonShowsOnlyForANonEmptyFile_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("bareHost");  // "127.0.0.1:port" without "http://"
    QTest::newRow("non-empty file") << 200 << QByteArray("5.0.2\r\n") << true << false;
    QTest::newRow("non-empty file, bare host") << 200 << QByteArray("5.0.2") << true << true;
    QTest::newRow("empty file") << 200 << QByteArray() << false << false;
    // The error page has a body, so this row passes only if the status is judged as well as the
    // size.
    QTest::newRow("missing file with an error page") << 404 << QByteArray("<h1>Not Found</h1>") << false << false;
    QTest::newRow("server error") << 500 << QByteArray("oops") << false << false;
}

void VersionCheckTest::theButtonShowsOnlyForANonEmptyFile() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, shown);
    QFETCH(bool, bareHost);
    FileServer server(status, body);
    SampleFolder folder;
    const QString address = bareHost ? server.address().mid(7) : server.address() + "/";
    DialogUnderTest d = openDialog(folder, [&](LauncherOptions& options) { options.updateServer = address; });
    QSignalSpy finished(d.dialog.get(), &LauncherDialog::versionCheckFinished);
    QVERIFY(finished.wait(15000));
    QCOMPARE(finished.first().first().toBool(), shown);
    QCOMPARE(d.get<QPushButton>("NewVersionButton")->isVisible(), shown);
    QCOMPARE(server.requests, QStringList({"GET /versions/5.0.2.txt HTTP/1.1"}));
    QSignalSpy ticks(d.dialog->findChild<QTimer*>("Timer1"), &QTimer::timeout);
    QVERIFY(ticks.wait(5000));  // a later tick asks nothing more
    QCOMPARE(server.requests.size(), 1);
}

void VersionCheckTest::noServerOrNoAnswerLeavesTheButtonHidden() {
    // A server is started just to obtain a port and is gone at the end of the block, so nothing
    // listens at that address when the dialog asks.
    QString closedPort;
    {
        FileServer gone(200, "5.0.2");
        closedPort = gone.address();
    }
    SampleFolder folder;
    // The empty address stands for no server set. The finished signal must come in that case too,
    // with false, or the wait below would run out.
    for (const QString& server : {QString(), closedPort}) {
        DialogUnderTest d = openDialog(folder, [&](LauncherOptions& options) { options.updateServer = server; });
        QSignalSpy finished(d.dialog.get(), &LauncherDialog::versionCheckFinished);
        QVERIFY(finished.wait(15000));
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(!d.get<QPushButton>("NewVersionButton")->isVisible());
    }

    // A server that never answers: the timeout ends the check.
    FileServer silent(200, "5.0.2", false);
    // The check is used directly so that the timeout can be 300 ms; the wait of 15 seconds only
    // bounds a run that goes wrong.
    VersionCheck check;
    QSignalSpy finished(&check, &VersionCheck::finished);
    check.start(silent.address(), 300);
    QVERIFY(finished.wait(15000));
    QCOMPARE(finished.first().first().toBool(), false);
    // The request did arrive, so the failure came from the silence and not from a refused
    // connection.
    QCOMPARE(silent.requests.size(), 1);
}

// The variable, when set, decides; otherwise Korvala.ini in the simulator's
// folder; with neither there is no check.
void VersionCheckTest::theServerComesFromTheVariableOrKorvalaIni_data() {
    QTest::addColumn<QString>("variable");  // "unset", "server" or "empty"
    QTest::addColumn<QString>("file");      // "none", "server" or "no key"
    QTest::addColumn<QString>("asked");     // "variable", "file" or "none"
    QTest::newRow("neither") << "unset" << "none" << "none";
    QTest::newRow("file only") << "unset" << "server" << "file";
    QTest::newRow("file without the key") << "unset" << "no key" << "none";
    QTest::newRow("variable only") << "server" << "none" << "variable";
    QTest::newRow("variable wins") << "server" << "server" << "variable";
    // A variable that is set but empty switches the check off even though the file names a server,
    // unlike an unset one, which lets the file decide.
    QTest::newRow("empty variable wins") << "empty" << "server" << "none";
}

void VersionCheckTest::theServerComesFromTheVariableOrKorvalaIni() {
    QFETCH(QString, variable);
    QFETCH(QString, file);
    QFETCH(QString, asked);
    // Two servers with the same answer: only their request counts show which address was used.
    FileServer fromVariable(200, "5.0.2");
    FileServer fromFile(200, "5.0.2");
    SampleFolder folder;
    if (file == "server") folder.writeText("Korvala.ini", {"; the product's file server", "[Update]", "Server=" + fromFile.address()});
    // The Server key stands under [Other] and [Update] holds a different key, so a search that
    // ignored sections would wrongly find an address.
    if (file == "no key") folder.writeText("Korvala.ini", {"[Update]", "Timeout=5", "[Other]", "Server=" + fromFile.address()});
    std::optional<QByteArray> value;
    if (variable == "server") value = fromVariable.address().toUtf8();
    if (variable == "empty") value = QByteArray();
    // Created before the address is looked up, and it also hides any value the machine itself has
    // set.
    EnvironmentVariable environment(kUpdateServerVariable, value);

    const QString server = configuredUpdateServer(folder.path());
    QCOMPARE(server, asked == "variable" ? fromVariable.address() : asked == "file" ? fromFile.address() : QString());
    DialogUnderTest d = openDialog(folder, [&](LauncherOptions& options) { options.updateServer = server; });
    QSignalSpy finished(d.dialog.get(), &LauncherDialog::versionCheckFinished);
    QVERIFY(finished.wait(15000));
    // Both servers would answer with a non-empty file, so the result is true exactly when one of
    // them was asked.
    QCOMPARE(finished.first().first().toBool(), asked != "none");
    QCOMPARE(fromVariable.requests.size(), asked == "variable" ? 1 : 0);
    QCOMPARE(fromFile.requests.size(), asked == "file" ? 1 : 0);
}

void VersionCheckTest::theButtonBlinks() {
    SampleFolder folder;
    DialogUnderTest d = openDialog(folder);
    auto* timer = d.dialog->findChild<QTimer*>("Timer1");
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 500);
    QPushButton* button = d.get<QPushButton>("NewVersionButton");
    QVERIFY(button->font().bold());
    QSignalSpy ticks(timer, &QTimer::timeout);
    // The size is noted before the first tick and after each of two ticks. 8, 10, 8 is one full
    // blink, with the bold face checked above.
    QList<int> sizes{button->font().pointSize()};
    for (int i = 0; i < 2; ++i) {
        QVERIFY(ticks.wait(5000));
        sizes << button->font().pointSize();
    }
    QCOMPARE(sizes, QList<int>({8, 10, 8}));
}

KORVALA_REGISTER_TEST(VersionCheckTest);
#include "version_check_test.moc"
