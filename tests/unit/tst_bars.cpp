// Menus, toolbars, status bars, tab strips and sliders driven the way a user
// drives them: programs run through the host, clicked and typed into with QTest.
#include "objectsession.h"

#include "core/runtime.h"
#include "objects/bars.h"
#include "objects/hooks.h"
#include "objects/registry.h"
#include "objects/zemwindow.h"
#include "objecttesting.h"
#include "startup/host.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace zem;
using zem::objects::registry;

namespace {

// Null when the name has no object or its widget is not a ZemWindow, so each test checks the
// result with QVERIFY before use.
objects::ZemWindow *windowOf(const QString &name)
{
    return qobject_cast<objects::ZemWindow *>(widgetOf(name));
}

} // namespace

// Each test runs a program through the session's host, acts on the real widgets, and reads program
// variables back through value(); init clears the recorded error reports and cleanup destroys
// every object, so tests do not see each other's windows.
class TestBars : public QObject, private ObjectSession {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuShortcutRunsItsProcedureOnRelease();
    void menuChoiceUsesPathAndName();
    void menuWithoutWindowNameIsNamedInMessage();
    void hiddenItemReturnsBetweenItsNeighbours();
    void popupChoiceRunsItem();
    void manyMenuItems();
    void toolbarClickSelectsButton();
    void toolbarGroupButtonsExcludeEachOther();
    void tabChangeRaisesItsEvent();
    void statusPanelClickIsSelection();
    void sliderTurnsInPlace();
};

void TestBars::initTestCase()
{
    startSession();
}

void TestBars::init()
{
    m_ui.reports.clear();
}

void TestBars::cleanup()
{
    endTest();
}

// The procedure must run once, on the key release, and only when the press carried Ctrl. A later
// plain S release adds nothing, and a 0 in the item's enabled property stops it.
void TestBars::menuShortcutRunsItsProcedureOnRelease()
{
    run(programLines({u"ウィンドウ１を作る", u"メニュー「ファイル」を作る", u"サブメニュー「保存」を作る",
                      u"メニューのファイルの保存のショートカットキーは、「CTRL+S」",
                      u"メニューのファイルの保存の名前を表示", u"回数は、0", u"離した鍵は、「」",
                      u"手順は　ウィンドウ１のファイルの保存をクリック", u"  回数は、回数＋１", u"終わり"}));
    objects::ZemWindow *w = windowOf(u"ウィンドウ１"_qs);
    QVERIFY(w);
    // The shortcut shows in the item's shortcut column.
    QMenu *file = w->menuBar()->actions().value(0)->menu();
    QVERIFY(file);
    QCOMPARE(file->actions().value(0)->text(), u"保存\tCtrl+S"_qs);
    // The window is made active and focused so the key events reach its shortcut handling.
    QApplication::setActiveWindow(w);
    w->setFocus();
    QTest::keyPress(w, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(value(u"回数"_qs), u"0"_qs); // not on press
    QTest::keyRelease(w, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
    QCOMPARE(value(u"回数"_qs), u"1"_qs);
    QTest::keyRelease(w, Qt::Key_S, Qt::NoModifier);
    QCOMPARE(value(u"回数"_qs), u"1"_qs);
    // Ctrl let go before the letter still counts.
    QTest::keyPress(w, Qt::Key_S, Qt::ControlModifier);
    QTest::keyRelease(w, Qt::Key_Control, Qt::NoModifier);
    QTest::keyRelease(w, Qt::Key_S, Qt::NoModifier);
    QCOMPARE(value(u"回数"_qs), u"2"_qs);
    // A disabled item does not run.
    m_hooks.setProperty(u"メニューのファイルの保存の有効"_qs, u"0"_qs);
    QTest::keyRelease(w, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(value(u"回数"_qs), u"2"_qs);
}

// Items starting with > and < open and close a nested level, so the file menu holds two actions:
// the nested menu and the last item. The item made with its own name is found by that name rather
// than its text a.txt. The result 先終 shows both handlers ran in trigger order.
void TestBars::menuChoiceUsesPathAndName()
{
    run(programLines(
        {u"ウィンドウ１を作る", u"メニュー「ファイル」を作る", u"サブメニュー「>最近」を作る",
         u"サブメニュー「a.txt」を先頭として作る", u"サブメニュー「<」を作る", u"サブメニュー「終了」を作る",
         u"順は、「」", u"手順は　ウィンドウ１のファイルの最近の先頭をクリック", u"  順は、順＆「先」",
         u"終わり", u"手順は　ウィンドウのファイルの終了をクリック", u"  順は、順＆「終」", u"終わり"}));
    objects::ZemWindow *w = windowOf(u"ウィンドウ１"_qs);
    QVERIFY(w);
    QMenu *file = w->menuBar()->actions().value(0)->menu();
    QVERIFY(file);
    QCOMPARE(file->actions().size(), 2);
    QMenu *recent = file->actions().value(0)->menu();
    QVERIFY(recent);
    recent->actions().value(0)->trigger();
    file->actions().value(1)->trigger(); // the window's type word also names it
    QCOMPARE(value(u"順"_qs), u"先終"_qs);
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
}

// A handler naming only the menu path is not run when the item is triggered; the report must carry
// an example that adds the window name.
void TestBars::menuWithoutWindowNameIsNamedInMessage()
{
    run(programLines({u"ウィンドウ１を作る", u"メニュー「ファイル」を作る", u"サブメニュー「開く」を作る",
                      u"順は、「」", u"手順は　ファイルの開くをクリック", u"  順は、「走った」", u"終わり"}));
    objects::ZemWindow *w = windowOf(u"ウィンドウ１"_qs);
    QVERIFY(w);
    w->menuBar()->actions().value(0)->menu()->actions().value(0)->trigger();
    QCOMPARE(value(u"順"_qs), QString());
    QVERIFY(m_ui.reports.join(u" ").contains(u"例:ウィンドウ１のファイルの開くをクリック"_qs));
}

// Hiding the middle item takes it out of the visible list; showing it again must put it back
// between the same neighbours, not at the end.
void TestBars::hiddenItemReturnsBetweenItsNeighbours()
{
    run(programLines({u"ウィンドウ１を作る", u"メニュー「編集」を作る", u"サブメニュー「切り取り」を作る",
                      u"サブメニュー「コピー」を作る", u"サブメニュー「貼り付け」を作る",
                      u"メニューの編集のコピーの表示は、0"}));
    QMenu *edit = windowOf(u"ウィンドウ１"_qs)->menuBar()->actions().value(0)->menu();
    auto visibleTexts = [edit] {
        QStringList texts;
        for (QAction *a : edit->actions())
            if (a->isVisible())
                texts << a->text();
        return texts;
    };
    QCOMPARE(visibleTexts(), (QStringList{u"切り取り"_qs, u"貼り付け"_qs}));
    m_hooks.setProperty(u"メニューの編集のコピーの表示"_qs, u"1"_qs);
    QCOMPARE(visibleTexts(), (QStringList{u"切り取り"_qs, u"コピー"_qs, u"貼り付け"_qs}));
}

// run blocks inside the pop-up's loop, so the timers act from there. The first picks the first
// item, and the second closes any pop-up still open after 2 s so a failed pick cannot hang the
// test. The other pop-up names a menu the program never made, and error 108 must be reported.
void TestBars::popupChoiceRunsItem()
{
    // The pop-up runs its own loop: the choice is made from inside it.
    QTimer::singleShot(50, [] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *a = menu->actions().value(0);
        menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTimer::singleShot(2000, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    run(programLines({u"ウィンドウ１を作る", u"メニュー「右」を作る", u"サブメニュー「消す」を作る",
                      u"順は、「」", u"「右」を１０，１０でポップアップメニュー",
                      u"「ない」をポップアップメニュー", u"手順は　ウィンドウ１の右の消すをクリック",
                      u"  順は、「消した」", u"終わり"}));
    QCOMPARE(value(u"順"_qs), u"消した"_qs);
    QVERIFY(reported(108));
}

// The loop from 0 to 2999 makes 3000 items; showing the name of the last one must report no error.
void TestBars::manyMenuItems()
{
    // Thousands of items are made and found (the model is one list per window).
    run(programLines({u"ウィンドウ１を作る", u"メニュー「多」を作る", u"Ｉに０から２９９９まで繰り返す",
                      u"  サブメニュー「項目」＆Ｉを作る", u"繰り返し終わり",
                      u"メニューの多の項目２９９９の名前を表示"}));
    QCOMPARE(windowOf(u"ウィンドウ１"_qs)->menuBar()->actions().value(0)->menu()->actions().size(), 3000);
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
}

// A click on the second button runs the button's own handler and then the bar's, giving 二全.
// Afterwards the selection's name is the button text, and the info property holds its 1-based
// number, 2.
void TestBars::toolbarClickSelectsButton()
{
    run(programLines({u"ウィンドウ１を作る", u"ツールバー１を作る", u"「開く」をツールバー１に追加",
                      u"「保存」をツールバー１に追加", u"順は、「」",
                      u"手順は　ツールバー１の２番目のボタンをクリック", u"  順は、順＆「二」", u"終わり",
                      u"手順は　ツールバー１をクリック", u"  順は、順＆「全」", u"終わり"}));
    auto *bar = widgetOf<objects::ToolbarWidget>(u"ツールバー１"_qs);
    QVERIFY(bar);
    QCOMPARE(int(bar->buttons.size()), 2);
    QTest::mouseClick(bar->buttons[1], Qt::LeftButton);
    QCOMPARE(value(u"順"_qs), u"二全"_qs);
    QCOMPARE(value(u"ツールバー１の選択の名前"_qs), u"保存"_qs);
    QCOMPARE(value(u"ツールバー１の情報"_qs), u"2"_qs);
}

// Style 2 on all three buttons makes them exclude each other: clicking the third clears the
// first's check.
void TestBars::toolbarGroupButtonsExcludeEachOther()
{
    run(programLines({u"ウィンドウ１を作る", u"ツールバー１を作る", u"「左」をツールバー１に追加",
                      u"「中」をツールバー１に追加", u"「右」をツールバー１に追加",
                      u"ツールバー１の１番目のスタイルは、2", u"ツールバー１の２番目のスタイルは、2",
                      u"ツールバー１の３番目のスタイルは、2"}));
    auto *bar = widgetOf<objects::ToolbarWidget>(u"ツールバー１"_qs);
    QVERIFY(bar);
    QTest::mouseClick(bar->buttons[0], Qt::LeftButton);
    QTest::mouseClick(bar->buttons[2], Qt::LeftButton);
    QCOMPARE(value(u"ツールバー１の１番目のチェック"_qs), u"0"_qs);
    QCOMPARE(value(u"ツールバー１の３番目のチェック"_qs), u"1"_qs);
    // Buttons wrap into a second row when the bar is narrow.
    m_hooks.setProperty(u"ツールバー１の配置"_qs, u"なし"_qs);
    m_hooks.setProperty(u"ツールバー１の幅"_qs, u"40"_qs);
    QVERIFY(bar->buttons[2]->y() > bar->buttons[0]->y());
}

// Filling the list runs no handler. A click on the second tab runs the tab's handler and then the
// strip's, which appends the 1-based number, giving 二2. The inner area's height must be at least
// the tab bar's.
void TestBars::tabChangeRaisesItsEvent()
{
    run(programLines({u"ウィンドウ１を作る", u"タブ１を作る", u"タブ１の一覧は、「一般,詳細」", u"順は、「」",
                      u"手順は　タブ１の２番目のタブをクリック", u"  順は、順＆「二」", u"終わり",
                      u"手順は　タブ１をクリック", u"  順は、順＆タブ１の番号", u"終わり"}));
    auto *strip = widgetOf<objects::TabStripWidget>(u"タブ１"_qs);
    QVERIFY(strip);
    QCOMPARE(value(u"順"_qs), QString()); // filling the strip is no click
    QTest::mouseClick(strip->bar, Qt::LeftButton, {}, strip->bar->tabRect(1).center());
    QCOMPARE(value(u"順"_qs), u"二2"_qs);
    QCOMPARE(value(u"タブ１の選択"_qs), u"詳細"_qs);
    QVERIFY(value(u"タブ１の中の縦"_qs).toInt() >= strip->bar->height());
}

// Panels are clicked at their label's centre. A single click selects the second panel and runs the
// click handler once; a double click on the first panel runs the double-click handler and moves
// the selection back.
void TestBars::statusPanelClickIsSelection()
{
    run(programLines({u"ウィンドウ１を作る", u"ステータスバー１を作る",
                      u"ステータスバー１の一覧は、「準備完了,１行」", u"ステータスバー１の１番目の幅は、100",
                      u"回数は、0", u"二度は、0", u"手順は　ステータスバー１をクリック",
                      u"  回数は、回数＋１", u"終わり", u"手順は　ステータスバー１をダブルクリック",
                      u"  二度は、二度＋１", u"終わり"}));
    auto *bar = widgetOf<objects::StatusBarWidget>(u"ステータスバー１"_qs);
    QVERIFY(bar);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->panels[1].label->geometry().center());
    QCOMPARE(value(u"回数"_qs), u"1"_qs);
    QCOMPARE(value(u"ステータスバー１の選択"_qs), u"１行"_qs);
    QCOMPARE(value(u"ステータスバー１の選択の内容"_qs), u"１行"_qs);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->panels[0].label->geometry().center());
    QCOMPARE(value(u"二度"_qs), u"1"_qs);
    QCOMPARE(value(u"ステータスバー１の選択"_qs), u"準備完了"_qs);
}

// The size 200,40 is set before the direction turns vertical. The slider must end 40 wide and 200
// tall at the same position, so turning swaps width and height in place. An Up key change runs the
// change handler, and a mouse click runs the click handler.
void TestBars::sliderTurnsInPlace()
{
    run(programLines({u"ウィンドウ１を作る", u"スライダ１を作る", u"スライダ１の位置は、10,20",
                      u"スライダ１の大きさは、200,40", u"回数は、0", u"押しは、0",
                      u"手順は　スライダ１が変化", u"  回数は、回数＋１", u"終わり",
                      u"手順は　スライダ１をクリック", u"  押しは、押し＋１", u"終わり",
                      u"スライダ１の方向は、垂直"}));
    auto *slider = widgetOf<objects::SliderWidget>(u"スライダ１"_qs);
    QVERIFY(slider);
    QCOMPARE(slider->geometry(), QRect(10, 20, 40, 200));
    QCOMPARE(slider->orientation(), Qt::Vertical);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Up);
    QCOMPARE(value(u"回数"_qs), u"1"_qs);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(20, 100));
    QCOMPARE(value(u"押し"_qs), u"1"_qs);
}

// A full QApplication is needed here, unlike the GUI-less archive tests, because the tests create
// and click real widgets.
QTEST_MAIN(TestBars)
#include "tst_bars.moc"
