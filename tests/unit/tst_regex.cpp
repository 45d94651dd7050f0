/*
 * Checks the regex service's test, replace and execute calls and its wildcard matcher against
 * tables of expected results. Each _data slot fills a QTest table, and its paired slot fetches the
 * columns by name, makes one call and compares the result. The failure out-parameter is preset to
 * a value other than the one expected, so each check proves that the call wrote it. The failures
 * table runs every bad pattern through all three regex calls, then a sound pattern, to show that
 * the failure code belongs to one call only. Wildcard results fold the optional bool into 1, 0 or
 * -1, so one int column covers match, no match and a malformed pattern.
 */
#include "services/regex.h"

#include <QTest>

using namespace zem;

// QTest runs each _data slot before the test slot of the same name, and runs that test slot once
// per row.
class TestRegex : public QObject {
    Q_OBJECT
private slots:
    void test_data();
    void test();
    void replace_data();
    void replace();
    void execute_data();
    void execute();
    void failures_data();
    void failures();
    void wildcard_data();
    void wildcard();
};

void TestRegex::test_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<bool>("found");
    QTest::newRow("anywhere in the text") << u"b+c"_qs << u"abbbcd"_qs << false << true;
    QTest::newRow("case matters") << u"ABC"_qs << u"xabcx"_qs << false << false;
    QTest::newRow("ignore case") << u"ABC"_qs << u"xabcx"_qs << true << true;
    QTest::newRow("full-width, case matters") << u"ａｂｃ"_qs << u"ＡＢＣ"_qs << false << false;
    QTest::newRow("full-width, ignore case") << u"ａｂｃ"_qs << u"ＡＢＣ"_qs << true << true;
    // $ matches only at the very end of the text, as the next row shows, and never just before a
    // final line feed.
    QTest::newRow("$ at the very end") << u"abc$"_qs << u"abc"_qs << false << true;
    QTest::newRow("$ not before a final LF") << u"abc$"_qs << u"abc\n"_qs << false << false;
    QTest::newRow("$ in a list is a dollar") << u"[$]"_qs << u"a$b"_qs << false << true;
    QTest::newRow("escaped $") << u"a\\$"_qs << u"a$"_qs << false << true;
    QTest::newRow("\\u escape") << u"\\u3042\\u3044"_qs << u"xあい"_qs << false << true;
    QTest::newRow("\\u escape in a list") << u"^[\\u3041-\\u3093]+$"_qs << u"ひらがな"_qs << false << true;
    QTest::newRow("\\u without four digits is u") << u"\\u12"_qs << u"u12"_qs << false << true;
    QTest::newRow("\\x escape") << u"\\x41"_qs << u"A"_qs << false << true;
    // \d does not accept the full-width digit, so ^\d$ fails on it.
    QTest::newRow("\\d is ASCII only") << u"^\\d$"_qs << u"５"_qs << false << false;
    QTest::newRow("\\v is a vertical tab") << u"\\v"_qs << u"a\nb"_qs << false << false;
    QTest::newRow("unknown letter escape is the letter") << u"\\q\\A"_qs << u"qA"_qs << false << true;
    // An empty list can never match, while [^] in the next row accepts any character, a line feed
    // included.
    QTest::newRow("[] matches nothing") << u"a[]"_qs << u"a]"_qs << false << false;
    QTest::newRow("[^] matches a line feed") << u"a[^]b"_qs << u"a\nb"_qs << false << true;
    // [[:alpha:]] reads as the list [[:alpha:] followed by a literal ], so b alone fails but a]
    // matches: a is in the list, then ] matches itself.
    QTest::newRow("no POSIX classes") << u"[[:alpha:]]"_qs << u"b"_qs << false << false;
    QTest::newRow("[ inside a list is plain") << u"[[:alpha:]]"_qs << u"a]"_qs << false << true;
    // A null pattern matches any text.
    QTest::newRow("empty pattern") << QString() << u"abc"_qs << false << true;
    // A lone high surrogate earlier in the text does not stop the search from reaching the later
    // c.
    QTest::newRow("unpaired surrogate in the text")
        << u"c"_qs << QString(u"ab"_qs + QChar(0xD800) + u"c"_qs) << false << true;
}

void TestRegex::test()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, ignoreCase);
    QFETCH(bool, found);
    // The value -1 is no failure code, so the final comparison shows that the call set failure to
    // kRegexOk rather than leaving it untouched.
    int failure = -1;
    const RegexOptions options = ignoreCase ? RegexOption::IgnoreCase : RegexOption::None;
    QCOMPARE(regexTest(text, pattern, options, failure), found);
    QCOMPARE(failure, kRegexOk);
}

void TestRegex::replace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("global");
    QTest::addColumn<QString>("expected");
    QTest::newRow("groups") << u"John Smith"_qs << u"(\\w+)\\s(\\w+)"_qs << u"$2, $1"_qs << true
                            << u"Smith, John"_qs;
    QTest::newRow("$&") << u"abc"_qs << u"b"_qs << u"[$&]"_qs << true << u"a[b]c"_qs;
    QTest::newRow("$` and $'") << u"abc"_qs << u"b"_qs << u"<$`|$'>"_qs << true << u"a<a|c>c"_qs;
    QTest::newRow("$$") << u"a-b"_qs << u"-"_qs << u"$$"_qs << true << u"a$b"_qs;
    // A $ followed by a non-digit, by 0, or by nothing is copied as written.
    QTest::newRow("$ forming nothing") << u"ab"_qs << u"b"_qs << u"$x$0$"_qs << true << u"a$x$0$"_qs;
    // A reference past the group count stays literal.
    QTest::newRow("group beyond the count") << u"ab"_qs << u"(b)"_qs << u"$2"_qs << true << u"a$2"_qs;
    // With one group, $12 is read as $1 followed by the digit 2, so b becomes b2 and the result is
    // ab2.
    QTest::newRow("$12 with one group") << u"ab"_qs << u"(b)"_qs << u"$12"_qs << true << u"ab2"_qs;
    // With twelve groups, $12 is the twelfth group, l, and since the match covers the whole text
    // the result is only la.
    QTest::newRow("$12 with twelve groups")
        << u"abcdefghijkl"_qs << u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)"_qs << u"$12$1"_qs << true
        << u"la"_qs;
    // A group that took no part in the match inserts nothing.
    QTest::newRow("group that took no part") << u"b"_qs << u"(a)?b"_qs << u"[$1]"_qs << true << u"[]"_qs;
    QTest::newRow("global") << u"aaa"_qs << u"a"_qs << u"b"_qs << true << u"bbb"_qs;
    QTest::newRow("global off: first only") << u"aaa"_qs << u"a"_qs << u"b"_qs << false << u"baa"_qs;
    // Trace: empty matches at positions 0, 1, 2 and 3 each insert a dash between the copied
    // characters, giving -a-b-c-.
    QTest::newRow("empty matches") << u"abc"_qs << u"x*"_qs << u"-"_qs << true << u"-a-b-c-"_qs;
    // Trace: an empty match at 0 gives -, b is copied, aaa at 1 gives -, and an empty match at the
    // end, 4, gives a last -, so the result is -b--.
    QTest::newRow("empty match after a match") << u"baaa"_qs << u"a*"_qs << u"-"_qs << true << u"-b--"_qs;
    // No empty match is taken between the two halves of the pair, so only two dashes appear.
    QTest::newRow("empty matches around a surrogate pair")
        << u"𠀋"_qs << u"x*"_qs << u"-"_qs << true << u"-𠀋-"_qs;
    QTest::newRow("no match") << u"abc"_qs << u"x"_qs << u"y"_qs << true << u"abc"_qs;
    // $` before the a is the whole pair, so the result is three whole pairs with no half split
    // off.
    QTest::newRow("surrogate pair kept whole") << u"𠀋a𠀋"_qs << u"a"_qs << u"$`"_qs << true << u"𠀋𠀋𠀋"_qs;
}

void TestRegex::replace()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(bool, global);
    QFETCH(QString, expected);
    int failure = -1;
    const RegexOptions options = global ? RegexOption::Global : RegexOption::None;
    QCOMPARE(regexReplace(text, pattern, replacement, options, failure), expected);
    QCOMPARE(failure, kRegexOk);
}

void TestRegex::execute_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("global");
    // One item per match: "value@position" followed by "|sub" per group.
    QTest::addColumn<QStringList>("matches");
    QTest::newRow("values, positions, groups")
        << u"a1 b22"_qs << u"([a-z])(\\d+)"_qs << true << QStringList{u"a1@0|a|1"_qs, u"b22@3|b|22"_qs};
    QTest::newRow("global off") << u"a1 b22"_qs << u"([a-z])(\\d+)"_qs << false
                                << QStringList{u"a1@0|a|1"_qs};
    // Positions count UTF-16 units: each pair takes two, so the b's sit at 3 and 6.
    QTest::newRow("positions after a surrogate pair")
        << u"𠀋ab𠀋b"_qs << u"b"_qs << true << QStringList{u"b@3"_qs, u"b@6"_qs};
    // A group that took no part gives an empty sub-match, hence the empty field between the two
    // bars.
    QTest::newRow("group that took no part")
        << u"xb"_qs << u"(a)?(b)"_qs << true << QStringList{u"b@1||b"_qs};
    QTest::newRow("no match") << u"abc"_qs << u"\\d"_qs << true << QStringList();
}

void TestRegex::execute()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, global);
    QFETCH(QStringList, matches);
    int failure = -1;
    const RegexOptions options = global ? RegexOption::Global : RegexOption::None;
    QStringList seen;
    for (const RegexMatch &m : regexExecute(text, pattern, options, failure)) {
        // Builds the same value@position|sub shape as the expected column, so a whole list
        // compares at once.
        QString item = m.value + u'@' + QString::number(m.position);
        for (const QString &sub : m.subMatches)
            item += u'|' + sub;
        seen << item;
    }
    QCOMPARE(seen, matches);
    QCOMPARE(failure, kRegexOk);
}

void TestRegex::failures_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("failure");
    QTest::newRow("unbalanced group") << u"(abc"_qs << u"abc"_qs << kRegexBadPattern;
    // A leading * has nothing to repeat in a regex, though the wildcard table accepts the same
    // pattern.
    QTest::newRow("nothing to repeat") << u"*.txt"_qs << u"a.txt"_qs << kRegexBadPattern;
    QTest::newRow("unclosed list") << u"[abc"_qs << u"abc"_qs << kRegexBadPattern;
    QTest::newRow("descending range") << u"[z-a]"_qs << u"abc"_qs << kRegexBadPattern;
    // Nested + over forty a's followed by ! makes backtracking grow exponentially; the expected
    // code is kRegexTooComplex rather than a result.
    QTest::newRow("catastrophic backtracking")
        << u"^(a+)+$"_qs << QString(QString(40, u'a') + u'!') << kRegexTooComplex;
}

void TestRegex::failures()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(int, failure);
    // got starts at kRegexOk, so each comparison proves that the failing call overwrote it.
    int got = kRegexOk;
    QCOMPARE(regexTest(text, pattern, RegexOption::IgnoreCase, got), false);
    QCOMPARE(got, failure);
    got = kRegexOk;
    // A failed replace returns the input text unchanged.
    QCOMPARE(regexReplace(text, pattern, u"x"_qs, RegexOption::Global, got), text);
    QCOMPARE(got, failure);
    got = kRegexOk;
    QVERIFY(regexExecute(text, pattern, RegexOption::Global, got).isEmpty());
    QCOMPARE(got, failure);
    // A failure is not remembered: the next call with a sound pattern works.
    QVERIFY(regexTest(text, u"."_qs, RegexOption::None, got));
    QCOMPARE(got, kRegexOk);
}

void TestRegex::wildcard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("result"); // 1 match, 0 none, -1 malformed pattern
    QTest::newRow("* suffix") << u"report.txt"_qs << u"*.txt"_qs << 1;
    QTest::newRow("* suffix, other") << u"report.doc"_qs << u"*.txt"_qs << 0;
    // *abd must give characters back: if * stops after abc, the rest fails, so the matcher has to
    // retry with a longer run.
    QTest::newRow("* backtracks") << u"abcabd"_qs << u"*abd"_qs << 1;
    QTest::newRow("* on both sides") << u"aXbXc"_qs << u"*X*c"_qs << 1;
    // * matches zero characters, so an empty text matches.
    QTest::newRow("* matches nothing") << QString() << u"*"_qs << 1;
    QTest::newRow("? one character") << u"abc"_qs << u"a?c"_qs << 1;
    // ? always takes exactly one character.
    QTest::newRow("? not zero characters") << u"ac"_qs << u"a?c"_qs << 0;
    QTest::newRow("# digit") << u"a5"_qs << u"a#"_qs << 1;
    QTest::newRow("# no letter") << u"aZ"_qs << u"a#"_qs << 0;
    QTest::newRow("list range") << u"b"_qs << u"[a-c]"_qs << 1;
    QTest::newRow("negated list") << u"d"_qs << u"[!a-c]"_qs << 1;
    QTest::newRow("negated list, excluded") << u"b"_qs << u"[!a-c]"_qs << 0;
    QTest::newRow("- last is literal") << u"-"_qs << u"[a-]"_qs << 1;
    QTest::newRow("special characters in a list") << u"*?#"_qs << u"[*][?][#]"_qs << 1;
    // Unlike the regex row where [] matches nothing, here [] takes no character at all, so a[]b
    // matches ab.
    QTest::newRow("[] is nothing") << u"ab"_qs << u"a[]b"_qs << 1;
    QTest::newRow("! outside a list") << u"!"_qs << u"!"_qs << 1;
    // The pattern must cover the whole text, not a prefix.
    QTest::newRow("whole text only") << u"abc"_qs << u"ab"_qs << 0;
    QTest::newRow("case matters") << u"ABC"_qs << u"abc"_qs << 0;
    QTest::newRow("empty pattern, empty text") << QString() << QString() << 1;
    QTest::newRow("empty pattern, text") << u"a"_qs << QString() << 0;
    QTest::newRow("unclosed list") << u"abc"_qs << u"a[bc"_qs << -1;
    QTest::newRow("descending range") << u"b"_qs << u"[c-a]"_qs << -1;
}

void TestRegex::wildcard()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, result);
    const std::optional<bool> got = wildcardMatch(text, pattern);
    // Folds the optional into one int, with an empty optional standing for a malformed pattern.
    QCOMPARE(got.has_value() ? int(*got) : -1, result);
}

QTEST_APPLESS_MAIN(TestRegex)
#include "tst_regex.moc"
