// Windows, controls and their events, driven the way a user drives them:
// programs run through the host, widgets clicked and typed into with QTest.
#include "objectsession.h"

#include "core/runtime.h"
#include "objects/events.h"
#include "objects/hooks.h"
#include "objects/registry.h"
#include "objects/zemwindow.h"
#include "objecttesting.h"
#include "startup/host.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace zem;
using zem::objects::registry;
using zem::objects::ZemWindow;

namespace {

// Keys go to the focus widget of the active window, as a keyboard sends them.
bool focusOn(QWidget *w)
{
    // The window is made active first so that QApplication::focusWidget reports the widget, since
    // that call only answers for the active window. The return value lets the test stop when focus
    // did not land, because key events would then go elsewhere.
    QApplication::setActiveWindow(w->window());
    w->setFocus();
    return QApplication::focusWidget() == w;
}

// Actions timed to happen inside a waiting run. They go with the test
// function, so none fires into a later test when a run ends early.
class Schedule {
public:
    // Stops a run that does not end by itself, so that the test fails
    // instead of hanging.
    Schedule()
    {
        // A 5-second guard: if the run is still going by then, the action marks the timeout and
        // raises the runtime's stopFlag, so run() returns and the test can fail on timedOut().
        at(5000, [this] {
            m_timedOut = true;
            rt().stopFlag = true;
        });
    }
    void at(int milliseconds, const std::function<void()> &action)
    {
        // Every timer is a child of m_owner, so destroying the Schedule at the end of the test
        // function deletes any timer that has not fired yet.
        auto *timer = new QTimer(&m_owner);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, action);
        // Single shot: each action fires once, after the given delay counted from this call.
        timer->start(milliseconds);
    }
    bool timedOut() const { return m_timedOut; }

private:
    // Parent of every timer made by at().
    QObject m_owner;
    bool m_timedOut = false;
};

// Windows closed by a program are deleted later; tests that look for them
// afterwards need the deletion done.
void flushDeletes()
{
    // Plain processEvents does not handle DeferredDelete events at the current loop level. Sending
    // them explicitly makes deleteLater take effect, so QPointers turn null and the registry drops
    // the object, and processEvents then handles whatever the deletions posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// m_ui.reports gathers the error reports a run produces. Most tests check it to prove a program
// ran without errors.
class TestObjects : public QObject, private ObjectSession {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clickRunsProcedure_data();
    void clickRunsProcedure();
    void procedureNameOrder_data();
    void procedureNameOrder();
    void thisObjectInEvents();
    void oneProcedureForSameNamedButtons();

    void keyFillsEventRecord_data();
    void keyFillsEventRecord();
    void keyClickRunsNamedKeyOnce();
    void windowSeesKeysBeforeControl();
    void typedCharacter_data();
    void typedCharacter();

    void mouseOnLabel_data();
    void mouseOnLabel();
    void mousePositionsOfPressAndRelease();
    void windowMouseCountsOnce();

    void timerTicksUntilSwitchedOff();

    void closingLastWindowEndsWait();
    void closingOneOfTwoWindowsKeepsWaiting();
    void refusedCloseKeepsWindowOnce();

    void badInput_data();
    void badInput();
    void wrongKindOfValue();
    void procedureClosesOwnWindow();
    void procedureClosesOwnWindowDuringWait();
    void errorInEventProcedure();
    void fullWidthIndentedStatements_data();
    void fullWidthIndentedStatements();
    void procedureRemovesItsOwnButton();

    void controlProperties_data();
    void controlProperties();
    void windowClientSize();
    void windowWidthAndOpacity();
    void minimumSizeWithZeroWidthChangesNothing();
    void anchorsStretchWithWindow();
    void anchorsOfHiddenWindowApplyWhenShown();

    void referenceThroughOtherWindow();
    void digitWidthsNameOneObject();
    void makingTwiceGivesSameObject();

    void optionGroupsFollowTheirFrame();
    void scrollBarChangeIsAClick();
    void listSelectionIsAClick();
    void keyReplacementSwallowsCharacter();
};

void TestObjects::initTestCase()
{
    // Started once for the whole class, so every test function runs its programs in the same
    // session.
    startSession();
}

void TestObjects::init()
{
    // Cleared before each test, so checks such as reports.size() == 1 only see this test's errors.
    m_ui.reports.clear();
}

void TestObjects::cleanup()
{
    // cleanup runs after every test function, including one a failed QVERIFY ended early.
    endTest();
}

// --- Clicks and the names of event procedures ---

void TestObjects::clickRunsProcedure_data()
{
    // Rows vary only how the procedure body is indented: not at all, with half-width spaces, or
    // with a full-width space. Each must still count as part of the procedure.
    QTest::addColumn<QString>("indent");
    QTest::newRow("not indented") << QString();
    QTest::newRow("indented with half-width spaces") << u"  "_qs;
    QTest::newRow("indented with a full-width space") << u"　"_qs;
}

void TestObjects::clickRunsProcedure()
{
    QFETCH(QString, indent);
    // The body line is joined by hand with CR LF so that the row's indent can go in front of it.
    run(programLines(
            {u"ウィンドウ１を作る", u"ボタン１を作る", u"ラベル１を作る", u"手順は　ボタン１をクリック"}) +
        u"\r\n"_qs + indent + u"ラベル１の内容は、「押した」\r\n終わり"_qs);
    auto *button = widgetOf<QPushButton>(u"ボタン１"_qs);
    QVERIFY(button);
    QVERIFY(button->isVisible());
    // Before the click the label still holds the default content ラベル, so a later 押した can only come
    // from the procedure.
    QCOMPARE(value(u"ラベル１の内容"_qs), u"ラベル"_qs);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(value(u"ラベル１の内容"_qs), u"押した"_qs);
    // On failure, QVERIFY2 prints the joined reports, so an unexpected error message shows in the
    // test log.
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
}

void TestObjects::procedureNameOrder_data()
{
    // Each row makes one button, declares click procedures under several names and names the one
    // that must run. A window-qualified name beats an unqualified one, and the object's own name
    // beats its type word. A name given with として replaces the numbered name, also when written in
    // full-width letters.
    QTest::addColumn<QString>("make");
    QTest::addColumn<QStringList>("procedures");
    QTest::addColumn<QString>("ran");
    // Each procedure appends its own mark, so a second one running shows.
    QTest::newRow("window-qualified type word, not the bare type word")
        << u"ボタン１を作る"_qs << QStringList{u"ボタン"_qs, u"ウィンドウ１のボタン"_qs}
        << u"ウィンドウ１のボタン"_qs;
    QTest::newRow("window-qualified name before the bare name")
        << u"ボタン１を作る"_qs << QStringList{u"ボタン１"_qs, u"ウィンドウ１のボタン１"_qs}
        << u"ウィンドウ１のボタン１"_qs;
    QTest::newRow("qualified name before qualified type word")
        << u"ボタン１を作る"_qs << QStringList{u"ウィンドウ１のボタン"_qs, u"ウィンドウ１のボタン１"_qs}
        << u"ウィンドウ１のボタン１"_qs;
    QTest::newRow("window type word qualifies too")
        << u"ボタン１を作る"_qs << QStringList{u"ボタン１"_qs, u"ウィンドウのボタン１"_qs}
        << u"ウィンドウのボタン１"_qs;
    QTest::newRow("bare name alone") << u"ボタン１を作る"_qs << QStringList{u"ボタン１"_qs} << u"ボタン１"_qs;
    QTest::newRow("alias fires its own name, not the numbered one")
        << u"ボタン１を「OK」として作る"_qs << QStringList{u"ボタン１"_qs, u"OK"_qs} << u"OK"_qs;
    QTest::newRow("alias written full width")
        << u"ボタン１を「OK」として作る"_qs << QStringList{u"ボタン１"_qs, u"ＯＫ"_qs} << u"ＯＫ"_qs;
}

void TestObjects::procedureNameOrder()
{
    QFETCH(QString, make);
    QFETCH(QStringList, procedures);
    QFETCH(QString, ran);
    // 結果 starts empty so that ran can be compared exactly; a second procedure running would add a
    // second bracketed mark.
    QString text = u"ウィンドウ１を作る\r\n"_qs + make + u"\r\n結果は、「」\r\n"_qs;
    for (const QString &p : procedures)
        text += u"手順は　"_qs + p + u"をクリック\r\n  結果は、結果＆「["_qs + p + u"]」\r\n終わり\r\n"_qs;
    run(text);
    QVERIFY(m_ui.reports.isEmpty());
    // The made button is それ; its name differs per row.
    objects::ObjectRecord *made = registry().record(registry().soreObject());
    QVERIFY(made);
    auto *button = qobject_cast<QPushButton *>(made->widget());
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // Only the single expected mark passes. For the alias row, 結果 must be [OK], not [ボタン１] or
    // [ボタン１][OK].
    QCOMPARE(value(u"結果"_qs), u'[' + ran + u']');
}

void TestObjects::thisObjectInEvents()
{
    run(programLines({u"ウィンドウ１を作る", u"ボタン１を作る", u"ボタン１の内容は、「甲」",
                      u"テキスト１を作る", u"手順は　ボタン１をクリック", u"  前値は、これの内容",
                      u"  テキスト１の内容は、「乙」", u"  後値は、この内容", u"終わり",
                      u"手順は　テキスト１が変化", u"  中値は、これの内容", u"終わり"}));
    // Outside any event procedure thisObject is 0. The same check after the click shows it is
    // restored to 0 and not left on the button or the text box.
    QCOMPARE(rt().thisObject, quint64(0));
    auto *button = widgetOf<QPushButton>(u"ボタン１"_qs);
    QVERIFY(button);
    // The button procedure writes テキスト１, which fires テキスト１が変化 at once inside it, so two event
    // procedures are nested.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(value(u"前値"_qs), u"甲"_qs);
    // The text box's own procedure ran inside, with これ the text box …
    QCOMPARE(value(u"中値"_qs), u"乙"_qs);
    // … and これ is the button again once it returned.
    QCOMPARE(value(u"後値"_qs), u"甲"_qs);
    QCOMPARE(rt().thisObject, quint64(0));
    QVERIFY(m_ui.reports.isEmpty());
}

void TestObjects::oneProcedureForSameNamedButtons()
{
    // Each of the two windows owns a ボタン１. The one unqualified procedure serves both, and これの内容
    // tells which button was clicked.
    run(programLines({u"ウィンドウ１を作る", u"ボタン１を作る", u"ボタン１の内容は、「一」",
                      u"ウィンドウ２を作る", u"ボタン１を作る", u"ボタン１の内容は、「二」",
                      u"手順は　ボタン１をクリック", u"  押値は、これの内容", u"終わり"}));
    auto *first = widgetOf<QPushButton>(u"ウィンドウ１のボタン１"_qs);
    auto *second = widgetOf<QPushButton>(u"ウィンドウ２のボタン１"_qs);
    QVERIFY(first && second && first != second);
    QTest::mouseClick(first, Qt::LeftButton);
    QCOMPARE(value(u"押値"_qs), u"一"_qs);
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(value(u"押値"_qs), u"二"_qs);
}

// --- Keys ---

void TestObjects::keyFillsEventRecord_data()
{
    // Rows name the key procedure four ways: any key by the window's name or by the window type
    // word, and Control+Shift+A written with full-width or half-width plus signs.
    QTest::addColumn<QString>("procedure");
    QTest::newRow("any key, window name") << u"ウィンドウ１でキーボードを押す"_qs;
    QTest::newRow("any key, window type word") << u"ウィンドウでキーボードを押す"_qs;
    QTest::newRow("named key") << u"ウィンドウ１でキーボードコントロール＋シフト＋Aを押す"_qs;
    QTest::newRow("named key, half-width plus") << u"ウィンドウ１でキーボードコントロール+シフト+Aを押す"_qs;
}

void TestObjects::keyFillsEventRecord()
{
    QFETCH(QString, procedure);
    // The window is renamed 窓, so これの名前 can show that これ is the window and not the focused text
    // box.
    run(u"ウィンドウ１を作る\r\nウィンドウ１の名前は、「窓」\r\nテキスト１を作る\r\n回数は、0\r\n手順は　"_qs +
        procedure + u"\r\n  回数は、回数＋１\r\n  窓名は、これの名前\r\n終わり"_qs);
    auto *edit = widgetOf<QLineEdit>(u"テキスト１"_qs);
    QVERIFY(edit);
    QVERIFY(focusOn(edit));
    // One press of A with both modifiers held, without the presses of the
    // modifiers themselves that keyClick adds.
    QTest::simulateEvent(edit, true, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, QString(), false);
    QCOMPARE(value(u"回数"_qs), u"1"_qs);
    // これ in a window's key procedure is the window.
    QCOMPARE(value(u"窓名"_qs), u"窓"_qs);
    const EventRecord &er = objects::eventRecord();
    // keyText uses full-width plus signs whichever form the procedure name used. keyCode 65 is
    // Qt::Key_A, and shift 3 is the value the record holds for Control with Shift.
    QCOMPARE(er.keyText, u"コントロール＋シフト＋A"_qs);
    QCOMPARE(er.keyCode, 65);
    QCOMPARE(er.shift, 3);
}

void TestObjects::keyClickRunsNamedKeyOnce()
{
    run(programLines({u"ウィンドウ１を作る", u"テキスト１を作る", u"回数は、0",
                      u"手順は　ウィンドウ１でキーボードコントロール＋シフト＋Aを押す", u"  回数は、回数＋１",
                      u"終わり"}));
    auto *edit = widgetOf<QLineEdit>(u"テキスト１"_qs);
    QVERIFY(edit);
    QVERIFY(focusOn(edit));
    // keyClick also sends presses of the modifier keys themselves, yet the count stays 1. Later
    // Control+A and plain A do not match the full combination, so the count is still 1.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(value(u"回数"_qs), u"1"_qs);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_A);
    QCOMPARE(value(u"回数"_qs), u"1"_qs);
}

void TestObjects::windowSeesKeysBeforeControl()
{
    run(programLines({u"ウィンドウ１を作る", u"テキスト１を作る", u"順は、「」",
                      u"手順は　ウィンドウ１でキーボードを押す", u"  順は、順＆「窓」", u"終わり",
                      u"手順は　テキスト１でキーボードを押す", u"  順は、順＆「箱」", u"終わり"}));
    auto *edit = widgetOf<QLineEdit>(u"テキスト１"_qs);
    QVERIFY(edit);
    QVERIFY(focusOn(edit));
    // The press carries no text, so only key-press procedures take part. The result 窓箱 shows the
    // window's procedure ran before the text box's.
    QTest::simulateEvent(edit, true, Qt::Key_F5, Qt::NoModifier, QString(), false);
    QCOMPARE(value(u"順"_qs), u"窓箱"_qs);
}

void TestObjects::typedCharacter_data()
{
    // Rows: a procedure for the character itself wins over the any-character one, and only it
    // runs. The any-character one runs when it is alone. One for a different character leaves 結果
    // empty.
    QTest::addColumn<QStringList>("procedures");
    QTest::addColumn<QString>("ran");
    QTest::newRow("the character's own procedure first")
        << QStringList{u"テキスト１に入力"_qs, u"テキスト１にaを入力"_qs} << u"テキスト１にaを入力"_qs;
    QTest::newRow("any character") << QStringList{u"テキスト１に入力"_qs} << u"テキスト１に入力"_qs;
    QTest::newRow("another character's procedure does not run")
        << QStringList{u"テキスト１にbを入力"_qs} << QString();
}

void TestObjects::typedCharacter()
{
    QFETCH(QStringList, procedures);
    QFETCH(QString, ran);
    QString text = u"ウィンドウ１を作る\r\nテキスト１を作る\r\n結果は、「」\r\n"_qs;
    for (const QString &p : procedures)
        text += u"手順は　"_qs + p + u"\r\n  結果は、結果＆「["_qs + p + u"]」\r\n終わり\r\n"_qs;
    run(text);
    auto *edit = widgetOf<QLineEdit>(u"テキスト１"_qs);
    QVERIFY(edit);
    QVERIFY(focusOn(edit));
    QTest::keyClick(edit, 'a');
    // An empty ran means no procedure may run, so 結果 must stay the empty string.
    QCOMPARE(value(u"結果"_qs), ran.isEmpty() ? QString() : u'[' + ran + u']');
    // A procedure that leaves the key alone lets it through.
    QCOMPARE(edit->text(), u"a"_qs);
}

// --- The mouse ---

void TestObjects::mouseOnLabel_data()
{
    // number is the button value the event record must hold: 1 for left, 2 for right, 4 for
    // middle. ran lists the marks in firing order; only the left button adds the click mark, and
    // the middle one fires no click procedure at all.
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("ran");
    QTest::newRow("left") << Qt::LeftButton << 1 << u"下左上ク"_qs;
    QTest::newRow("right") << Qt::RightButton << 2 << u"下右上"_qs;
    QTest::newRow("middle") << Qt::MiddleButton << 4 << u"下上"_qs;
}

void TestObjects::mouseOnLabel()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, number);
    QFETCH(QString, ran);
    run(programLines(
        {u"ウィンドウ１を作る",     u"ラベル１を作る", u"ラベル１の大きさは、100,40",
         u"記録は、「」",           u"窓記録は、「」", u"手順は　ラベル１でマウスのボタンを下げる",
         u"  記録は、記録＆「下」", u"終わり",         u"手順は　ラベル１でマウスのボタンを上げる",
         u"  記録は、記録＆「上」", u"終わり",         u"手順は　ラベル１を右クリック",
         u"  記録は、記録＆「右」", u"終わり",         u"手順は　ラベル１を左クリック",
         u"  記録は、記録＆「左」", u"終わり",         u"手順は　ラベル１をクリック",
         u"  記録は、記録＆「ク」", u"終わり",         u"手順は　ウィンドウ１をクリック",
         u"  窓記録は、「窓」",     u"終わり"}));
    auto *label = widgetOf<QLabel>(u"ラベル１"_qs);
    QVERIFY(label);
    QCOMPARE(label->size(), QSize(100, 40));
    // The click lands at (5,6) inside the 100x40 label. The final check shows the record's
    // position is in label coordinates.
    QTest::mouseClick(label, button, Qt::NoModifier, QPoint(5, 6));
    QCOMPARE(value(u"記録"_qs), ran);
    // The label keeps the mouse to itself.
    QCOMPARE(value(u"窓記録"_qs), QString());
    const EventRecord &er = objects::eventRecord();
    QCOMPARE(er.button, number);
    QCOMPARE(QPoint(er.mouseX, er.mouseY), QPoint(5, 6));
}

void TestObjects::mousePositionsOfPressAndRelease()
{
    run(programLines({u"ウィンドウ１を作る", u"ラベル１を作る", u"ラベル１の大きさは、100,40", u"回数は、0",
                      u"手順は　ラベル１をクリック", u"  回数は、回数＋１", u"終わり"}));
    auto *label = widgetOf<QLabel>(u"ラベル１"_qs);
    QVERIFY(label);
    const EventRecord &er = objects::eventRecord();
    // er is a reference, so each check sees the record as the latest event left it: first the
    // press position, then the release position.
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
    QCOMPARE(QPoint(er.mouseX, er.mouseY), QPoint(10, 12));
    QCOMPARE(er.button, 1);
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
    QCOMPARE(QPoint(er.mouseX, er.mouseY), QPoint(30, 20));
    QCOMPARE(value(u"回数"_qs), u"1"_qs);
    // Released outside the label: no click.
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
    // (150,12) lies outside the 100-pixel-wide label, so this release makes no click and the count
    // stays 1.
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(150, 12));
    QCOMPARE(value(u"回数"_qs), u"1"_qs);
}

// Crashed in the past: the window frame saw again what its client area had
// ignored and mapped the point towards a widget that is not its ancestor.
void TestObjects::windowMouseCountsOnce()
{
    run(programLines({u"ウィンドウ１を作る", u"ウィンドウ１の大きさは、300,200", u"チェック１を作る",
                      u"チェック１の位置は、10,10", u"チェック１の大きさは、200,30", u"記録は、「」",
                      u"手順は　ウィンドウ１でマウスのボタンを下げる", u"  記録は、記録＆「下」", u"終わり",
                      u"手順は　ウィンドウ１をクリック", u"  記録は、記録＆「ク」", u"終わり"}));
    auto *window = qobject_cast<objects::ZemWindow *>(objects::registry().currentWindow());
    QVERIFY(window);
    // A click on the blank client area at (250,150) of the 300x200 window runs the window's press
    // and click procedures once each, giving 下ク, with the position in client coordinates.
    QTest::mouseClick(window->client(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 150));
    QCOMPARE(value(u"記録"_qs), u"下ク"_qs);
    const EventRecord &er = objects::eventRecord();
    QCOMPARE(QPoint(er.mouseX, er.mouseY), QPoint(250, 150));
    // The blank right part of a wide check box: the box ignores the press and
    // Qt hands it to the client area, but it was aimed at the check box.
    auto *check = widgetOf<QCheckBox>(u"チェック１"_qs);
    QVERIFY(check);
    // 記録 staying 下ク shows that the press, though Qt passes it on to the client area, is not
    // counted again as a press on the window.
    QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(195, 15));
    QCOMPARE(value(u"記録"_qs), u"下ク"_qs);
}

// --- Timers ---

void TestObjects::timerTicksUntilSwitchedOff()
{
    run(programLines({u"ウィンドウ１を作る", u"タイマー１を作る", u"回数は、0", u"タイマー１の間隔は、30",
                      u"手順は　タイマー１が時間になった", u"  回数は、回数＋１", u"  もし 回数が ３以上なら",
                      u"    タイマー１の有効は、0", u"  もし終わり", u"終わり"}));
    QVERIFY(m_ui.reports.isEmpty());
    // The 30 ms timer is polled for up to 5 s until its third tick, when the procedure switches it
    // off. A further 200 ms, room for several more ticks, shows the count stays 3.
    QTRY_COMPARE_WITH_TIMEOUT(value(u"回数"_qs), u"3"_qs, 5000);
    QTest::qWait(200);
    QCOMPARE(value(u"回数"_qs), u"3"_qs);
    QCOMPARE(value(u"タイマー１の有効"_qs), u"0"_qs);
}

// --- Closing windows ---

void TestObjects::closingLastWindowEndsWait()
{
    Schedule schedule;
    // 100 ms into the wait at 待機, the only window is closed the way a user would close it.
    schedule.at(100, [] {
        if (auto *w = widgetOf<ZemWindow>(u"ウィンドウ１"_qs))
            w->close();
    });
    run(programLines({u"ウィンドウ１を作る", u"待機", u"後は、１"}));
    QVERIFY(!schedule.timedOut());
    // Closing the last window raises stopFlag and returns the runtime to idle, which ends run()
    // well before the 5 s guard.
    QVERIFY(rt().stopFlag);
    QCOMPARE(rt().runStatus, int(StatusIdle));
    // The run ended at 待機: the line after it never ran.
    QCOMPARE(value(u"後"_qs), u"後"_qs);
    flushDeletes();
    // After the deferred delete the name no longer resolves, so findObject gives 0.
    QCOMPARE(registry().findObject(u"ウィンドウ１"_qs, true), quint64(0));
}

void TestObjects::closingOneOfTwoWindowsKeepsWaiting()
{
    Schedule schedule;
    bool stillWaiting = false;
    schedule.at(100, [] {
        if (auto *w = widgetOf<ZemWindow>(u"ウィンドウ２"_qs))
            w->close();
    });
    // At 300 ms, 200 ms after ウィンドウ２ closed, the runtime must still not be stopping. Only then is
    // the last window closed, which ends the wait.
    schedule.at(300, [&stillWaiting] {
        stillWaiting = !rt().stopping();
        if (auto *w = widgetOf<ZemWindow>(u"ウィンドウ１"_qs))
            w->close();
    });
    run(programLines({u"ウィンドウ１を作る", u"ウィンドウ２を作る", u"待機"}));
    QVERIFY(!schedule.timedOut());
    QVERIFY(stillWaiting);
    QVERIFY(rt().stopFlag);
}

void TestObjects::refusedCloseKeepsWindowOnce()
{
    run(programLines({u"ウィンドウ１を作る", u"拒否は、1", u"回数は、0", u"手順は　ウィンドウ１を閉じる",
                      u"  回数は、回数＋１", u"  もし 拒否が １なら", u"    閉じない", u"    拒否は、0",
                      u"  もし終わり", u"終わり"}));
    QPointer<ZemWindow> window = widgetOf<ZemWindow>(u"ウィンドウ１"_qs);
    QVERIFY(window);
    // The close procedure's 閉じない makes close() return false, and the window stays shown and
    // registered. The procedure also sets 拒否 to 0, so the second close succeeds and the count
    // reaches 2.
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QCOMPARE(value(u"回数"_qs), u"1"_qs);
    QVERIFY(registry().findObject(u"ウィンドウ１"_qs, true));
    QVERIFY(window->close());
    QCOMPARE(value(u"回数"_qs), u"2"_qs);
    flushDeletes();
    QVERIFY(!window);
    QCOMPARE(registry().findObject(u"ウィンドウ１"_qs, true), quint64(0));
    // Closing with the run over does not stop the next statements.
    QVERIFY(!rt().stopping());
}

// --- Bad input ---

void TestObjects::badInput_data()
{
    // Each row is one bad line, the report number it must produce and a fragment of its message.
    // The rows cover unknown type words, objects and properties, and access in a direction the
    // property does not allow.
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("unknown type word in quotes")
        << u"「ほげ１」を作る"_qs << 103 << u"オブジェクトはありません"_qs;
    QTest::newRow("unknown type word") << u"ほげ１を作る"_qs << 103 << u"オブジェクトはありません"_qs;
    QTest::newRow("unknown object, 変える")
        << u"ボタン９の内容を「x」に変える"_qs << 104 << u"見つかりません"_qs;
    QTest::newRow("closing an unknown window") << u"ウィンドウ９を閉じる"_qs << 104 << u"見つかりません"_qs;
    QTest::newRow("unknown property") << u"ボタン１の最高値を表示"_qs << 102 << u"設定項目は、ありません"_qs;
    QTest::newRow("setting an unknown property")
        << u"ボタン１の最高値は、5"_qs << 102 << u"設定項目は、ありません"_qs;
    QTest::newRow("setting a read-only property") << u"ボタン１のハンドルは、3"_qs << 110 << u"取得のみ"_qs;
    QTest::newRow("reading a write-only property") << u"ボタン１の階層を表示"_qs << 109 << u"設定のみ"_qs;
}

void TestObjects::badInput()
{
    QFETCH(QString, line);
    QFETCH(int, number);
    QFETCH(QString, fragment);
    // 後 is set on the line after the bad one, so the run must go on past the error while producing
    // exactly one report.
    run(u"ウィンドウ１を作る\r\nボタン１を作る\r\n"_qs + line + u"\r\n後は、「続いた」"_qs);
    QCOMPARE(value(u"後"_qs), u"続いた"_qs);
    QVERIFY2(reported(number), qPrintable(m_ui.reports.join(u" | ")));
    QCOMPARE(m_ui.reports.size(), 1);
    QVERIFY(m_ui.reports[0].contains(fragment));
}

void TestObjects::wrongKindOfValue()
{
    // Text where a number is expected counts as 0, so 「abc」 gives width 0 and 「x,y」 gives position
    // 0,0.
    run(programLines({u"ウィンドウ１を作る", u"ボタン１を作る", u"ボタン１の幅は、「abc」",
                      u"ボタン１の位置は、「x,y」"}));
    auto *button = widgetOf<QPushButton>(u"ボタン１"_qs);
    QVERIFY(button);
    QCOMPARE(button->width(), 0);
    QCOMPARE(value(u"ボタン１の幅"_qs), u"0"_qs);
    QCOMPARE(button->pos(), QPoint(0, 0));
}

void TestObjects::procedureClosesOwnWindow()
{
    run(programLines({u"ウィンドウ１を作る", u"ボタン１を作る", u"手順は　ボタン１をクリック",
                      u"  ウィンドウ１を閉じる", u"  後は、「続いた」", u"  ウィンドウ１を閉じる",
                      u"終わり"}));
    QPointer<ZemWindow> window = widgetOf<ZemWindow>(u"ウィンドウ１"_qs);
    QPointer<QPushButton> button = widgetOf<QPushButton>(u"ボタン１"_qs);
    QVERIFY(window && button);
    // The procedure closes the window of the very button whose click it handles and keeps running.
    // The window only disappears once the deferred deletes are flushed.
    QTest::mouseClick(button, Qt::LeftButton);
    flushDeletes();
    QVERIFY(!window);
    QCOMPARE(value(u"後"_qs), u"続いた"_qs);
    // The second close names a window that is gone.
    QVERIFY2(reported(104), qPrintable(m_ui.reports.join(u" | ")));
    QCOMPARE(m_ui.reports.size(), 1);
}

void TestObjects::procedureClosesOwnWindowDuringWait()
{
    Schedule schedule;
    // The click comes while the program waits at 待機. Its procedure closes the last window, which
    // ends the wait without any report.
    schedule.at(100, [] {
        if (auto *b = widgetOf<QPushButton>(u"ボタン１"_qs))
            QTest::mouseClick(b, Qt::LeftButton);
    });
    run(programLines({u"ウィンドウ１を作る", u"ボタン１を作る", u"待機", u"手順は　ボタン１をクリック",
                      u"  ウィンドウ１を閉じる", u"終わり"}));
    QVERIFY(!schedule.timedOut());
    flushDeletes();
    QCOMPARE(registry().findObject(u"ウィンドウ１"_qs, true), quint64(0));
    QVERIFY(m_ui.reports.isEmpty());
}

void TestObjects::errorInEventProcedure()
{
    run(programLines({u"ウィンドウ１を作る", u"ボタン１を作る", u"回数は、0", u"手順は　ボタン１をクリック",
                      u"  回数は、回数＋１", u"  ボタン９を閉じる", u"終わり"}));
    auto *button = widgetOf<QPushButton>(u"ボタン１"_qs);
    QVERIFY(button);
    // An error inside an event procedure is reported per click but does not stop the procedure
    // from running again. 回数 is raised before the failing line, so the second click gives 2 and a
    // second report.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(m_ui.reports.size(), 1);
    QVERIFY(reported(104));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(value(u"回数"_qs), u"2"_qs);
    QCOMPARE(m_ui.reports.size(), 2);
}

// Procedure bodies are commonly indented with full-width spaces, which the
// statement keeps.
void TestObjects::fullWidthIndentedStatements_data()
{
    // read is the property read back afterwards and expected its value. The 表示 row expects the
    // default content ボタン, since reading must leave it unchanged.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set with は、") << u"　ボタン１の内容は、「甲」"_qs << u"ボタン１の内容"_qs << u"甲"_qs;
    QTest::newRow("set with 変える") << u"　ボタン１の内容を「甲」に変える"_qs << u"ボタン１の内容"_qs
                                     << u"甲"_qs;
    QTest::newRow("set a number") << u"　ボタン１の幅は、40"_qs << u"ボタン１の幅"_qs << u"40"_qs;
    QTest::newRow("read for 表示") << u"　ボタン１の内容を表示"_qs << u"ボタン１の内容"_qs << u"ボタン"_qs;
}

void TestObjects::fullWidthIndentedStatements()
{
    QFETCH(QString, line);
    QFETCH(QString, read);
    QFETCH(QString, expected);
    run(programLines({u"ウィンドウ１を作る", u"ボタン１を作る"}));
    // runCommand runs the one indented line after the program has finished, as a statement outside
    // any procedure.
    m_host->runCommand(line);
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
    QCOMPARE(value(read), expected);
}

void TestObjects::procedureRemovesItsOwnButton()
{
    // The handler that runs the procedure still holds the button's record
    // while the procedure removes it and makes others.
    run(programLines({u"ウィンドウ１を作る", u"ボタン１を作る", u"手順は　ボタン１をクリック",
                      u"  ボタン１を消す", u"  ボタン２を作る", u"  ボタン３を作る",
                      u"  ボタン２の内容は、「新」", u"  後は、「続いた」", u"終わり"}));
    QPointer<QPushButton> button = widgetOf<QPushButton>(u"ボタン１"_qs);
    QVERIFY(button);
    // The click removes the button whose handler is running and makes two more. After the deferred
    // deletes the QPointer is null, 後 is set and there are no reports, which shows the handler
    // outlived the removal.
    QTest::mouseClick(button, Qt::LeftButton);
    flushDeletes();
    QVERIFY(!button);
    QCOMPARE(value(u"後"_qs), u"続いた"_qs);
    QCOMPARE(registry().findObject(u"ボタン１"_qs, true), quint64(0));
    QCOMPARE(value(u"ボタン２の内容"_qs), u"新"_qs);
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
}

// --- Properties ---

void TestObjects::controlProperties_data()
{
    // Each row writes one property of ボタン１ and gives the text read back and the widget state. 幅 70
    // keeps the default height 25, and 高さ 40 keeps the default width 65. Negative sizes clamp to
    // 0,0, colour names read back as &h hex, and 相対位置 keeps empty fields as written.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("state"); // what the widget itself shows
    QTest::newRow("位置") << u"位置"_qs << u"10,20"_qs << u"10,20"_qs << u"pos 10,20"_qs;
    QTest::newRow("位置 from expressions")
        << u"位置"_qs << u"（5＋5,4×5）"_qs << u"10,20"_qs << u"pos 10,20"_qs;
    QTest::newRow("大きさ") << u"大きさ"_qs << u"80,30"_qs << u"80,30"_qs << u"size 80,30"_qs;
    QTest::newRow("negative 大きさ") << u"大きさ"_qs << u"-5,-5"_qs << u"0,0"_qs << u"size 0,0"_qs;
    QTest::newRow("幅") << u"幅"_qs << u"70"_qs << u"70"_qs << u"size 70,25"_qs;
    QTest::newRow("高さ") << u"高さ"_qs << u"40"_qs << u"40"_qs << u"size 65,40"_qs;
    QTest::newRow("表示 off") << u"表示"_qs << u"0"_qs << u"0"_qs << u"visible 0"_qs;
    QTest::newRow("有効 off") << u"有効"_qs << u"0"_qs << u"0"_qs << u"enabled 0"_qs;
    QTest::newRow("色 by name") << u"色"_qs << u"赤"_qs << u"&hFF0000"_qs << u"text #ff0000"_qs;
    QTest::newRow("色 by number") << u"色"_qs << u"&h0000FF"_qs << u"&h0000FF"_qs << u"text #0000ff"_qs;
    QTest::newRow("背景") << u"背景"_qs << u"&h00FF00"_qs << u"&h00FF00"_qs << u"button #00ff00"_qs;
    QTest::newRow("内容") << u"内容"_qs << u"「押して」"_qs << u"押して"_qs << u"text 押して"_qs;
    QTest::newRow("ヒント") << u"ヒント"_qs << u"「説明」"_qs << u"説明"_qs << u"tip 説明"_qs;
    QTest::newRow("相対位置 with gaps") << u"相対位置"_qs << u",10,,20"_qs << u",10,,20"_qs << QString();
}

void TestObjects::controlProperties()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(QString, read);
    QFETCH(QString, state);
    run(u"ウィンドウ１を作る\r\nボタン１を作る\r\nボタン１の"_qs + name + u"は、"_qs + written);
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
    QCOMPARE(value(u"ボタン１の"_qs + name), read);
    auto *b = widgetOf<QPushButton>(u"ボタン１"_qs);
    QVERIFY(b);
    // state is split at the first space: kind picks the widget attribute and the rest is its
    // expected text. An empty state, as in the 相対位置 row, matches no kind and skips the widget
    // check.
    const QString kind = state.section(u' ', 0, 0);
    const QString expected = state.section(u' ', 1);
    if (kind == u"pos")
        QCOMPARE(QStringLiteral("%1,%2").arg(b->x()).arg(b->y()), expected);
    else if (kind == u"size")
        QCOMPARE(QStringLiteral("%1,%2").arg(b->width()).arg(b->height()), expected);
    else if (kind == u"visible")
        QCOMPARE(QString::number(b->isVisible()), expected);
    else if (kind == u"enabled")
        QCOMPARE(QString::number(b->isEnabled()), expected);
    else if (kind == u"text")
        QCOMPARE(expected.startsWith(u'#') ? b->palette().color(QPalette::ButtonText).name() : b->text(),
                 expected);
    else if (kind == u"button")
        QCOMPARE(b->palette().color(QPalette::Button).name(), expected);
    else if (kind == u"tip")
        QCOMPARE(b->toolTip(), expected);
}

void TestObjects::windowClientSize()
{
    // 中の大きさ sizes the client area, not the frame. Setting 中の幅 to 150 afterwards keeps the height
    // at 100.
    run(programLines({u"ウィンドウ１を作る", u"ウィンドウ１の中の大きさは、200,100"}));
    auto *w = widgetOf<ZemWindow>(u"ウィンドウ１"_qs);
    QVERIFY(w);
    QCOMPARE(w->client()->size(), QSize(200, 100));
    QCOMPARE(value(u"ウィンドウ１の中の大きさ"_qs), u"200,100"_qs);
    m_host->runCommand(u"ウィンドウ１の中の幅は、150"_qs);
    QCOMPARE(w->client()->size(), QSize(150, 100));
    QCOMPARE(value(u"ウィンドウ１の中の高さ"_qs), u"100"_qs);
}

void TestObjects::windowWidthAndOpacity()
{
    run(programLines({u"ウィンドウ１を作る", u"ウィンドウ１の幅は、300", u"ウィンドウ１の透明度は、100"}));
    auto *w = widgetOf<ZemWindow>(u"ウィンドウ１"_qs);
    QVERIFY(w);
    QCOMPARE(value(u"ウィンドウ１の幅"_qs), u"300"_qs);
    // 幅 is the frame width, so frameGeometry is compared rather than width().
    QCOMPARE(w->frameGeometry().width(), 300);
    // 透明度 runs opposite to Qt's opacity: 100 gives windowOpacity 0.0, and 0 gives 1.0.
    QCOMPARE(w->windowOpacity(), 0.0);
    m_host->runCommand(u"ウィンドウ１の透明度は、0"_qs);
    QCOMPARE(w->windowOpacity(), 1.0);
}

void TestObjects::minimumSizeWithZeroWidthChangesNothing()
{
    run(programLines({u"ウィンドウ１を作る", u"ウィンドウ１の最小サイズは、0,300"}));
    auto *w = widgetOf<ZemWindow>(u"ウィンドウ１"_qs);
    QVERIFY(w);
    // A minimum size with width 0 is not applied, so the minimum height stays under 300 and a
    // later size of 200,150 is kept as given.
    QVERIFY2(w->minimumHeight() < 300, qPrintable(QString::number(w->minimumHeight())));
    m_host->runCommand(u"ウィンドウ１の大きさは、200,150"_qs);
    QCOMPARE(value(u"ウィンドウ１の大きさ"_qs), u"200,150"_qs);
}

void TestObjects::anchorsStretchWithWindow()
{
    run(programLines({u"ウィンドウ１を作る", u"ウィンドウ１の中の大きさは、300,200", u"ボタン１を作る",
                      u"ボタン１の相対位置は、10,10,10,10"}));
    auto *w = widgetOf<ZemWindow>(u"ウィンドウ１"_qs);
    auto *b = widgetOf<QPushButton>(u"ボタン１"_qs);
    QVERIFY(w && b);
    QVERIFY(w->isVisible());
    // Anchors of 10 on every side in the 300x200 client give 280x180. After the client is resized
    // to 400x250 they give 380x230.
    QCOMPARE(b->geometry(), QRect(10, 10, 280, 180));
    m_host->runCommand(u"ウィンドウ１の中の大きさは、400,250"_qs);
    QCOMPARE(w->client()->size(), QSize(400, 250));
    QCOMPARE(b->geometry(), QRect(10, 10, 380, 230));
    // Resized by the user rather than by the program.
    w->resize(w->size() - QSize(100, 50));
    QCOMPARE(b->geometry(), QRect(10, 10, 280, 180));
    QCOMPARE(value(u"ボタン１の相対位置"_qs), u"10,10,10,10"_qs);

    // Right and bottom only: the button keeps its size and moves.
    m_host->runCommand(u"ボタン１の大きさは、50,20"_qs);
    m_host->runCommand(u"ボタン１の相対位置は、,,10,10"_qs);
    // With only right and bottom anchored, the 50x20 button sits 10 from both edges: x = 300 - 10
    // - 50 = 240, y = 200 - 10 - 20 = 170. Growing by 20x10 moves it to 260,180.
    QCOMPARE(b->geometry(), QRect(300 - 60, 200 - 30, 50, 20));
    w->resize(w->size() + QSize(20, 10));
    QCOMPARE(b->geometry(), QRect(320 - 60, 210 - 30, 50, 20));
}

void TestObjects::anchorsOfHiddenWindowApplyWhenShown()
{
    // The anchors are set before ウィンドウ１を表示. The checks show they were applied once the window
    // appeared: 280x180 in the 300x200 client.
    run(programLines({u"ウィンドウ１を使う", u"ウィンドウ１の中の大きさは、300,200", u"ボタン１を作る",
                      u"ボタン１の相対位置は、10,10,10,10", u"ウィンドウ１を表示"}));
    auto *w = widgetOf<ZemWindow>(u"ウィンドウ１"_qs);
    auto *b = widgetOf<QPushButton>(u"ボタン１"_qs);
    QVERIFY(w && b);
    QVERIFY(w->isVisible());
    QCOMPARE(w->client()->size(), QSize(300, 200));
    QCOMPARE(b->geometry(), QRect(10, 10, 280, 180));
    // And they follow the window from then on.
    w->resize(w->size() + QSize(20, 0));
    // Widening the window by 20 widens the button by 20, to 300.
    QCOMPARE(b->geometry(), QRect(10, 10, 300, 180));
}

// --- Object references ---

void TestObjects::referenceThroughOtherWindow()
{
    run(programLines({u"ウィンドウ１を作る", u"ボタン１を作る", u"ボタン１の内容は、「一」",
                      u"ウィンドウ２を作る", u"ボタン１を作る", u"ボタン１の内容は、「二」",
                      u"ウィンドウ１を使う"}));
    ZemWindow *first = registry().currentWindow();
    QCOMPARE(first->windowName, u"ウィンドウ１"_qs);
    // Reading or writing through ウィンドウ２の… must leave ウィンドウ１ as the current window, so an
    // unqualified ボタン１ still means ウィンドウ１'s button.
    QCOMPARE(value(u"ウィンドウ２のボタン１の内容"_qs), u"二"_qs);
    QCOMPARE(registry().currentWindow(), first);
    QCOMPARE(value(u"ボタン１の内容"_qs), u"一"_qs);
    m_host->runCommand(u"ウィンドウ２のボタン１の内容は、「三」"_qs);
    QCOMPARE(registry().currentWindow(), first);
    QCOMPARE(value(u"ボタン１の内容"_qs), u"一"_qs);
    QCOMPARE(value(u"ウィンドウ２のボタン１の内容"_qs), u"三"_qs);
    QVERIFY(m_ui.reports.isEmpty());
}

void TestObjects::digitWidthsNameOneObject()
{
    run(programLines({u"ウィンドウ１を作る", u"ボタン1を作る", u"ボタン１の内容は、「同じ」"}));
    // ボタン1 with a half-width digit and ボタン１ with a full-width one resolve to the same id, also
    // inside a window-qualified name.
    const quint64 full = registry().findObject(u"ボタン１"_qs, true);
    QVERIFY(full);
    QCOMPARE(registry().findObject(u"ボタン1"_qs, true), full);
    QCOMPARE(value(u"ボタン1の内容"_qs), u"同じ"_qs);
    QCOMPARE(value(u"ウィンドウ1のボタン1の内容"_qs), u"同じ"_qs);
}

void TestObjects::makingTwiceGivesSameObject()
{
    run(programLines(
        {u"ウィンドウ１を作る", u"ボタン１を作る", u"ボタン１の内容は、「残る」", u"ボタン１を作る"}));
    auto *w = widgetOf<ZemWindow>(u"ウィンドウ１"_qs);
    QVERIFY(w);
    // The second ボタン１を作る makes no new widget and keeps the content 残る. A differently numbered name
    // does make a second button.
    QCOMPARE(w->client()->findChildren<QPushButton *>().size(), 1);
    QCOMPARE(value(u"ボタン１の内容"_qs), u"残る"_qs);
    m_host->runCommand(u"ボタン２を作る"_qs);
    QCOMPARE(w->client()->findChildren<QPushButton *>().size(), 2);
    QCOMPARE(value(u"ボタン２のオブジェクト名"_qs), u"ボタン２"_qs);
}

// --- Standard controls ---

void TestObjects::optionGroupsFollowTheirFrame()
{
    // Options on the window form one group, those inside a frame another.
    run(programLines({u"ウィンドウ１を作る", u"オプション１を作る", u"オプション２を作る",
                      u"フレーム１を作る", u"場所は、フレーム１", u"オプション３を作る",
                      u"オプション４を作る", u"場所は、ウィンドウ１"}));
    auto *o1 = widgetOf<QRadioButton>(u"オプション１"_qs);
    auto *o2 = widgetOf<QRadioButton>(u"オプション２"_qs);
    auto *o3 = widgetOf<QRadioButton>(u"オプション３"_qs);
    auto *o4 = widgetOf<QRadioButton>(u"オプション４"_qs);
    QVERIFY(o1 && o2 && o3 && o4);
    // 場所は、フレーム１ makes the following controls children of the frame until 場所 is set back to the
    // window.
    QCOMPARE(o3->parentWidget(), widgetOf(u"フレーム１"_qs));
    QTest::mouseClick(o1, Qt::LeftButton);
    QTest::mouseClick(o3, Qt::LeftButton);
    QVERIFY(o1->isChecked());
    QVERIFY(o3->isChecked());
    // Checking オプション４ clears オプション３ in the frame's group but leaves オプション１ in the window's group
    // checked.
    QTest::mouseClick(o4, Qt::LeftButton);
    QVERIFY(o1->isChecked());
    QVERIFY(!o3->isChecked());
    QCOMPARE(value(u"オプション１のチェック"_qs), u"1"_qs);
    QCOMPARE(value(u"オプション３のチェック"_qs), u"0"_qs);
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
}

void TestObjects::scrollBarChangeIsAClick()
{
    run(programLines({u"ウィンドウ１を作る", u"横スクロールバー１を作る", u"記録は、「」",
                      u"手順は　横スクロールバー１をクリック",
                      u"  記録は、記録＆「ク」＆横スクロールバー１の数字", u"終わり",
                      u"手順は　横スクロールバー１が変化", u"  記録は、記録＆「変」", u"終わり"}));
    auto *bar = widgetOf<QScrollBar>(u"横スクロールバー１"_qs);
    QVERIFY(bar);
    // A click beside the thumb moves by the large step.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // ク10 shows the click procedure saw the value already moved to 10, and that the 変化 procedure
    // added nothing.
    QCOMPARE(value(u"記録"_qs), u"ク10"_qs);
}

void TestObjects::listSelectionIsAClick()
{
    run(programLines({u"ウィンドウ１を作る", u"リスト１を作る", u"リスト１の一覧は、「a,b,c」",
                      u"選んだ物は、「」", u"手順は　リスト１をクリック", u"  選んだ物は、リスト１の内容",
                      u"終わり"}));
    auto *list = widgetOf<QListWidget>(u"リスト１"_qs);
    QVERIFY(list);
    const QRect second = list->visualItemRect(list->item(1));
    // Clicking the centre of the second item's rectangle in the viewport selects b. The click
    // procedure sees the new selection, and 番号 counts from 0, so it gives 1.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(value(u"選んだ物"_qs), u"b"_qs);
    QCOMPARE(value(u"リスト１の番号"_qs), u"1"_qs);
}

void TestObjects::keyReplacementSwallowsCharacter()
{
    run(programLines({u"ウィンドウ１を作る", u"テキスト１を作る", u"手順は　テキスト１に入力",
                      u"  押したキー番号は、0", u"終わり"}));
    auto *box = widgetOf<QLineEdit>(u"テキスト１"_qs);
    QVERIFY(box && focusOn(box));
    QTest::keyClicks(box, u"ab"_qs);
    QCOMPARE(box->text(), QString());
}

// QTEST_MAIN builds a QApplication, which the widget tests need.
QTEST_MAIN(TestObjects)
#include "tst_objects.moc"
