/*
 * Checks how the runtime reports errors and guards risky statements, using a scripted Ui in place
 * of dialogs so each report and question is recorded and answered without a window. initTestCase
 * points the config home at a temporary directory and hands the Ui to rt(). init then resets the
 * run state, deletes protection.ini and rereads the settings, so no flags carry over between
 * tests. Report tests compare the composed text and the style passed to errorBox with what
 * rt().error keeps. Protection tests write a key with writeKey, call readProtectionSettings, then
 * call safetyCheck for a category.
 */
#include "core/errors.h"
#include "core/executor.h"
#include "core/model.h"
#include "core/normalise.h"
#include "core/runtime.h"
#include "core/ui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zem;

namespace {
// Records reports and questions; answers with a scripted button.
class ScriptedUi : public Ui {
public:
    // Text of each errorBox call in order, with its style at the same index in reportStyles, so
    // reports[i] and reportStyles[i] describe one dialog.
    QStringList reports;
    QList<int> reportStyles;
    // Texts passed to messageBox; safetyCheck asks its question through it in
    // askFirstStillRefused.
    QStringList questions;
    // Button that errorBox returns; AnswerCancel makes a report stop the run, as
    // cancelStopsAndSilences checks.
    int reportAnswer = AnswerOk;
    // Button that messageBox returns, so a test can answer a safety question Yes or No.
    int questionAnswer = AnswerYes;
    int messageBox(const QString &text, const QString &, int) override
    {
        questions << text;
        return questionAnswer;
    }
    int errorBox(const QString &text, const QString &, int style) override
    {
        reports << text;
        reportStyles << style;
        return reportAnswer;
    }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> openFileName(const QString &, const QString &) override { return {}; }
};
} // namespace

class TestErrors : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void location();
    void lineBreaks_data();
    void lineBreaks();
    void modes_data();
    void modes();
    void cancelStopsAndSilences();
    void protectionFlags_data();
    void protectionFlags();
    void askFirstStillRefused();
    void brokenKeyKeepsFlags();
    void bypass();
    void ownTexts();

private:
    void writeKey(const QString &key);
    // init assigns a fresh value to this object rather than creating a new one, so the pointer
    // stored in rt().ui stays valid for every test.
    ScriptedUi m_ui;
    // Temporary config home; QTemporaryDir removes it and its files when the test object is
    // destroyed.
    QTemporaryDir m_home;
};

void TestErrors::initTestCase()
{
    // Set before any settings are read, so the protection.ini that writeKey writes is the one
    // readProtectionSettings finds.
    qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
    rt().ui = &m_ui;
}

void TestErrors::init()
{
    // Each test starts from resetRunState and the same program file name, so the bracket in every
    // report reads prog.zem.
    resetRunState();
    rt().programFileName = QStringLiteral("/somewhere/prog.zem");
    rt().safetyBypass = false;
    m_ui = ScriptedUi();
    // With the file gone, rereading leaves no protection flags, so a test that writes no key sees
    // categories allowed.
    QFile::remove(m_home.path() + QStringLiteral("/Zemrun/protection.ini"));
    readProtectionSettings();
}

void TestErrors::writeKey(const QString &key)
{
    QDir().mkpath(m_home.path() + QStringLiteral("/Zemrun"));
    QFile f(m_home.path() + QStringLiteral("/Zemrun/protection.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Secure]\nKey=" + key.toUtf8() + "\n");
}

void TestErrors::location()
{
    rt().currentLine = 11;
    reportError(Err::UnknownCommand, Icon::Warning, QStringLiteral("謎"));
    QCOMPARE(m_ui.reports.size(), 1);
    // Message lines are joined with CR LF, then comes the word, then the bracket with the
    // program's file name without its folder, the line and the error number.
    QCOMPARE(m_ui.reports[0],
             QStringLiteral("知らない命令です。\r\n命令が正しいか確認してください。\r\n謎\r\n"
                            "［prog.zem 12行目 エラー番号1］"));
    QCOMPARE(m_ui.reportStyles[0], int(Icon::Warning) + 1); // OK and Cancel
    QCOMPARE(rt().error.line, 12);
    QCOMPARE(rt().error.word, QStringLiteral("謎"));
    // An included file shows its own name; a packaged program no location.
    rt().context.files[0]->sourceName = QStringLiteral("lib.zem");
    reportError(Err::UnknownCommand, Icon::Warning, QStringLiteral("x"));
    // The bracket now uses the record's sourceName instead of programFileName.
    QVERIFY(m_ui.reports[1].endsWith(QStringLiteral("［lib.zem 12行目 エラー番号1］")));
    rt().startMode = StartPackaged;
    reportError(Err::UnknownCommand, Icon::Warning, QStringLiteral("x"));
    QVERIFY(m_ui.reports[2].endsWith(QStringLiteral("\r\nx")));
    rt().startMode = StartFile;
}

void TestErrors::lineBreaks_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("stored");
    // A backslash followed by n in a template becomes CR LF, a bare LF becomes CR LF, and an
    // existing CR LF is not doubled; the argument is inserted unchanged, whatever breaks it holds.
    QTest::newRow("table's backslash n") << u"a\\nb"_qs << QString() << u"a\r\nb"_qs;
    QTest::newRow("line feed of our own") << u"a\nb\n%1"_qs << u"x"_qs << u"a\r\nb\r\nx"_qs;
    QTest::newRow("CR LF stays single") << u"a\r\nb"_qs << QString() << u"a\r\nb"_qs;
    QTest::newRow("leading line feed") << u"\na"_qs << QString() << u"\r\na"_qs;
    QTest::newRow("argument's line feed kept") << u"%1"_qs << u"a\nb"_qs << u"a\nb"_qs;
    QTest::newRow("argument's backslash n kept") << u"%1"_qs << u"a\\nb"_qs << u"a\\nb"_qs;
}

void TestErrors::lineBreaks()
{
    QFETCH(QString, templ);
    QFETCH(QString, argument);
    QFETCH(QString, stored);
    // 90 is the error number given to the report; only the stored message is compared.
    reportMessage(templ, 90, Icon::Information, argument);
    QCOMPARE(rt().error.message, stored);
}

void TestErrors::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("style");
    // Mode 0 shows OK and Cancel (style one above the icon), mode 3 shows OK only (the icon
    // alone), and modes 2 and 4 show no dialog.
    QTest::newRow("show") << 0 << 1 << int(Icon::Critical) + 1;
    QTest::newRow("ignore") << 2 << 0 << 0;
    QTest::newRow("continue: OK only") << 3 << 1 << int(Icon::Critical);
    QTest::newRow("report outside an editor") << 4 << 0 << 0;
}

void TestErrors::modes()
{
    QFETCH(int, mode);
    QFETCH(int, shown);
    QFETCH(int, style);
    rt().error.mode = ErrorMode(mode);
    rt().currentLine = 4;
    reportError(Err::Unknown, Icon::Critical, QStringLiteral("a"));
    QCOMPARE(m_ui.reports.size(), shown);
    if (shown)
        QCOMPARE(m_ui.reportStyles[0], style);
    QCOMPARE(rt().error.line, 5); // kept even when nothing is shown
}

void TestErrors::cancelStopsAndSilences()
{
    // Cancel on the first report stops the run and marks it cancelled; the second report is then
    // not shown, so the Ui still holds one.
    m_ui.reportAnswer = AnswerCancel;
    reportError(Err::Unknown, Icon::Critical);
    QVERIFY(rt().stopping());
    QCOMPARE(rt().runStatus, int(StatusCancelled));
    reportError(Err::Unknown, Icon::Critical);
    QCOMPARE(m_ui.reports.size(), 1);
}

void TestErrors::protectionFlags_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("allowed");
    // Key: check digit (sum of the rest mod 10), flag digits, closing digit.
    QTest::newRow("no key") << QString() << 1 << true;
    // 110: check digit 1 = (1 + 0) mod 10, one flag digit 1, closing 0; flag 1 refuses category 1
    // and leaves category 0.
    QTest::newRow("files refused") << QStringLiteral("110") << 1 << false;
    QTest::newRow("files flag leaves registry") << QStringLiteral("110") << 0 << true;
    // Flag 2 refuses category 3 too; flag 3 in 330 refuses category 3 but leaves 2.
    QTest::newRow("system flag refuses outside code") << QStringLiteral("220") << 3 << false;
    QTest::newRow("outside code flag") << QStringLiteral("330") << 3 << false;
    QTest::newRow("outside code flag leaves system") << QStringLiteral("330") << 2 << true;
    // 30120: 3 = (0 + 1 + 2 + 0) mod 10, flags 0, 1 and 2; category 7, which no flag names, stays
    // allowed.
    QTest::newRow("unknown category") << QStringLiteral("30120") << 7 << true;
}

void TestErrors::protectionFlags()
{
    QFETCH(QString, key);
    QFETCH(int, category);
    QFETCH(bool, allowed);
    writeKey(key);
    readProtectionSettings();
    // A valid key is read without any report.
    QCOMPARE(m_ui.reports.size(), 0);
    QCOMPARE(safetyCheck(Safety(category)), allowed);
    if (!allowed)
        QVERIFY(m_ui.reports.value(0).contains(QStringLiteral("エラー番号99")));
}

void TestErrors::askFirstStillRefused()
{
    // Check digit 5 = (1 + 4 + 0) mod 10.
    writeKey(QStringLiteral("5140")); // flags 1 and 4
    readProtectionSettings();
    rt().currentStatement.text = QStringLiteral("「a」を削除");
    m_ui.questionAnswer = AnswerYes;
    // The question is asked and answered Yes, yet flag 1 still refuses files; the question ends
    // with the statement text.
    QVERIFY(!safetyCheck(Safety::Files));
    QCOMPARE(m_ui.questions.size(), 1);
    QVERIFY(m_ui.questions[0].endsWith(QStringLiteral("「a」を削除")));
    // Category 0 is not refused by a flag, so Yes allows it and No refuses.
    QVERIFY(safetyCheck(Safety::Registry));
    m_ui.questionAnswer = AnswerNo;
    QVERIFY(!safetyCheck(Safety::Registry));
}

void TestErrors::brokenKeyKeepsFlags()
{
    // 910 fails the check because 9 is not (1 + 0) mod 10 = 1, so one report says the settings are
    // broken; flag 1 still applies and files are refused.
    writeKey(QStringLiteral("910"));
    readProtectionSettings();
    QCOMPARE(m_ui.reports.size(), 1);
    QVERIFY(m_ui.reports[0].startsWith(QStringLiteral("保護機能の設定が壊れています。")));
    m_ui.reportAnswer = AnswerOk;
    QVERIFY(!safetyCheck(Safety::Files));
}

void TestErrors::bypass()
{
    writeKey(QStringLiteral("110"));
    readProtectionSettings();
    // With the bypass set, the refused files category passes and nothing is reported.
    rt().safetyBypass = true;
    QVERIFY(safetyCheck(Safety::Files));
    QCOMPARE(m_ui.reports.size(), 0);
}

void TestErrors::ownTexts()
{
    // Shown under the number the program sees, with the text of our own.
    reportAs(Err::EmptyDictionaryName, int(Err::BadParameters), Icon::Information);
    QCOMPARE(rt().error.number, 90);
    QCOMPARE(rt().error.message, QStringLiteral("辞書の名前を空にすることはできません。"));
    QVERIFY(m_ui.reports.value(0).endsWith(QStringLiteral("エラー番号90］")));
    // A subject is part of the sentence; the argument follows the break.
    reportMessage(ownText(Err::ForbiddenCharacters, QStringLiteral("変数名")), int(Err::BadName),
                  Icon::Warning, QStringLiteral("Ａ、Ｂ"));
    // The subject comes before the fixed sentence, and the argument comes after a CR LF.
    QCOMPARE(rt().error.message, QStringLiteral("変数名には、指定できない文字が含まれています。\r\nＡ、Ｂ"));
    // Questions break with a lone CR, and a path's "\n" stays as written.
    QCOMPARE(ownQuestion(Err::AskOverwrite, QStringLiteral("C:\\new.txt")),
             QStringLiteral("「C:\\new.txt」はすでにあります。\r上書きしますか？"));
}

// Runs without a QApplication, since the scripted Ui opens no windows.
QTEST_APPLESS_MAIN(TestErrors)
#include "tst_errors.moc"
