/*
 * Looks up single rows of the numbered resource tables and the message templates by key or number,
 * and checks the stored text exactly. The table numbers in the rows are passed straight to
 * resourceTableValue.
 */
#include "resources/resourcetables.h"

#include <QTest>

using namespace zem;

class TestResources : public QObject {
    Q_OBJECT
private slots:
    void lookups_data();
    void lookups();
    void messages();
};

void TestResources::lookups_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("note") << 104 << u"ファ"_qs << u"5"_qs;
    QTest::newRow("drive property") << 105 << u"空き容量"_qs << u"FreeSpace"_qs;
    QTest::newRow("message style") << 201 << u"はいといいえ"_qs << u"4"_qs;
    // The trailing blank is part of the value and must survive the lookup.
    QTest::newRow("archive option keeps its blank") << 202 << u"LHA非表示"_qs << u"-n1 "_qs;
    QTest::newRow("program alias") << 203 << u"電卓"_qs << u"calc.exe"_qs;
    QTest::newRow("attribute") << 204 << u"アーカイブ"_qs << u"32"_qs;
    QTest::newRow("constant") << 205 << u"いいえ"_qs << u"7"_qs;
    // The expected value is that of the first row for this name.
    QTest::newRow("first of a twice-named colour") << 206 << u"さくら"_qs << u"13"_qs;
    QTest::newRow("pointer") << 207 << u"リンクの選択"_qs << u"98"_qs;
    // A missing key gives an empty string.
    QTest::newRow("missing") << 207 << u"ない"_qs << QString();
}

void TestResources::lookups()
{
    QFETCH(int, table);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(resourceTableValue(table, key), value);
}

void TestResources::messages()
{
    // Every row of the message table, exactly as the run time shows it.
    QCOMPARE(messageTemplate(1), u"知らない命令です。\\n命令が正しいか確認してください。\\n%1"_qs);
    QCOMPARE(messageTemplate(22), u"\"「」\"がありません。"_qs);
    QCOMPARE(
        messageTemplate(204),
        u"%1が見つかりません。\\nファイル名に「\\」が含まれる場合カッコ（「 」）でファイル名を囲う必要があります。"_qs);
    QCOMPARE(messageTemplate(99),
             u"保護機能が有効です。現在の設定では、以下の命令を実行できません。\\n%1"_qs);
    QVERIFY(messageTemplate(4).isEmpty()); // no such row
    // A number without a row of table 106 finds its text among our own.
    QVERIFY(messageTemplate(48).startsWith(u"オリジナル関数「%1」は、"_qs));
    // Number lookups report a missing key as -1.
    QCOMPARE(resourceTableNumber(104, u"ないもの"_qs), -1.0);
}

QTEST_APPLESS_MAIN(TestResources)
#include "tst_resources.moc"
