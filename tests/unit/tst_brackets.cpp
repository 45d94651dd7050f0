/*
 * Data-driven Qt tests for the bracket helpers. Each _data slot fills rows that the matching slot
 * fetches and checks against findSeparator, bracketKind or findLastOutsideBrackets. The two plain
 * slots check single calls, including a million-deep nesting that must still return a result.
 */
#include "services/brackets.h"

#include <QTest>

using namespace zem;

class TestBrackets : public QObject {
    Q_OBJECT
private slots:
    void separator_data();
    void separator();
    void kind_data();
    void kind();
    void lastOutside_data();
    void lastOutside();
    void skipUnclosed();
    void deepNestingIsIterative();
};

void TestBrackets::separator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");
    // Indices count characters from 0. Starting at 2, the comma at 4 lies inside 「」, so the 、 at 7
    // is the first separator found.
    QTest::newRow("comma in quotes skipped") << u"左（「a,b」、1）"_qs << 2 << 7;
    // From 0, the （ at 1 spans to the last index, 10, and hides the comma at 8. From 2, that comma
    // lies outside the inner group at 3–7.
    QTest::newRow("nested call") << u"f（g（x,y）,z）"_qs << 0 << -1;
    QTest::newRow("nested call inside") << u"f（g（x,y）,z）"_qs << 2 << 8;
    QTest::newRow("plain") << u"a、b"_qs << 0 << 1;
    QTest::newRow("full-width comma") << u"a，b"_qs << 0 << 1;
    // The braces enclose indices 0–7, with the quote and the parenthesis inside them, so the comma
    // at 8 is the first outside any group.
    QTest::newRow("brace nests all") << u"｛「,」（,）｝,x"_qs << 0 << 8;
    QTest::newRow("unclosed group hides the rest") << u"「a,b"_qs << 0 << -1;
    // ASCII [ and ] are plain characters here, so the comma at index 2 counts.
    QTest::newRow("half-width square is no bracket") << u"[a,b]"_qs << 0 << 2;
}

void TestBrackets::separator()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, expected);
    QCOMPARE(findSeparator(text, start), expected);
}

void TestBrackets::kind_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    // The expected codes pair 1 with （）, 7 with 「」, 3 with ［］ and 5 with ｛｝. They pair 0 with text
    // that is not one whole group.
    QTest::newRow("paren") << u"（abc）"_qs << 1;
    QTest::newRow("two groups") << u"（a）（b）"_qs << 0;
    QTest::newRow("half-width closes full-width") << u"（abc)"_qs << 1;
    QTest::newRow("quote") << u"「a（b」"_qs << 7;
    QTest::newRow("quote in quote") << u"「a「b」c」"_qs << 7;
    QTest::newRow("paren does not nest in quote") << u"「a（」"_qs << 7;
    QTest::newRow("square") << u"［x］"_qs << 3;
    QTest::newRow("brace") << u"｛1,2｝"_qs << 5;
    QTest::newRow("not a bracket") << u"abc"_qs << 0;
    // The final ） closes the inner （, yet the test still expects the whole text to read as a
    // parenthesis group.
    QTest::newRow("unclosed but last closes") << u"（（a）"_qs << 1;
    QTest::newRow("one char") << u"（"_qs << 0;
}

void TestBrackets::kind()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(bracketKind(text), expected);
}

void TestBrackets::lastOutside_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("expected");
    // The indices run 「0 を1 を2 」3 を4, so only the を at 4 lies outside the quotes.
    QTest::newRow("outside") << u"「をを」を表示"_qs << u"を"_qs << 4;
    QTest::newRow("only inside") << u"「を」"_qs << u"を"_qs << -1;
    // With no closing 」, the を at 2 is expected back as if outside.
    QTest::newRow("unbalanced counts as outside") << u"「をを"_qs << u"を"_qs << 2;
    QTest::newRow("none") << u"abc"_qs << u"を"_qs << -1;
    QTest::newRow("two outside") << u"AをBを表示"_qs << u"を"_qs << 3;
}

void TestBrackets::lastOutside()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(int, expected);
    QCOMPARE(findLastOutsideBrackets(text, word), expected);
}

void TestBrackets::skipUnclosed()
{
    // The expected 4 is the length of the text, since the group is never closed.
    QCOMPARE(skipBracket(1, u"（abc", 0), 4);
    // Two groups side by side are not one outer pair, so nothing is stripped. The next check shows
    // that ASCII parentheses are stripped even when （ is asked for.
    QCOMPARE(stripOuterBrackets(u"（a）（b）"_qs, u'（'), u"（a）（b）"_qs);
    QCOMPARE(stripOuterBrackets(u"(a b)"_qs, u'（'), u"a b"_qs);
    // The comma at 2 sits inside the double quotes, so the one at 5 is returned.
    QCOMPARE(findOutsideQuotes(u"\"a,b\",c", u",", u"\"", 0), 5);
    // Matches do not overlap, so "aaaa" holds "aa" twice.
    QCOMPARE(countOccurrences(u"aaaa", u"aa"), 2);
    // Only the trailing ASCII space is removed; the leading full-width space stays.
    QCOMPARE(trimBlanks(u"　a "_qs), u"　a"_qs);
}

void TestBrackets::deepNestingIsIterative()
{
    // A million nested groups must not exhaust the C++ stack.
    const int depth = 1000000;
    // The text is 2*depth+1 characters long, so the comma appended below sits at index 2*depth+1.
    QString text = QString(depth, u'（') + u'x' + QString(depth, u'）');
    QCOMPARE(bracketKind(text), 1);
    QCOMPARE(findSeparator(text + u",y"_qs, 0), 2 * depth + 1);
}

// No application object is created, because these helpers work on plain strings.
QTEST_APPLESS_MAIN(TestBrackets)
#include "tst_brackets.moc"
