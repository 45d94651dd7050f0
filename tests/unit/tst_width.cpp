/*
 * Checks that toFullWidth and toHalfWidth undo each other on every row: half-width ASCII, space
 * and katakana become full width, a katakana followed by a voiced or semi-voiced mark merges into
 * one character, punctuation and lone marks change too, and text with no other width comes back
 * unchanged both ways.
 */
#include "services/width.h"

#include <QTest>

using namespace zem;

class TestWidth : public QObject {
    Q_OBJECT
private slots:
    void convert_data();
    void convert();
};

void TestWidth::convert_data()
{
    QTest::addColumn<QString>("half");
    QTest::addColumn<QString>("full");
    QTest::newRow("letters and digits") << u"Ab1"_qs << u"Ａｂ１"_qs;
    QTest::newRow("ASCII ends") << u"!~"_qs << u"！～"_qs;
    QTest::newRow("blank") << u"a b"_qs << u"ａ　ｂ"_qs;
    QTest::newRow("katakana") << u"ｱｲｳｦﾝｯｰ"_qs << u"アイウヲンッー"_qs;
    QTest::newRow("voiced") << u"ｶﾞｻﾞﾀﾞﾂﾞﾊﾞﾎﾞ"_qs << u"ガザダヅバボ"_qs;
    QTest::newRow("semi-voiced") << u"ﾊﾟﾎﾟ"_qs << u"パポ"_qs;
    QTest::newRow("ヴ") << u"ｳﾞ"_qs << u"ヴ"_qs;
    QTest::newRow("punctuation") << u"｡｢｣､･"_qs << u"。「」、・"_qs;
    QTest::newRow("lone marks") << u"ﾞﾟ"_qs << u"゛゜"_qs;
    QTest::newRow("no other width") << u"あが漢𠀋ヵヶヮ"_qs << u"あが漢𠀋ヵヶヮ"_qs;
}

void TestWidth::convert()
{
    QFETCH(QString, half);
    QFETCH(QString, full);
    QCOMPARE(toFullWidth(half), full);
    QCOMPARE(toHalfWidth(full), half);
}

QTEST_APPLESS_MAIN(TestWidth)
#include "tst_width.moc"
