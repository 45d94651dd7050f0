// The browser on local pages and written documents: its properties, the
// load events, waiting for a page, links and history.
#include "objectsession.h"

#include "objects/browser.h"
#include "objects/registry.h"

#include <QFile>
#include <QTest>
#include <QTextBrowser>

using namespace zem;
using zem::objects::BrowserWidget;
using zem::objects::registry;

namespace {

// The lookup goes through the registry record. It returns nullptr when no record exists or its
// widget is not a BrowserWidget, so callers QVERIFY the result.
BrowserWidget *browser(const QString &name)
{
    objects::ObjectRecord *rec = registry().record(registry().findObject(name, true));
    return rec ? qobject_cast<BrowserWidget *>(rec->widget()) : nullptr;
}

} // namespace

// run, value, m_ui, m_host, startSession and endTest all come from the privately inherited
// ObjectSession.
class TestBrowser : public QObject, private ObjectSession {
    Q_OBJECT
private slots:
    // The variable must be set before startSession. webEngineReadsItsDocument unsets it for one
    // run only and then restores it, so every other browser gets the light engine.
    void initTestCase()
    {
        // The light engine always; the web engine has its own test below.
        qputenv("ZEMRUN_BROWSER", "light");
        startSession();
    }
    // Clearing the reports before each test lets the QVERIFY2 checks see only that test's reports.
    void init() { m_ui.reports.clear(); }
    void cleanup() { endTest(); }

    void writtenDocumentReadsBack();
    void localPageLoadsAndIsWaitedFor();
    void linksAndHistory();
    void networkAddressIsRefusedByLightEngine();
    void webEngineReadsItsDocument();

private:
    // Statements run one by one in the state the last run left.
    void commands(const QString &lines)
    {
        // Splitting on "\r\n" means the multi-line literals passed here must use CRLF; a lone "\n"
        // would stay inside one statement.
        for (const QString &line : lines.split(u"\r\n"_qs))
            m_host->runCommand(line);
    }
    // The page is written as UTF-8 into the shared temporary folder and its path is returned. A
    // later call with the same name replaces the file, as a.html is in two tests.
    QString page(const QString &name, const QString &html)
    {
        const QString path = m_pages.path() + u'/' + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(html.toUtf8());
        return path;
    }
    // The folder lives as long as the test object, so pages written by one test stay visible to
    // later ones.
    QTemporaryDir m_pages;
};

void TestBrowser::writtenDocumentReadsBack()
{
    run(u"ウィンドウ１を作る\r\nブラウザ１を作る\r\n"
        "ブラウザ１のソースは、「<html><head><title>題</title></head><body><p>本文</p></body></html>」"_qs);
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
    // Each case pairs a property name with the exact text that reading it must give.
    struct Case {
        QString property, expected;
    };
    // A written document leaves the address at about:blank and adds no back history.
    const QList<Case> cases{
        {u"ソース"_qs, u"<html><head><title>題</title></head><body><p>本文</p></body></html>"_qs},
        {u"本文ソース"_qs, u"<p>本文</p>"_qs},
        {u"タイトル"_qs, u"題"_qs},
        {u"内容"_qs, u"本文"_qs},
        {u"スクロールバー"_qs, QString()}, // the page never set the overflow style
        {u"アドレス"_qs, u"about:blank"_qs},
        {u"戻る"_qs, u"0"_qs},
    };
    for (const Case &c : cases)
        QCOMPARE(value(u"ブラウザ１の"_qs + c.property), c.expected);
    // Writing the body source replaces only the body. The check below shows that the head and
    // title are kept.
    commands(u"ブラウザ１の本文ソースは、「<b>新</b>」\r\nブラウザ１のスクロールバーは、0\r\n"
             "ブラウザ１のオフラインは、1"_qs);
    QCOMPARE(value(u"ブラウザ１のソース"_qs),
             u"<html><head><title>題</title></head><body><b>新</b></body></html>"_qs);
    QCOMPARE(value(u"ブラウザ１のスクロールバー"_qs), u"0"_qs);
    QCOMPARE(value(u"ブラウザ１のオフライン"_qs), u"1"_qs);
    // A fragment without html and body is kept inside a whole document.
    commands(u"ブラウザ１のソースは、「<i>x</i>」"_qs);
    QCOMPARE(value(u"ブラウザ１の本文ソース"_qs), u"<i>x</i>"_qs);
}

// The two handlers are defined before the browser exists. 回数 ending at 1 shows that the
// load-complete handler ran exactly once. 題 shows that the title-change handler saw the loaded
// title.
void TestBrowser::localPageLoadsAndIsWaitedFor()
{
    const QString file =
        page(u"a.html"_qs,
             u"<html><head><title>A</title></head><body style=\"overflow:hidden\">ページA</body></html>"_qs);
    run(u"回数は、0\r\n題は、「」\r\n"
        "手順は　ブラウザ１の読み込み完了\r\n  回数は、回数＋１\r\n終わり\r\n"
        "手順は　ブラウザ１のタイトル変更\r\n  題は、ブラウザ１のタイトル\r\n終わり\r\n"
        "ウィンドウ１を作る\r\nブラウザ１を作る\r\n"
        "ブラウザ１のアドレスは、「"_qs +
        file +
        u"」\r\n"
        "状態は、ブラウザ１の状態\r\n本文は、ブラウザ１の本文ソース"_qs);
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
    QCOMPARE(value(u"状態"_qs), u"1"_qs);       // loading until events run
    QCOMPARE(value(u"本文"_qs), u"ページA"_qs); // the read waited for it
    QCOMPARE(value(u"回数"_qs), u"1"_qs);
    QCOMPARE(value(u"題"_qs), u"A"_qs);
    // Once the run has finished, the state reads 0 instead of the 1 seen during the run.
    QCOMPARE(value(u"ブラウザ１の状態"_qs), u"0"_qs);
    // The body's overflow:hidden style makes the scrollbar property read 0.
    QCOMPARE(value(u"ブラウザ１のスクロールバー"_qs), u"0"_qs);
    QCOMPARE(value(u"ブラウザ１のアドレス"_qs), file);
}

// a.html links to b.html by a relative path, and both sit in the same folder.
void TestBrowser::linksAndHistory()
{
    const QString b = page(u"b.html"_qs, u"<html><body>Bです</body></html>"_qs);
    const QString a = page(u"a.html"_qs, u"<html><body><a href=\"b.html\">to b</a></body></html>"_qs);
    run(u"ウィンドウ１を作る\r\nブラウザ１を作る\r\nブラウザ１のアドレスは、「"_qs + a + u"」"_qs);
    BrowserWidget *w = browser(u"ブラウザ１"_qs);
    QVERIFY(w);
    auto *view = qobject_cast<QTextBrowser *>(w->engine()->view());
    QVERIFY(view);
    // A relative link to a local page opens here.
    emit view->anchorClicked(QUrl(u"b.html"_qs));
    QCOMPARE(value(u"ブラウザ１のアドレス"_qs), b);
    QCOMPARE(value(u"ブラウザ１の内容"_qs), u"Bです"_qs);
    // One navigation gives one step of back history.
    QCOMPARE(value(u"ブラウザ１の戻る"_qs), u"1"_qs);
    commands(u"ブラウザ１を戻る"_qs);
    QCOMPARE(value(u"ブラウザ１のアドレス"_qs), a);
    // Going back leaves one step available forward.
    QCOMPARE(value(u"ブラウザ１の進む"_qs), u"1"_qs);
    // Links of other schemes never navigate here.
    for (const QString &link : {u"javascript:alert(1)"_qs, u"custom:thing"_qs}) {
        emit view->anchorClicked(QUrl(link));
        QCOMPARE(value(u"ブラウザ１のアドレス"_qs), a);
    }
}

// The light engine refuses an http address without any report. The address stays about:blank and
// the body written earlier stays as it was.
void TestBrowser::networkAddressIsRefusedByLightEngine()
{
    run(u"ウィンドウ１を作る\r\nブラウザ１を作る\r\nブラウザ１のソースは、「<p>元</p>」\r\n"
        "ブラウザ１のアドレスは、「http://example.invalid/」"_qs);
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
    QCOMPARE(value(u"ブラウザ１のアドレス"_qs), u"about:blank"_qs);
    QCOMPARE(value(u"ブラウザ１の本文ソース"_qs), u"<p>元</p>"_qs);
}

// The variable is unset only around the run that creates the browser, so this one browser may pick
// the web engine. The test skips when it got another engine.
void TestBrowser::webEngineReadsItsDocument()
{
    qunsetenv("ZEMRUN_BROWSER");
    run(u"ウィンドウ１を作る\r\nブラウザ１を作る"_qs);
    qputenv("ZEMRUN_BROWSER", "light");
    BrowserWidget *w = browser(u"ブラウザ１"_qs);
    QVERIFY(w);
    if (w->engineName() != u"web")
        QSKIP("built without the web engine");
    const QString file =
        page(u"w.html"_qs, u"<html><head><title>W</title></head><body><p>網</p></body></html>"_qs);
    // The written source must read back unchanged. The page loaded afterwards must then give its
    // own body source.
    commands(u"ブラウザ１のソースは、「<p id=\"a\">書いた</p>」\r\n本文は、ブラウザ１の本文ソース\r\n"
             "ブラウザ１のアドレスは、「"_qs +
             file + u"」\r\n二は、ブラウザ１の本文ソース"_qs);
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
    QCOMPARE(value(u"本文"_qs), u"<p id=\"a\">書いた</p>"_qs);
    QCOMPARE(value(u"二"_qs), u"<p>網</p>"_qs);
    QCOMPARE(value(u"ブラウザ１のタイトル"_qs), u"W"_qs);
    QCOMPARE(value(u"ブラウザ１のスクロールバー"_qs), QString());
    // After one written source and one loaded page, the test expects exactly one step of back
    // history.
    QCOMPARE(value(u"ブラウザ１の戻る"_qs), u"1"_qs);
}

// A full application object is created, because the browser widgets need one.
QTEST_MAIN(TestBrowser)
#include "tst_browser.moc"
