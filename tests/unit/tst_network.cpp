// Transfers against a loopback HTTP server started here, through the
// commands and functions programs use; messages between two channels.
#include "recordingui.h"

#include "core/runtime.h"
#include "objects/hooks.h"
#include "services/messagechannel.h"
#include "services/transfer.h"
#include "startup/host.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace zem;

namespace {

// One request a line of the log: "METHOD PATH" and, for POST, the type and body.
class Server : public QThread {
public:
    std::atomic<quint16> port{0};
    QMutex mutex;
    QStringList log;
    QByteArray lastAuthorization;

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                auto *buffer = new QByteArray;
                connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    buffer->append(s->readAll());
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const QByteArray head = buffer->left(end);
                    qsizetype length = 0;
                    for (const QByteArray &line : head.split('\n'))
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                    if (buffer->size() < end + 4 + length)
                        return;
                    answer(s, head, buffer->mid(end + 4, length));
                    buffer->clear();
                });
                connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                    delete buffer;
                    s->deleteLater();
                });
            }
        });
        port = server.serverPort();
        exec();
    }

private:
    void answer(QTcpSocket *s, const QByteArray &head, const QByteArray &body)
    {
        const QList<QByteArray> first = head.left(head.indexOf('\r')).split(' ');
        const QByteArray method = first.value(0);
        const QByteArray path = first.value(1);
        QByteArray type;
        QByteArray authorization;
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith("content-type:"))
                type = line.mid(13).trimmed();
            if (line.toLower().startsWith("authorization:"))
                authorization = line.mid(14).trimmed();
        }
        {
            QMutexLocker lock(&mutex);
            log << QString::fromLatin1(method + ' ' + path +
                                       (method == "POST" ? ' ' + type + ' ' + body : ""));
            if (!authorization.isEmpty())
                lastAuthorization = authorization;
        }
        auto reply = [s](const QByteArray &status, const QByteArray &content, const QByteArray &extra = {}) {
            s->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(content.size()) +
                     "\r\nConnection: close\r\n" + extra + "\r\n");
            s->write(content);
            s->disconnectFromHost();
        };
        if (path == "/a.txt" || path == "/folder/a.txt?x=1")
            reply("200 OK", "hello");
        else if (path == "/%E5%90%8D%E5%89%8D%20x.txt")
            reply("200 OK", "encoded");
        else if (path == "/missing")
            reply("404 Not Found", "no");
        else if (path == "/fail")
            reply("500 Internal Server Error", "no");
        else if (path == "/moved")
            reply("302 Found", "", "Location: /a.txt\r\n");
        else if (path == "/loop")
            reply("302 Found", "", "Location: /loop\r\n");
        else if (path == "/big")
            reply("200 OK", QByteArray(16 << 20, 'z'));
        else if (path == "/echo")
            reply("200 OK", type + '|' + body);
        else if (path == "/euc")
            // "日本" in EUC-JP, named by the page's meta tag.
            reply("200 OK", "<meta http-equiv=\"content-type\" content=\"text/html; charset=euc-jp\">" +
                                QByteArray::fromHex("C6FCCBDC"));
        else if (path == "/secret") {
            if (authorization == "Basic " + QByteArray("user:p@ss").toBase64())
                reply("200 OK", "inside");
            else
                reply("401 Unauthorized", "", "WWW-Authenticate: Basic realm=\"r\"\r\n");
        } else
            reply("404 Not Found", "");
    }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestNetwork : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void download_data();
    void download();
    void failedDownloadKeepsOldFile_data();
    void failedDownloadKeepsOldFile();
    void cancelFromProgressProcedure();
    void formPost();
    void fetchFunction();
    void credentialsOnlyOnChallenge();
    void addresses_data();
    void addresses();
    void refusedSchemes();
    void ftp();
    void messages();
    void messageCommands();

private:
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.port).arg(path);
    }
    void run(QString program)
    {
        // Program files have CR LF line ends.
        m_host->run(program.replace(u'\n', QStringLiteral("\r\n")), 0, QString(), false);
    }

    QTemporaryDir m_home;
    Server m_server;
    RecordingUi m_ui;
    objects::QtObjectHooks m_hooks;
    std::unique_ptr<Host> m_host;
};

void TestNetwork::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", m_home.path().toUtf8());
    // No proxy of the machine between the test and its server.
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");
    qunsetenv("https_proxy");
    qunsetenv("all_proxy");
    rt().ui = &m_ui;
    rt().objects = &m_hooks;
    m_host = std::make_unique<Host>();
    m_server.start();
    while (m_server.port == 0)
        QThread::msleep(5);
    QDir::setCurrent(m_home.path());
}

void TestNetwork::cleanupTestCase()
{
    m_server.quit();
    m_server.wait();
}

void TestNetwork::init()
{
    m_ui.reports.clear();
    rt().error = {};
    QMutexLocker lock(&m_server.mutex);
    m_server.log.clear();
}

void TestNetwork::download_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("to a file") << u"/a.txt"_qs << u"got.txt"_qs << u"got.txt"_qs << QByteArray("hello");
    QTest::newRow("into a folder ending in \\: the resource's name")
        << u"/folder/a.txt?x=1"_qs << u"sub\\"_qs << u"sub/a.txt"_qs << QByteArray("hello");
    QTest::newRow("blank and Japanese, percent-encoded")
        << u"/名前 x.txt"_qs << u"n.txt"_qs << u"n.txt"_qs << QByteArray("encoded");
    QTest::newRow("redirect followed") << u"/moved"_qs << u"r.txt"_qs << u"r.txt"_qs << QByteArray("hello");
}

void TestNetwork::download()
{
    QFETCH(QString, address);
    QFETCH(QString, target);
    QFETCH(QString, saved);
    QFETCH(QByteArray, content);
    QDir().mkpath(m_home.path() + QStringLiteral("/sub"));
    run(QStringLiteral("「%1」を「%2」へダウンロード").arg(url(address), target));
    QCOMPARE(m_ui.reports.join(u'|'), QString());
    QCOMPARE(readAll(m_home.path() + u'/' + saved), content);
    // The hourglass of the transfer is gone again.
    QCOMPARE(m_hooks.applicationCursor(), 0);
}

void TestNetwork::failedDownloadKeepsOldFile_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("shown");
    QTest::newRow("404") << url(u"/missing"_qs) << 802 << url(u"/missing"_qs);
    QTest::newRow("500: the status") << url(u"/fail"_qs) << 803 << u"500"_qs;
    QTest::newRow("redirect loop") << url(u"/loop"_qs) << 801 << url(u"/loop"_qs);
    QTest::newRow("nobody listening") << u"http://127.0.0.1:1/x"_qs << 801 << u"127.0.0.1:1"_qs;
}

void TestNetwork::failedDownloadKeepsOldFile()
{
    QFETCH(QString, address);
    QFETCH(int, error);
    QFETCH(QString, shown);
    QFile old(m_home.path() + QStringLiteral("/keep.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    run(QStringLiteral("「%1」を「keep.txt」へダウンロード").arg(address));
    QCOMPARE(rt().error.number, error);
    QVERIFY2(rt().error.message.contains(shown), qPrintable(rt().error.message));
    QCOMPARE(readAll(m_home.path() + QStringLiteral("/keep.txt")), QByteArray("old"));
    // No temporary file is left behind.
    QCOMPARE(QDir(m_home.path()).entryList({u"keep.txt*"_qs}, QDir::Files | QDir::Hidden).size(), 1);
}

void TestNetwork::cancelFromProgressProcedure()
{
    QFile old(m_home.path() + QStringLiteral("/big.bin"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    run(QStringLiteral("処理状況は、進む\n「%1」を「big.bin」へダウンロード\n"
                       "「終わり」を表示\n手順は　進む（Ａ、Ｂ、Ｃ）\n  ダウンロードを中止\n終わり\n")
            .arg(url(u"/big"_qs)));
    QCOMPARE(m_ui.reports.join(u'|'), QString());
    QCOMPARE(readAll(m_home.path() + QStringLiteral("/big.bin")), QByteArray("old"));
    QCOMPARE(QDir(m_home.path()).entryList({u"big.bin*"_qs}, QDir::Files | QDir::Hidden).size(), 1);
    // The flag is spent: the next download runs to its end.
    run(QStringLiteral("「%1」を「big.bin」へダウンロード").arg(url(u"/big"_qs)));
    QCOMPARE(QFileInfo(m_home.path() + QStringLiteral("/big.bin")).size(), 16 << 20);
}

void TestNetwork::formPost()
{
    run(QStringLiteral("「%1」を「answer.txt」へ「a=1,b=%E3%81%82」でダウンロード").arg(url(u"/echo"_qs)));
    QCOMPARE(m_ui.reports.join(u'|'), QString());
    QCOMPARE(readAll(m_home.path() + QStringLiteral("/answer.txt")),
             QByteArray("application/x-www-form-urlencoded|a=1&b=%E3%81%82"));
}

void TestNetwork::fetchFunction()
{
    QCOMPARE(m_host->evaluateText(QStringLiteral("ＨＴＴＰでダウンロード（「%1」）").arg(url(u"/euc"_qs)))
                 .right(2),
             u"日本"_qs);
    QCOMPARE(m_host->evaluateText(
                 QStringLiteral("ＨＴＴＰでダウンロード（「%1」、「ＵＴＦ８」）").arg(url(u"/a.txt"_qs))),
             u"hello"_qs);
    QCOMPARE(
        m_host->evaluateText(QStringLiteral("ＨＴＴＰでダウンロード（「%1」）").arg(url(u"/missing"_qs))),
        QString());
    QCOMPARE(rt().error.number, 802);
}

void TestNetwork::credentialsOnlyOnChallenge()
{
    QCOMPARE(m_host->evaluateText(QStringLiteral("ＨＴＴＰでダウンロード（「%1」、「」、「user」、「p@ss」）")
                                      .arg(url(u"/secret"_qs))),
             u"inside"_qs);
    {
        QMutexLocker lock(&m_server.mutex);
        // The first request went without the password; the second answered the challenge.
        QCOMPARE(m_server.log, (QStringList{u"GET /secret"_qs, u"GET /secret"_qs}));
    }
    // A wrong password: the report names the address, never the password.
    run(QStringLiteral("「http://user:hidden@127.0.0.1:%1/missing」を「x.txt」へダウンロード")
            .arg(m_server.port));
    QCOMPARE(rt().error.number, 802);
    QVERIFY(!rt().error.message.contains(u"hidden"));
    QVERIFY(!rt().error.message.contains(u"user:"));
}

void TestNetwork::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << u"http://h/a/b.txt"_qs << u"b.txt"_qs << u"http://h/a/b.txt"_qs;
    QTest::newRow("query and fragment dropped")
        << u"http://h/a/b.zip?x=1#f"_qs << u"b.zip"_qs << u"http://h/a/b.zip?x=1#f"_qs;
    QTest::newRow("percent-decoded") << u"http://h/%E5%90%8D.txt"_qs << u"名.txt"_qs << u"http://h/名.txt"_qs;
    QTest::newRow("no name") << u"http://h/"_qs << QString() << u"http://h/"_qs;
    QTest::newRow("host only") << u"http://h"_qs << QString() << u"http://h"_qs;
    QTest::newRow("dot dot") << u"http://h/a/.."_qs << QString() << u"http://h/a/.."_qs;
    QTest::newRow("encoded slash") << u"http://h/a%2F..%2Fb"_qs << QString() << u"http://h/a%2F..%2Fb"_qs;
    QTest::newRow("credentials hidden")
        << u"ftp://me:secret@h/f.txt"_qs << u"f.txt"_qs << u"ftp://h/f.txt"_qs;
}

void TestNetwork::addresses()
{
    QFETCH(QString, address);
    QFETCH(QString, fileName);
    QFETCH(QString, shown);
    QCOMPARE(transfer::fileNameOfAddress(address), fileName);
    QCOMPARE(transfer::addressForMessages(address), shown);
}

void TestNetwork::refusedSchemes()
{
    QByteArray body;
    for (const QString &a :
         {u"file:///etc/passwd"_qs, u"gopher://127.0.0.1/"_qs, u"ftp://127.0.0.1:1/x"_qs}) {
        const transfer::Result r = transfer::fetch({a}, body);
        QCOMPARE(r.status, transfer::Status::BadAddress);
        QVERIFY(body.isEmpty());
    }
}

void TestNetwork::ftp()
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (QProcess::execute(python, {u"-c"_qs, u"import pyftpdlib"_qs}) != 0)
        QSKIP("python3-pyftpdlib is not installed");
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    const QString served = m_home.path() + QStringLiteral("/ftp");
    QDir().mkpath(served);
    QProcess server;
    server.start(python,
                 {u"-m"_qs, u"pyftpdlib"_qs, u"-i"_qs, u"127.0.0.1"_qs, u"-p"_qs, QString::number(port),
                  u"-w"_qs, u"-d"_qs, served, u"-u"_qs, u"me"_qs, u"-P"_qs, u"pw"_qs});
    QVERIFY(server.waitForStarted());
    QTcpSocket ready;
    for (int i = 0; i < 100; ++i) {
        ready.connectToHost(QHostAddress::LocalHost, port);
        if (ready.waitForConnected(100))
            break;
        QThread::msleep(50);
    }
    QCOMPARE(ready.state(), QAbstractSocket::ConnectedState);
    ready.disconnectFromHost();
    QFile local(m_home.path() + QStringLiteral("/up.txt"));
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.write("sent over ftp");
    local.close();
    const QString base = QStringLiteral("ftp://me:pw@127.0.0.1:%1/").arg(port);
    run(QStringLiteral("「up.txt」を「%1」へアップロード\n「%1up.txt」を「back.txt」へダウンロード\n")
            .arg(base));
    QCOMPARE(m_ui.reports.join(u'|'), QString());
    QCOMPARE(readAll(served + QStringLiteral("/up.txt")), QByteArray("sent over ftp"));
    QCOMPARE(readAll(m_home.path() + QStringLiteral("/back.txt")), QByteArray("sent over ftp"));
    run(QStringLiteral("「%1none.txt」を「back.txt」へダウンロード").arg(base));
    QCOMPARE(rt().error.number, 802);
    QVERIFY(!rt().error.message.contains(u"pw"));
    QCOMPARE(readAll(m_home.path() + QStringLiteral("/back.txt")), QByteArray("sent over ftp"));
    server.terminate();
    server.waitForFinished();
}

void TestNetwork::messages()
{
    messages::Channel receiver;
    messages::Channel sender;
    sender.open(u"通信テスト"_qs);
    sender.send(u"before"_qs);
    // What was there before listening began is not news.
    receiver.open(u"通信テスト"_qs);
    QCOMPARE(receiver.poll(), std::nullopt);
    sender.send(u"一"_qs);
    QCOMPARE(receiver.poll(), std::optional<QString>(u"一"_qs));
    QCOMPARE(receiver.poll(), std::nullopt);
    // Two quick sends: the receiver sees the last one, once.
    sender.send(u"二"_qs);
    sender.send(u"三"_qs);
    QCOMPARE(receiver.poll(), std::optional<QString>(u"三"_qs));
    QCOMPARE(receiver.poll(), std::nullopt);
    // The same text again is a new message.
    sender.send(u"三"_qs);
    QCOMPARE(receiver.poll(), std::optional<QString>(u"三"_qs));
    // A sender never hears itself; another channel name hears nothing.
    QCOMPARE(sender.poll(), std::nullopt);
    messages::Channel other;
    other.open(u"別"_qs);
    sender.send(u"四"_qs);
    QCOMPARE(other.poll(), std::nullopt);
    QVERIFY((QFileInfo(messages::slotFolder()).permissions() & (QFile::ReadOther | QFile::WriteOther)) == 0);
}

void TestNetwork::messageCommands()
{
    run(u"「こんにちは」を送信"_qs);
    QCOMPARE(rt().error.number, 90);
    m_ui.reports.clear();
    messages::Channel peer;
    peer.open(u"チャンネル"_qs);
    // Another program sends while this one waits: its procedure runs once
    // per message and the function gives the text.
    QTimer::singleShot(100, [&] { peer.send(u"一回目"_qs); });
    QTimer::singleShot(300, [&] { peer.send(u"二回目"_qs); });
    run(QStringLiteral("「通信」を「受けた」へ「チャンネル」で開始\n「準備」を送信\n０．６を待つ\n"
                       "手順は　受けた\n  プログラム間受信メッセージを「received.txt」へ追加保存\n終わり\n"));
    QCOMPARE(m_ui.reports.join(u'|'), QString());
    QCOMPARE(m_host->evaluateText(u"開け（「received.txt」）"_qs), u"一回目\r\n二回目\r\n"_qs);
    QCOMPARE(m_host->evaluateText(u"プログラム間受信メッセージ"_qs), u"二回目"_qs);
    QCOMPARE(peer.poll(), std::nullopt); // "準備" was replaced before the peer looked
}

QTEST_MAIN(TestNetwork)
#include "tst_network.moc"
