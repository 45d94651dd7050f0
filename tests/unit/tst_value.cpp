// Value cells against the plain text routines they stand in for: whatever
// form a cell keeps, it must read and write exactly as its text would.
#include "core/value.h"
#include "services/dictionary.h"
#include "services/numbers.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace zem;

class TstValue : public QObject {
    Q_OBJECT
private slots:
    void numbersReadAsTheirText_data();
    void numbersReadAsTheirText();
    void dictionaryMatchesText();
    void dictionaryCopiesStayApart();
    void dictionaryLimits();
};

void TstValue::numbersReadAsTheirText_data()
{
    QTest::addColumn<double>("number");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("minus zero") << -0.0;
    QTest::newRow("whole") << 123456.0;
    QTest::newRow("negative whole") << -42.0;
    QTest::newRow("largest plain whole") << 999999999999999.0;
    QTest::newRow("1e15") << 1e15;
    QTest::newRow("sum beyond 15 digits") << 5000000050000000.0 + 22360679.0;
    QTest::newRow("third") << 1.0 / 3.0;
    QTest::newRow("0.1+0.2") << 0.1 + 0.2;
    QTest::newRow("tiny") << 1.5e-5;
    QTest::newRow("huge") << 9.9999998e15;
    QTest::newRow("infinite") << double(INFINITY);
}

void TstValue::numbersReadAsTheirText()
{
    QFETCH(double, number);
    const Value v = Value::fromNumber(number);
    const QString text = numberToText(number);
    QCOMPARE(v.text(), text);
    // The number kept is the one the text reads back as, bit for bit.
    const double back = parseNumber(text).value_or(0);
    QVERIFY(v.number().has_value());
    QCOMPARE(std::signbit(*v.number()), std::signbit(back));
    QCOMPARE(*v.number(), back);
    QCOMPARE(Value(text).toNumber(), back);
}

// Random reads and writes on a cell and on its text side by side, with keys
// that differ in case, keys that hold "=", lines without "=", repeated keys
// and values with the characters the format escapes.
void TstValue::dictionaryMatchesText()
{
    QRandomGenerator random(20261213);
    const QStringList keys = {QStringLiteral("w1"),   QStringLiteral("W1"), QStringLiteral("ｗ１"),
                              QStringLiteral("k"),    QStringLiteral("K"),  QStringLiteral("a=b"),
                              QStringLiteral("名前"), QStringLiteral("x"),  QStringLiteral("")};
    const QStringList values = {QStringLiteral("1"), QStringLiteral("{x}"), QStringLiteral("a\r\nb"),
                                QStringLiteral(""), QStringLiteral("=")};
    for (int round = 0; round < 40; ++round) {
        // A start that is long enough to be parsed, with odd lines in it.
        QString text = QStringLiteral("head line without equals\r\nx=1\r\nX=2\r\n=empty key\r\na=b=c");
        for (int i = 0; i < 30; ++i)
            text += QStringLiteral("\r\nfill%1=%2").arg(i).arg(random.bounded(1000));
        if (round % 2)
            text += QStringLiteral("\r\n");
        Value cell(text);
        for (int step = 0; step < 60; ++step) {
            const QString key = random.bounded(4) == 0 ? QStringLiteral("fill%1").arg(random.bounded(40))
                                                       : keys[random.bounded(keys.size())];
            if (random.bounded(2)) {
                QCOMPARE(cell.dictionaryItem(key), dictionaryRead(text, key));
            } else {
                const QString value = values[random.bounded(values.size())];
                const auto written = dictionaryWrite(text, key, value);
                const auto result = cell.setDictionaryItem(key, value, qsizetype(1) << 26);
                QCOMPARE(result == Value::Written::EmptyKey, !written.has_value());
                if (written)
                    text = *written;
            }
            if (step % 7 == 0)
                QCOMPARE(cell.text(), text);
        }
        QCOMPARE(cell.text(), text);
    }
}

void TstValue::dictionaryCopiesStayApart()
{
    QString text;
    for (int i = 0; i < 50; ++i)
        text += QStringLiteral("key%1=%1\r\n").arg(i);
    text.chop(2);
    Value original(text);
    QCOMPARE(original.dictionaryItem(QStringLiteral("key7")), QString("7"));
    Value copy = original;
    copy.setDictionaryItem(QStringLiteral("key7"), QStringLiteral("changed"), 1 << 20);
    copy.setDictionaryItem(QStringLiteral("new"), QStringLiteral("n"), 1 << 20);
    QCOMPARE(original.dictionaryItem(QStringLiteral("key7")), QString("7"));
    QCOMPARE(original.dictionaryItem(QStringLiteral("new")), std::nullopt);
    QCOMPARE(original.text(), text);
    QCOMPARE(copy.dictionaryItem(QStringLiteral("KEY7")), QString("changed"));
    // A cell written as a number or a text forgets its dictionary lines.
    copy = QStringLiteral("new=fresh");
    QCOMPARE(copy.dictionaryItem(QStringLiteral("key7")), std::nullopt);
    QCOMPARE(copy.dictionaryItem(QStringLiteral("new")), QString("fresh"));
}

void TstValue::dictionaryLimits()
{
    QString text(300, u'a');
    text += QStringLiteral("\r\nk=v");
    Value cell(text);
    QCOMPARE(cell.setDictionaryItem(QString(), QStringLiteral("v"), 1 << 20), Value::Written::EmptyKey);
    QCOMPARE(cell.setDictionaryItem(QStringLiteral("k"), QString(500, u'x'), 400), Value::Written::TooLong);
    QCOMPARE(cell.text(), text); // nothing changed
    QCOMPARE(cell.setDictionaryItem(QStringLiteral("k"), QStringLiteral("w"), 400), Value::Written::Done);
    QCOMPARE(cell.size(), text.size());
    QCOMPARE(cell.dictionaryItem(QStringLiteral("K")), QString("w"));
}

QTEST_GUILESS_MAIN(TstValue)
#include "tst_value.moc"
