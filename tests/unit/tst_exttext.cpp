// The extended text driven as a program and a user drive it: properties of
// the selection and paragraphs, RTF between two boxes, protected text, the
// length limit, address marking and the refused link schemes.
#include "objectsession.h"

#include "objects/exttext.h"
#include "objects/registry.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>

using namespace zem;
using zem::objects::ExtTextWidget;
using zem::objects::registry;

namespace {

// Looks up the object registered under a program-visible name and returns its widget as an
// ExtTextWidget, or nullptr when there is no record or the widget is another kind; callers check
// the result with QVERIFY before using it.
ExtTextWidget *box(const QString &name)
{
    objects::ObjectRecord *rec = registry().record(registry().findObject(name, true));
    return rec ? qobject_cast<ExtTextWidget *>(rec->widget()) : nullptr;
}

} // namespace

// ObjectSession supplies what the tests use: startSession and endTest, run for scripts, value for
// property reads, the recording m_ui, m_host for single statements and m_hooks for property
// writes.
class TestExtText : public QObject, private ObjectSession {
    Q_OBJECT
private slots:
    // One session serves the whole class; endTest after each test and clearing the reports before
    // it keep each test's checks to its own statements.
    void initTestCase() { startSession(); }
    void init() { m_ui.reports.clear(); }
    void cleanup() { endTest(); }

    void propertiesReadBack_data();
    void propertiesReadBack();
    void rtfCarriesFormatsToAnotherBox();
    void protectedTextRefusesTyping();
    void lengthLimitCutsTypingAndPaste();
    void addressesAreMarked();
    void onlyWebAndMailLinksOpen();
    void controlKeysCanBeSwallowed();
    void largeTextIsTaken();
    void plainTextDropsFormats();
};

void TestExtText::propertiesReadBack_data()
{
    QTest::addColumn<QString>("setting"); // statements after the box holds "abc\r\ndef" with "bc" selected
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("expected");
    // Each row sets a property through the program and reads the same or a related property back
    // as the program sees it; a 。 in a setting separates two statements.
    QTest::newRow("bold") << u"拡張テキスト１の選択太字は、1"_qs << u"選択太字"_qs << u"1"_qs;
    QTest::newRow("italic off") << u"拡張テキスト１の選択斜体は、0"_qs << u"選択斜体"_qs << u"0"_qs;
    QTest::newRow("underline") << u"拡張テキスト１の選択下線は、1"_qs << u"選択下線"_qs << u"1"_qs;
    QTest::newRow("strike") << u"拡張テキスト１の選択取り消し線は、1"_qs << u"選択取り消し線"_qs << u"1"_qs;
    // Colour names read back as &h hex RGB, here FF0000.
    QTest::newRow("colour") << u"拡張テキスト１の選択色は、赤色"_qs << u"選択色"_qs << u"&hFF0000"_qs;
    QTest::newRow("font size") << u"拡張テキスト１の選択フォントサイズは、10.5"_qs << u"選択フォントサイズ"_qs
                               << u"10.5"_qs;
    QTest::newRow("font name") << u"拡張テキスト１の選択フォント名は、「Serif」"_qs << u"選択フォント名"_qs
                               << u"Serif"_qs;
    QTest::newRow("alignment") << u"拡張テキスト１の選択文字位置は、「中央揃え」"_qs << u"選択文字位置"_qs
                               << u"中央揃え"_qs;
    // An alignment set by number reads back as its name: 1 is right.
    QTest::newRow("alignment by number")
        << u"拡張テキスト１の選択文字位置は、1"_qs << u"選択文字位置"_qs << u"右揃え"_qs;
    // Left 10 and right 20 differ, so the shared margin reads 0; when one value sets both sides,
    // each side reads it.
    QTest::newRow("unequal margins read 0")
        << u"拡張テキスト１の選択左余白は、10。拡張テキスト１の選択右余白は、20"_qs << u"選択余白"_qs
        << u"0"_qs;
    QTest::newRow("equal margins") << u"拡張テキスト１の選択余白は、12"_qs << u"選択右余白"_qs << u"12"_qs;
    QTest::newRow("first line indent")
        << u"拡張テキスト１の選択先頭行字下げは、8"_qs << u"選択先頭行字下げ"_qs << u"8"_qs;
    // A bullet value of 2 reads back as 1.
    QTest::newRow("bullets, 2 taken as 1")
        << u"拡張テキスト１の選択箇条書きは、2"_qs << u"選択箇条書き"_qs << u"1"_qs;
    QTest::newRow("protection") << u"拡張テキスト１の選択文字ロックは、1"_qs << u"選択文字ロック"_qs
                                << u"1"_qs;
    QTest::newRow("wrap off") << u"拡張テキスト１の折り返しは、0"_qs << u"折り返し"_qs << u"0"_qs;
    QTest::newRow("wrap on") << u"拡張テキスト１の折り返しは、0。拡張テキスト１の折り返しは、1"_qs
                             << u"折り返し"_qs << u"1"_qs;
    // Rows with an empty setting read the starting state: bc selected from position 1.
    QTest::newRow("selected text") << u""_qs << u"選択"_qs << u"bc"_qs;
    QTest::newRow("selection start") << u""_qs << u"選択開始"_qs << u"1"_qs;
    QTest::newRow("replace selection")
        << u"拡張テキスト１の選択は、「XY」"_qs << u"内容"_qs << u"aXY\r\ndef"_qs;
    // Positions count CR LF as two characters: start 2 is c, and CR, LF and d complete the length
    // of 4.
    QTest::newRow("selection over a line end")
        << u"拡張テキスト１の選択開始は、2。拡張テキスト１の選択長さは、4"_qs << u"選択"_qs << u"c\r\nd"_qs;
    // 3 + 2 + 3 = 8 for abc, CR LF and def.
    QTest::newRow("characters count CR LF") << u""_qs << u"文字数"_qs << u"8"_qs;
    QTest::newRow("lines") << u""_qs << u"行数"_qs << u"2"_qs;
    QTest::newRow("limit") << u"拡張テキスト１の制限文字数は、30"_qs << u"制限文字数"_qs << u"30"_qs;
    QTest::newRow("read only") << u"拡張テキスト１の入力ロックは、1"_qs << u"入力ロック"_qs << u"1"_qs;
    QTest::newRow("marks kept") << u"拡張テキスト１の制御操作無効は、1"_qs << u"制御操作無効"_qs << u"1"_qs;
    QTest::newRow("text drag off") << u"拡張テキスト１のテキスト移動可能は、0"_qs << u"テキスト移動可能"_qs
                                   << u"0"_qs;
    // Text that is not RTF is taken as plain content.
    QTest::newRow("plain text as RTF")
        << u"拡張テキスト１のRTF内容は、「plain」"_qs << u"内容"_qs << u"plain"_qs;
}

void TestExtText::propertiesReadBack()
{
    QFETCH(QString, setting);
    QFETCH(QString, property);
    QFETCH(QString, expected);
    // The script makes the box hold abc, a line break and def, selects bc, then runs the row's
    // setting with each 。 turned into a CR LF statement break.
    run(u"ウィンドウ１を作る\r\n拡張テキスト１を作る\r\n拡張テキスト１の内容は、「abc［改行］def」\r\n"
        "拡張テキスト１の選択開始は、1\r\n拡張テキスト１の選択長さは、2\r\n"_qs +
        QString(setting).replace(u'。', u"\r\n"_qs));
    // Any report fails the row, and the failure message lists every report joined by |.
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
    QCOMPARE(value(u"拡張テキスト１の"_qs + property), expected);
}

void TestExtText::rtfCarriesFormatsToAnotherBox()
{
    // Only the first two characters, 赤い, get red, bold and protection; right alignment applies to
    // the first paragraph. Box 2's RTF content is then set from box 1's.
    run(u"ウィンドウ１を作る\r\n拡張テキスト１を作る\r\n拡張テキスト２を作る\r\n"
        "拡張テキスト１の内容は、「赤い太字［改行］二行目」\r\n"
        "拡張テキスト１の選択開始は、0\r\n拡張テキスト１の選択長さは、2\r\n"
        "拡張テキスト１の選択色は、赤色\r\n拡張テキスト１の選択太字は、1\r\n"
        "拡張テキスト１の選択文字位置は、「右揃え」\r\n拡張テキスト１の選択文字ロックは、1\r\n"
        "拡張テキスト２のRTF内容は、拡張テキスト１のRTF内容"_qs);
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
    // The plain content keeps its CR LF line break, and box 2 gives back the same RTF as box 1.
    QCOMPARE(value(u"拡張テキスト２の内容"_qs), u"赤い太字\r\n二行目"_qs);
    QCOMPARE(value(u"拡張テキスト２のRTF内容"_qs), value(u"拡張テキスト１のRTF内容"_qs));
    ExtTextWidget *two = box(u"拡張テキスト２"_qs);
    QVERIFY(two);
    const QTextBlock first = two->document()->firstBlock();
    QCOMPARE(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // A fragment ends where the format changes, so a first fragment of exactly 赤い shows the
    // formats stayed on the selection only.
    const QTextFragment red = first.begin().fragment();
    QCOMPARE(red.text(), u"赤い"_qs);
    QCOMPARE(red.charFormat().foreground().color(), QColor(255, 0, 0));
    QCOMPARE(red.charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(red.charFormat().boolProperty(objects::kProtectedProperty));
    // Position 1 with length 1 lies inside the two protected characters.
    QVERIFY(two->touchesProtected(1, 1));
}

void TestExtText::protectedTextRefusesTyping()
{
    run(u"ウィンドウ１を作る\r\n拡張テキスト１を作る\r\n拡張テキスト１の内容は、「abcdef」\r\n"
        "拡張テキスト１の選択開始は、2\r\n拡張テキスト１の選択長さは、2\r\n拡張テキスト１の選択文字ロックは、1"_qs);
    ExtTextWidget *b = box(u"拡張テキスト１"_qs);
    QVERIFY(b);
    // caret and anchor give the selection each action starts from; expected is the whole text
    // after the action.
    struct Case {
        int caret;
        int anchor;
        std::function<void()> act;
        QString expected;
    };
    // The first five actions would touch c or d and leave abcdef unchanged; the last two act only
    // on unprotected text and change it.
    const QList<Case> cases{
        {3, 3, [b] { QTest::keyClicks(b, u"X"_qs); }, u"abcdef"_qs},                       // inside
        {3, 3, [b] { QTest::keyClick(b, Qt::Key_Backspace); }, u"abcdef"_qs},              // deletes c
        {2, 2, [b] { QTest::keyClick(b, Qt::Key_Delete); }, u"abcdef"_qs},                 // deletes c
        {1, 5, [b] { QTest::keyClicks(b, u"Z"_qs); }, u"abcdef"_qs},                       // over it
        {1, 5, [b] { QTest::keyClick(b, Qt::Key_X, Qt::ControlModifier); }, u"abcdef"_qs}, // cut
        {1, 1, [b] { QTest::keyClicks(b, u"Q"_qs); }, u"aQbcdef"_qs},                      // outside
        {6, 6, [b] { QTest::keyClick(b, Qt::Key_Backspace); }, u"abcde"_qs},               // outside
    };
    // Every case starts from abcdef with c and d (positions 2 to 4) protected, so an earlier
    // case's edit cannot leak into the next.
    for (const Case &c : cases) {
        b->document()->setPlainText(u"abcdef"_qs);
        QTextCursor sel(b->document());
        sel.setPosition(2);
        sel.setPosition(4, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setProperty(objects::kProtectedProperty, true);
        sel.mergeCharFormat(f);
        QTextCursor at(b->document());
        // Anchor first, then caret with KeepAnchor: anchor 1 and caret 5 select bcde across the
        // protected part.
        at.setPosition(c.anchor);
        at.setPosition(c.caret, QTextCursor::KeepAnchor);
        b->setTextCursor(at);
        c.act();
        QCOMPARE(b->toPlainText(), c.expected);
    }
}

void TestExtText::lengthLimitCutsTypingAndPaste()
{
    run(u"ウィンドウ１を作る\r\n拡張テキスト１を作る\r\n拡張テキスト１の制限文字数は、5"_qs);
    ExtTextWidget *b = box(u"拡張テキスト１"_qs);
    QVERIFY(b);
    // Typing eight characters keeps only the first five.
    QTest::keyClicks(b, u"abcdefgh"_qs);
    QCOMPARE(b->toPlainText(), u"abcde"_qs);
    b->setPlainText(u"ab"_qs);
    b->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(u"123456"_qs);
    // The two characters already there leave room for three of the six pasted, giving ab123.
    b->paste();
    QCOMPARE(b->toPlainText(), u"ab123"_qs);
    // The program may still set a longer text.
    m_host->runCommand(u"拡張テキスト１の内容は、「0123456789」"_qs);
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
    // The limit does not cut text the program sets: all 10 characters stay.
    QCOMPARE(value(u"拡張テキスト１の文字数"_qs), u"10"_qs);
}

void TestExtText::addressesAreMarked()
{
    run(u"ウィンドウ１を作る\r\n拡張テキスト１を作る\r\n"
        "拡張テキスト１の内容は、「see https://example.com/a?b=1, then more」\r\n"
        "拡張テキスト１のアドレス色付けは、1"_qs);
    ExtTextWidget *b = box(u"拡張テキスト１"_qs);
    QVERIFY(b);
    // QTextCursor::charFormat gives the format of the character before the cursor, so the cursor
    // goes to pos + 1 to read the character at pos.
    auto hrefAt = [b](int pos) {
        QTextCursor c(b->document());
        c.setPosition(pos + 1);
        return c.charFormat().isAnchor() ? c.charFormat().anchorHref() : QString();
    };
    // see and a space take positions 0 to 3, and the 25-character address fills 4 to 28, so 28 is
    // its last character and 29 the comma.
    QCOMPARE(hrefAt(4), u"https://example.com/a?b=1"_qs);
    QCOMPARE(hrefAt(28), u"https://example.com/a?b=1"_qs);
    QCOMPARE(hrefAt(29), QString()); // the comma after it
    QCOMPARE(hrefAt(0), QString());
    QCOMPARE(value(u"拡張テキスト１のアドレス色付け"_qs), u"1"_qs);
    // Typed addresses are marked as they come; the RTF does not keep the marks.
    b->moveCursor(QTextCursor::End);
    QTest::keyClicks(b, u" www.example.org"_qs);
    // size - 2 is the r of org, inside the typed address.
    QCOMPARE(hrefAt(int(b->toPlainText().size()) - 2), u"www.example.org"_qs);
    QVERIFY(!value(u"拡張テキスト１のRTF内容"_qs).contains(u"\\ul"_qs));
    m_host->runCommand(u"拡張テキスト１のアドレス色付けは、0"_qs);
    // Turning marking off removes the link from text that was already marked.
    QCOMPARE(hrefAt(4), QString());
}

void TestExtText::onlyWebAndMailLinksOpen()
{
    // openLink is called without any box; each of these addresses (local file, script, share,
    // made-up scheme, bare path) must be refused, and the failure message names the address.
    for (const QString &href : {u"file:///etc/passwd"_qs, u"javascript:alert(1)"_qs, u"smb://host/share"_qs,
                                u"custom-app:run"_qs, u"/usr/bin/xterm"_qs})
        QVERIFY2(!ExtTextWidget::openLink(href), qPrintable(href));
}

void TestExtText::controlKeysCanBeSwallowed()
{
    // Setting 制御操作無効 to 1 makes the box swallow control keys.
    run(u"ウィンドウ１を作る\r\n拡張テキスト１を作る\r\n拡張テキスト１の制御操作無効は、1"_qs);
    ExtTextWidget *b = box(u"拡張テキスト１"_qs);
    QVERIFY(b);
    QApplication::clipboard()->setText(u"pasted"_qs);
    b->setFocus();
    // Ctrl+V with the flag on leaves the box empty; with the flag off, the same key pastes the
    // clipboard text.
    QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(b->toPlainText(), QString());
    m_host->runCommand(u"拡張テキスト１の制御操作無効は、0"_qs);
    QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(b->toPlainText(), u"pasted"_qs);
}

void TestExtText::largeTextIsTaken()
{
    run(u"ウィンドウ１を作る\r\n拡張テキスト１を作る"_qs);
    ExtTextWidget *b = box(u"拡張テキスト１"_qs);
    QVERIFY(b);
    QString big;
    // Each line is 36 + 36 + 2 + 2 = 76 characters with CR LF, so the loop stops after 110377
    // lines, at 8388652 characters, just past 8 Mi.
    const QString line =
        u"0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz漢字\r\n"_qs;
    // 8 M characters: the box takes them all (50 MB take about 6 s in the
    // document alone, too long for a unit test).
    big.reserve(8 * 1024 * 1024 + line.size());
    // The extra line reserved lets the last append fit without the buffer growing.
    while (big.size() < 8 * 1024 * 1024)
        big += line;
    QElapsedTimer t;
    t.start();
    // Set through the hooks, with the text wrapped in 「」 as a program literal.
    QVERIFY(m_hooks.setProperty(u"拡張テキスト１の内容"_qs, u"「"_qs + big + u"」"_qs));
    // The count read back must equal the QString length, with CR LF counted as two; the time is
    // only logged, never checked.
    QCOMPARE(value(u"拡張テキスト１の文字数"_qs).toLongLong(), big.size());
    qInfo() << big.size() << "characters set and counted in" << t.elapsed() << "ms";
}

void TestExtText::plainTextDropsFormats()
{
    // A protected, bold selection must not carry over to a new plain text.
    run(u"ウィンドウ１を作る\r\n拡張テキスト１を作る\r\n拡張テキスト１の内容は、「abc」\r\n"
        "拡張テキスト１の選択開始は、0\r\n拡張テキスト１の選択長さは、3\r\n"
        "拡張テキスト１の選択文字ロックは、1\r\n拡張テキスト１の選択太字は、1\r\n"
        "拡張テキスト１の内容は、「新しい」\r\n"
        "拡張テキスト１の選択開始は、1\r\n拡張テキスト１の選択長さは、1"_qs);
    // After the new text is set, the selected character reads neither locked nor bold.
    QCOMPARE(value(u"拡張テキスト１の選択文字ロック"_qs), u"0"_qs);
    QCOMPARE(value(u"拡張テキスト１の選択太字"_qs), u"0"_qs);
    ExtTextWidget *b = box(u"拡張テキスト１"_qs);
    QVERIFY(b);
    // No protection remains on the new text.
    QVERIFY(!b->touchesProtected(1, 1));
}

// Creates a QApplication, which the widgets, key events and clipboard use.
QTEST_MAIN(TestExtText)
#include "tst_exttext.moc"
