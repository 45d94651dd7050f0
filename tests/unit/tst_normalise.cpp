#include "core/model.h"
#include "core/normalise.h"
#include "core/runtime.h"
#include "recordingui.h"

#include <QTest>

using namespace zem;

class TestNormalise : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void classify_data();
    void classify();
    void comments_data();
    void comments();
    void particleSplit_data();
    void particleSplit();
    void unclosedBlockComment();
    void parenthesisCheck();

private:
    RecordingUi m_ui;
};

void TestNormalise::initTestCase()
{
    rt().ui = &m_ui;
    resetRunState();
    // A setting item so that its name classifies as a setting shortcut.
    addTableEntries(rt().settings, nullptr, u"色,いろ"_qs, 0, QString());
}

void TestNormalise::init()
{
    m_ui.reports.clear();
    rt().runStatus = StatusRunning;
}

void TestNormalise::classify_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("target");
    QTest::newRow("topic assignment") << u"Ｘは、５"_qs << 1 << u"Ｘ"_qs << u"５"_qs << QString();
    QTest::newRow("no separator after は") << u"Ｘは５"_qs << 0 << u"Ｘは５"_qs << QString() << QString();
    QTest::newRow("half-width equals") << u"Ｘ=５"_qs << 1 << u"Ｘ"_qs << u"５"_qs << QString();
    QTest::newRow("full-width equals") << u"Ｘ＝５"_qs << 1 << u"Ｘ"_qs << u"５"_qs << QString();
    QTest::newRow("equals inside brackets")
        << u"「a=b」を表示"_qs << 0 << u"表示"_qs << u"「a=b」"_qs << QString();
    QTest::newRow("property") << u"ボタン１の内容は、「A」"_qs << 3 << u"ボタン１の内容"_qs << u"「A」"_qs
                              << QString();
    QTest::newRow("setting shortcut") << u"色は、赤"_qs << 2 << u"色"_qs << u"赤"_qs << QString();
    QTest::newRow("を beats topic") << u"Ａは、Ｂを表示"_qs << 0 << u"表示"_qs << u"Ａは、Ｂ"_qs << QString();
    QTest::newRow("command") << u"「こんにちは」を表示"_qs << 0 << u"表示"_qs << u"「こんにちは」"_qs
                             << QString();
    QTest::newRow("object and target")
        << u"Ａを「x」に変える"_qs << 0 << u"変える"_qs << u"Ａ"_qs << u"「x」"_qs;
    QTest::newRow("direction") << u"右へ　９０"_qs << 0 << u"右へ"_qs << u"　９０"_qs << u"右"_qs;
    QTest::newRow("verb first with blank")
        << u"表示 「a b」"_qs << 0 << u"表示"_qs << u"「a b」"_qs << QString();
    QTest::newRow("verb first with parens")
        << u"表示（「a」）"_qs << 0 << u"表示"_qs << u"「a」"_qs << QString();
    QTest::newRow("paren not at end")
        << u"表示（「a」）x"_qs << 0 << u"表示（「a」）x"_qs << QString() << QString();
    QTest::newRow("verb after comma")
        << u"Ｘを、ゆっくり、表示"_qs << 0 << u"表示"_qs << u"Ｘ"_qs << QString();
    QTest::newRow("header") << u"手順は　足し算"_qs << 6 << QString() << QString() << QString();
    QTest::newRow("half-width blank header")
        << u"手順は 足し算"_qs << 1 << u"手順"_qs << u"足し算"_qs << QString();
    QTest::newRow("end") << u"終わり"_qs << 7 << QString() << QString() << QString();
    QTest::newRow("label") << u"ここ："_qs << 8 << QString() << QString() << QString();
    QTest::newRow("condition") << u"もし　Ａが１なら"_qs << 4 << u"もし"_qs << u"Ａが１なら"_qs << QString();
    QTest::newRow("condition without なら")
        << u"もしもし"_qs << 0 << u"もしもし"_qs << QString() << QString();
    QTest::newRow("several") << u"Ａを表示。Ｂを表示"_qs << 5 << QString() << QString() << QString();
    QTest::newRow("period in quotes")
        << u"「a。b」を表示"_qs << 0 << u"表示"_qs << u"「a。b」"_qs << QString();
}

void TestNormalise::classify()
{
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(QString, verb);
    QFETCH(QString, object);
    QFETCH(QString, target);
    const StatementRecord r = classifyLine(line);
    QCOMPARE(r.kind, kind);
    QCOMPARE(r.verb, verb);
    QCOMPARE(r.object, object);
    QCOMPARE(r.target, target);
}

void TestNormalise::comments_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("block over two lines")
        << u"a /* x\r\ny */ b\r\nc"_qs << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
    QTest::newRow("block start in quotes") << u"「/*」\r\nb"_qs << QStringList{u"「/*」"_qs, u"b"_qs};
    QTest::newRow("end in quotes ends") << u"a/*「*/」"_qs << QStringList{u"a」"_qs};
    QTest::newRow("line comment in quotes") << u"「//x」を表示"_qs << QStringList{u"「//x」を表示"_qs};
    QTest::newRow("line comment in full parens") << u"表示（//x）"_qs << QStringList{u"表示（//x）"_qs};
    QTest::newRow("line comment in half parens") << u"表示(//x)"_qs << QStringList{u"表示("_qs};
    QTest::newRow("quote mark comment") << u"a ’ x"_qs << QStringList{u"a"_qs};
    QTest::newRow("long vowel comment") << u"a ーー x"_qs << QStringList{u"a"_qs};
    QTest::newRow("continued with comma") << u"Ａを、\r\n表示"_qs << QStringList{u"Ａを、表示"_qs, QString()};
    QTest::newRow("continued with underscore")
        << u"「a_\r\nb」を表示"_qs << QStringList{u"「a\r\nb」を表示"_qs, QString()};
    QTest::newRow("comma then comment not joined")
        << u"Ａを、// x\r\n表示"_qs << QStringList{u"Ａを、"_qs, u"表示"_qs};
    QTest::newRow("tabs removed") << u"\tＡを\t表示"_qs << QStringList{u"Ａを表示"_qs};
}

void TestNormalise::comments()
{
    QFETCH(QString, source);
    QFETCH(QStringList, lines);
    const Statements s = normaliseProgram(source);
    QStringList got;
    for (const StatementRecord &r : s)
        got << r.text;
    QCOMPARE(got, lines);
}

void TestNormalise::particleSplit_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("particles");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("で and から") << u"１０で２０から線"_qs << QStringList{u"で"_qs, u"から"_qs}
                                 << QStringList{u"１０"_qs, u"２０"_qs};
    QTest::newRow("missing particle")
        << u"１０で線"_qs << QStringList{u"で"_qs, u"から"_qs} << QStringList{u"１０"_qs, QString()};
    QTest::newRow("に counts as へ") << u"Ａを５に変える"_qs << QStringList{u"を"_qs, u"に"_qs}
                                     << QStringList{u"Ａ"_qs, u"５"_qs};
    QTest::newRow("last を wins") << u"ＡをＢを表示"_qs << QStringList{u"を"_qs} << QStringList{u"ＡをＢ"_qs};
    QTest::newRow("particle before comma")
        << u"Ａを、表示"_qs << QStringList{u"を"_qs} << QStringList{u"Ａ"_qs};
    QTest::newRow("quoted particle ignored")
        << u"「をで」を表示"_qs << QStringList{u"を"_qs, u"で"_qs} << QStringList{u"「をで」"_qs, QString()};
}

void TestNormalise::particleSplit()
{
    QFETCH(QString, line);
    QFETCH(QStringList, particles);
    QFETCH(QStringList, arguments);
    StatementRecord r;
    r.text = r.markedText = line;
    QCOMPARE(zem::particleSplit(r, particles), arguments);
}

void TestNormalise::unclosedBlockComment()
{
    const Statements s = normaliseProgram(u"a\r\nb /* x\r\nc"_qs);
    QVERIFY(s.empty());
    QCOMPARE(m_ui.reports.size(), 1);
    QVERIFY(m_ui.reports[0].contains(u"コメントの終了記号「*/」がありません。"_qs));
    QVERIFY(m_ui.reports[0].contains(u"［2行目 エラー番号91］"_qs));
}

void TestNormalise::parenthesisCheck()
{
    const Statements s = normaliseProgram(u"a\r\n表示（(1）  \r\n  b  "_qs);
    QCOMPARE(m_ui.reports.size(), 1);
    QVERIFY(m_ui.reports[0].startsWith(u"）が1ヶ所不足しています"_qs));
    QVERIFY(m_ui.reports[0].contains(u"［2行目 エラー番号0］"_qs));
    // The rest stays exactly as split.
    QCOMPARE(s[2].text, u"  b  "_qs);
}

QTEST_APPLESS_MAIN(TestNormalise)
#include "tst_normalise.moc"
