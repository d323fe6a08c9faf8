// The version check against a small HTTP server on 127.0.0.1 that the test
// runs itself, and the blinking of the new-version button.
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include "dialog/version_check.h"
#include "dialog_test_support.h"

using namespace korvala;
using namespace korvala::test;

namespace {

// Answers every request with one status and body, or not at all.
class FileServer : public QObject {
    Q_OBJECT
public:
    FileServer(int status, QByteArray body, bool answer = true) : status_(status), body_(std::move(body)), answer_(answer) {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, &FileServer::accept);
    }
    QString address() const { return QString("http://127.0.0.1:%1").arg(server_.serverPort()); }
    QStringList requests;

private:
    void accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                buffer_ += socket->readAll();
                if (!buffer_.contains("\r\n\r\n")) return;
                requests << QString::fromLatin1(buffer_.left(buffer_.indexOf("\r\n")));
                buffer_.clear();
                if (!answer_) return;
                QByteArray reply = "HTTP/1.1 " + QByteArray::number(status_) + " X\r\nContent-Length: " +
                                   QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
                socket->write(reply);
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

}  // namespace

class VersionCheckTest : public QObject {
    Q_OBJECT
private slots:
    void theButtonShowsOnlyForANonEmptyFile_data();
    void theButtonShowsOnlyForANonEmptyFile();
    void noServerOrNoAnswerLeavesTheButtonHidden();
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
    QString closedPort;
    {
        FileServer gone(200, "5.0.2");
        closedPort = gone.address();
    }
    SampleFolder folder;
    for (const QString& server : {QString(), closedPort}) {
        DialogUnderTest d = openDialog(folder, [&](LauncherOptions& options) { options.updateServer = server; });
        QSignalSpy finished(d.dialog.get(), &LauncherDialog::versionCheckFinished);
        QVERIFY(finished.wait(15000));
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(!d.get<QPushButton>("NewVersionButton")->isVisible());
    }

    // A server that never answers: the timeout ends the check.
    FileServer silent(200, "5.0.2", false);
    VersionCheck check;
    QSignalSpy finished(&check, &VersionCheck::finished);
    check.start(silent.address(), 300);
    QVERIFY(finished.wait(15000));
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(silent.requests.size(), 1);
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
    QList<int> sizes{button->font().pointSize()};
    for (int i = 0; i < 2; ++i) {
        QVERIFY(ticks.wait(5000));
        sizes << button->font().pointSize();
    }
    QCOMPARE(sizes, QList<int>({8, 10, 8}));
}

KORVALA_REGISTER_TEST(VersionCheckTest);
#include "version_check_test.moc"
