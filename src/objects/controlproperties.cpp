// The own properties of the standard control kinds, one table each; every
// table extends the properties all controls share.
#include "propertytable.h"
#include "textpositions.h"

#include "barproperties.h"
#include "browser.h"
#include "controls.h"
#include "events.h"
#include "exttext.h"
#include "zemwindow.h"

#include "core/errors.h"
#include "core/routines.h"
#include "core/values.h"
#include "services/colors.h"
#include "services/items.h"
#include "services/numbers.h"
#include "services/textroutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace zem::objects {

namespace {

// The IME words in their stored order. The setting keeps only the index, and optionName turns it
// back into the word, so a box that was never set reads index 0, 普通.
const QStringList &imeWords()
{
    // A function-local static is built once, on the first call, and the returned reference stays
    // valid for the rest of the program.
    static const QStringList words{
        QStringLiteral("普通"),         QStringLiteral("オン"),     QStringLiteral("オフ"),
        QStringLiteral("無効"),         QStringLiteral("ひらがな"), QStringLiteral("カタカナ"),
        QStringLiteral("半角カタカナ"), QStringLiteral("英数字"),   QStringLiteral("半角英数字")};
    return words;
}

// The index order is left 0, right 1, centre 2, the same order that horizontal() and
// alignmentIndex() use.
const QStringList &alignmentWords()
{
    static const QStringList words{QStringLiteral("左揃え"), QStringLiteral("右揃え"),
                                   QStringLiteral("中央揃え")};
    return words;
}

// Lists offer only left and right, so index 2 cannot come from this list.
const QStringList &listAlignmentWords()
{
    static const QStringList words{QStringLiteral("左揃え"), QStringLiteral("右揃え")};
    return words;
}

// Same order as alignmentWords, so horizontal() and alignmentIndex() serve label placement too.
const QStringList &labelPlaceWords()
{
    static const QStringList words{QStringLiteral("左"), QStringLiteral("右"), QStringLiteral("中央")};
    return words;
}

// Only stored by the kept rows below; no widget looks at these words.
const QStringList &lookWords()
{
    static const QStringList words{QStringLiteral("標準"), QStringLiteral("ボタン")};
    return words;
}

// Five words, but ShapeWidget::shape may hold 0 to 5; the getter of 形 shows 5 with the fifth word.
const QStringList &shapeWords()
{
    static const QStringList words{QStringLiteral("長方形"), QStringLiteral("正方形"), QStringLiteral("楕円"),
                                   QStringLiteral("円"), QStringLiteral("丸めの長方形")};
    return words;
}

// Six words for indexes 0 to 5, matching the clamp in the 線の種類 setter.
const QStringList &borderStyleWords()
{
    static const QStringList words{QStringLiteral("透明"),     QStringLiteral("標準"),
                                   QStringLiteral("破線"),     QStringLiteral("点線"),
                                   QStringLiteral("一点破線"), QStringLiteral("二点破線")};
    return words;
}

// 1 is right and 2 is centre; any other index, including -1 or 3, falls back to left.
Qt::Alignment horizontal(int i)
{
    return i == 1 ? Qt::AlignRight : i == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

// Right is tested before centre, and a plain left (or no horizontal flag) gives 0, so the result
// is always a valid index into the alignment words.
int alignmentIndex(Qt::Alignment a)
{
    return (a & Qt::AlignRight) ? 1 : (a & Qt::AlignHCenter) ? 2 : 0;
}

// A word-list value that evaluates to nothing (a bare word that is no value
// of the language) is read from the raw text.
void wordFromRaw(PropertyTarget &t)
{
    // Only an empty evaluated value is replaced, so a word that did evaluate to something keeps
    // that result.
    if (t.request.value.isEmpty())
        t.request.value = t.raw().trimmed();
}

// A check or option button the program sets counts as clicked, but only
// while its window is shown.
void clickedByProgram(const ObjectRecord &o)
{
    // Both a window and its visibility are required; a change made while the window is hidden
    // raises no click event.
    if (o.window && o.window->isVisible())
        runEvent(o.window, o, QStringLiteral("をクリック"));
}

// --- Marks shared by text boxes, lists and combos ---

const PropertyTable &markTable()
{
    // Rows for text boxes, lists and combos. The second member is commonPropertyTable, the table
    // this one extends, and the text and list tables below extend this one in turn.
    static const PropertyTable table{
        {
            keptRow(u"制御操作無効", u"0"),
            {u"ＩＭＥの状態",
             [](PropertyTarget &t) {
                 // The stored index sits under the property's own name, default "0". Only the
                 // setting is read back; the widget's input method is not asked.
                 return optionName(t.object.settings.value(t.name(), QStringLiteral("0")).toInt(),
                                   imeWords());
             },
             [](PropertyTarget &t) {
                 // wordFromRaw runs first so that a bare IME word, which evaluates to nothing,
                 // still gets matched by wordIndex.
                 wordFromRaw(t);
                 t.object.settings.insert(t.name(), QString::number(wordIndex(t.request, imeWords())));
             }},
        },
        &commonPropertyTable()};
    return table;
}

// --- Text boxes ---

// The line and column (both from 1) of a text position.
std::pair<int, int> lineAndColumn(const QString &text, int position)
{
    const QString before = text.left(position);
    const int line = int(before.count(u'\n')) + 1;
    const int lineStart = int(before.lastIndexOf(u'\n')) + 1;
    return {line, position - lineStart + 1};
}

QLineEdit *lineOf(PropertyTarget &t)
{
    return qobject_cast<QLineEdit *>(t.widget());
}

QPlainTextEdit *editOf(PropertyTarget &t)
{
    return qobject_cast<QPlainTextEdit *>(t.widget());
}

// The selection in program positions (CR LF counts two).
std::pair<int, int> selection(PropertyTarget &t)
{
    // A line edit reports selectionStart -1 when nothing is selected, so the caret position is
    // used with length 0. A one-line box holds no line breaks, so its positions need no
    // conversion.
    if (QLineEdit *line = lineOf(t))
        return {line->selectionStart() >= 0 ? line->selectionStart() : line->cursorPosition(),
                int(line->selectedText().size())};
    // Only text boxes reach here, so a null lineOf means a multi-line edit.
    const QPlainTextEdit *edit = editOf(t);
    const QString plain = edit->toPlainText();
    const QTextCursor c = edit->textCursor();
    // Both ends are converted with fromEditor before subtracting, so the length is also in program
    // positions.
    const int from = fromEditor(plain, c.selectionStart());
    return {from, fromEditor(plain, c.selectionEnd()) - from};
}

// The reverse of selection(): program positions in, editor positions set.
void select(PropertyTarget &t, int from, int length)
{
    if (QLineEdit *line = lineOf(t)) {
        line->setSelection(from, length);
        return;
    }
    QPlainTextEdit *edit = editOf(t);
    const QString plain = edit->toPlainText();
    QTextCursor c = edit->textCursor();
    // The anchor goes to the start first; the second setPosition keeps it there, so the selection
    // runs from from to from + length.
    c.setPosition(toEditor(plain, from));
    c.setPosition(toEditor(plain, from + length), QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
}

// The two start names; every other name of the row (選択長さ, 選択文字数) means the length.
bool isSelectionStart(const QString &name)
{
    return name == u"選択スタート" || name == u"選択開始";
}

QString selectionGet(PropertyTarget &t)
{
    // One getter serves all four names of the row and picks start or length by the name.
    const auto [from, length] = selection(t);
    return QString::number(isSelectionStart(t.name()) ? from : length);
}

// Setting the start collapses the selection to an empty one at the new place. Setting the length
// keeps the start and caps the length at the text that remains.
void selectionSet(PropertyTarget &t)
{
    auto [from, length] = selection(t);
    // The size is measured in program positions, so the clamp and the cap agree with selection().
    const int size = lineOf(t) ? int(lineOf(t)->text().size())
                               : fromEditor(editOf(t)->toPlainText(), int(editOf(t)->toPlainText().size()));
    // Example: size 10, start 7, setting the length to 5 gives min(5, 10 - 7) = 3.
    const int v = std::clamp(t.whole(), 0, size);
    if (isSelectionStart(t.name()))
        from = v, length = 0;
    else
        length = std::min(v, size - from);
    select(t, from, length);
}

QString cursorPlace(PropertyTarget &t)
{
    if (QLineEdit *line = lineOf(t))
        return QStringLiteral("1,") + QString::number(line->cursorPosition() + 1);
    const QPlainTextEdit *edit = editOf(t);
    // The editor position goes to lineAndColumn unconverted, and its line count uses the editor's
    // '\n' breaks.
    const auto [l, c] = lineAndColumn(edit->toPlainText(), edit->textCursor().position());
    return QString::number(l) + u',' + QString::number(c);
}

// The result is "x,y" in pixels. For a line edit, x is the advance width of the text before the
// caret and y is 0. For a multi-line box it is the top-left of cursorRect.
QString cursorPoint(PropertyTarget &t)
{
    QPoint at;
    if (QLineEdit *line = lineOf(t))
        at = QPoint(line->fontMetrics().horizontalAdvance(line->text().left(line->cursorPosition())), 0);
    else
        at = editOf(t)->cursorRect().topLeft();
    return QString::number(at.x()) + u',' + QString::number(at.y());
}

// Wrapping: the box a program sees is replaced by its sibling of the other
// kind, which starts with the caret at the start. A one-line box keeps it.
void wrapSet(PropertyTarget &t)
{
    // A one-line box only stores the value, which the getter of 折り返し then returns.
    QPlainTextEdit *edit = editOf(t);
    if (!edit) {
        t.object.settings.insert(t.name(), t.value());
        return;
    }
    // Only 1 turns wrapping on; any other number turns it off.
    const bool wrap = t.number() == 1;
    edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Without wrapping the horizontal scroll bar is always shown, and with wrapping it is always
    // hidden.
    edit->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    // The caret goes to the start after each switch, as it would in the freshly shown sibling box.
    QTextCursor start = edit->textCursor();
    start.setPosition(0);
    edit->setTextCursor(start);
}

// Rows for one-line (QLineEdit) and multi-line (QPlainTextEdit) boxes. Every row tests lineOf
// first and otherwise treats the widget as a plain text edit.
const PropertyTable &textTable()
{
    static const PropertyTable table{
        {
            {u"隠し文字", [](PropertyTarget &t) { return t.object.settings.value(t.name()); },
             [](PropertyTarget &t) {
                 // Only the first character is kept as the mask. An empty value turns password
                 // echo off, and only a one-line box changes its echo mode; a multi-line box just
                 // stores the character.
                 t.object.settings.insert(t.name(), t.value().left(1));
                 if (QLineEdit *line = lineOf(t))
                     line->setEchoMode(t.value().isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
             }},
            // Positions and counts are of the text as programs see it (CR LF).
            {u"文字数", [](PropertyTarget &t) { return QString::number(controlText(t.widget()).size()); }},
            {u"選択|選択内容",
             [](PropertyTarget &t) {
                 // QTextCursor::selectedText separates paragraphs with U+2029, which is turned
                 // into CR LF here.
                 QString selected =
                     lineOf(t) ? lineOf(t)->selectedText() : editOf(t)->textCursor().selectedText();
                 return selected.replace(QChar(0x2029), QStringLiteral("\r\n"));
             },
             [](PropertyTarget &t) {
                 // Both branches insert over the current selection, replacing it. For a multi-line
                 // box, CR LF becomes '\n' first so that each line break is inserted only once.
                 if (QLineEdit *line = lineOf(t))
                     line->insert(t.value());
                 else
                     editOf(t)->textCursor().insertText(
                         QString(t.value()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
             }},
            {u"選択スタート|選択開始|選択長さ|選択文字数", selectionGet, selectionSet},
            {u"行内容",
             [](PropertyTarget &t) {
                 // A one-line box returns its whole text; a multi-line box returns the block
                 // holding the caret.
                 return lineOf(t) ? lineOf(t)->text() : editOf(t)->textCursor().block().text();
             }},
            {u"行数",
             [](PropertyTarget &t) {
                 // blockCount counts every block, including an empty last line after a final
                 // break.
                 return QString::number(lineOf(t) ? 1 : editOf(t)->document()->blockCount());
             }},
            {u"先頭行",
             [](PropertyTarget &t) {
                 // The first visible line is the block at the viewport's top-left corner, plus 1
                 // so that lines count from 1.
                 return QString::number(
                     lineOf(t) ? 1 : editOf(t)->cursorForPosition(QPoint(0, 0)).blockNumber() + 1);
             }},
            {u"カーソル座標", cursorPoint},
            {u"カーソル位置", cursorPlace},
            {u"変更済み",
             [](PropertyTarget &t) {
                 // The flag is the widget's or the document's own, so the editing Qt tracks also
                 // sets it.
                 return truthText(lineOf(t) ? lineOf(t)->isModified() : editOf(t)->document()->isModified());
             },
             [](PropertyTarget &t) {
                 if (QLineEdit *line = lineOf(t))
                     line->setModified(t.on());
                 else
                     editOf(t)->document()->setModified(t.on());
             }},
            {u"制限文字数",
             [](PropertyTarget &t) { return t.object.settings.value(t.name(), QStringLiteral("0")); },
             [](PropertyTarget &t) {
                 // Negative limits become 0. A one-line box takes 0 as no limit, using 32767, Qt's
                 // default maximum length. A multi-line box only stores the limit.
                 const int limit = std::max(0, t.whole());
                 t.object.settings.insert(t.name(), QString::number(limit));
                 if (QLineEdit *line = lineOf(t))
                     line->setMaxLength(limit > 0 ? limit : 32767);
             }},
            {u"入力ロック",
             [](PropertyTarget &t) {
                 // Read straight from the widget, so the getter and setter cannot disagree.
                 return truthText(lineOf(t) ? lineOf(t)->isReadOnly() : editOf(t)->isReadOnly());
             },
             [](PropertyTarget &t) {
                 if (QLineEdit *line = lineOf(t))
                     line->setReadOnly(t.on());
                 else
                     editOf(t)->setReadOnly(t.on());
             }},
            {u"折り返し",
             [](PropertyTarget &t) {
                 // A multi-line box reports its real wrap mode; a one-line box returns what
                 // wrapSet stored, default "0".
                 return editOf(t) ? truthText(editOf(t)->lineWrapMode() != QPlainTextEdit::NoWrap)
                                  : t.object.settings.value(t.name(), QStringLiteral("0"));
             },
             wrapSet},
            {u"メニュー表示",
             [](PropertyTarget &t) {
                 // Every policy other than NoContextMenu counts as shown; the setter switches
                 // between the default menu and none.
                 return truthText(t.widget()->contextMenuPolicy() != Qt::NoContextMenu);
             },
             [](PropertyTarget &t) {
                 t.widget()->setContextMenuPolicy(t.on() ? Qt::DefaultContextMenu : Qt::NoContextMenu);
             }},
            {u"文字位置",
             [](PropertyTarget &t) {
                 // A one-line box reads its real alignment. A multi-line box reads the index
                 // stored by the setter, because it is not applied to that widget.
                 const int i = lineOf(t) ? alignmentIndex(lineOf(t)->alignment())
                                         : t.object.settings.value(t.name(), QStringLiteral("0")).toInt();
                 return optionName(i, alignmentWords());
             },
             [](PropertyTarget &t) {
                 // A one-line box is always vertically centred as well; a multi-line box only
                 // keeps the index.
                 const int i = wordIndex(t.request, alignmentWords());
                 if (QLineEdit *line = lineOf(t))
                     line->setAlignment(horizontal(i) | Qt::AlignVCenter);
                 else
                     t.object.settings.insert(t.name(), QString::number(i));
             }},
        },
        &markTable()};
    return table;
}

// --- Lists and combos ---

QListWidget *listOf(PropertyTarget &t)
{
    // Exactly one of listOf and comboOf is expected to be non-null for list rows; itemCount,
    // currentItem and setCurrentItem dereference comboOf when listOf is null.
    return qobject_cast<QListWidget *>(t.widget());
}

QComboBox *comboOf(PropertyTarget &t)
{
    return qobject_cast<QComboBox *>(t.widget());
}

int itemCount(PropertyTarget &t)
{
    // Counts the entries of a list or a combo, whichever the widget is.
    return listOf(t) ? listOf(t)->count() : comboOf(t)->count();
}

int currentItem(PropertyTarget &t)
{
    // The current entry counted from 0; Qt gives -1 when no entry is current.
    return listOf(t) ? listOf(t)->currentRow() : comboOf(t)->currentIndex();
}

void setCurrentItem(PropertyTarget &t, int i)
{
    // Makes entry [i] current in the list or the combo.
    if (QListWidget *list = listOf(t))
        list->setCurrentRow(i);
    else
        comboOf(t)->setCurrentIndex(i);
}

// Items written one per line or as a list.
QStringList itemsOf(const QString &value)
{
    // A value with a line break is taken one entry per line, split at LF or CR LF, with one
    // trailing empty line dropped; "a\nb\n" gives a and b. Any other non-empty value goes through
    // splitItems, and an empty value gives no entries.
    QStringList items;
    if (value.contains(u'\n')) {
        items = value.split(QRegularExpression(QStringLiteral("\\r?\\n")));
        if (!items.isEmpty() && items.last().isEmpty())
            items.removeLast();
    } else if (!value.isEmpty()) {
        items = splitItems(value);
    }
    // Every entry is unescaped, whichever form it came in.
    for (QString &item : items)
        item = unescapeItem(item);
    return items;
}

QString itemsGet(PropertyTarget &t)
{
    // No entries give an empty string rather than arrayToList of an empty list.
    QStringList items;
    for (int i = 0; i < itemCount(t); ++i)
        items << (listOf(t) ? listOf(t)->item(i)->text() : comboOf(t)->itemText(i));
    return items.isEmpty() ? QString() : arrayToList(items);
}

void itemsSet(PropertyTarget &t)
{
    // A value with a comma or line break is used as it is; any other value comes from evaluating
    // the raw text afresh, and that result is what gets split.
    const QString value =
        t.value().contains(u',') || t.value().contains(u'\n') ? t.value() : evaluate(t.raw());
    const QStringList items = itemsOf(value);
    // Disabled while it fills, so that no selection event runs midway.
    QWidget *w = t.widget();
    // The old enabled state is saved and put back afterwards, so a disabled control stays
    // disabled.
    const bool enabled = w->isEnabled();
    w->setEnabled(false);
    if (QListWidget *list = listOf(t)) {
        list->clear();
        list->addItems(items);
    } else {
        comboOf(t)->clear();
        comboOf(t)->addItems(items);
    }
    // When there are entries, the first becomes current; this happens while the widget is still
    // disabled.
    if (itemCount(t) > 0)
        setCurrentItem(t, 0);
    w->setEnabled(enabled);
}

// Entries named by their numbers (from 0) become selected.
void selectedItemsSet(PropertyTarget &t)
{
    // Only lists take a selection; on a combo the setter does nothing.
    QListWidget *list = listOf(t);
    if (!list)
        return;
    list->clearSelection();
    for (const QString &item : splitItems(t.value())) {
        // Each item is evaluated and made whole; numbers outside 0 to count - 1 are skipped
        // silently. The previous selection has already been cleared.
        const int i = wholeNumber(toNumber(evaluate(item)));
        if (i >= 0 && i < list->count())
            list->item(i)->setSelected(true);
    }
}

// The index is stored for the getter. A list applies it to the entries it holds now; entries added
// later are not aligned here.
void itemAlignmentSet(PropertyTarget &t)
{
    const int i = wordIndex(t.request, listAlignmentWords());
    t.object.settings.insert(t.name(), QString::number(i));
    if (QListWidget *list = listOf(t)) {
        for (int k = 0; k < list->count(); ++k)
            list->item(k)->setTextAlignment(horizontal(i) | Qt::AlignVCenter);
    } else if (comboOf(t)->lineEdit()) {
        comboOf(t)->lineEdit()->setAlignment(horizontal(i) | Qt::AlignVCenter);
    }
}

const PropertyTable &listTable()
{
    // Rows for QListWidget lists and QComboBox combos; most rows use the helpers above, which
    // handle both kinds.
    static const PropertyTable table{
        {
            {u"数|個数", [](PropertyTarget &t) { return QString::number(itemCount(t)); }},
            {u"番号", [](PropertyTarget &t) { return QString::number(currentItem(t)); },
             [](PropertyTarget &t) {
                 // The index counts from 0. A value outside the entries, including -1, reports
                 // OutOfRange with the given text and leaves the current entry as it was.
                 const int i = t.whole();
                 if (i < 0 || i >= itemCount(t)) {
                     reportError(Err::OutOfRange, Icon::Warning, t.value());
                     return;
                 }
                 setCurrentItem(t, i);
             }},
            // Sorting is fixed when the control is made.
            {u"ソート",
             [](PropertyTarget &t) { return truthText(listOf(t) && listOf(t)->isSortingEnabled()); },
             [](PropertyTarget &) {}},
            {u"複数選択",
             [](PropertyTarget &t) {
                 // Multiple selection is a list-only setting; a combo reads false and ignores the
                 // setter.
                 return truthText(listOf(t) &&
                                  listOf(t)->selectionMode() == QAbstractItemView::MultiSelection);
             },
             [](PropertyTarget &t) {
                 if (QListWidget *list = listOf(t))
                     list->setSelectionMode(t.on() ? QAbstractItemView::MultiSelection
                                                   : QAbstractItemView::SingleSelection);
             }},
            {u"一覧", itemsGet, itemsSet},
            {u"選択一覧", [](PropertyTarget &) { return QString(); }, selectedItemsSet},
            {u"文字位置",
             [](PropertyTarget &t) {
                 // Reads the index stored by itemAlignmentSet, default "0" (left).
                 return optionName(t.object.settings.value(t.name(), QStringLiteral("0")).toInt(),
                                   listAlignmentWords());
             },
             itemAlignmentSet},
        },
        &markTable()};
    return table;
}

// --- Scroll bars: 16-bit values ---

template <int (QAbstractSlider::*get)() const, void (QAbstractSlider::*put)(int)>
PropertyRow scrollRow(std::u16string_view names)
{
    return {names, [](PropertyTarget &t) { return QString::number((t.as<QScrollBar>()->*get)()); },
            [](PropertyTarget &t) {
                // The value is rounded first. The test is written so that NaN fails it too,
                // because both comparisons are false.
                const double v = std::round(t.number());
                // Example: 32767.4 rounds to 32767 and is accepted; 32767.6 rounds to 32768 and is
                // reported with nothing set.
                if (!(v >= -32768 && v <= 32767)) {
                    reportError(Err::NumberTooLarge, Icon::Warning);
                    return;
                }
                (t.as<QScrollBar>()->*put)(int(v)); // a position beyond the maximum lands on it
            }};
}

const PropertyTable &scrollTable()
{
    // 最大幅 is the page step (a click on the track), and 最小幅 is the single step (an arrow).
    static const PropertyTable table{
        {
            scrollRow<&QScrollBar::pageStep, &QScrollBar::setPageStep>(u"最大幅"),
            scrollRow<&QScrollBar::singleStep, &QScrollBar::setSingleStep>(u"最小幅"),
            scrollRow<&QScrollBar::maximum, &QScrollBar::setMaximum>(u"最大値|最高値"),
            scrollRow<&QScrollBar::minimum, &QScrollBar::setMinimum>(u"最小値|最低値"),
            scrollRow<&QScrollBar::value, &QScrollBar::setValue>(u"数字"),
        },
        &commonPropertyTable()};
    return table;
}

// --- Buttons, check and option buttons ---

// The buttons that answer Enter (zemDefault) and Esc (zemCancel).
const char *buttonMark(const QString &name)
{
    // Any name other than エンター maps to the cancel mark, so the row's two names are the only
    // inputs.
    return name == u"エンター" ? "zemDefault" : "zemCancel";
}

const PropertyTable &buttonTable()
{
    static const PropertyTable table{
        {
            {u"エンター|キャンセル",
             [](PropertyTarget &t) { return truthText(t.widget()->property(buttonMark(t.name())).toBool()); },
             [](PropertyTarget &t) {
                 // Both flags are kept as dynamic properties that the getter reads back. Only エンター
                 // also makes the QPushButton the default button.
                 auto *b = t.as<QPushButton>();
                 b->setProperty(buttonMark(t.name()), t.on());
                 if (t.name() == u"エンター")
                     b->setDefault(t.on());
             }},
        },
        &commonPropertyTable()};
    return table;
}

// The program numbers the states 0 none, 1 checked, 2 undetermined; the getter and setter
// translate Qt's order into this one.
const QStringList &checkWords()
{
    static const QStringList words{QStringLiteral("なし"), QStringLiteral("チェック"),
                                   QStringLiteral("不定")};
    return words;
}

const PropertyTable &checkTable()
{
    static const PropertyTable table{
        {
            // Qt numbers the states 0 unchecked, 1 partial, 2 checked.
            {u"チェック",
             [](PropertyTarget &t) {
                 // Checked gives 1 and PartiallyChecked gives 2, so values read back match
                 // checkWords.
                 const Qt::CheckState s = t.as<CheckWidget>()->checkState();
                 return QString::number(s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0);
             },
             [](PropertyTarget &t) {
                 auto *c = t.as<CheckWidget>();
                 // Asking for the undetermined state turns tristate on first; tristate is never
                 // turned off here.
                 const int i = wordIndex(t.request, checkWords());
                 if (i == 2)
                     c->setTristate(true);
                 const Qt::CheckState before = c->checkState();
                 c->setCheckState(i == 1 ? Qt::Checked : i == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
                 // The click event runs only when the state really changes; setting the state a
                 // box already has raises nothing.
                 if (c->checkState() != before)
                     clickedByProgram(t.object);
             }},
            {u"自動選択", [](PropertyTarget &t) { return truthText(t.as<CheckWidget>()->autoToggle); },
             [](PropertyTarget &t) { t.as<CheckWidget>()->autoToggle = t.on(); }},
            // The push-button look is kept; Qt's check boxes have one look.
            keptWordRow(u"見た目", lookWords),
        },
        &commonPropertyTable()};
    return table;
}

const PropertyTable &optionTable()
{
    static const PropertyTable table{
        {
            {u"チェック", [](PropertyTarget &t) { return truthText(t.as<QRadioButton>()->isChecked()); },
             [](PropertyTarget &t) {
                 // Only a change into the checked state counts as a click; unchecking or checking
                 // an already checked button raises nothing.
                 auto *r = t.as<QRadioButton>();
                 const bool before = r->isChecked();
                 r->setChecked(t.on());
                 if (r->isChecked() && !before)
                     clickedByProgram(t.object);
             }},
            keptWordRow(u"見た目", lookWords),
        },
        &commonPropertyTable()};
    return table;
}

// --- Labels, shapes, pictures, images ---

const PropertyTable &labelTable()
{
    // Rows for labels. 表示位置 and 文字位置 both write the same horizontal alignment bits, each with its
    // own word list.
    static const PropertyTable table{
        {
            {u"透明化", [](PropertyTarget &t) { return truthText(!t.as<QLabel>()->autoFillBackground()); },
             [](PropertyTarget &t) { t.as<QLabel>()->setAutoFillBackground(t.whole() != 1); }},
            {u"自動調整",
             [](PropertyTarget &t) {
                 // The zemAutoSize dynamic property is read with true as the default, so a label
                 // that was never set reads as auto-sizing.
                 const QVariant autoSize = t.widget()->property("zemAutoSize");
                 return truthText(!autoSize.isValid() || autoSize.toBool());
             },
             [](PropertyTarget &t) {
                 // Turning it on resizes the label at once; turning it off leaves the current
                 // size.
                 t.widget()->setProperty("zemAutoSize", t.on());
                 if (t.on())
                     t.as<QLabel>()->adjustSize();
             }},
            {u"表示位置",
             [](PropertyTarget &t) {
                 // Only horizontal placement is read; the alignment is mapped through
                 // alignmentIndex to one of three words.
                 return optionName(alignmentIndex(t.as<QLabel>()->alignment()), labelPlaceWords());
             },
             [](PropertyTarget &t) {
                 // Unlike 文字位置, this row accepts a bare word through wordFromRaw. The vertical
                 // bits of the old alignment are kept.
                 wordFromRaw(t);
                 auto *l = t.as<QLabel>();
                 l->setAlignment(horizontal(wordIndex(t.request, labelPlaceWords())) |
                                 (l->alignment() & Qt::AlignVertical_Mask));
             }},
            {u"文字位置",
             [](PropertyTarget &t) {
                 // Same alignment bits as 表示位置, named with the alignment words.
                 return optionName(alignmentIndex(t.as<QLabel>()->alignment()), alignmentWords());
             },
             [](PropertyTarget &t) {
                 auto *l = t.as<QLabel>();
                 l->setAlignment(horizontal(wordIndex(t.request, alignmentWords())) |
                                 (l->alignment() & Qt::AlignVertical_Mask));
             }},
            keptRow(u"アクセスキー", u"1"),
            {u"折り返し", [](PropertyTarget &t) { return truthText(t.as<QLabel>()->wordWrap()); },
             [](PropertyTarget &t) { t.as<QLabel>()->setWordWrap(t.on()); }},
        },
        &commonPropertyTable()};
    return table;
}

const PropertyTable &shapeTable()
{
    static const PropertyTable table{
        {
            {u"形",
             [](PropertyTarget &t) {
                 // A value of 5 reads as the fifth word, the same word as 4.
                 const int shape = t.as<ShapeWidget>()->shape;
                 return shape == 5 ? shapeWords()[4] : optionName(shape, shapeWords());
             },
             [](PropertyTarget &t) {
                 // Whatever wordIndex returns is clamped into 0 to 5, and update() schedules a
                 // repaint with the new shape.
                 t.as<ShapeWidget>()->shape = std::clamp(wordIndex(t.request, shapeWords()), 0, 5);
                 t.widget()->update();
             }},
            {u"線の太さ", [](PropertyTarget &t) { return QString::number(t.as<ShapeWidget>()->borderWidth); },
             [](PropertyTarget &t) {
                 // Negative widths become 0, and widths above 32767 become 32767.
                 t.as<ShapeWidget>()->borderWidth = std::clamp(t.whole(), 0, 32767);
                 t.widget()->update();
             }},
            {u"線の色", [](PropertyTarget &t) { return colorText(t.as<ShapeWidget>()->borderColor); },
             [](PropertyTarget &t) {
                 // The packed colour holds red in the low byte, green in the next byte and blue in
                 // the third, so 0x0000FF is red and 0xFF0000 is blue.
                 const int32_t c = colorFromText(t.raw());
                 t.as<ShapeWidget>()->borderColor = QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
                 t.widget()->update();
             }},
            {u"線の種類",
             [](PropertyTarget &t) {
                 return optionName(t.as<ShapeWidget>()->borderStyle, borderStyleWords());
             },
             [](PropertyTarget &t) {
                 // Clamped to 0 to 5, the six border style words.
                 t.as<ShapeWidget>()->borderStyle =
                     std::clamp(wordIndex(t.request, borderStyleWords()), 0, 5);
                 t.widget()->update();
             }},
            {u"塗りつぶしスタイル",
             [](PropertyTarget &t) { return optionName(t.as<ShapeWidget>()->fillStyle, fillStyleWords()); },
             [](PropertyTarget &t) {
                 // Clamped to 0 to 7; the words come from fillStyleWords.
                 t.as<ShapeWidget>()->fillStyle = std::clamp(wordIndex(t.request, fillStyleWords()), 0, 7);
                 t.widget()->update();
             }},
        },
        &commonPropertyTable()};
    return table;
}

// Reads the stored 自動調整 setting of a picture box, default "1"; any non-zero number counts as on.
bool autoSizes(const ObjectRecord &o)
{
    return o.settings.value(QStringLiteral("自動調整"), QStringLiteral("1")).toInt() != 0;
}

const PropertyTable &pictureTable()
{
    static const PropertyTable table{
        {
            // A picture box takes the size of its picture unless told not to.
            {u"自動調整",
             [](PropertyTarget &t) { return t.object.settings.value(t.name(), QStringLiteral("1")); },
             [](PropertyTarget &t) {
                 // The value is stored as truth text. Turning it on fits the picture at once;
                 // turning it off keeps the current size.
                 t.object.settings.insert(t.name(), truthText(t.on()));
                 if (t.on())
                     t.as<PictureWidget>()->fitPicture();
             }},
            {u"枠",
             [](PropertyTarget &t) {
                 // Reads 0 when there is no frame and 1 for any frame shape.
                 return QString::number(t.as<PictureWidget>()->frameShape() == QFrame::NoFrame ? 0 : 1);
             },
             [](PropertyTarget &t) {
                 // Only 0 removes the frame; any other whole number draws a box. The box is
                 // refitted when auto size is on.
                 t.as<PictureWidget>()->setFrameShape(t.whole() == 0 ? QFrame::NoFrame : QFrame::Box);
                 if (autoSizes(t.object))
                     t.as<PictureWidget>()->fitPicture();
             }},
            // Drawing settings, kept by the picture box's surface.
            persistentRow(u"再描画"),
            drawModeRow(),
            drawStyleRow(),
            fillStyleRow(),
            scaleRow(),
        },
        &commonPropertyTable()};
    return table;
}

const PropertyTable &imageTable()
{
    // Also serves turtle controls, which controlPropertyTable maps here.
    static const PropertyTable table{
        {
            {u"拡大縮小", [](PropertyTarget &t) { return truthText(t.as<QLabel>()->hasScaledContents()); },
             [](PropertyTarget &t) { t.as<QLabel>()->setScaledContents(t.on()); }},
        },
        &commonPropertyTable()};
    return table;
}

// --- Folder and drive lists ---

// The folders inside [folder], the way a folder list shows them.
QStringList subfolders(const QString &folder)
{
    // Only real folders, without . and .., sorted by name with case ignored.
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

PropertyRow countRow()
{
    // Shared by folder and drive lists; it counts entries through itemCount.
    return {u"個数", [](PropertyTarget &t) { return QString::number(itemCount(t)); }};
}

PropertyRow entryRow()
{
    // Shared by folder and drive lists. The setter checks only the 16-bit range, like scrollRow,
    // and passes any index inside it to setCurrentItem without checking it against the entry
    // count.
    return {u"番号", [](PropertyTarget &t) { return QString::number(currentItem(t)); },
            [](PropertyTarget &t) {
                const double v = std::round(t.number());
                if (!(v >= -32768 && v <= 32767)) {
                    reportError(Err::NumberTooLarge, Icon::Warning);
                    return;
                }
                setCurrentItem(t, int(v));
            }};
}

const PropertyTable &folderListTable()
{
    // Rows for folder lists, which are QListWidget widgets.
    static const PropertyTable table{
        {
            countRow(),
            entryRow(),
            {u"フォルダ",
             [](PropertyTarget &t) { return t.object.settings.value(t.name(), QDir::currentPath()); },
             [](PropertyTarget &t) {
                 // A relative value is made absolute against the current folder before it is
                 // stored. The list is then cleared and filled with that folder's subfolders.
                 const QString folder = QDir(t.value()).absolutePath();
                 t.object.settings.insert(t.name(), folder);
                 listOf(t)->clear();
                 listOf(t)->addItems(subfolders(folder));
             }},
        },
        &commonPropertyTable()};
    return table;
}

const PropertyTable &driveListTable()
{
    // Rows for drive lists, which are QComboBox widgets filled by fillDriveList.
    static const PropertyTable table{
        {
            countRow(),
            entryRow(),
            {u"ドライブ", [](PropertyTarget &t) { return comboOf(t)->currentText(); },
             [](PropertyTarget &t) {
                 // Only an exact match of an existing entry is selected; any other value is
                 // ignored without a report.
                 const int i = comboOf(t)->findText(t.value());
                 if (i >= 0)
                     comboOf(t)->setCurrentIndex(i);
             }},
        },
        &commonPropertyTable()};
    return table;
}

} // namespace

// Fills [combo] with the root paths of the mounted file systems, adding to any entries it already
// has.
void fillDriveList(QComboBox *combo)
{
    // Drives are the mounted file systems, the root first.
    QStringList roots;
    // Only volumes that are both valid and ready are listed.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            roots << volume.rootPath();
    // Sorting puts a shorter prefix such as "/" ahead of the paths under it. Duplicate roots are
    // then reduced to one.
    roots.sort();
    roots.removeDuplicates();
    combo->addItems(roots);
}

// The own property table of a control type.
const PropertyTable *controlPropertyTable(Type type)
{
    // Tab, slider and bar types, and the three view types, are passed to functions that take the
    // type. Timers, lines, windows and None get nullptr, and any type not listed gets only the
    // common table.
    switch (type) {
    case Type::Button:
        return &buttonTable();
    case Type::Text:
    case Type::MultiText:
        return &textTable();
    case Type::List:
    case Type::Combo:
    case Type::ComboEdit:
        return &listTable();
    case Type::Check:
        return &checkTable();
    case Type::Option:
        return &optionTable();
    case Type::VScroll:
    case Type::HScroll:
        return &scrollTable();
    case Type::Label:
        return &labelTable();
    case Type::Shape:
        return &shapeTable();
    case Type::Picture:
        return &pictureTable();
    case Type::Image:
    case Type::Turtle:
        return &imageTable();
    case Type::DirList:
        return &folderListTable();
    case Type::DriveList:
        return &driveListTable();
    case Type::Toolbar:
    case Type::StatusBar:
    case Type::Tab:
    case Type::Slider:
    case Type::Progress:
        return barPropertyTable(type);
    case Type::ListView:
    case Type::TreeView:
    case Type::Grid:
        return viewPropertyTable(type);
    case Type::ExtText:
        return &extTextPropertyTable();
    case Type::Browser:
        return &browserPropertyTable();
    case Type::Timer:
    case Type::Line:
    case Type::Window:
    case Type::None:
        return nullptr;
    default:
        return &commonPropertyTable();
    }
}

} // namespace zem::objects
