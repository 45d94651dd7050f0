/*
 * Checks the condition evaluator and its helpers against the shared runtime. The runtime's ui is
 * pointed at a RecordingUi, and each row starts with cleared reports, error number 0 and a running
 * status. Rows assign variables with assign, then call evaluateCondition, compareValues or
 * takePredicateWord. Each row compares the result and reads the error through reportedError. Rows
 * cover particles, comparison signs, predicate words, ranges, alternatives, patterns, bracketed
 * groups, kind words and file kinds.
 */
#include "core/conditions.h"
#include "core/runtime.h"
#include "core/values.h"
#include "recordingui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zem;

class TestConditions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void condition_data();
    void condition();
    void groups_data();
    void groups();
    void kinds_data();
    void kinds();
    void fileKinds_data();
    void fileKinds();
    void predicateWord_data();
    void predicateWord();
    void branchCompare_data();
    void branchCompare();

private:
    // The number of the one error reported, 0 when none was, -1 for several.
    int reportedError() const;

    // The runtime's ui points here, so every report raised during evaluation lands in reports.
    RecordingUi m_ui;
    // fileKinds builds its files and folder under this directory.
    QTemporaryDir m_dir;
};

void TestConditions::initTestCase()
{
    // The run state is reset first so that the ui pointer set next is not overwritten.
    resetRunState();
    rt().ui = &m_ui;
    QVERIFY(m_dir.isValid());
}

// Each data row starts clean. Without this reset, a previous row's error number or reports would
// change what reportedError returns.
void TestConditions::init()
{
    m_ui.reports.clear();
    rt().error.number = 0;
    rt().runStatus = StatusRunning;
}

// With exactly one report, the result is whatever rt().error holds. For example, two reports give
// -1, so a row expecting 3 still fails.
int TestConditions::reportedError() const
{
    if (m_ui.reports.isEmpty())
        return 0;
    return m_ui.reports.size() == 1 ? rt().error.number : -1;
}

void TestConditions::condition_data()
{
    QTest::addColumn<QString>("value"); // held by Ａ
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<int>("error");

    // Numbers compare by value, an empty subject as 0; other texts exactly.
    QTest::newRow("5.0 is 5") << u"5.0"_qs << u"Ａは、５"_qs << true << 0;
    QTest::newRow("full-width digits") << u"５"_qs << u"Ａは、5"_qs << true << 0;
    // An empty Ａ takes part in numeric comparisons as 0, which also makes it less than 1.
    QTest::newRow("empty is 0") << QString() << u"Ａは、0"_qs << true << 0;
    QTest::newRow("empty below 1") << QString() << u"Ａ＜1"_qs << true << 0;
    QTest::newRow("case matters") << u"abc"_qs << u"Ａは、「ABC」"_qs << false << 0;
    // Full-width ａ and ASCII a are different texts.
    QTest::newRow("width matters") << u"ａ"_qs << u"Ａは、「a」"_qs << false << 0;
    QTest::newRow("text above text") << u"abc"_qs << u"Ａは、「abc」より上"_qs << true << 0;
    // The test expects a number to compare greater than a non-numeric text.
    QTest::newRow("number above text") << u"5"_qs << u"Ａ＞「abc」"_qs << true << 0;

    // Topic particles; full-width spaces count as blanks.
    QTest::newRow("は、") << u"5"_qs << u"Ａは、5"_qs << true << 0;
    QTest::newRow("は blank") << u"5"_qs << u"Ａは 5"_qs << true << 0;
    QTest::newRow("は full-width space") << u"5"_qs << u"Ａは　5"_qs << true << 0;
    QTest::newRow("が blank") << u"5"_qs << u"Ａが 5"_qs << true << 0;
    QTest::newRow("が、") << u"5"_qs << u"Ａが、5"_qs << true << 0;
    QTest::newRow("が full-width space") << u"6"_qs << u"Ａが　５より大きい"_qs << true << 0;
    // The は、 inside 「」 is skipped, so the split falls on the later は、 and the quoted text is
    // compared with Ａ.
    QTest::newRow("particle inside brackets") << u"xは、y"_qs << u"「xは、y」は、Ａ"_qs << true << 0;

    // Predicate words.
    QTest::newRow("より大きい") << u"6"_qs << u"Ａが ５より大きい"_qs << true << 0;
    // より大きい is strict: 5 against 5 gives false.
    QTest::newRow("より大きい, equal") << u"5"_qs << u"Ａが ５より大きい"_qs << false << 0;
    // より上 is also strict and behaves like より大きい.
    QTest::newRow("より上") << u"5"_qs << u"Ａは、５より上"_qs << false << 0;
    QTest::newRow("より小さい") << u"4"_qs << u"Ａが ５より小さい"_qs << true << 0;
    QTest::newRow("より下") << u"5"_qs << u"Ａは、５より下"_qs << false << 0;
    // 未満 is strict less-than, so 4.9 holds against 5.
    QTest::newRow("未満") << u"4.9"_qs << u"Ａは、５未満"_qs << true << 0;
    QTest::newRow("以上") << u"5"_qs << u"Ａは、５以上"_qs << true << 0;
    QTest::newRow("以上, below") << u"4"_qs << u"Ａは、５以上"_qs << false << 0;
    QTest::newRow("以下") << u"5"_qs << u"Ａは、５以下"_qs << true << 0;
    QTest::newRow("以下, above") << u"6"_qs << u"Ａは、５以下"_qs << false << 0;
    QTest::newRow("でない") << u"5"_qs << u"Ａは、５でない"_qs << false << 0;
    QTest::newRow("でない, other") << u"6"_qs << u"Ａは、５でない"_qs << true << 0;
    // Blanks between the object and the predicate word are allowed.
    QTest::newRow("blank before the word") << u"6"_qs << u"Ａが ５ より大きい"_qs << true << 0;

    // Signs: the longer ones must not be read as the shorter ones they hold.
    QTest::newRow("＞＝") << u"4"_qs << u"Ａ＞＝５"_qs << false << 0;
    QTest::newRow("≧") << u"4"_qs << u"Ａ≧５"_qs << false << 0;
    QTest::newRow("＜＝") << u"6"_qs << u"Ａ＜＝５"_qs << false << 0;
    QTest::newRow("≦") << u"6"_qs << u"Ａ≦５"_qs << false << 0;
    QTest::newRow("＜＞") << u"5"_qs << u"Ａ＜＞５"_qs << false << 0;
    QTest::newRow("！＝") << u"6"_qs << u"Ａ！＝５"_qs << true << 0;
    QTest::newRow("≠") << u"4"_qs << u"Ａ≠５"_qs << true << 0;
    QTest::newRow("＞") << u"5"_qs << u"Ａ＞５"_qs << false << 0;
    QTest::newRow("＜") << u"4"_qs << u"Ａ＜５"_qs << true << 0;
    QTest::newRow("＝") << u"5"_qs << u"Ａ＝５"_qs << true << 0;
    // The ASCII signs behave like their full-width forms.
    QTest::newRow(">=") << u"4"_qs << u"Ａ>=5"_qs << false << 0;
    QTest::newRow("<=") << u"6"_qs << u"Ａ<=5"_qs << false << 0;
    QTest::newRow("<>") << u"5"_qs << u"Ａ<>5"_qs << false << 0;
    QTest::newRow("!=") << u"6"_qs << u"Ａ!=5"_qs << true << 0;
    QTest::newRow(">") << u"6"_qs << u"Ａ>5"_qs << true << 0;
    QTest::newRow("<") << u"5"_qs << u"Ａ<5"_qs << false << 0;
    QTest::newRow("=") << u"5"_qs << u"Ａ=5"_qs << true << 0;
    // The > inside 「」 is text, so = compares Ａ with "x>y".
    QTest::newRow("sign inside brackets") << u"x>y"_qs << u"Ａ=「x>y」"_qs << true << 0;
    // The subject side is evaluated as an expression: 4 plus 1 gives 5.
    QTest::newRow("arithmetic subject") << u"4"_qs << u"Ａ＋１＝５"_qs << true << 0;

    // Conditions that cannot be read.
    QTest::newRow("が without a blank") << u"6"_qs << u"Ａが５より大きい"_qs << false << 3;
    QTest::newRow("no particle, no sign") << u"6"_qs << u"Ａ"_qs << false << 3;
    // A sign and a predicate word together cannot be read.
    QTest::newRow("sign with 以上") << u"6"_qs << u"Ａ＞５以上"_qs << false << 3;

    // Ranges and alternatives.
    QTest::newRow("range, low end") << u"1"_qs << u"Ａは、１ から １０"_qs << true << 0;
    QTest::newRow("range, high end") << u"10"_qs << u"Ａは、１ から １０"_qs << true << 0;
    QTest::newRow("range, above") << u"10.5"_qs << u"Ａは、１ から １０"_qs << false << 0;
    QTest::newRow("range, below") << u"0"_qs << u"Ａは、１ から １０"_qs << false << 0;
    QTest::newRow("range, full-width spaces") << u"5"_qs << u"Ａは、１　から　１０"_qs << true << 0;
    // An empty high end leaves the range open above, so 99 holds.
    QTest::newRow("range, open high end") << u"99"_qs << u"Ａは、１ から 「」"_qs << true << 0;
    // A non-numeric text never lies inside a numeric range.
    QTest::newRow("range, text subject") << u"abc"_qs << u"Ａは、１ から １０"_qs << false << 0;
    // から inside quotes is plain text, so this is an equality test.
    QTest::newRow("range inside quotes is text") << u"1 から 2"_qs << u"Ａは、「1 から 2」"_qs << true << 0;
    QTest::newRow("either, first") << u"赤"_qs << u"Ａは、「赤」 または 「青」"_qs << true << 0;
    QTest::newRow("either, second") << u"青"_qs << u"Ａは、「赤」 または 「青」"_qs << true << 0;
    QTest::newRow("either, neither") << u"緑"_qs << u"Ａは、「赤」 または 「青」"_qs << false << 0;
    // Alternatives also compare numbers by value, so 6.0 matches 6.
    QTest::newRow("either, numbers by value") << u"6.0"_qs << u"Ａは、５ または ６"_qs << true << 0;
    QTest::newRow("either, empty is 0") << QString() << u"Ａは、０ または １"_qs << true << 0;

    // Patterns: a quoted object that is no kind word.
    QTest::newRow("pattern") << u"abc123"_qs << u"Ａが \"[0-9]+\""_qs << true << 0;
    QTest::newRow("pattern, no match") << u"abc"_qs << u"Ａが \"[0-9]+\""_qs << false << 0;
    QTest::newRow("pattern ignores case") << u"xABCx"_qs << u"Ａが \"abc\""_qs << true << 0;
    // パターン is assigned ^x in condition(), so the quoted name is read as that variable's value,
    // which xyz matches.
    QTest::newRow("pattern in a variable") << u"xyz"_qs << u"Ａが \"パターン\""_qs << true << 0;
    // 表 holds "a,^q". qq can match only ^q, so the cell read is ^q, not a.
    QTest::newRow("pattern in an array cell") << u"qq"_qs << u"Ａが \"表（２）\""_qs << true << 0;
    // The test expects # to match the digit 7 but not the letter b.
    QTest::newRow("wildcard when no match") << u"a7"_qs << u"Ａが \"a#\""_qs << true << 0;
    QTest::newRow("wildcard, no match either") << u"ab"_qs << u"Ａが \"a#\""_qs << false << 0;
    // \[x is a valid pattern that y does not match. The result is a plain false with no error.
    QTest::newRow("malformed wildcard after a valid pattern") << u"y"_qs << u"Ａが \"\\[x\""_qs << false << 0;
    // An invalid pattern gives error 38, and condition() also checks the report's text.
    QTest::newRow("unbalanced group") << u"abc"_qs << u"Ａが \"(abc\""_qs << false << 38;
    // *.txt is not accepted as a pattern and is not retried as a wildcard either, so error 38 is
    // reported.
    QTest::newRow("wildcard is no pattern") << u"a.txt"_qs << u"Ａが \"*.txt\""_qs << false << 38;
}

void TestConditions::condition()
{
    QFETCH(QString, value);
    QFETCH(QString, condition);
    QFETCH(bool, expected);
    QFETCH(int, error);
    // Ａ, パターン and 表 are reassigned on every row, because the pattern rows read the last two.
    assign(u"Ａ"_qs, value);
    assign(u"パターン"_qs, u"^x"_qs);
    assign(u"表"_qs, u"a,^q"_qs);
    QCOMPARE(evaluateCondition(condition), expected);
    QCOMPARE(reportedError(), error);
    // For error 38, the single report must also carry the code 5017 in its text.
    if (error == 38)
        QVERIFY2(m_ui.reports.constFirst().contains(u"エラー番号:5017"_qs),
                 qPrintable(m_ui.reports.constFirst()));
}

// Each ［］ holds one condition. anyOf chooses whether any group or all groups must hold.
void TestConditions::groups_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("anyOf");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<int>("error");
    const QString both = u"［Ａは、１］［Ｂは、２］"_qs;
    QTest::newRow("all hold") << u"1"_qs << u"2"_qs << both << false << true << 0;
    QTest::newRow("one fails") << u"1"_qs << u"3"_qs << both << false << false << 0;
    QTest::newRow("any of, one holds") << u"1"_qs << u"3"_qs << both << true << true << 0;
    QTest::newRow("any of, none holds") << u"0"_qs << u"3"_qs << both << true << false << 0;
    // Text between the groups is ignored.
    QTest::newRow("text between groups")
        << u"1"_qs << u"2"_qs << u"［Ａは、１］と［Ｂは、２］"_qs << false << true << 0;
    QTest::newRow("one group around all") << u"1"_qs << u"2"_qs << u"［Ａは、１］"_qs << false << true << 0;
    // A ］ inside quotes does not close the group.
    QTest::newRow("］ inside quotes") << u"］"_qs << u"2"_qs << u"［Ａは、「］」］"_qs << false << true << 0;
    // A ［ inside parentheses is part of the expression, so the whole text is one comparison.
    QTest::newRow("［ inside parentheses is no group")
        << u"１［２］"_qs << u"2"_qs << u"Ａ＝（１［２］）"_qs << false << true << 0;
    // With all-of, the first false group ends the evaluation. The unreadable group is never read,
    // so no error is reported.
    QTest::newRow("all of stops at the first false")
        << u"9"_qs << u"2"_qs << u"［Ａは、１］［読めない］"_qs << false << false << 0;
    QTest::newRow("any of stops at the first true")
        << u"1"_qs << u"2"_qs << u"［Ａは、１］［読めない］"_qs << true << true << 0;
    // Here the first group holds, so the unreadable group is reached and reports error 3.
    QTest::newRow("unreadable group")
        << u"1"_qs << u"2"_qs << u"［Ａは、１］［読めない］"_qs << false << false << 3;
}

void TestConditions::groups()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, condition);
    QFETCH(bool, anyOf);
    QFETCH(bool, expected);
    QFETCH(int, error);
    assign(u"Ａ"_qs, a);
    assign(u"Ｂ"_qs, b);
    QCOMPARE(evaluateCondition(condition, anyOf), expected);
    QCOMPARE(reportedError(), error);
}

void TestConditions::kinds_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("kind"); // the object as written, quotes included
    QTest::addColumn<bool>("expected");
    // Only ASCII capitals count, so full-width capitals, digits alone and empty text all fail.
    QTest::newRow("大文字") << u"AB1"_qs << u"\"大文字\""_qs << true;
    QTest::newRow("大文字, lower") << u"aB"_qs << u"\"大文字\""_qs << false;
    QTest::newRow("大文字, full-width only") << u"ＡＢ"_qs << u"\"大文字\""_qs << false;
    QTest::newRow("大文字, number") << u"12"_qs << u"\"大文字\""_qs << false;
    QTest::newRow("大文字, empty") << QString() << u"\"大文字\""_qs << false;
    QTest::newRow("小文字") << u"ab"_qs << u"\"小文字\""_qs << true;
    QTest::newRow("小文字, upper") << u"Ab"_qs << u"\"小文字\""_qs << false;
    QTest::newRow("ひらがな") << u"あいう"_qs << u"\"ひらがな\""_qs << true;
    QTest::newRow("ひらがな, katakana") << u"アイウ"_qs << u"\"ひらがな\""_qs << false;
    // For empty text, ひらがな, 文字 and 空 hold, while 大文字, 半角, 全角 and 数字 do not.
    QTest::newRow("ひらがな, empty") << QString() << u"\"ひらがな\""_qs << true;
    // The long vowel mark ー counts as neither hiragana nor katakana.
    QTest::newRow("ひらがな, long vowel mark") << u"あー"_qs << u"\"ひらがな\""_qs << false;
    // ヶ counts as katakana.
    QTest::newRow("カタカナ") << u"アイウヶ"_qs << u"\"カタカナ\""_qs << true;
    QTest::newRow("カタカナ, long vowel mark") << u"アー"_qs << u"\"カタカナ\""_qs << false;
    QTest::newRow("カタカナ, half-width") << u"ｱｲｳ"_qs << u"\"カタカナ\""_qs << false;
    // 半角 accepts ASCII, blanks and half-width voiced kana such as ｶﾞ.
    QTest::newRow("半角") << u"ab ｶﾞ"_qs << u"\"半角\""_qs << true;
    QTest::newRow("半角, full-width letters") << u"ａｂ"_qs << u"\"半角\""_qs << false;
    QTest::newRow("半角, voiced katakana") << u"ガ"_qs << u"\"半角\""_qs << false;
    QTest::newRow("半角, empty") << QString() << u"\"半角\""_qs << false;
    // 全角 accepts full-width letters, the full-width space, kana and kanji.
    QTest::newRow("全角") << u"ａｂ　ガ漢字"_qs << u"\"全角\""_qs << true;
    QTest::newRow("全角, ASCII") << u"ab"_qs << u"\"全角\""_qs << false;
    QTest::newRow("全角, half-width kana") << u"ｱ"_qs << u"\"全角\""_qs << false;
    QTest::newRow("全角, empty") << QString() << u"\"全角\""_qs << false;
    // 数字 accepts full-width digits mixed with a decimal point; 数値 accepts a minus sign.
    QTest::newRow("数字") << u"１２.5"_qs << u"\"数字\""_qs << true;
    QTest::newRow("数値") << u"-3"_qs << u"\"数値\""_qs << true;
    QTest::newRow("数字, text") << u"1a"_qs << u"\"数字\""_qs << false;
    QTest::newRow("数字, empty") << QString() << u"\"数字\""_qs << false;
    // 文字 holds for any text that is not a number.
    QTest::newRow("文字") << u"1a"_qs << u"\"文字\""_qs << true;
    QTest::newRow("文字, number") << u"12"_qs << u"\"文字\""_qs << false;
    QTest::newRow("文字, empty") << QString() << u"\"文字\""_qs << true;
    QTest::newRow("空") << QString() << u"\"空\""_qs << true;
    // A single space is not 空.
    QTest::newRow("空, text") << u" "_qs << u"\"空\""_qs << false;
    QTest::newRow("オブジェクト, no such object") << u"ボタン１"_qs << u"\"オブジェクト\""_qs << false;
    // Closing quotes ” on both sides are also accepted around a kind word.
    QTest::newRow("closing quotes ”") << u"あ"_qs << u"”ひらがな”"_qs << true;
    QTest::newRow("mixed quotes") << u"ア"_qs << u"\"ひらがな”"_qs << false;
    // Blanks around the quotes are ignored.
    QTest::newRow("blanks around the quotes") << QString() << u" \"空\" "_qs << true;
    // A quoted 12 is no kind word, and the test expects 12 to satisfy it.
    QTest::newRow("kind word is no number") << u"12"_qs << u"\"12\""_qs << true;
}

void TestConditions::kinds()
{
    QFETCH(QString, value);
    QFETCH(QString, kind);
    QFETCH(bool, expected);
    // The kind word is passed as written, with its quotes, to compareValues with CmpEqual.
    QCOMPARE(compareValues(value, kind, CmpEqual), expected);
    // Written in a condition, the kind word chooses the test the same way.
    assign(u"Ｖ"_qs, value);
    QCOMPARE(evaluateCondition(u"Ｖが "_qs + kind), expected);
    QCOMPARE(reportedError(), 0);
}

// Paths are joined to the test folder, which holds a.txt, .hidden and sub/.
void TestConditions::fileKinds_data()
{
    QTest::addColumn<QString>("path"); // relative to a folder holding a.txt, .hidden and sub/
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("expected");
    QTest::newRow("file exists") << u"a.txt"_qs << u"存在する"_qs << true;
    QTest::newRow("hidden file exists") << u".hidden"_qs << u"存在する"_qs << true;
    QTest::newRow("folder exists") << u"sub"_qs << u"存在する"_qs << true;
    QTest::newRow("missing") << u"b.txt"_qs << u"存在する"_qs << false;
    QTest::newRow("file is a file") << u"a.txt"_qs << u"ファイル"_qs << true;
    QTest::newRow("folder is no file") << u"sub"_qs << u"ファイル"_qs << false;
    QTest::newRow("folder is a folder") << u"sub"_qs << u"フォルダ"_qs << true;
    // A trailing backslash still names the folder.
    QTest::newRow("folder with a trailing backslash") << u"sub\\"_qs << u"フォルダ"_qs << true;
    QTest::newRow("file is no folder") << u"a.txt"_qs << u"フォルダ"_qs << false;
    QTest::newRow("missing folder") << u"nothing"_qs << u"フォルダ"_qs << false;
    // Program paths are Windows paths: any letter case, "\" and "..".
    QTest::newRow("other letter case") << u"A.TXT"_qs << u"ファイル"_qs << true;
    // SUB\..\a.txt resolves to a.txt even though the letter case differs.
    QTest::newRow("backslashes and ..") << u"SUB\\..\\a.txt"_qs << u"存在する"_qs << true;
}

// Each row recreates the folder and the two files. mkpath succeeds when the folder already exists,
// and opening for writing leaves an empty file.
void TestConditions::fileKinds()
{
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFETCH(bool, expected);
    const QDir dir(m_dir.path());
    QVERIFY(dir.mkpath(u"sub"_qs));
    for (const QString &name : {u"a.txt"_qs, u".hidden"_qs}) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The row's path may hold backslashes or another letter case, and the joined path is passed on
    // as it stands.
    const QString full = m_dir.path() + u'/' + path;
    QCOMPARE(compareValues(full, u'"' + kind + u'"', CmpEqual), expected);
    // An empty path never satisfies any file kind.
    QCOMPARE(compareValues(QString(), u'"' + kind + u'"', CmpEqual), false);
}

// takePredicateWord returns the comparison code of a word at the end of the text and cuts that
// word, with the blanks before it, from the text.
void TestConditions::predicateWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("rest");
    QTest::newRow("より上") << u"Ａは、５より上"_qs << int(CmpGreater) << u"Ａは、５"_qs;
    // Both the ASCII blank before より大きい and the word itself are removed.
    QTest::newRow("より大きい") << u"Ａが ５ より大きい"_qs << int(CmpGreater) << u"Ａが ５"_qs;
    QTest::newRow("より下") << u"Ａより下"_qs << int(CmpLess) << u"Ａ"_qs;
    QTest::newRow("より小さい") << u"Ａより小さい"_qs << int(CmpLess) << u"Ａ"_qs;
    QTest::newRow("未満") << u"Ａ　未満"_qs << int(CmpLess) << u"Ａ"_qs;
    QTest::newRow("以上") << u"Ａ以上"_qs << int(CmpGreaterOrEqual) << u"Ａ"_qs;
    QTest::newRow("以下") << u"Ａ以下"_qs << int(CmpLessOrEqual) << u"Ａ"_qs;
    QTest::newRow("でない") << u"Ａでない"_qs << int(CmpNotEqual) << u"Ａ"_qs;
    // Without a word, the code is CmpEqual and the text is left untouched, trailing blank
    // included.
    QTest::newRow("none") << u"Ａは、５ "_qs << int(CmpEqual) << u"Ａは、５ "_qs;
    // A predicate word at the start is not taken.
    QTest::newRow("only at the end") << u"以上Ａ"_qs << int(CmpEqual) << u"以上Ａ"_qs;
}

void TestConditions::predicateWord()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(QString, rest);
    // text is changed in place, which is why it is compared with rest afterwards.
    QCOMPARE(takePredicateWord(text), code);
    QCOMPARE(text, rest);
}

// compareValues is called directly with an explicit code, and the object is evaluated before
// comparing.
void TestConditions::branchCompare_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("expected");
    QTest::newRow("equal, evaluated object") << u"abc"_qs << u"「abc」"_qs << int(CmpEqual) << true;
    // ５．０ evaluates to 5, so the two compare equal.
    QTest::newRow("equal, by value") << u"5"_qs << u"５．０"_qs << int(CmpEqual) << true;
    QTest::newRow("not equal") << u"5"_qs << u"6"_qs << int(CmpNotEqual) << true;
    QTest::newRow("greater") << u"10"_qs << u"9"_qs << int(CmpGreater) << true;
    // As numbers, 10 is not less than 9, although "10" sorts before "9" as text.
    QTest::newRow("less, numbers not texts") << u"10"_qs << u"9"_qs << int(CmpLess) << false;
    QTest::newRow("greater or equal") << u"9"_qs << u"9"_qs << int(CmpGreaterOrEqual) << true;
    QTest::newRow("less or equal") << u"10"_qs << u"9"_qs << int(CmpLessOrEqual) << false;
    // A range written with から in the object is applied even under CmpEqual.
    QTest::newRow("range written in the object") << u"3"_qs << u"1 から 5"_qs << int(CmpEqual) << true;
    // CmpRange with an object that holds no range gives false.
    QTest::newRow("range code without a range") << u"3"_qs << u"3"_qs << int(CmpRange) << false;
}

void TestConditions::branchCompare()
{
    QFETCH(QString, value);
    QFETCH(QString, object);
    QFETCH(int, code);
    QFETCH(bool, expected);
    QCOMPARE(compareValues(value, object, code), expected);
    // Direct comparisons must not report any error.
    QCOMPARE(reportedError(), 0);
}

// No application object is created, as no test here builds widgets.
QTEST_APPLESS_MAIN(TestConditions)
#include "tst_conditions.moc"
