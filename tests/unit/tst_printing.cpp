// Printing to PDF files: pages and text checked with pdfinfo and pdftotext,
// the dialog's cancel, 中止 印刷, and an unwritable PDF folder.
#include "objectsession.h"

#include "objects/printing.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using namespace zem;

namespace {

// Answers the printer dialog with the next answer (nullopt: cancel).
class PrintingUi : public RecordingUi {
public:
    // Answers are taken in order: nullopt cancels, an empty string confirms without naming a file,
    // any other string confirms with that file; with the list empty it confirms.
    QList<std::optional<QString>> answers;
    // Counts dialogs shown, so a test can tell whether printing asked at all.
    int asked = 0;
    zem::DialogAnswer commonDialog(const zem::DialogRequest &) override
    {
        ++asked;
        zem::DialogAnswer a;
        const std::optional<QString> next =
            answers.isEmpty() ? std::optional<QString>(QString()) : answers.takeFirst();
        a.ok = next.has_value();
        if (next && !next->isEmpty())
            a.files = QStringList{*next};
        return a;
    }
};

// Runs pdfinfo on the file and reads its "Pages:" line; returns -1 when the tool gives no such
// line or does not finish within 10 seconds.
int pageCount(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(10000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of each page.
QStringList pageTexts(const QString &file)
{
    // pdftotext writes to standard output ("-") and separates pages with a form feed (0x0C).
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(10000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar(0x0C));
    // The text ends with a form feed, so the empty chunk after it is dropped to keep one entry per
    // page.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

// ObjectSession supplies the running session, run() and value() used by every case.
class TestPrinting : public QObject, private ObjectSession {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { endTest(); }

    void longTextContinuesOnNewPages();
    void pictureIsPrinted();
    void textBoxAndNextPage();
    void cancelThrowsAwayTheDocument();
    void gridLeavesOutItsHeaders();
    void richTextAndPagesKeepTheirText();
    void abortThrowsAwayTheDocument();
    void unwritableFolderIsReported();
    void printerProperties_data();
    void printerProperties();

private:
    // Statements run one by one in the state the last run left.
    void commands(const QString &lines)
    {
        // Unlike run(), each line runs separately, so a document left open by one line can be
        // continued by the next.
        for (const QString &line : lines.split(u"\r\n"_qs))
            m_host->runCommand(line);
    }
    QStringList pdfs() const
    {
        // Sorted by name, so tests that read several files get them in a stable order.
        return QDir(m_out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }
    QString onlyPdf()
    {
        const QStringList files = pdfs();
        // Empty unless exactly one PDF exists, so a stray or missing file makes the caller's
        // checks fail.
        return files.size() == 1 ? m_out.path() + u'/' + files.first() : QString();
    }
    // Writes the PDF folder into the settings file under the session's home; QSettings saves when
    // it is destroyed at the end of this function.
    void setFolder(const QString &folder)
    {
        QDir().mkpath(m_home.path() + QStringLiteral("/Zemrun"));
        QSettings options(m_home.path() + QStringLiteral("/Zemrun/settings.ini"), QSettings::IniFormat);
        options.setValue(QStringLiteral("Printing/PdfFolder"), folder);
    }

    PrintingUi m_printUi;
    QTemporaryDir m_out;
};

void TestPrinting::initTestCase()
{
    // The text checks need pdftotext, so the whole class is skipped without it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    startSession();
    // Dialogs and error reports go to m_printUi from here on.
    rt().ui = &m_printUi;
}

void TestPrinting::init()
{
    // The session lives across test functions, so dialog answers, counters, reports and earlier
    // PDFs are reset for each case.
    m_printUi.reports.clear();
    m_printUi.answers.clear();
    m_printUi.asked = 0;
    for (const QString &f : pdfs())
        QFile::remove(m_out.path() + u'/' + f);
    setFolder(m_out.path());
    // Every case starts with the printer named PDF, which writes into the folder set just above.
    run(u"プリンタのプリンタ名は、「PDF」"_qs);
}

void TestPrinting::longTextContinuesOnNewPages()
{
    // 80 lines of 10 points do not fit one A4 page between 10 mm margins.
    run(u"Ｔは、「」\r\nＩに１から８０まで繰り返す\r\n  Ｔは、Ｔ＆「行」＆Ｉ＆改行\r\n繰り返し終わり\r\n"
        "Ｔをすぐ印刷"_qs);
    // Any error report fails the case and prints the reports.
    QVERIFY2(m_printUi.reports.isEmpty(), qPrintable(m_printUi.reports.join(u" | ")));
    QCOMPARE(m_printUi.asked, 0); // すぐ: no dialog
    const QString file = onlyPdf();
    QVERIFY2(!file.isEmpty(), qPrintable(pdfs().join(u",")));
    // The printer's port reads back the path of the PDF just written.
    QCOMPARE(value(u"プリンタのポート"_qs), file);
    QCOMPARE(pageCount(file), 2);
    const QStringList pages = pageTexts(file);
    QCOMPARE(pages.size(), 2);
    // The line break after 行1 keeps 行10 to 行19 from matching.
    QVERIFY(pages[0].contains(u"行1\n"_qs));
    QVERIFY(!pages[0].contains(u"行80"_qs));
    // The second page starts where the first stopped, and every line is there.
    const QString all = pages.join(QString());
    // Joined pages must hold each of the 80 lines, so no line is lost at the page break.
    for (int i = 1; i <= 80; ++i)
        QVERIFY2(all.contains(u"行"_qs + QString::number(i) + u'\n'), qPrintable(QString::number(i)));
    QVERIFY(pages[1].trimmed().endsWith(u"行80"_qs));
}

void TestPrinting::pictureIsPrinted()
{
    // One empty answer confirms the dialog without choosing a file, so the PDF goes to the set
    // folder.
    m_printUi.answers = {QString()};
    run(u"ウィンドウ１を作る\r\nピクチャー１を作る\r\nピクチャー１の大きさは、「200,100」\r\n"
        "ピクチャー１へ「10,10」から「190,90」へ赤色で四角形\r\nピクチャー１を印刷"_qs);
    QVERIFY2(m_printUi.reports.isEmpty(), qPrintable(m_printUi.reports.join(u" | ")));
    QCOMPARE(m_printUi.asked, 1);
    const QString file = onlyPdf();
    QVERIFY(!file.isEmpty());
    QCOMPARE(pageCount(file), 1);
    // The page holds a picture: pdfimages lists it.
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    p.waitForFinished(10000);
    const QStringList rows = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // pdfimages prints two header rows, so a third row means at least one image is on the page.
    QVERIFY2(rows.size() >= 3, qPrintable(rows.join(u"\n"))); // two header rows, then the image
}

void TestPrinting::textBoxAndNextPage()
{
    m_printUi.answers = {QString()};
    run(u"ウィンドウ１を作る\r\nテキスト１を作る\r\nテキスト１の内容は、「箱の中身」\r\n"
        "テキスト１の内容をすぐ印刷"_qs);
    QCOMPARE(m_printUi.asked, 1); // a text box still shows the dialog
    QVERIFY(pageTexts(onlyPdf()).value(0).contains(u"箱の中身"_qs));
    QFile::remove(onlyPdf());
    // 次ページ keeps the document open until 印刷 ends it.
    commands(u"「一枚目」を次ページへ印刷\r\n「二枚目」を次ページへ印刷"_qs);
    // No file exists while the document is open after two 次ページ statements.
    QVERIFY(pdfs().isEmpty());
    // Two pages are finished, so the current page is the third.
    QCOMPARE(value(u"プリンタの現在ページ"_qs), u"3"_qs);
    commands(u"印刷"_qs);
    // Three pages come out, and the two texts are looked for on the second and third.
    const QStringList pages = pageTexts(onlyPdf());
    QCOMPARE(pages.size(), 3);
    QVERIFY(pages[1].contains(u"一枚目"_qs));
    QVERIFY(pages[2].contains(u"二枚目"_qs));
    // Ending with nothing in progress gives no file.
    QFile::remove(onlyPdf());
    commands(u"「」を印刷"_qs);
    QVERIFY(pdfs().isEmpty());
}

void TestPrinting::cancelThrowsAwayTheDocument()
{
    // The only answer cancels the first dialog.
    m_printUi.answers = {std::nullopt};
    run(u"「前の頁」を次ページへ印刷\r\n「本文」を印刷\r\n印刷"_qs);
    // After the cancel, the final 印刷 neither asks again nor writes a file.
    QCOMPARE(m_printUi.asked, 1);
    QVERIFY(pdfs().isEmpty());
    // Cancelled for a text box, what was printed before stays.
    m_printUi.answers = {std::nullopt};
    // The earlier page is already in the document, so cancelling the text box's dialog still
    // leaves a PDF holding it.
    run(u"ウィンドウ１を作る\r\nテキスト１を作る\r\n「残る」を次ページへ印刷\r\nテキスト１を印刷\r\n印刷"_qs);
    QVERIFY(pageTexts(onlyPdf()).join(QString()).contains(u"残る"_qs));
}

void TestPrinting::gridLeavesOutItsHeaders()
{
    // Rows in 全一覧 are separated by ［改行］; the first row and the first column are headers.
    m_printUi.answers = {QString()};
    run(u"ウィンドウ１を作る\r\n表１を作る\r\n表１の全一覧は、「見出し,列A,列B［改行］行1,セル甲,"
        u"123［改行］行2,セル乙,45」\r\n"
        "表１を印刷"_qs);
    QVERIFY2(m_printUi.reports.isEmpty(), qPrintable(m_printUi.reports.join(u" | ")));
    const QString text = pageTexts(onlyPdf()).join(QString());
    // Every body cell must be printed and none of the header row or column.
    for (const QString &cell : {u"セル甲"_qs, u"123"_qs, u"セル乙"_qs, u"45"_qs})
        QVERIFY2(text.contains(cell), qPrintable(text));
    for (const QString &header : {u"見出し"_qs, u"列A"_qs, u"行1"_qs})
        QVERIFY2(!text.contains(header), qPrintable(text));
}

void TestPrinting::richTextAndPagesKeepTheirText()
{
    // The environment variable is set only around this run so the next case does not inherit it.
    qputenv("ZEMRUN_BROWSER", "light");
    m_printUi.answers = {QString(), QString()};
    run(u"ウィンドウ１を作る\r\n拡張テキスト１を作る\r\n拡張テキスト１の内容は、「一段落目［改行］二段落目」"
        u"\r\n"
        "拡張テキスト１の選択長さは、2\r\n拡張テキスト１の選択太字は、1\r\n拡張テキスト１を印刷\r\n"
        "ブラウザ１を作る\r\nブラウザ１のソースは、「<h1>頁の見出し</h1><p>頁の本文</p>」\r\nブラウザ１を印刷"_qs);
    qunsetenv("ZEMRUN_BROWSER");
    QVERIFY2(m_printUi.reports.isEmpty(), qPrintable(m_printUi.reports.join(u" | ")));
    // Two dialogs and two files: each object's 印刷 writes its own document.
    QCOMPARE(m_printUi.asked, 2);
    const QStringList files = pdfs();
    QCOMPARE(files.size(), 2);
    const QString all = pageTexts(m_out.path() + u'/' + files[0]).join(QString()) +
                        pageTexts(m_out.path() + u'/' + files[1]).join(QString());
    for (const QString &part : {u"一段落目"_qs, u"二段落目"_qs, u"頁の見出し"_qs, u"頁の本文"_qs})
        QVERIFY2(all.contains(part), qPrintable(all));
}

void TestPrinting::abortThrowsAwayTheDocument()
{
    run(u"「捨てる」を次ページへ印刷\r\n印刷を中止\r\n印刷"_qs);
    QVERIFY(pdfs().isEmpty());
    // Hidden files count too, so a half-written file left by the abort would fail here.
    QVERIFY(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()); // no part file left
    QVERIFY2(m_printUi.reports.isEmpty(), qPrintable(m_printUi.reports.join(u" | ")));
}

void TestPrinting::unwritableFolderIsReported()
{
    // A folder that cannot be made: below a plain file.
    QFile plain(m_out.path() + QStringLiteral("/plain"));
    // A plain file is created so a folder below it cannot be made.
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    setFolder(plain.fileName() + QStringLiteral("/pdf"));
    run(u"「何か」をすぐ印刷"_qs);
    // The report must give error 301 and name the folder that failed.
    QVERIFY(m_printUi.reports.join(QString()).contains(u"エラー番号301"_qs));
    QVERIFY(m_printUi.reports.join(QString()).contains(plain.fileName() + QStringLiteral("/pdf")));
    // Removed so the shared output folder holds no stray file for later cases that list every
    // file.
    QFile::remove(plain.fileName());
}

void TestPrinting::printerProperties_data()
{
    QTest::addColumn<QString>("statements");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("expected");
    // 0 means no error report is expected; otherwise the report must carry that number.
    QTest::addColumn<int>("error");
    QTest::newRow("paper A4 half-width")
        << u"プリンタの用紙サイズは、「A4」"_qs << u"用紙サイズ"_qs << u"A4"_qs << 0;
    QTest::newRow("paper Ａ４ full-width")
        << u"プリンタの用紙サイズは、「Ａ４」"_qs << u"用紙サイズ"_qs << u"A4"_qs << 0;
    QTest::newRow("paper B5 is JIS") << u"プリンタの用紙サイズは、「b5」"_qs << u"用紙サイズ"_qs << u"B5"_qs
                                     << 0;
    QTest::newRow("paper by number") << u"プリンタの用紙サイズは、70"_qs << u"用紙サイズ"_qs << u"70"_qs << 0;
    QTest::newRow("margins, missing ones 0")
        << u"プリンタの余白は、「15,20」"_qs << u"余白"_qs << u"15,20,0,0"_qs << 0;
    QTest::newRow("no unit read as empty") << u""_qs << u"座標"_qs << u""_qs << 0;
    QTest::newRow("unit") << u"プリンタの座標は、「ミリメートル」"_qs << u"座標"_qs << u"ミリメートル"_qs
                          << 0;
    // A rejected unit reports error 41 and leaves the unit empty.
    QTest::newRow("bad unit") << u"プリンタの座標は、「インチ」"_qs << u"座標"_qs << u""_qs << 41;
    QTest::newRow("A4 width in mm") << u"プリンタの座標は、「ミリメートル」"_qs << u"幅"_qs << u"210"_qs << 0;
    QTest::newRow("landscape") << u"プリンタの用紙方向は、「横」。プリンタの座標は、「ミリメートル」"_qs
                               << u"幅"_qs << u"297"_qs << 0;
    QTest::newRow("inner width")
        << u"プリンタの座標は、「ミリメートル」。プリンタの余白は、「10,10,15,10」"_qs << u"中の幅"_qs
        << u"185"_qs << 0;
    QTest::newRow("copies") << u"プリンタの部数は、3"_qs << u"部数"_qs << u"3"_qs << 0;
    QTest::newRow("monochrome") << u"プリンタのモノクロは、1"_qs << u"モノクロ"_qs << u"1"_qs << 0;
    QTest::newRow("list ends with PDF") << u""_qs << u"一覧"_qs << u"PDF"_qs << 0;
    QTest::newRow("unknown printer") << u"プリンタのプリンタ名は、「どこにもない」"_qs << u"プリンタ名"_qs
                                     << u"PDF"_qs << 41;
    QTest::newRow("number out of range")
        << u"プリンタの番号は、99"_qs << u"プリンタ名"_qs << u"PDF"_qs << 303;
    // Setting the port reports error 110 while the copies set at the start stay 1.
    QTest::newRow("port is read-only") << u"プリンタのポートは、「x」"_qs << u"部数"_qs << u"1"_qs << 110;
}

void TestPrinting::printerProperties()
{
    QFETCH(QString, statements);
    QFETCH(QString, property);
    QFETCH(QString, expected);
    QFETCH(int, error);
    // Portrait and one copy are set before each row, so rows do not inherit settings from earlier
    // rows in the shared session; 。 in a row splits it into separate statements.
    run(u"プリンタの用紙方向は、「縦」\r\nプリンタの部数は、1\r\n"_qs +
        QString(statements).replace(u'。', u"\r\n"_qs));
    QString result = value(u"プリンタの"_qs + property);
    // Only the last name in the list is compared, as PDF is expected to be listed last.
    if (property == u"一覧")
        result = result.split(u',').last();
    QCOMPARE(result, expected);
    if (error)
        QVERIFY2(m_printUi.reports.join(QString()).contains(u"エラー番号"_qs + QString::number(error)),
                 qPrintable(m_printUi.reports.join(u" | ")));
    else
        QVERIFY2(m_printUi.reports.isEmpty(), qPrintable(m_printUi.reports.join(u" | ")));
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
