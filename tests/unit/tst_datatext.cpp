// Comma- and tab-separated text, and dictionary texts and files.
#include "services/ansicodec.h"
#include "services/delimited.h"
#include "services/dictionary.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zem;

// QtTest runs each slot that has a matching _data slot once per row of the table that slot builds,
// and QFETCH reads that row's columns by name.
class TestDataText : public QObject {
    Q_OBJECT
private slots:
    void csvToTable_data();
    void csvToTable();
    void tableToCsv_data();
    void tableToCsv();
    void roundTrip_data();
    void roundTrip();
    void dictionaryOperations();
    void dictionaryFiles();
};

// Rows map comma or tab text to the table form. Fields are joined by commas and rows by CRLF. A
// separator inside quotes becomes {**}, 、 becomes {//}, and braces become {[} and {]}.
void TestDataText::csvToTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<QString>("table");
    QTest::newRow("plain") << "a,b,c" << false << "a,b,c";
    QTest::newRow("quoted pieces join") << "a,\"b,c\",d" << false << "a,b{**}c,d";
    QTest::newRow("quoted alone") << "\"x\"" << false << "x";
    QTest::newRow("three pieces") << "\"a,b,c\",d" << false << "a{**}b{**}c,d";
    // A quote opens a quoted piece only when it comes first in the raw field. After a leading
    // blank it stays as text, and only the blanks outside it are trimmed.
    QTest::newRow("trimmed after quotes") << " a , \" b \" ,c " << false << "a,\" b \",c";
    // When the quote opens at the very start, the quotes are removed and the text between them is
    // still trimmed.
    QTest::newRow("quote inside stays trimmed") << "\" b \"" << false << "b";
    // Doubled quotes inside a quoted piece are not collapsed to one.
    QTest::newRow("doubled quotes stay") << "\"say \"\"hi\"\"\",x" << false << "say \"\"hi\"\",x";
    // With no closing quote, the opened piece runs to the end of the row, and each comma in it
    // becomes {**}.
    QTest::newRow("unclosed quote keeps the row") << "a,\"b,c,d" << false << "a,b{**}c{**}d";
    QTest::newRow("unclosed quote alone") << "\"abc" << false << "abc";
    // A quote with no partner swallows the rest of the row, so the comma turns into {**} and x
    // joins the same field.
    QTest::newRow("lone quote") << "\",x" << false << "{**}x";
    // The unclosed piece stops at the CRLF, and the next row is read normally.
    QTest::newRow("unclosed stops at its row") << "\"a,b\r\nc,d" << false << "a{**}b\r\nc,d";
    QTest::newRow("escapes in later pieces") << "\"a,b、{c}\",d" << false << "a{**}b{//}{[}c{]},d";
    QTest::newRow("item escapes") << "a、b,{x}" << false << "a{//}b,{[}x{]}";
    QTest::newRow("empty rows stay") << "a\r\n\r\nb\r\n" << false << "a\r\n\r\nb\r\n";
    // Bare LF line ends come out as CRLF.
    QTest::newRow("bare line feeds") << "a,b\nc,d\n" << false << "a,b\r\nc,d\r\n";
    QTest::newRow("empty fields") << ",," << false << ",,";
    QTest::newRow("empty text") << "" << false << "";
    // In tab mode the tab is the separator, a comma in the data becomes {**}, and quotes around a
    // whole field are still removed.
    QTest::newRow("tabs") << "a\tb,c\t\"d\"" << true << "a,b{**}c,d";
    // A tab inside quotes is also written as {**}, the same escape as a quoted comma.
    QTest::newRow("tab quotes join with a comma") << "\"a\tb\"\tc" << true << "a{**}b,c";
}

void TestDataText::csvToTable()
{
    QFETCH(QString, text);
    QFETCH(bool, tabs);
    QFETCH(QString, table);
    QCOMPARE(delimitedToTable(text, tabs ? Delimiter::Tab : Delimiter::Comma), table);
}

// In comma mode, numbers such as 1 and -2.5 stay bare, while every other item, even an empty one,
// is quoted. {**} becomes a plain comma inside its quotes, and empty rows stay empty.
void TestDataText::tableToCsv_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<QString>("text");
    QTest::newRow("numbers bare, texts quoted") << "1,abc" << false << "1,\"abc\"";
    QTest::newRow("escaped comma") << "a{**}b,-2.5" << false << "\"a,b\",-2.5";
    QTest::newRow("empty item quoted") << "a,,1" << false << "\"a\",\"\",1";
    QTest::newRow("empty rows stay empty") << "a\r\n\r\n1" << false << "\"a\"\r\n\r\n1";
    // An inner quote is written as it is, not doubled.
    QTest::newRow("quotes not doubled") << "say \"hi\"" << false << "\"say \"hi\"\"";
    // Here 、 and ， act as field separators, giving three quoted items.
    QTest::newRow("other separators") << "a、b，c" << false << "\"a\",\"b\",\"c\"";
    // Tab mode quotes nothing, writes tabs between items and turns {**} into a plain comma.
    QTest::newRow("tabs unquoted") << "a{**}b,1\r\nc,d" << true << "a,b\t1\r\nc\td";
}

void TestDataText::tableToCsv()
{
    QFETCH(QString, table);
    QFETCH(bool, tabs);
    QFETCH(QString, text);
    QCOMPARE(tableToDelimited(table, tabs ? Delimiter::Tab : Delimiter::Comma), text);
}

// These tables come back unchanged after tableToDelimited followed by delimitedToTable, both in
// comma mode.
void TestDataText::roundTrip_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("texts and numbers") << "1,abc\r\nx{**}y,2.5";
    QTest::newRow("braces and commas") << "{[}a{]},b{//}c";
    QTest::newRow("empty lines") << "a\r\n\r\nb";
}

void TestDataText::roundTrip()
{
    QFETCH(QString, table);
    QCOMPARE(delimitedToTable(tableToDelimited(table, Delimiter::Comma), Delimiter::Comma), table);
}

void TestDataText::dictionaryOperations()
{
    // Writing to an empty dictionary gives one key=value line with no trailing line break.
    QString d = dictionaryWrite(QString(), QStringLiteral("色"), QStringLiteral("赤")).value();
    QCOMPARE(d, QStringLiteral("色=赤"));
    // Writing an existing key replaces its value in place, while a new key is appended on a new
    // CRLF line.
    d = dictionaryWrite(d, QStringLiteral("色"), QStringLiteral("青")).value();
    d = dictionaryWrite(d, QStringLiteral("ABC"), QStringLiteral("x\r\n{y}")).value();
    // The line break in the value is stored as {*n} and the braces as {[} and {]}, so each entry
    // stays on one line.
    QCOMPARE(d, QStringLiteral("色=青\r\nABC=x{*n}{[}y{]}"));
    // Reading matches the key regardless of case, since abc finds ABC, and it undoes the escapes.
    QCOMPARE(dictionaryRead(d, QStringLiteral("abc")).value(), QStringLiteral("x\r\n{y}"));
    // An empty key is refused, so the result holds no value.
    QVERIFY(!dictionaryWrite(d, QString(), QStringLiteral("v")));
    // A value never contains a line break, so "ABC=" inside one is no key.
    d = dictionaryWrite(d, QStringLiteral("k"), QStringLiteral("1\r\nABC=2")).value();
    QCOMPARE(dictionaryRead(d, QStringLiteral("ABC")).value(), QStringLiteral("x\r\n{y}"));
    // Unlike reading, removal needs the exact case: abc removes nothing and the text comes back
    // unchanged.
    QCOMPARE(dictionaryRemove(d, QStringLiteral("abc")), d);
    // Only the ABC line goes; the ABC=2 text escaped inside k's value is left in place.
    QCOMPARE(dictionaryRemove(d, QStringLiteral("ABC")), QStringLiteral("色=青\r\nk=1{*n}ABC=2"));
    // Keys come one per line. A line lacking =, an empty key and the empty text after the final
    // CRLF each give an empty string.
    QCOMPARE(dictionaryKeys(QStringLiteral("a=1\r\nnone\r\n=2\r\n")),
             QStringList({QStringLiteral("a"), QString(), QString(), QString()}));
}

void TestDataText::dictionaryFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.txt"));
    const QString d = QStringLiteral("色=青\r\n名前=髙橋～");
    // The file holds the text as the bytes toAnsi produces, and it reads back as the same string.
    QVERIFY(writeDictionaryFile(path, d));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), toAnsi(d));
    file.close();
    QCOMPARE(readDictionaryFile(path).value(), d);

    // Files written on Linux may end their lines with a line feed alone.
    QFile lf(dir.filePath(QStringLiteral("lf.txt")));
    QVERIFY(lf.open(QIODevice::WriteOnly));
    lf.write("a=1\nb=2\n");
    lf.close();
    const QString read = readDictionaryFile(lf.fileName()).value();
    // Reading turns each bare LF into CRLF, so dictionaryRead finds b in the converted text.
    QCOMPARE(read, QStringLiteral("a=1\r\nb=2\r\n"));
    QCOMPARE(dictionaryRead(read, QStringLiteral("b")).value(), QStringLiteral("2"));

    // A missing file or a missing folder makes the read or the write fail instead of returning a
    // result.
    QVERIFY(!readDictionaryFile(dir.filePath(QStringLiteral("missing.txt"))));
    QVERIFY(!writeDictionaryFile(dir.filePath(QStringLiteral("no/such/folder/d.txt")), d));
}

QTEST_GUILESS_MAIN(TestDataText)
#include "tst_datatext.moc"
