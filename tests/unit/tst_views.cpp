// The data controls driven as a user drives them (header clicks, label
// edits, expanding nodes, moving the grid's cell), and the grid's model and
// sort on their own.
#include "recordingui.h"

#include "core/runtime.h"
#include "objects/findreplace.h"
#include "objects/gridmodel.h"
#include "objects/hooks.h"
#include "objects/registry.h"
#include "objects/views.h"
#include "objecttesting.h"
#include "startup/host.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zem;
using zem::objects::GridModel;
using zem::objects::registry;

namespace {

// Walks up from the editor through its parents and returns the first item view, or null when no
// ancestor is one; the tests need that view's delegate to emit commitData as Enter would.
QAbstractItemView *editorView(QWidget *editor)
{
    for (QWidget *w = editor; w; w = w->parentWidget())
        if (auto *v = qobject_cast<QAbstractItemView *>(w))
            return v;
    return nullptr;
}

// Keeps the message boxes too.
class MessageUi : public RecordingUi {
public:
    // Every message box text, in the order shown; the list is never cleared, so tests count how
    // many were added rather than the total.
    QStringList messages;
    // Records the text and answers AnswerOk at once, so a program that shows a message never waits
    // for a user.
    int messageBox(const QString &text, const QString &, int) override
    {
        messages << text;
        return AnswerOk;
    }
};

} // namespace

// QtTest runs the private slots in declaration order, with initTestCase once first and cleanup
// after each test; the host, hooks and UI are shared by all of them.
class TestViews : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void headerClickSortsAndRunsEvent();
    void labelEditCancelKeepsText();
    void labelEditTakesNewText();
    void expandingNodeRunsEventAndSwapsPicture();
    void cellMoveEventsComeBeforeAndAfter();

    void gridBlocks_data();
    void gridBlocks();
    void gridBlockWritesSkipOutside();
    void gridSortIsStableAndNumeric_data();
    void gridSortIsStableAndNumeric();
    void gridResizeKeepsCells();

    void findAndReplaceSteps_data();
    void findAndReplaceSteps();

private:
    void run(const QString &text) { m_host->run(text, 0, QString(), false); }
    // Returns the host's text for an expression, so checks read widget state as a program would,
    // for example a detail list as lines joined by CRLF.
    QString value(const QString &text) { return m_host->evaluateText(text); }

    QTemporaryDir m_home;
    MessageUi m_ui;
    objects::QtObjectHooks m_hooks;
    std::unique_ptr<Host> m_host;
};

void TestViews::initTestCase()
{
    // The config home points into the temporary directory before the Host is made, so settings
    // read or written during the tests stay out of the user's own.
    qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
    // The UI and object hooks are installed before the Host is constructed, so the host starts
    // with them already in place.
    rt().ui = &m_ui;
    rt().objects = &m_hooks;
    m_host = std::make_unique<Host>();
}

void TestViews::cleanup()
{
    // Any deferred deletions and events left after the reset are delivered here, so the next test,
    // which makes objects with the same names, starts after they have run; reports are cleared so
    // each test's empty-report check sees only its own.
    m_hooks.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    m_ui.reports.clear();
}

void TestViews::headerClickSortsAndRunsEvent()
{
    run(programLines({u"ウィンドウ１を作る", u"リストビュー１を作る", u"リストビュー１の見た目は、詳細",
                      u"リストビュー１のカラム一覧は、「名前,大きさ」",
                      u"リストビュー１の詳細一覧は、「b,1［改行］c,3［改行］a,2」", u"ラベル１を作る",
                      u"ラベル１の内容は、「」", u"手順は　リストビュー１の項目大きさをクリック",
                      u"ラベル１の内容は、ラベル１の内容＆「大」", u"終わり",
                      u"手順は　リストビュー１の見出しをクリック",
                      u"ラベル１の内容は、ラベル１の内容＆「見」", u"終わり"}));
    auto *lv = widgetOf<objects::ListViewWidget>(u"リストビュー１"_qs);
    QVERIFY(lv);
    QHeaderView *header = lv->tableView()->horizontalHeader();
    // Clicks the horizontal middle of a section at half the header height, in viewport coordinates
    // so any scrolling is taken into account.
    auto clickSection = [&](int section) {
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    // The first click on the size column sorts ascending by it, giving b,1 a,2 c,3, and runs that
    // column's click event.
    clickSection(1);
    // The same column a program names by its key: the first sub-item.
    QCOMPARE(value(u"リストビュー１の詳細一覧"_qs), u"b,1\r\na,2\r\nc,3"_qs);
    QCOMPARE(value(u"リストビュー１の並び替え対象"_qs), u"1"_qs);
    // A second click on the same column reverses the order, so c,3 comes first.
    clickSection(1);
    QCOMPARE(value(u"リストビュー１の1番目の内容"_qs), u"c"_qs);
    // Clicking the first section runs the header click event instead; the label then holds one 大
    // per size-column click and one 見.
    clickSection(0);
    QCOMPARE(value(u"ラベル１の内容"_qs), u"大大見"_qs);
    // Without automatic sorting the order stays and the event still runs.
    lv->autoSort = false;
    const QString before = value(u"リストビュー１の詳細一覧"_qs);
    clickSection(1);
    // With autoSort off the list is unchanged, while the size-column event still adds a third 大.
    QCOMPARE(value(u"リストビュー１の詳細一覧"_qs), before);
    QCOMPARE(value(u"ラベル１の内容"_qs), u"大大見大"_qs);
    // A runtime report means a handler failed; the joined reports become the failure text.
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
}

void TestViews::labelEditCancelKeepsText()
{
    // The before-edit handler appends 前, the after-edit handler appends 後 and the edited text and
    // then sets the cancel flag, and the last line starts editing.
    run(programLines({u"ウィンドウ１を作る", u"リストビュー１を作る",
                      u"リストビュー１の一覧は、「古い［改行］二」", u"リストビュー１の番号は、1",
                      u"ラベル１を作る", u"ラベル１の内容は、「」", u"手順は　リストビュー１のラベル編集直前",
                      u"ラベル１の内容は、ラベル１の内容＆「前」", u"終わり",
                      u"手順は　リストビュー１のラベル編集直後",
                      u"ラベル１の内容は、ラベル１の内容＆「後」＆リストビュー１のラベル編集後",
                      u"リストビュー１のラベル編集中止は、1", u"終わり", u"リストビュー１を編集"}));
    auto *lv = widgetOf<objects::ListViewWidget>(u"リストビュー１"_qs);
    QVERIFY(lv);
    auto *editor = lv->currentView()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(u"新しい"_qs);
    // What the delegate does on Enter: the editor's text goes to the model.
    emit editorView(editor)->itemDelegate()->commitData(editor);
    // Both handlers ran and the after-edit one saw the new text; because it set the cancel flag,
    // the first item still reads 古い.
    QCOMPARE(value(u"ラベル１の内容"_qs), u"前後新しい"_qs);
    QCOMPARE(value(u"リストビュー１の1番目の内容"_qs), u"古い"_qs);
}

void TestViews::labelEditTakesNewText()
{
    // The tree holds node a with child b, b is made current and editing starts on it.
    run(programLines({u"ウィンドウ１を作る", u"ツリービュー１を作る", u"ツリービュー１の一覧は、「a\\b」",
                      u"ツリービュー１の内容は、「a\\b」", u"ツリービュー１を編集"}));
    auto *tv = widgetOf<objects::TreeViewWidget>(u"ツリービュー１"_qs);
    QVERIFY(tv);
    auto *editor = tv->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(u"c"_qs);
    // What the delegate does on Enter: the editor's text goes to the model.
    emit editorView(editor)->itemDelegate()->commitData(editor);
    // The list gives each node's path from the root, parent first, so after renaming b to c its
    // entry becomes a\c.
    QCOMPARE(value(u"ツリービュー１の一覧"_qs), u"a,a\\c"_qs);
    QCOMPARE(value(u"ツリービュー１のラベル編集後"_qs), u"c"_qs);
}

void TestViews::expandingNodeRunsEventAndSwapsPicture()
{
    // The expand handler adds 1 to the label, the collapse handler subtracts 10, and the label
    // starts at 0.
    run(programLines({u"ウィンドウ１を作る", u"ツリービュー１を作る",
                      u"ツリービュー１に「a\\b,a\\c」の一覧を追加", u"ラベル１を作る", u"ラベル１の内容は、0",
                      u"手順は　ツリービュー１を展開", u"ラベル１の内容は、ラベル１の内容＋1", u"終わり",
                      u"手順は　ツリービュー１を折りたたむ", u"ラベル１の内容は、ラベル１の内容－10",
                      u"終わり"}));
    auto *tv = widgetOf<objects::TreeViewWidget>(u"ツリービュー１"_qs);
    QVERIFY(tv);
    QTreeWidgetItem *a = tv->topLevelItem(0);
    QVERIFY(a);
    // The icon's cache key is kept so a changed picture can be detected after expanding.
    const qint64 closedKey = a->icon(0).cacheKey();
    QVERIFY(!a->icon(0).isNull()); // a made folder shows the folder picture
    // Expanding through the widget rather than the program still runs the event: 0 + 1 = 1.
    tv->expandItem(a);
    QCOMPARE(value(u"ラベル１の内容"_qs), u"1"_qs);
    QCOMPARE(value(u"ツリービュー１の「a」の展開"_qs), u"True"_qs);
    QVERIFY(a->icon(0).cacheKey() != closedKey);
    tv->collapseItem(a);
    // Collapsing runs the other handler: 1 − 10 = −9.
    QCOMPARE(value(u"ラベル１の内容"_qs), u"-9"_qs);
    QCOMPARE(value(u"ツリービュー１の「a」の展開"_qs), u"False"_qs);
}

void TestViews::cellMoveEventsComeBeforeAndAfter()
{
    // A grid with two lines of three cells; the before-move handler logs 前 and the position, the
    // after-move handler logs 後 and the position.
    run(programLines({u"ウィンドウ１を作る", u"表１を作る", u"表１の一覧は、「1,2,3［改行］4,5,6」",
                      u"ラベル１を作る", u"ラベル１の内容は、「」", u"手順は　表１のセルを移動前",
                      u"ラベル１の内容は、ラベル１の内容＆「前」＆表１のセルの位置＆「;」", u"終わり",
                      u"手順は　表１のセルを移動",
                      u"ラベル１の内容は、ラベル１の内容＆「後」＆表１のセルの位置＆「;」", u"終わり"}));
    auto *grid = widgetOf<objects::GridWidget>(u"表１"_qs);
    QVERIFY(grid);
    // The grid must be shown so visualRect returns a laid-out cell for the click to land on.
    grid->show();
    const QRect cell = grid->visualRect(grid->model()->index(1, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
    // The view cell at row 1, column 2 reads as position 3,2, and the before handler still sees
    // the old cell 1,1, so it fires before the current cell changes.
    QCOMPARE(value(u"ラベル１の内容"_qs), u"前1,1;後3,2;"_qs);
    // A move by the program runs no event.
    grid->grid.setCurrent(1, 2);
    grid->showCurrent();
    QCOMPARE(value(u"ラベル１の内容"_qs), u"前1,1;後3,2;"_qs);
    // setCurrent(1, 2) on the grid puts the view on row 0, column 1, one less in each direction
    // than the grid's own coordinates.
    QCOMPARE(grid->currentIndex().row(), 0);
    QCOMPARE(grid->currentIndex().column(), 1);
}

void TestViews::gridBlocks_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("size"); // columns,rows afterwards
    QTest::addColumn<QString>("readBack");
    // Three lines of two cells give 3 columns and 4 rows, one more than the data in each
    // direction.
    QTest::newRow("data cells") << u"一覧"_qs << u"a,b\r\nc,d\r\ne,f"_qs << u"3,4"_qs
                                << u"a,b\r\nc,d\r\ne,f"_qs;
    // The widest line, with three cells, sets 4 columns; the shorter line reads back padded with
    // empty cells.
    QTest::newRow("ragged lines widen") << u"一覧"_qs << u"a\r\nb,c,d"_qs << u"4,3"_qs << u"a,,\r\nb,c,d"_qs;
    QTest::newRow("escaped comma") << u"一覧"_qs << u"x{**}y,1"_qs << u"3,2"_qs << u"x{**}y,1"_qs;
    QTest::newRow("all cells") << u"全一覧"_qs << u"h,i\r\n1,2"_qs << u"2,2"_qs << u"h,i\r\n1,2"_qs;
    QTest::newRow("header row") << u"見出し"_qs << u",A,B,C"_qs << u"4,2"_qs << u",A,B,C"_qs;
    QTest::newRow("item column") << u"項目"_qs << u"p,q,r"_qs << u"2,4"_qs << u"p,q,r"_qs;
    // A single header item does not shrink the default 2 by 2 grid, and the second column reads
    // back empty after the comma.
    QTest::newRow("one header item keeps the size") << u"見出し"_qs << u"z"_qs << u"2,2"_qs << u"z,"_qs;
    QTest::newRow("widths") << u"幅"_qs << u"30,40,50"_qs << u"3,2"_qs << u"30,40,50"_qs;
    // Two heights give 3 rows, so they apply from row 1; gridBlocks checks separately that row 0
    // keeps its height.
    QTest::newRow("heights leave row 0") << u"高さ"_qs << u"30,31"_qs << u"2,3"_qs << u"30,31"_qs;
}

void TestViews::gridBlocks()
{
    QFETCH(QString, property);
    QFETCH(QString, input);
    QFETCH(QString, size);
    QFETCH(QString, readBack);
    // Each row starts from a fresh default-sized model.
    GridModel g;
    QString got;
    if (property == u"一覧") {
        g.setDataList(input);
        got = g.dataList();
    } else if (property == u"全一覧") {
        g.setAllList(input);
        got = g.allList();
    } else if (property == u"見出し") {
        g.setHeaderList(input);
        got = g.headerList();
    } else if (property == u"項目") {
        g.setItemList(input);
        got = g.itemList();
    } else if (property == u"幅") {
        g.setWidthList(input);
        got = g.widthList();
    } else {
        // Row 0's height is read before the write and compared after it, so a heights list must
        // leave it alone.
        const int header = g.rowHeight(0);
        g.setHeightList(input);
        got = g.heightList();
        QCOMPARE(g.rowHeight(0), header);
    }
    // The size is written columns first, then rows.
    QCOMPARE(QString::number(g.columns()) + u',' + QString::number(g.rows()), size);
    QCOMPARE(got, readBack);
}

void TestViews::gridBlockWritesSkipOutside()
{
    // A 3 by 3 grid whose current cell is (2, 2), the last in both directions.
    GridModel g(3, 3);
    QVERIFY(g.setCurrent(2, 2));
    // Writing starts at the current cell, so only a lands; b, c and the two lines below fall
    // outside and are dropped, and the grid does not grow.
    g.setSelectedList(u"a,b,c\r\nd,e\r\nf"_qs);
    QCOMPARE(g.allList(), u",,\r\n,,\r\n,,a"_qs);
    QCOMPARE(g.rows(), 3);
    // Index 3 is outside the 3 by 3 grid, so setCurrent fails and the current row stays 2.
    QVERIFY(!g.setCurrent(3, 1));
    QCOMPARE(g.currentRow(), 2);
    // A selection that ends before the current cell reads as nothing.
    QVERIFY(g.setSelectionEnd(1, 1));
    QCOMPARE(g.selectedList(), QString());
}

void TestViews::gridSortIsStableAndNumeric_data()
{
    QTest::addColumn<QString>("rows");
    // order 1 sorts ascending, 2 descending and 0 leaves rows as they are; lastColumn is the last
    // selected column, so 2 lets the second column break ties.
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("lastColumn");
    QTest::addColumn<QString>("sorted");
    QTest::newRow("numbers as numbers") << u"10,a\r\n9,b\r\n100,c"_qs << 1 << 1 << u"9,b\r\n10,a\r\n100,c"_qs;
    // Numeric keys sort before text keys, so 2 comes ahead of a and b.
    QTest::newRow("numbers before texts") << u"b,1\r\n2,2\r\na,3"_qs << 1 << 1 << u"2,2\r\na,3\r\nb,1"_qs;
    QTest::newRow("equal keys keep order") << u"1,x\r\n0,y\r\n1,a"_qs << 1 << 1 << u"0,y\r\n1,x\r\n1,a"_qs;
    // Descending keeps equal keys in their original order, so 1,x stays ahead of 1,a.
    QTest::newRow("descending, stable") << u"1,x\r\n2,y\r\n1,a"_qs << 2 << 1 << u"2,y\r\n1,x\r\n1,a"_qs;
    QTest::newRow("second column breaks ties")
        << u"1,x\r\n0,y\r\n1,a"_qs << 1 << 2 << u"0,y\r\n1,a\r\n1,x"_qs;
    QTest::newRow("nothing") << u"2,a\r\n1,b"_qs << 0 << 2 << u"2,a\r\n1,b"_qs;
}

void TestViews::gridSortIsStableAndNumeric()
{
    QFETCH(QString, rows);
    QFETCH(int, order);
    QFETCH(int, lastColumn);
    QFETCH(QString, sorted);
    GridModel g;
    g.setDataList(rows);
    // Bold goes on the first data row's first cell; after sorting it must sit on whichever row now
    // holds that row's text.
    g.formatAt(1, 1).bold = true; // looks move with their row
    // The row's two texts together identify it after the move, since every pair in the table rows
    // is distinct.
    const QString firstRow = g.text(1, 1) + g.text(1, 2);
    QVERIFY(g.setCurrent(1, 1));
    // The selection spans all data rows, from column 1 to lastColumn.
    QVERIFY(g.setSelectionEnd(g.rows() - 1, lastColumn));
    g.sortSelectedRows(order);
    QCOMPARE(g.dataList(), sorted);
    // Only the moved first row may be bold.
    for (int r = 1; r < g.rows(); ++r)
        QCOMPARE(g.format(r, 1).bold, g.text(r, 1) + g.text(r, 2) == firstRow);
}

void TestViews::gridResizeKeepsCells()
{
    GridModel g(3, 3);
    g.setText(1, 1, u"x"_qs);
    g.setText(2, 2, u"y"_qs);
    g.formatAt(2, 2).italic = true;
    // Shrinking one dimension to 2 cuts index 2 there, so (2, 2) is lost while (1, 1) stays.
    g.resize(2, 5);
    QCOMPARE(g.text(1, 1), u"x"_qs);
    QCOMPARE(g.text(2, 2), QString());
    // Growing back brings empty cells with the default format; the cut text and italic are gone.
    g.resize(3, 3);
    QCOMPARE(g.text(2, 2), QString()); // cut cells do not come back
    QVERIFY(!g.format(2, 2).italic);
    // Index 3 is outside the regrown grid, so the write is refused.
    QVERIFY(!g.setText(3, 0, u"z"_qs));
}

void TestViews::findAndReplaceSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("steps"); // f: find next, r: replace, a: replace all
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("messages"); // "all searched"
    // Search ignores case: the second find moves from bc to BC.
    QTest::newRow("find twice") << u"abcABC"_qs << u"ff"_qs << u"abcABC"_qs << u"BC"_qs << 0;
    // With no further match, the second find shows one message and keeps bc selected.
    QTest::newRow("find past the last") << u"abc"_qs << u"ff"_qs << u"abc"_qs << u"bc"_qs << 1;
    // A replace with nothing selected only finds and selects the first bc.
    QTest::newRow("replace needs a found selection")
        << u"xbcbc"_qs << u"r"_qs << u"xbcbc"_qs << u"bc"_qs << 0;
    // After find selects the first bc, replace swaps it for XY and selects the next bc.
    QTest::newRow("find, replace, search on") << u"bc-bc"_qs << u"fr"_qs << u"XY-bc"_qs << u"bc"_qs << 0;
    // Replace all changes both case variants, leaves nothing selected and shows no message.
    QTest::newRow("replace all, case ignored") << u"bcBCb"_qs << u"a"_qs << u"XYXYb"_qs << u""_qs << 0;
}

void TestViews::findAndReplaceSteps()
{
    QFETCH(QString, text);
    QFETCH(QString, steps);
    QFETCH(QString, result);
    QFETCH(QString, selected);
    QFETCH(int, messages);
    // Each row replaces "bc" by "XY", in a one-line and a multi-line box.
    for (QWidget *w :
         {static_cast<QWidget *>(new QLineEdit(text)), static_cast<QWidget *>(new QPlainTextEdit(text))}) {
        // The widget is deleted at the end of each pass of the loop.
        std::unique_ptr<QWidget> owner(w);
        if (auto *line = qobject_cast<QLineEdit *>(w))
            line->setCursorPosition(0); // the search starts at the caret
        m_ui.reports.clear();
        // Messages pile up over the whole run, so the count is taken as a difference.
        const qsizetype before = m_ui.messages.size();
        for (QChar step : steps) {
            if (step == u'f')
                objects::findNext(w, u"bc"_qs);
            else if (step == u'r')
                objects::replaceOnce(w, u"bc"_qs, u"XY"_qs);
            else
                objects::replaceAll(w, u"bc"_qs, u"XY"_qs);
        }
        auto *line = qobject_cast<QLineEdit *>(w);
        auto *edit = qobject_cast<QPlainTextEdit *>(w);
        // Both kinds of box must give the same text and selection.
        QCOMPARE(line ? line->text() : edit->toPlainText(), result);
        QCOMPARE(line ? line->selectedText() : edit->textCursor().selectedText(), selected);
        QCOMPARE(int(m_ui.messages.size() - before), messages);
    }
}

QTEST_MAIN(TestViews)
#include "tst_views.moc"
