// The properties of the data controls (list view, tree view, grid), their
// items, columns and nodes, and 追加 / クリア / 編集 on them.
#include "propertytable.h"
#include "views.h"

#include "zemwindow.h"

#include "core/errors.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/colors.h"
#include "services/items.h"
#include "services/numbers.h"
#include "services/textroutines.h"

#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QScrollBar>

namespace zem::objects {

namespace {

// This code is reported when a path names an item, node or column that the view does not have.
constexpr Err kNoSuchItem = Err(108);

// This always gives the English words, whatever `truthText` gives. The item and node readers below
// use it for some properties and `truthText` for others.
QString trueFalse(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// "True"/"False" or a number.
bool truthOf(const PropertyRequest &q)
{
    // The words "True" and "False" are matched without regard to case. Any other value is judged
    // by its number, where nonzero counts as true.
    if (q.value.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (q.value.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    return q.number != 0;
}

// This returns the position of the first word equal to the value or to the trimmed raw text; if
// none matches, it returns the whole number of the value. For example, with `kArrangeWords`, "上"
// gives 2 and "5" gives 5. The result may fall outside the list, so callers clamp it.
int wordOf(const PropertyRequest &q, std::initializer_list<const char16_t *> words)
{
    // The raw word too: some words (右, 左 …) are also names with values.
    int i = 0;
    for (const char16_t *w : words) {
        if (q.value == QStringView(w) || q.raw.trimmed() == QStringView(w))
            return i;
        ++i;
    }
    return wholeNumber(q.number);
}

// This is the reverse of `wordOf` for reading. An index outside the list comes back as its digits,
// for example 7 gives "7".
QString wordAt(int i, std::initializer_list<const char16_t *> words)
{
    if (i < 0 || i >= int(words.size()))
        return QString::number(i);
    return QString::fromUtf16(words.begin()[i]);
}

int colorInt(const QColor &c)
{
    // Red goes in the low byte, green in the next and blue in the third. For example, pure blue
    // (0, 0, 255) gives 16711680 and pure red gives 255.
    return int(c.red() | (c.green() << 8) | (c.blue() << 16));
}

ListViewWidget *lvOf(PropertyTarget &t)
{
    return t.as<ListViewWidget>();
}

TreeViewWidget *tvOf(PropertyTarget &t)
{
    return t.as<TreeViewWidget>();
}

GridWidget *gridOf(PropertyTarget &t)
{
    return t.as<GridWidget>();
}

// ---------------------------------------------------------------- list view

const std::initializer_list<const char16_t *> kViewWords{u"大きいアイコン", u"小さいアイコン", u"一覧",
                                                         u"詳細"};
const std::initializer_list<const char16_t *> kArrangeWords{u"なし", u"左", u"上"};
const std::initializer_list<const char16_t *> kColumnAlignWords{u"左", u"右", u"中央"};

void setItemCheck(QStandardItem *item, bool on)
{
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool itemChecked(QStandardItem *item)
{
    // A null item, an unchecked item and an item with no check state all count as not checked.
    return item && item->data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void setFullRow(ListViewWidget *lv, int row, const QString &value)
{
    // The value is split into per-column texts and written across the row.
    lv->setRowTexts(row, listToArray(value));
}

QString selectedTexts(ListViewWidget *lv)
{
    // `selectedIndexes` has one entry per selected cell. Keeping only column 0 counts each row
    // once, and sorting lists the rows in model order, not in the order they were picked.
    QList<int> rows;
    for (const QModelIndex &i : lv->tableView()->selectionModel()->selectedIndexes())
        if (i.column() == 0)
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    QStringList texts;
    for (int r : rows)
        texts << lv->item(r)->text();
    return arrayToList(texts);
}

const PropertyTable &listViewTable()
{
    // The table is built once. Each entry holds a name, a reader and an optional writer; a null
    // reader, as for 一覧, makes the property write-only.
    static const PropertyTable table{
        {
            {u"見た目|スタイル", [](PropertyTarget &t) { return wordAt(lvOf(t)->viewMode(), kViewWords); },
             [](PropertyTarget &t) { lvOf(t)->setViewMode(wordOf(t.request, kViewWords)); }},
            {u"整列方向", [](PropertyTarget &t) { return wordAt(lvOf(t)->arrangement, kArrangeWords); },
             [](PropertyTarget &t) {
                 auto *lv = lvOf(t);
                 // The value is clamped to 0..2. Only 1 (左) makes the icon view flow top to
                 // bottom; 0 and 2 both flow left to right.
                 lv->arrangement = std::clamp(wordOf(t.request, kArrangeWords), 0, 2);
                 lv->iconView()->setFlow(lv->arrangement == 1 ? QListView::TopToBottom
                                                              : QListView::LeftToRight);
             }},
            {u"行全体選択",
             [](PropertyTarget &t) {
                 // The state is read back from the table view only, which is the view the writer
                 // changes.
                 return truthText(lvOf(t)->tableView()->selectionBehavior() == QAbstractItemView::SelectRows);
             },
             [](PropertyTarget &t) {
                 lvOf(t)->tableView()->setSelectionBehavior(t.on() ? QAbstractItemView::SelectRows
                                                                   : QAbstractItemView::SelectItems);
             }},
            {u"補助線", [](PropertyTarget &t) { return truthText(lvOf(t)->tableView()->showGrid()); },
             [](PropertyTarget &t) { lvOf(t)->tableView()->setShowGrid(t.on()); }},
            {u"自動選択", [](PropertyTarget &t) { return truthText(lvOf(t)->hoverSelect); },
             [](PropertyTarget &t) { lvOf(t)->hoverSelect = t.on(); }},
            {u"強調表示", [](PropertyTarget &t) { return truthText(lvOf(t)->hotTracking); },
             [](PropertyTarget &t) { lvOf(t)->hotTracking = t.on(); }},
            {u"選択非表示",
             [](PropertyTarget &t) { return truthText(lvOf(t)->property("zemHideSelection").toBool()); },
             [](PropertyTarget &t) {
                 // The flag is kept as a dynamic property so the reader can return it. When on,
                 // the inactive highlight takes the base and text colours, so a selection is not
                 // seen without focus. When off, it takes the active highlight colours, so the
                 // selection looks the same with or without focus. Both views get the same
                 // palette.
                 auto *lv = lvOf(t);
                 lv->setProperty("zemHideSelection", t.on());
                 QPalette p = lv->palette();
                 const QPalette base = QApplication::palette();
                 p.setColor(QPalette::Inactive, QPalette::Highlight,
                            t.on() ? base.color(QPalette::Inactive, QPalette::Base)
                                   : base.color(QPalette::Active, QPalette::Highlight));
                 p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                            t.on() ? base.color(QPalette::Inactive, QPalette::Text)
                                   : base.color(QPalette::Active, QPalette::HighlightedText));
                 lv->iconView()->setPalette(p);
                 lv->tableView()->setPalette(p);
             }},
            {u"フラットスクロールバー", [](PropertyTarget &t) { return truthText(lvOf(t)->flatScrollBars); },
             [](PropertyTarget &t) { lvOf(t)->flatScrollBars = t.on(); }},
            {u"カラム表示",
             [](PropertyTarget &t) {
                 return truthText(!lvOf(t)->tableView()->horizontalHeader()->isHidden());
             },
             [](PropertyTarget &t) { lvOf(t)->tableView()->horizontalHeader()->setVisible(t.on()); }},
            {u"カラム調整",
             [](PropertyTarget &t) {
                 return truthText(lvOf(t)->tableView()->horizontalHeader()->sectionsMovable());
             },
             [](PropertyTarget &t) { lvOf(t)->tableView()->horizontalHeader()->setSectionsMovable(t.on()); }},
            {u"チェックボックス",
             [](PropertyTarget &t) { return truthText(lvOf(t)->property("zemChecks").toBool()); },
             [](PropertyTarget &t) {
                 auto *lv = lvOf(t);
                 lv->setProperty("zemChecks", t.on());
                 // When on, each item's present state is written back as an explicit check state,
                 // so every row shows a box, unchecked if it had none. When off, the role is
                 // removed, so no box is shown.
                 lv->model()->bulk([&] {
                     for (int r = 0; r < lv->itemCount(); ++r) {
                         if (t.on())
                             setItemCheck(lv->item(r), itemChecked(lv->item(r)));
                         else
                             lv->item(r)->setData(QVariant(), Qt::CheckStateRole);
                     }
                 });
             }},
            {u"複数選択",
             [](PropertyTarget &t) {
                 return truthText(lvOf(t)->tableView()->selectionMode() ==
                                  QAbstractItemView::ExtendedSelection);
             },
             [](PropertyTarget &t) {
                 // Both views get the same mode, so changing 見た目 keeps the selection behaviour.
                 const auto mode =
                     t.on() ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
                 lvOf(t)->tableView()->setSelectionMode(mode);
                 lvOf(t)->iconView()->setSelectionMode(mode);
             }},
            {u"ラベル編集", [](PropertyTarget &t) { return truthText(lvOf(t)->labelEdit.automatic); },
             [](PropertyTarget &t) {
                 auto *lv = lvOf(t);
                 // Only a whole value of exactly 1 enables editing by click or key. Any other
                 // value turns those triggers off, leaving `editViewLabel` as the only way to
                 // start an edit.
                 lv->labelEdit.automatic = t.whole() == 1;
                 const auto triggers = lv->labelEdit.automatic ? QAbstractItemView::SelectedClicked |
                                                                     QAbstractItemView::EditKeyPressed
                                                               : QAbstractItemView::NoEditTriggers;
                 lv->tableView()->setEditTriggers(triggers);
                 lv->iconView()->setEditTriggers(triggers);
             }},
            {u"ラベル編集後", [](PropertyTarget &t) { return lvOf(t)->labelEdit.text; }},
            {u"ラベル編集中止", [](PropertyTarget &t) { return truthText(lvOf(t)->labelEdit.cancel); },
             [](PropertyTarget &t) { lvOf(t)->labelEdit.cancel = t.on(); }},
            {u"個数|数", [](PropertyTarget &t) { return QString::number(lvOf(t)->itemCount()); }},
            {u"内容",
             [](PropertyTarget &t) {
                 // With nothing selected this reads "0", not an empty text.
                 const int r = lvOf(t)->selectedRow();
                 return r < 0 ? QStringLiteral("0") : lvOf(t)->item(r)->text();
             },
             [](PropertyTarget &t) {
                 // A text selects the item it is the key of.
                 auto *lv = lvOf(t);
                 // A text that is no item's key leaves the selection as it was, and no error is
                 // reported.
                 if (const int r = lv->rowOfKey(t.value()); r >= 0)
                     lv->selectRow(r);
             }},
            {u"番号", [](PropertyTarget &t) { return QString::number(lvOf(t)->selectedRow() + 1); },
             [](PropertyTarget &t) {
                 auto *lv = lvOf(t);
                 const int n = t.whole();
                 // Numbers outside 1..itemCount are refused with an out-of-range warning that
                 // quotes the value.
                 if (n < 1 || n > lv->itemCount()) {
                     reportError(Err::OutOfRange, Icon::Warning, t.value());
                     return;
                 }
                 lv->selectRow(n - 1);
             }},
            {u"チェック",
             [](PropertyTarget &t) {
                 const int r = lvOf(t)->selectedRow();
                 return truthText(r >= 0 && itemChecked(lvOf(t)->item(r)));
             },
             [](PropertyTarget &t) {
                 if (const int r = lvOf(t)->selectedRow(); r >= 0)
                     setItemCheck(lvOf(t)->item(r), t.on());
             }},
            {u"透明色",
             [](PropertyTarget &t) {
                 // Until image lists exist, black is reported. Afterwards the mask of the small
                 // list is reported; the writer keeps it equal to the large list's mask.
                 return lvOf(t)->hasImageLists ? colorText(lvOf(t)->smallIcons.mask) : colorText(Qt::black);
             },
             [](PropertyTarget &t) {
                 auto *lv = lvOf(t);
                 // The colour can be set only after images exist; before that, a message asks for
                 // an image to be added first.
                 if (!lv->hasImageLists) {
                     reportMessage(QStringLiteral("画像を追加してから変更してください"), 90,
                                   Icon::Information);
                     return;
                 }
                 lv->smallIcons.mask = lv->largeIcons.mask = valueColor(t.request);
             }},
            {u"選択一覧", [](PropertyTarget &t) { return selectedTexts(lvOf(t)); }},
            {u"全内容",
             [](PropertyTarget &t) {
                 const int r = lvOf(t)->selectedRow();
                 // With nothing selected this reads an empty text, unlike 内容, which reads "0".
                 return r < 0 ? QString() : lvOf(t)->rowText(r, true);
             },
             [](PropertyTarget &t) {
                 if (const int r = lvOf(t)->selectedRow(); r >= 0)
                     setFullRow(lvOf(t), r, t.value());
             }},
            {u"一覧", nullptr,
             [](PropertyTarget &t) {
                 // Writing replaces all items with the list; 一覧 fills without details, 詳細一覧 with
                 // them.
                 lvOf(t)->clearItems();
                 lvOf(t)->fill(t.value(), false);
             }},
            {u"詳細一覧",
             [](PropertyTarget &t) {
                 auto *lv = lvOf(t);
                 QString out;
                 // Rows are joined by CRLF, with no line ending after the last row. An empty view
                 // gives an empty text.
                 for (int r = 0; r < lv->itemCount(); ++r) {
                     if (r > 0)
                         out += QStringLiteral("\r\n");
                     out += lv->rowText(r, true);
                 }
                 return out;
             },
             [](PropertyTarget &t) {
                 lvOf(t)->clearItems();
                 lvOf(t)->fill(t.value(), true);
             }},
            {u"カラム一覧",
             [](PropertyTarget &t) {
                 QStringList captions;
                 for (int c = 0; c < lvOf(t)->columnCount(); ++c)
                     captions << lvOf(t)->model()->headerData(c, Qt::Horizontal).toString();
                 return arrayToList(captions);
             },
             [](PropertyTarget &t) { lvOf(t)->setColumns(listToArray(t.value())); }},
            {u"カラム幅一覧",
             [](PropertyTarget &t) {
                 QStringList widths;
                 for (int c = 0; c < lvOf(t)->columnCount(); ++c)
                     widths << QString::number(lvOf(t)->tableView()->columnWidth(c));
                 return arrayToList(widths);
             },
             [](PropertyTarget &t) {
                 const QStringList items = listToArray(t.value());
                 // Extra widths are ignored, and columns beyond the list keep their width. For
                 // example, "80,120" on a 3-column view leaves the third column as it is.
                 for (int c = 0; c < items.size() && c < lvOf(t)->columnCount(); ++c)
                     lvOf(t)->tableView()->setColumnWidth(c, int(toNumber(items[c])));
             }},
            {u"自動並び替え", [](PropertyTarget &t) { return truthText(lvOf(t)->autoSort); },
             [](PropertyTarget &t) { lvOf(t)->autoSort = t.on(); }},
            {u"並び替え対象", [](PropertyTarget &t) { return QString::number(lvOf(t)->sortColumn); },
             [](PropertyTarget &t) {
                 auto *lv = lvOf(t);
                 int column = 0;
                 // A numeric value is used directly as the column number, with no range check
                 // here. Any other text is looked up as a column key and refused when absent.
                 // Either way, sorting is switched on and done at once.
                 if (isNumeric(t.value())) {
                     column = t.whole();
                 } else {
                     column = lv->columnOfKey(t.value());
                     if (column < 0) {
                         reportError(kNoSuchItem, Icon::Warning,
                                     QStringLiteral("見出しには「") + t.value() + QStringLiteral("」"));
                         return;
                     }
                 }
                 lv->sortColumn = column;
                 lv->sorted = true;
                 lv->sortNow();
             }},
            {u"並び替え順序",
             [](PropertyTarget &t) {
                 auto *lv = lvOf(t);
                 // This reads なし while sorting is off. Otherwise it reads 降順 for order 1 and 昇順
                 // for every other order.
                 return !lv->sorted ? QStringLiteral("なし")
                                    : (lv->sortOrder == 1 ? QStringLiteral("降順") : QStringLiteral("昇順"));
             },
             [](PropertyTarget &t) {
                 auto *lv = lvOf(t);
                 // なし only switches sorting off. The rows keep their present order and `sortOrder`
                 // is left as it was.
                 if (t.value() == u"なし") {
                     lv->sorted = false;
                     return;
                 }
                 // Only a result of 1 (降順, or the number 1) sorts descending; every other value
                 // sorts ascending.
                 lv->sortOrder = wordOf(t.request, {u"昇順", u"降順"}) == 1 ? 1 : 0;
                 lv->sorted = true;
                 lv->sortNow();
             }},
        },
        &commonPropertyTable()};
    return table;
}

// An item's own properties; false when [name] is none of them.
bool itemProperty(bool set, ListViewWidget *lv, int row, const QString &name, PropertyRequest &q,
                  QString &result)
{
    // The caller has already checked that the row exists.
    QStandardItem *item = lv->item(row);
    // The change is applied to every cell of the row that exists, so bold and colour cover the
    // whole row. Reading looks only at the first column.
    auto eachColumn = [&](auto change) {
        for (int c = 0; c < lv->model()->columnCount(); ++c)
            if (QStandardItem *it = lv->model()->item(row, c))
                change(it);
    };
    if (name == u"内容") {
        if (set)
            item->setText(q.value);
        else
            result = item->text();
    } else if (name == u"チェック") {
        if (set)
            setItemCheck(item, truthOf(q));
        else
            result = truthText(itemChecked(item));
    } else if (name == u"番号") {
        if (!set)
            result = QString::number(row + 1);
    } else if (name == u"小さいアイコン" || name == u"大きいアイコン") {
        const bool small = name == u"小さいアイコン";
        if (set) {
            int index = 0;
            // With image lists, the value is a picture added to the matching list and its index is
            // stored. Without them, a numeric value is stored as the index itself, and anything
            // else stores 0.
            if (lv->hasImageLists)
                index = (small ? lv->smallIcons : lv->largeIcons).add(q.value);
            else if (isNumeric(q.value))
                index = wholeNumber(q.number);
            item->setData(index, small ? SmallIconRole : LargeIconRole);
        } else {
            result = QString::number(item->data(small ? SmallIconRole : LargeIconRole).toInt());
        }
    } else if (name == u"太字") {
        if (set) {
            eachColumn([&](QStandardItem *it) {
                QFont f = it->font();
                f.setBold(q.number != 0);
                it->setFont(f);
            });
        } else {
            result = trueFalse(item->font().bold());
        }
    } else if (name == u"色") {
        if (set) {
            const QColor c = valueColor(q);
            eachColumn([&](QStandardItem *it) { it->setForeground(c); });
        } else {
            const QVariant v = item->data(Qt::ForegroundRole);
            // An item with no foreground reads 0. Otherwise the colour is packed as red +
            // green·256 + blue·65536.
            result = QString::number(v.isValid() ? colorInt(v.value<QBrush>().color()) : 0);
        }
    } else if (name == u"隠し表示") {
        if (set)
            item->setData(q.number != 0, DimmedRole);
        else
            result = trueFalse(item->data(DimmedRole).toBool());
    } else if (name == u"ヒント") {
        if (set)
            item->setToolTip(q.value);
        else
            result = item->toolTip();
    } else if (name == u"情報") {
        if (set)
            item->setData(q.value, TagRole);
        else
            result = item->data(TagRole).toString();
    } else if (name == u"全内容") {
        if (set)
            setFullRow(lv, row, q.value);
        else
            result = lv->rowText(row, true);
    } else {
        return false;
    }
    return true;
}

bool columnProperty(bool set, ListViewWidget *lv, int column, const QString &name, PropertyRequest &q,
                    QString &result)
{
    QHeaderView *header = lv->tableView()->horizontalHeader();
    QStandardItem *h = lv->model()->horizontalHeaderItem(column);
    // Both names read the column's visual position. Only 順番 can move the column, and 表示項目 refuses
    // writes.
    if (name == u"順番" || name == u"表示項目") {
        if (!set)
            result = QString::number(header->visualIndex(column));
        else if (name == u"順番")
            header->moveSection(header->visualIndex(column),
                                std::clamp(wholeNumber(q.number), 0, header->count() - 1));
        else
            reportError(Err::ReadOnly, Icon::Warning, name);
    } else if (name == u"内容") {
        if (set) {
            if (h)
                h->setText(q.value);
        } else {
            result = h ? h->text() : QString();
        }
    } else if (name == u"幅") {
        if (set)
            lv->tableView()->setColumnWidth(column, wholeNumber(q.number));
        else
            result = QString::number(lv->tableView()->columnWidth(column));
    } else if (name == u"表示位置") {
        if (set) {
            // The order here matches `kColumnAlignWords`: 左, 右, 中央.
            static const int align[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
            const int i = std::clamp(wordOf(q, kColumnAlignWords), 0, 2);
            // The header keeps the index so the reader can return it. Every existing cell in the
            // column gets the horizontal alignment, vertically centred.
            if (h)
                h->setData(i, ColumnAlignRole);
            lv->model()->bulk([&] {
                for (int r = 0; r < lv->itemCount(); ++r)
                    if (QStandardItem *it = lv->model()->item(r, column))
                        it->setTextAlignment(Qt::Alignment(align[i] | Qt::AlignVCenter));
            });
        } else {
            // A column with no header item reads 左.
            result = wordAt(h ? h->data(ColumnAlignRole).toInt() : 0, kColumnAlignWords);
        }
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- tree view

QColor itemColor(const QVariant &v, const QColor &fallback)
{
    return v.isValid() ? v.value<QBrush>().color() : fallback;
}

bool nodeProperty(bool set, TreeViewWidget *tv, QTreeWidgetItem *n, const QString &name, PropertyRequest &q,
                  QString &result)
{
    if (name == u"内容") {
        if (set) {
            n->setText(0, q.value);
            // After renaming, the node's key is recomputed from its new path, so key lookups find
            // the node under its new text.
            tv->setKey(n, tv->path(n));
        } else {
            result = n->text(0);
        }
    } else if (name == u"番号") {
        if (!set)
            result = QString::number(tv->indexOf(n));
    } else if (name == u"チェック") {
        if (set)
            n->setCheckState(0, q.number != 0 ? Qt::Checked : Qt::Unchecked);
        else
            result = trueFalse(n->checkState(0) == Qt::Checked);
    } else if (name == u"絵") {
        if (set) {
            // The picture list is made ready before the picture is added, and the node is pointed
            // at the added index.
            tv->ensurePictures(true);
            tv->setPicture(n, tv->pictures.add(q.value));
        } else {
            result = QString::number(n->data(0, PictureRole).toInt());
        }
    } else if (name == u"太字") {
        if (set) {
            QFont f = n->font(0);
            f.setBold(q.number != 0);
            n->setFont(0, f);
        } else {
            result = truthText(n->font(0).bold());
        }
    } else if (name == u"背景") {
        if (set)
            n->setBackground(0, valueColor(q));
        else
            result =
                colorText(itemColor(n->data(0, Qt::BackgroundRole), tv->palette().color(QPalette::Base)));
    } else if (name == u"色") {
        if (set)
            n->setForeground(0, valueColor(q));
        else
            result =
                colorText(itemColor(n->data(0, Qt::ForegroundRole), tv->palette().color(QPalette::Text)));
    } else if (name == u"情報") {
        if (set)
            n->setData(0, TagRole, q.value);
        else
            result = n->data(0, TagRole).toString();
    } else if (name == u"パス") {
        if (set)
            reportError(Err::ReadOnly, Icon::Warning, name);
        else
            result = tv->path(n);
    } else if (name == u"展開") {
        if (set)
            n->setExpanded(q.number != 0);
        else
            result = trueFalse(n->isExpanded());
    } else if (name == u"個数") {
        if (set)
            reportError(Err::ReadOnly, Icon::Warning, name);
        else
            result = QString::number(n->childCount());
    } else if (name == u"表示") {
        // Writing 0 hides the node; any other number shows it.
        if (set)
            n->setHidden(q.number == 0);
        else
            result = trueFalse(!n->isHidden());
    } else if (name == u"並び替え") {
        if (set) {
            // The flag is only stored. Children are sorted once, ascending by the first column,
            // when it is turned on; turning it off does not restore the earlier order.
            n->setData(0, SortedRole, q.number != 0);
            if (q.number != 0)
                n->sortChildren(0, Qt::AscendingOrder);
        } else {
            result = trueFalse(n->data(0, SortedRole).toBool());
        }
    } else if (name == u"親") {
        // This climbs to the top-level ancestor, so 親 reads the path of the root of the node's
        // branch, not its direct parent.
        QTreeWidgetItem *root = n;
        while (root->parent())
            root = root->parent();
        if (set)
            reportError(Err::ReadOnly, Icon::Warning, name);
        else
            result = tv->path(root);
    } else {
        return false;
    }
    return true;
}

const PropertyTable &treeViewTable()
{
    static const PropertyTable table{
        {
            {u"内容|選択",
             [](PropertyTarget &t) {
                 QTreeWidgetItem *n = tvOf(t)->currentItem();
                 // With no current node this reads "0".
                 return n ? n->text(0) : QStringLiteral("0");
             },
             [](PropertyTarget &t) {
                 QString key = t.value();
                 // A trailing separator is dropped, so with separator "/", "a/b/" and "a/b" find
                 // the same node. A key no node has leaves the current node unchanged.
                 if (key.endsWith(tvOf(t)->separator))
                     key.chop(tvOf(t)->separator.size());
                 if (QTreeWidgetItem *n = tvOf(t)->nodeOfKey(key))
                     tvOf(t)->setCurrentItem(n);
             }},
            {u"チェック",
             [](PropertyTarget &t) {
                 QTreeWidgetItem *n = tvOf(t)->currentItem();
                 return truthText(n && n->checkState(0) == Qt::Checked);
             },
             [](PropertyTarget &t) {
                 if (QTreeWidgetItem *n = tvOf(t)->currentItem())
                     n->setCheckState(0, truthOf(t.request) ? Qt::Checked : Qt::Unchecked);
             }},
            {u"個数", [](PropertyTarget &t) { return QString::number(tvOf(t)->nodeCount()); }},
            {u"番号",
             [](PropertyTarget &t) { return QString::number(tvOf(t)->indexOf(tvOf(t)->currentItem())); },
             [](PropertyTarget &t) {
                 auto *tv = tvOf(t);
                 // Nodes are numbered from 1, as the loop over 1..nodeCount in チェックボックス shows. A
                 // missing node is reported out of range; a found one is made current and scrolled
                 // into view.
                 QTreeWidgetItem *n = tv->node(t.whole());
                 if (!n) {
                     reportError(Err::OutOfRange, Icon::Warning, t.value());
                     return;
                 }
                 tv->setCurrentItem(n);
                 tv->scrollToItem(n);
             }},
            {u"一覧", [](PropertyTarget &t) { return tvOf(t)->allPaths(); },
             [](PropertyTarget &t) {
                 tvOf(t)->clearNodes();
                 // The old nodes are removed before the list is added from the root.
                 tvOf(t)->addList(QString(), t.value(), QString(), true);
             }},
            {u"強調表示", [](PropertyTarget &t) { return truthText(tvOf(t)->hotTracking); },
             [](PropertyTarget &t) { tvOf(t)->hotTracking = t.on(); }},
            {u"チェックボックス", [](PropertyTarget &t) { return truthText(tvOf(t)->checkBoxes); },
             [](PropertyTarget &t) {
                 auto *tv = tvOf(t);
                 tv->checkBoxes = t.on();
                 // When on, each node's check state is written back to itself, which makes the
                 // state explicit, so a box appears. When off, the role is removed, so the box
                 // disappears.
                 for (int i = 1; i <= tv->nodeCount(); ++i) {
                     if (t.on())
                         tv->node(i)->setCheckState(0, tv->node(i)->checkState(0));
                     else
                         tv->node(i)->setData(0, Qt::CheckStateRole, QVariant());
                 }
             }},
            {u"行全体選択",
             [](PropertyTarget &t) { return truthText(tvOf(t)->property("zemFullRow").toBool()); },
             [](PropertyTarget &t) { tvOf(t)->setProperty("zemFullRow", t.on()); }},
            {u"選択非表示",
             [](PropertyTarget &t) { return truthText(tvOf(t)->property("zemHideSel").toBool()); },
             [](PropertyTarget &t) {
                 // Unlike the list view, only the inactive highlight colour changes here; the
                 // highlighted text colour is left as it is.
                 auto *tv = tvOf(t);
                 tv->setProperty("zemHideSel", t.on());
                 QPalette p = tv->palette();
                 const QPalette base = QApplication::palette();
                 p.setColor(QPalette::Inactive, QPalette::Highlight,
                            t.on() ? base.color(QPalette::Inactive, QPalette::Base)
                                   : base.color(QPalette::Active, QPalette::Highlight));
                 tv->setPalette(p);
             }},
            {u"ラベル編集", [](PropertyTarget &t) { return truthText(tvOf(t)->labelEdit.automatic); },
             [](PropertyTarget &t) {
                 auto *tv = tvOf(t);
                 tv->labelEdit.automatic = t.whole() == 1;
                 tv->setEditTriggers(tv->labelEdit.automatic ? QAbstractItemView::SelectedClicked |
                                                                   QAbstractItemView::EditKeyPressed
                                                             : QAbstractItemView::NoEditTriggers);
             }},
            {u"ラベル編集後", [](PropertyTarget &t) { return tvOf(t)->labelEdit.text; }},
            {u"ラベル編集中止", [](PropertyTarget &t) { return truthText(tvOf(t)->labelEdit.cancel); },
             [](PropertyTarget &t) { tvOf(t)->labelEdit.cancel = t.on(); }},
            {u"区切り文字", [](PropertyTarget &t) { return tvOf(t)->separator; },
             [](PropertyTarget &t) {
                 // An empty value is ignored, so the separator is never left empty.
                 if (!t.value().isEmpty())
                     tvOf(t)->separator = t.value();
             }},
            {u"フォルダアイコン", nullptr,
             [](PropertyTarget &t) {
                 auto *tv = tvOf(t);
                 // The raw argument is split first and each part evaluated on its own. A missing
                 // or empty second picture makes the open folder reuse the closed one.
                 const QStringList fields = splitArguments(t.raw(), true);
                 const QString closed = evaluate(fields.value(0));
                 QString open = fields.size() > 1 ? evaluate(fields[1]) : QString();
                 if (open.isEmpty())
                     open = closed;
                 tv->ensurePictures(false);
                 tv->pictures.add(closed, QStringLiteral("Folder1"));
                 tv->pictures.add(open, QStringLiteral("Folder2"));
             }},
            {u"標準アイコン", nullptr,
             [](PropertyTarget &t) {
                 // The default picture is stored under the name "Default".
                 tvOf(t)->ensurePictures(true);
                 tvOf(t)->pictures.add(t.value(), QStringLiteral("Default"));
             }},
            {u"透明色", [](PropertyTarget &t) { return colorText(tvOf(t)->pictures.mask); },
             [](PropertyTarget &t) { tvOf(t)->pictures.mask = valueColor(t.request); }},
        },
        &commonPropertyTable()};
    return table;
}

// ---------------------------------------------------------------- grid

const std::initializer_list<const char16_t *> kLineWords{u"なし", u"通常", u"くぼみ", u"浮き出し"};

// A refused grid value: error 999 with the grid's own description.
void gridError(const QString &description)
{
    // Every refused grid value goes through here with the same unknown-error code; only the
    // description differs.
    reportError(Err::Unknown, Icon::Warning, description);
}

bool setGridCurrent(GridWidget *g, int row, int column)
{
    // The message gives the position as (column, row), the same order as セルの位置.
    if (!g->grid.contains(row, column)) {
        gridError(QStringLiteral("セルの位置（%1,%2）が表の外です。").arg(column).arg(row));
        return false;
    }
    g->grid.setCurrent(row, column);
    g->showCurrent();
    return true;
}

void tooLarge()
{
    gridError(QStringLiteral("表が大きすぎます（%1セルまで）。").arg(qint64(GridModel::kMaxCells)));
}

bool setGridSize(GridWidget *g, int columns, int rows)
{
    // The product is taken in double, so huge sizes compare without int overflow. For example,
    // 100000 × 100000 = 1e10 is refused. Negative sizes are refused too.
    if (columns < 0 || rows < 0 || double(rows) * columns > GridModel::kMaxCells) {
        gridError(QStringLiteral("表の大きさ（%1,%2）が正しくありません。").arg(columns).arg(rows));
        return false;
    }
    g->grid.resize(rows, columns);
    g->refresh();
    return true;
}

// Writers go through `formatAt` and readers through `format`, so reading a property uses only the
// const accessor.
CellFormat &currentFormat(GridWidget *g)
{
    return g->grid.formatAt(g->grid.currentRow(), g->grid.currentColumn());
}

const CellFormat &currentFormatRead(GridWidget *g)
{
    return g->grid.format(g->grid.currentRow(), g->grid.currentColumn());
}

void cellChanged(GridWidget *g)
{
    // Each writer that changes a format calls this so the current cell is redrawn.
    g->table()->cellChanged(g->grid.currentRow(), g->grid.currentColumn());
}

// Painting is switched off while the write and the refresh run, so a large change paints once. The
// refresh runs even when the write reports failure.
template <typename Fn> void block(GridWidget *g, Fn write)
{
    g->setUpdatesEnabled(false);
    write();
    g->refresh();
    g->setUpdatesEnabled(true);
}

// The cell's left edge is the sum of the widths to its left, and its top edge the sum of the
// heights above. For example, widths 50 and 60 put column 2 at x = 110 before scrolling. The
// grid's own position is then added, so the rectangle is in the coordinates of the grid's parent.
QRect cellRect(GridWidget *g)
{
    const int r = g->grid.currentRow(), c = g->grid.currentColumn();
    int x = 0, y = 0;
    for (int i = 0; i < c; ++i)
        x += g->grid.columnWidth(i);
    for (int i = 0; i < r; ++i)
        y += g->grid.rowHeight(i);
    // Cells scrolled out of sight lie where the view shows them.
    if (c > 0)
        x -= g->horizontalScrollBar()->value() > 0 ? g->horizontalHeader()->offset() : 0;
    if (r > 0)
        y -= g->verticalHeader()->offset();
    return QRect(g->x() + x, g->y() + y, g->grid.columnWidth(c), g->grid.rowHeight(r));
}

const PropertyTable &gridTable()
{
    static const PropertyTable table{
        {
            {u"セルの位置",
             [](PropertyTarget &t) {
                 return QString::number(gridOf(t)->grid.currentColumn()) + u',' +
                        QString::number(gridOf(t)->grid.currentRow());
             },
             [](PropertyTarget &t) {
                 const QList<int> n = valueNumbers(t.request);
                 // The value is given as column,row, so the second number is the row. Missing
                 // numbers read as 0 through `QList::value`.
                 setGridCurrent(gridOf(t), n.value(1), n.value(0));
             }},
            {u"セルの横", [](PropertyTarget &t) { return QString::number(gridOf(t)->grid.currentColumn()); },
             [](PropertyTarget &t) { setGridCurrent(gridOf(t), gridOf(t)->grid.currentRow(), t.whole()); }},
            {u"セルの縦", [](PropertyTarget &t) { return QString::number(gridOf(t)->grid.currentRow()); },
             [](PropertyTarget &t) {
                 setGridCurrent(gridOf(t), t.whole(), gridOf(t)->grid.currentColumn());
             }},
            {u"セルの量",
             [](PropertyTarget &t) {
                 return QString::number(gridOf(t)->grid.columns()) + u',' +
                        QString::number(gridOf(t)->grid.rows());
             },
             [](PropertyTarget &t) {
                 const QList<int> n = valueNumbers(t.request);
                 // The size is given as columns,rows. For example, "4,10" makes 10 rows of 4
                 // columns.
                 setGridSize(gridOf(t), n.value(0), n.value(1));
             }},
            {u"セルの横の量", [](PropertyTarget &t) { return QString::number(gridOf(t)->grid.columns()); },
             [](PropertyTarget &t) { setGridSize(gridOf(t), t.whole(), gridOf(t)->grid.rows()); }},
            {u"セルの縦の量", [](PropertyTarget &t) { return QString::number(gridOf(t)->grid.rows()); },
             [](PropertyTarget &t) { setGridSize(gridOf(t), gridOf(t)->grid.columns(), t.whole()); }},
            {u"セルの幅",
             [](PropertyTarget &t) {
                 return QString::number(gridOf(t)->grid.columnWidth(gridOf(t)->grid.currentColumn()));
             },
             [](PropertyTarget &t) {
                 // The width changes only in the model; `refreshSizes` passes it on to the view.
                 gridOf(t)->grid.setColumnWidth(gridOf(t)->grid.currentColumn(), t.whole());
                 gridOf(t)->refreshSizes();
             }},
            {u"セルの高さ",
             [](PropertyTarget &t) {
                 return QString::number(gridOf(t)->grid.rowHeight(gridOf(t)->grid.currentRow()));
             },
             [](PropertyTarget &t) {
                 gridOf(t)->grid.setRowHeight(gridOf(t)->grid.currentRow(), t.whole());
                 gridOf(t)->refreshSizes();
             }},
            {u"セルの文字位置",
             [](PropertyTarget &t) {
                 return GridModel::alignmentWords().value(currentFormatRead(gridOf(t)).alignment);
             },
             [](PropertyTarget &t) {
                 // The word's index is clamped to 0..9, the range used to pick the word back out
                 // of `alignmentWords`.
                 currentFormat(gridOf(t)).alignment =
                     std::clamp(wordIndex(t.request, GridModel::alignmentWords()), 0, 9);
                 cellChanged(gridOf(t));
             }},
            {u"セルの背景色",
             [](PropertyTarget &t) {
                 const int c = currentFormatRead(gridOf(t)).background;
                 // A negative stored colour means the cell has none of its own, so the palette's
                 // base colour is reported.
                 return colorText(c >= 0 ? QColor::fromRgb(QRgb(c))
                                         : gridOf(t)->palette().color(QPalette::Base));
             },
             [](PropertyTarget &t) {
                 // The alpha byte is masked off, so the stored value is always 0 or more and
                 // counts as set.
                 currentFormat(gridOf(t)).background = int(valueColor(t.request).rgb() & 0xFFFFFF);
                 cellChanged(gridOf(t));
             }},
            {u"セルの文字色",
             [](PropertyTarget &t) {
                 const int c = currentFormatRead(gridOf(t)).foreground;
                 return colorText(c >= 0 ? QColor::fromRgb(QRgb(c))
                                         : gridOf(t)->palette().color(QPalette::Text));
             },
             [](PropertyTarget &t) {
                 currentFormat(gridOf(t)).foreground = int(valueColor(t.request).rgb() & 0xFFFFFF);
                 cellChanged(gridOf(t));
             }},
            {u"セルの太字", [](PropertyTarget &t) { return truthText(currentFormatRead(gridOf(t)).bold); },
             [](PropertyTarget &t) {
                 currentFormat(gridOf(t)).bold = t.on();
                 cellChanged(gridOf(t));
             }},
            {u"セルの斜体", [](PropertyTarget &t) { return truthText(currentFormatRead(gridOf(t)).italic); },
             [](PropertyTarget &t) {
                 currentFormat(gridOf(t)).italic = t.on();
                 cellChanged(gridOf(t));
             }},
            {u"セルの下線",
             [](PropertyTarget &t) { return truthText(currentFormatRead(gridOf(t)).underline); },
             [](PropertyTarget &t) {
                 currentFormat(gridOf(t)).underline = t.on();
                 cellChanged(gridOf(t));
             }},
            {u"セルのフォント名",
             [](PropertyTarget &t) {
                 const QString name = currentFormatRead(gridOf(t)).fontName;
                 return name.isEmpty() ? gridOf(t)->font().family() : name;
             },
             [](PropertyTarget &t) {
                 currentFormat(gridOf(t)).fontName = t.value();
                 cellChanged(gridOf(t));
             }},
            {u"セルのフォントサイズ",
             [](PropertyTarget &t) {
                 const double size = currentFormatRead(gridOf(t)).fontSize;
                 return numberToText(size > 0 ? size : gridOf(t)->font().pointSizeF());
             },
             [](PropertyTarget &t) {
                 // Only sizes strictly between 0 and 2000 are stored. The cell is refreshed either
                 // way.
                 if (t.number() > 0 && t.number() < 2000)
                     currentFormat(gridOf(t)).fontSize = t.number();
                 cellChanged(gridOf(t));
             }},
            {u"セルの絵", [](PropertyTarget &t) { return currentFormatRead(gridOf(t)).picture; },
             [](PropertyTarget &t) { currentFormat(gridOf(t)).picture = t.value(); }},
            {u"全セルの幅", [](PropertyTarget &t) { return QString::number(gridOf(t)->grid.columnWidth(0)); },
             [](PropertyTarget &t) {
                 // Every column gets the same width. The reader reports only column 0's width.
                 for (int c = 0; c < gridOf(t)->grid.columns(); ++c)
                     gridOf(t)->grid.setColumnWidth(c, t.whole());
                 gridOf(t)->refreshSizes();
             }},
            {u"全セルの高さ", [](PropertyTarget &t) { return QString::number(gridOf(t)->grid.rowHeight(0)); },
             [](PropertyTarget &t) {
                 auto &g = gridOf(t)->grid;
                 // With no rows, only the sizes are refreshed.
                 if (g.rows() > 0) {
                     g.setRowHeight(0, t.whole());
                     const int w0 = g.columnWidth(0);
                     std::vector<int> widths;
                     for (int c = 0; c < g.columns(); ++c)
                         widths.push_back(g.columnWidth(c));
                     // Column widths are saved before `evenSizes` and written back after it, so
                     // only its effect on the rows stays.
                     g.evenSizes();
                     for (int c = 0; c < g.columns(); ++c)
                         g.setColumnWidth(c, widths[size_t(c)]);
                     (void)w0;
                 }
                 gridOf(t)->refreshSizes();
             }},
            {u"ソート", nullptr,
             [](PropertyTarget &t) {
                 // なし, 昇順 and 降順 map to 0, 1 and 2 for `sortSelectedRows`.
                 const int order = wordIndex(
                     t.request, {QStringLiteral("なし"), QStringLiteral("昇順"), QStringLiteral("降順")});
                 block(gridOf(t), [&] { gridOf(t)->grid.sortSelectedRows(order); });
             }},
            {u"線の色", [](PropertyTarget &t) { return colorText(gridOf(t)->lineColor); },
             [](PropertyTarget &t) {
                 gridOf(t)->lineColor = valueColor(t.request);
                 gridOf(t)->applyLines();
             }},
            {u"セルの線", [](PropertyTarget &t) { return wordAt(gridOf(t)->lineStyle, kLineWords); },
             [](PropertyTarget &t) {
                 gridOf(t)->lineStyle = std::clamp(wordOf(t.request, kLineWords), 0, 3);
                 gridOf(t)->applyLines();
             }},
            {u"選択セルの大きさ",
             [](PropertyTarget &t) {
                 const QRect r = cellRect(gridOf(t));
                 // Width and height are reported one pixel smaller than the cell's rectangle.
                 return QString::number(r.width() - 1) + u',' + QString::number(r.height() - 1);
             }},
            {u"選択セルの位置",
             [](PropertyTarget &t) {
                 const QRect r = cellRect(gridOf(t));
                 return QString::number(r.x()) + u',' + QString::number(r.y());
             }},
            {u"選択セルの位置と大きさ",
             [](PropertyTarget &t) {
                 const QRect r = cellRect(gridOf(t));
                 return QStringLiteral("%1,%2,%3,%4")
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width() - 1)
                     .arg(r.height() - 1);
             }},
            {u"一覧", [](PropertyTarget &t) { return gridOf(t)->grid.dataList(); },
             [](PropertyTarget &t) {
                 // `ok` turns false when the setter refuses the data; the too-large message is
                 // shown only after the refresh.
                 bool ok = true;
                 block(gridOf(t), [&] { ok = gridOf(t)->grid.setDataList(t.value()); });
                 if (!ok)
                     tooLarge();
             }},
            {u"全一覧", [](PropertyTarget &t) { return gridOf(t)->grid.allList(); },
             [](PropertyTarget &t) {
                 bool ok = true;
                 block(gridOf(t), [&] { ok = gridOf(t)->grid.setAllList(t.value()); });
                 if (!ok)
                     tooLarge();
             }},
            {u"選択一覧", [](PropertyTarget &t) { return gridOf(t)->grid.selectedList(); },
             [](PropertyTarget &t) {
                 // No failure is checked for the selected cells, so no size message follows this
                 // writer.
                 block(gridOf(t), [&] { gridOf(t)->grid.setSelectedList(t.value()); });
             }},
            {u"見出し一覧", [](PropertyTarget &t) { return gridOf(t)->grid.headerList(); },
             [](PropertyTarget &t) {
                 bool ok = true;
                 block(gridOf(t), [&] { ok = gridOf(t)->grid.setHeaderList(t.value()); });
                 if (!ok)
                     tooLarge();
             }},
            {u"見出し幅一覧", [](PropertyTarget &t) { return gridOf(t)->grid.widthList(); },
             [](PropertyTarget &t) {
                 bool ok = true;
                 block(gridOf(t), [&] { ok = gridOf(t)->grid.setWidthList(t.value()); });
                 if (!ok)
                     tooLarge();
             }},
            {u"見出しの線", [](PropertyTarget &t) { return wordAt(gridOf(t)->headerLineStyle, kLineWords); },
             [](PropertyTarget &t) {
                 gridOf(t)->headerLineStyle = std::clamp(wordOf(t.request, kLineWords), 0, 3);
                 gridOf(t)->applyLines();
             }},
            {u"項目一覧", [](PropertyTarget &t) { return gridOf(t)->grid.itemList(); },
             [](PropertyTarget &t) {
                 bool ok = true;
                 block(gridOf(t), [&] { ok = gridOf(t)->grid.setItemList(t.value()); });
                 if (!ok)
                     tooLarge();
             }},
            {u"項目高さ一覧", [](PropertyTarget &t) { return gridOf(t)->grid.heightList(); },
             [](PropertyTarget &t) {
                 bool ok = true;
                 block(gridOf(t), [&] { ok = gridOf(t)->grid.setHeightList(t.value()); });
                 if (!ok)
                     tooLarge();
             }},
        },
        &commonPropertyTable()};
    return table;
}

// The number before "番目", evaluated; nullopt when [part] does not end so.
std::optional<int> ordinal(const QString &part)
{
    // For example, "3番目" evaluates "3" and gives 3. The text before 番目 is evaluated, so it may be
    // an expression.
    if (!part.endsWith(u"番目"))
        return std::nullopt;
    return wholeNumber(toNumber(evaluate(part.chopped(2))));
}

} // namespace

const PropertyTable *viewPropertyTable(Type type)
{
    // Only the three data controls have a table here; any other type gets nullptr.
    switch (type) {
    case Type::ListView:
        return &listViewTable();
    case Type::TreeView:
        return &treeViewTable();
    case Type::Grid:
        return &gridTable();
    default:
        return nullptr;
    }
}

// This handles names that chain parts with の, such as "2番目の内容". nullopt means the name is not such
// a path for this object, so it is handled elsewhere. Handled covers both success and a reported
// error.
std::optional<PropertyStatus> viewPathProperty(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    if (o.type != Type::ListView && o.type != Type::TreeView)
        return std::nullopt;
    const int first = findOutsideBrackets(q.name, u"の");
    // A name with no の, or with の at its very start, is not a path.
    if (first <= 0)
        return std::nullopt;
    // Reads start from an empty result, so a path that finds nothing reads as empty.
    if (!set)
        result.clear();
    if (auto *tv = qobject_cast<TreeViewWidget *>(o.widget())) {
        const QString part = q.name.left(first).trimmed();
        const QString sub = q.name.mid(first + 1).trimmed();
        QTreeWidgetItem *n = nullptr;
        // 選択 with no current node is handled without an error and reads empty.
        if (part == u"選択") {
            n = tv->currentItem();
            if (!n)
                return PropertyStatus::Handled;
        } else if (const auto i = ordinal(part)) {
            n = tv->node(*i);
            if (!n) {
                reportError(kNoSuchItem, Icon::Warning, QStringLiteral("一覧の%1番目").arg(*i));
                return PropertyStatus::Handled;
            }
        } else {
            // Any other first part is evaluated as a key; a trailing separator is dropped as in
            // 内容|選択.
            QString key = evaluate(part);
            if (key.endsWith(tv->separator))
                key.chop(tv->separator.size());
            n = tv->nodeOfKey(key);
            if (!n) {
                reportError(kNoSuchItem, Icon::Warning,
                            QStringLiteral("一覧には「") + key + QStringLiteral("」"));
                return PropertyStatus::Handled;
            }
        }
        // A known node with an unknown sub-property is reported as no such property.
        if (!nodeProperty(set, tv, n, sub, q, result))
            reportError(Err::NoSuchProperty, Icon::Warning, sub);
        return PropertyStatus::Handled;
    }
    auto *lv = qobject_cast<ListViewWidget *>(o.widget());
    if (!lv)
        return std::nullopt;
    QStringList parts;
    int start = 0;
    // This splits at every の outside brackets. For example, "見出しの2番目の幅" gives 見出し, 2番目, 幅.
    for (int p = first; p >= 0; p = findOutsideBrackets(q.name, u"の", start)) {
        parts << q.name.mid(start, p - start).trimmed();
        start = p + 1;
    }
    parts << q.name.mid(start).trimmed();
    // A column path needs at least three parts. A shorter "見出しの…" is treated as an item key.
    if ((parts[0] == u"見出し" || parts[0] == u"カラム") && parts.size() >= 3) {
        int column = -1;
        if (const auto i = ordinal(parts[1])) {
            // Column ordinals are 1-based. For example, 1番目 is column 0, and numbers outside
            // 1..columnCount are reported.
            column = *i >= 1 && *i <= lv->columnCount() ? *i - 1 : -1;
            if (column < 0) {
                reportError(kNoSuchItem, Icon::Warning, QStringLiteral("見出しの%1番目").arg(*i));
                return PropertyStatus::Handled;
            }
        } else {
            const QString key = evaluate(parts[1]);
            column = lv->columnOfKey(key);
            if (column < 0) {
                reportError(kNoSuchItem, Icon::Warning,
                            QStringLiteral("見出しには「") + key + QStringLiteral("」"));
                return PropertyStatus::Handled;
            }
        }
        // The remaining parts are joined back with の, so a sub-name that itself contains の stays
        // whole.
        const QString sub = parts.mid(2).join(u'の');
        if (!columnProperty(set, lv, column, sub, q, result))
            reportError(Err::NoSuchProperty, Icon::Warning, sub);
        return PropertyStatus::Handled;
    }
    int row = -1;
    if (parts[0] == u"選択") {
        row = lv->selectedRow();
        // 選択 with no selected row is handled without an error.
        if (row < 0)
            return PropertyStatus::Handled;
    } else if (const auto i = ordinal(parts[0])) {
        // Item ordinals are 1-based, as for columns.
        row = *i >= 1 && *i <= lv->itemCount() ? *i - 1 : -1;
        if (row < 0) {
            reportError(kNoSuchItem, Icon::Warning, QStringLiteral("一覧の%1番目").arg(*i));
            return PropertyStatus::Handled;
        }
    } else {
        const QString key = evaluate(parts[0]);
        row = lv->rowOfKey(key);
        if (row < 0) {
            reportError(kNoSuchItem, Icon::Warning,
                        QStringLiteral("一覧には「") + key + QStringLiteral("」"));
            return PropertyStatus::Handled;
        }
    }
    const QString sub = parts.mid(1).join(u'の');
    if (!itemProperty(set, lv, row, sub, q, result))
        reportError(Err::NoSuchProperty, Icon::Warning, sub);
    return PropertyStatus::Handled;
}

// The widget's kind decides what is added. False means the record is none of the three views.
bool addToView(ObjectRecord &rec, const QString &rest, const QString &what, const QString &as,
               const QString &with)
{
    QWidget *w = rec.widget();
    if (auto *lv = qobject_cast<ListViewWidget *>(w)) {
        int image = 0;
        // A picture given with `with` goes into both image lists, and the large list's index
        // becomes the new row's image.
        const QString picture = with.isEmpty() ? QString() : evaluate(with);
        if (!picture.isEmpty()) {
            lv->ensureImageLists();
            image = lv->largeIcons.add(picture);
            lv->smallIcons.add(picture);
        }
        const QString kind = as.isEmpty() ? QString() : evaluate(as);
        // The suffix の詳細一覧 is five characters; the text before it is the list. The list is added
        // with no `clearItems` first, unlike the 一覧 and 詳細一覧 writers.
        if (what.endsWith(u"の詳細一覧")) {
            lv->fill(evaluate(what.chopped(5)), true);
            return true;
        }
        if (what.endsWith(u"の一覧")) {
            lv->fill(evaluate(what.chopped(3)), false);
            return true;
        }
        const QString value = evaluate(what);
        // With a kind of カラム or 見出し, the value becomes both the caption and the key of a new
        // column.
        if (kind == u"カラム" || kind == u"見出し") {
            lv->addColumn(value, value);
        } else if (kind == u"大きい絵" || kind == u"小さい絵") {
            lv->ensureImageLists();
            (kind == u"大きい絵" ? lv->largeIcons : lv->smallIcons).add(value);
        } else {
            // `rest` gives the position: "2番目" gives 2, so the row goes in at index 1. An empty,
            // zero or negative position passes -1.
            QString at = rest;
            if (at.endsWith(u"番目"))
                at.chop(2);
            const int index = at.isEmpty() ? 0 : wholeNumber(toNumber(evaluate(at)));
            lv->addRow(listToArray(value), image, index > 0 ? index - 1 : -1);
            // A sorted list is sorted again, so the row may not stay at the requested position.
            if (lv->sorted)
                lv->sortNow();
        }
        return true;
    }
    if (auto *tv = qobject_cast<TreeViewWidget *>(w)) {
        const QString picture = with.isEmpty() ? QString() : evaluate(with);
        // When `rest` is 絵, only a picture is added and no node is made.
        if (rest == u"絵") {
            tv->ensurePictures(true);
            tv->pictures.add(evaluate(what));
            return true;
        }
        // Nodes added by a program get the folder pictures.
        tv->ensurePictures(true);
        // A value ending in の一覧 adds a whole list under `rest`; otherwise a single value is added.
        if (what.endsWith(u"の一覧")) {
            tv->addList(rest, evaluate(what.chopped(3)), picture, true);
            return true;
        }
        tv->addList(rest, evaluate(what), picture, false);
        return true;
    }
    if (auto *g = qobject_cast<GridWidget *>(w)) {
        // Updates stay off until the refresh. The early return below switches them back on first.
        g->setUpdatesEnabled(false);
        if (what.endsWith(u"の一覧")) {
            if (!g->grid.addRows(gridLines(evaluate(what.chopped(3)))))
                tooLarge();
        } else {
            // A new row at the end, its items from the first data column.
            const QStringList items = listToArray(evaluate(what));
            GridModel &m = g->grid;
            const int row = m.rows();
            // Column 0 is left empty and the items start at column 1, so the grid widens to items
            // + 1 when needed. For example, 3 items in a 2-column grid make 4 columns.
            const int columns = std::max(m.columns(), int(items.size()) + 1);
            // The product is taken in double to avoid overflow. True is returned even though
            // nothing was added, because the message has already been shown.
            if (double(row + 1) * columns > GridModel::kMaxCells) {
                g->setUpdatesEnabled(true);
                tooLarge();
                return true;
            }
            m.resize(row + 1, columns);
            for (int j = 0; j < items.size(); ++j)
                m.setText(row, j + 1, items[j]);
        }
        g->refresh();
        g->setUpdatesEnabled(true);
        return true;
    }
    return false;
}

bool clearView(ObjectRecord &rec)
{
    QWidget *w = rec.widget();
    if (auto *lv = qobject_cast<ListViewWidget *>(w)) {
        lv->clearItems();
        return true;
    }
    if (auto *tv = qobject_cast<TreeViewWidget *>(w)) {
        tv->clearNodes();
        return true;
    }
    if (auto *g = qobject_cast<GridWidget *>(w)) {
        // Only the texts are cleared. The size, formats and sizes of rows and columns stay.
        block(g, [g] {
            for (int r = 0; r < g->grid.rows(); ++r)
                for (int c = 0; c < g->grid.columns(); ++c)
                    g->grid.setText(r, c, QString());
        });
        return true;
    }
    return false;
}

bool editViewLabel(ObjectRecord &rec)
{
    QWidget *w = rec.widget();
    if (auto *lv = qobject_cast<ListViewWidget *>(w)) {
        const int r = lv->selectedRow();
        if (r >= 0) {
            // The view's triggers are opened for the call so `edit` starts even when ラベル編集 is off,
            // then put back. True is returned even when nothing is selected.
            QAbstractItemView *v = lv->currentView();
            const auto triggers = v->editTriggers();
            v->setEditTriggers(QAbstractItemView::AllEditTriggers);
            v->edit(lv->model()->index(r, 0));
            v->setEditTriggers(triggers);
        }
        return true;
    }
    if (auto *tv = qobject_cast<TreeViewWidget *>(w)) {
        if (QTreeWidgetItem *n = tv->currentItem()) {
            const auto triggers = tv->editTriggers();
            // The tree view's triggers are widened the same way around `editItem`, then restored.
            tv->setEditTriggers(QAbstractItemView::AllEditTriggers);
            tv->editItem(n, 0);
            tv->setEditTriggers(triggers);
        }
        return true;
    }
    return false;
}

} // namespace zem::objects
