// zemedit offscreen: opening files in their encodings, colours, running,
// an error clicked in the list, and a breakpoint set in the margin.
#include "../../src/editor/codeeditor.h"
#include "../../src/editor/editorwindow.h"
#include "../../src/editor/highlighter.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

// Each slot builds its own EditorWindow, so no window state passes between tests; only m_dir is
// shared, and a file written twice under one name replaces the earlier one.
class TestEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void openKeepsEncoding_data();
    void openKeepsEncoding();
    void colours_data();
    void colours();
    void errorClickJumpsToLine();
    void breakpointPausesWithVariables();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QTemporaryDir m_dir;
};

void TestEditor::initTestCase()
{
    // The home and XDG folders point into m_dir, so settings and data the editor writes stay
    // inside the temporary folder, which goes away with the test object.
    qputenv("HOME", m_dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/data")).toUtf8());
}

// Returns the full path in m_dir; WriteOnly truncates any earlier file, and f is flushed and
// closed when destroyed on return.
QString TestEditor::write(const QString &name, const QByteArray &bytes)
{
    QFile f(m_dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

void TestEditor::openKeepsEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Both rows hold the same text, so only the bytes and the name encodingName must report
    // differ.
    QTest::addColumn<QString>("encoding");
    // 「シフト」を表示 in CP932 with CR LF, and in UTF-8 with LF.
    QTest::newRow("cp932") << QByteArray(
                                  "\x81\x75\x83\x56\x83\x74\x83\x67\x81\x76\x82\xf0\x95\x5c\x8e\xa6\r\n")
                           << "Shift_JIS";
    QTest::newRow("utf-8") << QStringLiteral("「シフト」を表示\n").toUtf8() << "UTF-8";
}

void TestEditor::openKeepsEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    const QString path = write(QStringLiteral("enc.zem"), bytes);
    EditorWindow w;
    QVERIFY(w.openFile(path));
    QCOMPARE(w.editor()->toPlainText(), QStringLiteral("「シフト」を表示\n"));
    QCOMPARE(w.encodingName(), encoding);
    // Saving to the same path must give back the exact bytes read, so both the encoding and the
    // line ends (CR LF for CP932, LF for UTF-8) are kept.
    QVERIFY(w.saveFile(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
}

void TestEditor::colours_data()
{
    QTest::addColumn<QString>("line");
    // position is a zero-based index in the line; kind is a ZemHighlighter value, or -1 for an
    // uncoloured character.
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("kind");
    // Worked positions: in 「やあ」を表示 index 1 is や and index 5 is 表; in Ａは、１ // 注釈 index 6 is the
    // second slash; in 「it's」を表示 index 3 is the apostrophe.
    QTest::newRow("comment") << "Ａは、１ // 注釈" << 6 << int(ZemHighlighter::Comment);
    QTest::newRow("quote mark in a text is no comment") << "「it's」を表示" << 3 << int(ZemHighlighter::Text);
    QTest::newRow("text") << "「やあ」を表示" << 1 << int(ZemHighlighter::Text);
    QTest::newRow("number") << "Ａは、１２３" << 3 << int(ZemHighlighter::Number);
    QTest::newRow("procedure header") << "手順は　計算する" << 4 << int(ZemHighlighter::Procedure);
    QTest::newRow("verb") << "「やあ」を表示" << 5 << int(ZemHighlighter::Verb);
    QTest::newRow("plain") << "Ａは、１" << 0 << -1;
}

void TestEditor::colours()
{
    QFETCH(QString, line);
    QFETCH(int, position);
    QFETCH(int, kind);
    EditorWindow w;
    w.editor()->setPlainText(line);
    QCOMPARE(w.highlighter()->kindAt(w.editor()->document()->firstBlock(), position), kind);
}

void TestEditor::errorClickJumpsToLine()
{
    EditorWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.openFile(write(QStringLiteral("err.zem"), "Ａは、1\nＢは、2\nまぼろしする\nＣは、3\n"));
    w.action(QStringLiteral("run"))->trigger();
    // The run has ended by the time trigger returns, so the error list is complete here.
    QVERIFY(!w.running());
    QCOMPARE(w.errors()->count(), 1);
    QVERIFY2(w.errors()->item(0)->text().startsWith(QStringLiteral("3行目")),
             qPrintable(w.errors()->item(0)->text()));
    // The program went on after the error.
    QCOMPARE(w.zem().GetFunc(QStringLiteral("Ｃ")), QStringLiteral("3"));
    w.editor()->goToLine(1);
    const QRect box = w.errors()->visualItemRect(w.errors()->item(0));
    QTest::mouseClick(w.errors()->viewport(), Qt::LeftButton, {}, box.center());
    QCOMPARE(w.editor()->textCursor().blockNumber() + 1, 3);
}

void TestEditor::breakpointPausesWithVariables()
{
    EditorWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.editor()->setPlainText(QStringLiteral("Ａは、1\nＢは、2\nＣは、3\n"));
    // A click in the margin beside line 2 sets the breakpoint.
    QWidget *margin = w.editor()->findChild<QWidget *>(QStringLiteral("margin"));
    QVERIFY(margin);
    // lineCenterY takes a line counted from 1; x 8 lies inside the margin widget, found by its
    // object name.
    const int y = w.editor()->lineCenterY(2);
    QTest::mouseClick(margin, Qt::LeftButton, {}, QPoint(8, y));
    QCOMPARE(w.editor()->breakpoints(), std::set<int>({2}));

    int pausedAt = 0;
    QStringList shown;
    bool continueEnabled = false;
    connect(&w, &EditorWindow::paused, this, [&](int line) {
        pausedAt = line;
        continueEnabled = w.action(QStringLiteral("continue"))->isEnabled();
        for (int row = 0; row < w.variables()->rowCount(); ++row)
            shown << w.variables()->item(row, 0)->text() + u'=' + w.variables()->item(row, 1)->text();
        // Continue from the window's own event loop, as a click would.
        QTimer::singleShot(0, &w, [&w] { w.action(QStringLiteral("continue"))->trigger(); });
    });
    // trigger returns only after the pause and the deferred continue have let the program end.
    w.action(QStringLiteral("run"))->trigger();
    QCOMPARE(pausedAt, 2);
    QVERIFY(continueEnabled);
    QCOMPARE(shown, QStringList({QStringLiteral("Ａ=1")}));
    // Once the run is over, no line is marked paused (0), and the table lists all three variables.
    QCOMPARE(w.editor()->pausedLine(), 0);
    QCOMPARE(w.zem().GetFunc(QStringLiteral("Ｃ")), QStringLiteral("3"));
    QCOMPARE(w.variables()->rowCount(), 3);
}

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
