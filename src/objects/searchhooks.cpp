// 並び替 and 検索 on controls: list and combo boxes, list views and text boxes.
#include "hooks.h"

#include "findreplace.h"
#include "registry.h"
#include "views.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace zem::objects {

namespace {

// Splits on '\n' only, so "a\nb\n" gives ["a","b",""]; the trailing empty line becomes a key and
// an entry of its own.
QStringList textLines(const QString &text)
{
    return text.split(u'\n');
}

} // namespace

// Gives one key per entry, in display order, for list boxes, combo boxes, list views and
// multi-line text boxes (one per line). An unresolved reference or any other control gives
// nullopt.
std::optional<QStringList> QtObjectHooks::sortKeys(const QString &reference)
{
    ObjectRecord *rec = resolveObject(reference, true);
    if (!rec)
        return std::nullopt;
    QWidget *w = rec->widget();
    QStringList keys;
    if (auto *list = qobject_cast<QListWidget *>(w)) {
        for (int i = 0; i < list->count(); ++i)
            keys << list->item(i)->text();
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        for (int i = 0; i < combo->count(); ++i)
            keys << combo->itemText(i);
    } else if (auto *lv = qobject_cast<ListViewWidget *>(w)) {
        for (int i = 0; i < lv->itemCount(); ++i)
            keys << lv->item(i)->text();
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) {
        keys = textLines(edit->toPlainText());
    } else {
        return std::nullopt;
    }
    return keys;
}

// order[k] is the old index of the entry placed at position k. When the size of [order] differs
// from the number of entries, nothing changes.
void QtObjectHooks::reorderEntries(const QString &reference, const std::vector<int> &order)
{
    ObjectRecord *rec = resolveObject(reference, true);
    if (!rec)
        return;
    QWidget *w = rec->widget();
    if (auto *list = qobject_cast<QListWidget *>(w)) {
        if (int(order.size()) != list->count())
            return;
        QList<QListWidgetItem *> items;
        // Items are taken from the end so the indices still to be taken do not shift. After the
        // reversal, items[k] is old entry k, and the same item objects are added back.
        while (list->count() > 0)
            items << list->takeItem(list->count() - 1);
        std::reverse(items.begin(), items.end());
        for (int k : order)
            list->addItem(items[k]);
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        if (int(order.size()) != combo->count())
            return;
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        // The combo is rebuilt from its texts alone. The selection is restored by text, so with
        // duplicate texts the first match wins. Blocking signals keeps clear and addItem from
        // firing change events.
        const QString current = combo->currentText();
        const bool was = combo->blockSignals(true);
        combo->clear();
        for (int k : order)
            combo->addItem(texts[k]);
        combo->setCurrentIndex(combo->findText(current));
        combo->blockSignals(was);
    } else if (auto *lv = qobject_cast<ListViewWidget *>(w)) {
        if (int(order.size()) != lv->itemCount())
            return;
        QStandardItemModel *model = lv->model();
        lv->model()->bulk([&] {
            QList<QList<QStandardItem *>> rows;
            // Rows are taken back to front and prepended, so rows[r] is old row r with all its
            // columns.
            for (int r = model->rowCount() - 1; r >= 0; --r)
                rows.prepend(model->takeRow(r));
            for (int k : order)
                model->appendRow(rows[k]);
        });
        lv->sorted = false;
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) {
        const QStringList lines = textLines(edit->toPlainText());
        if (order.size() != size_t(lines.size()))
            return;
        QStringList sorted;
        for (int k : order)
            sorted << lines[k];
        // `setPlainText` replaces the whole text, so the cursor position and the editor's undo
        // history are lost.
        edit->setPlainText(sorted.join(u'\n'));
    }
}

bool QtObjectHooks::searchObject(const QString &reference, const QString &what)
{
    ObjectRecord *rec = resolveObject(reference, true);
    if (!rec)
        return false;
    QWidget *w = rec->widget();
    // A prefix match that ignores case: "ab" matches "ABC" and "abc", not "xab".
    auto begins = [&what](const QString &text) { return text.startsWith(what, Qt::CaseInsensitive); };
    if (auto *list = qobject_cast<QListWidget *>(w)) {
        int found = -1;
        for (int i = 0; i < list->count() && found < 0; ++i)
            if (begins(list->item(i)->text()))
                found = i;
        // `setCurrentRow(-1)` does not clear an existing selection, hence the extra
        // `clearSelection` when nothing matched.
        list->setCurrentRow(found);
        if (found < 0)
            list->clearSelection();
        // True means the control was handled, whether or not an entry matched.
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        int found = -1;
        for (int i = 0; i < combo->count() && found < 0; ++i)
            if (begins(combo->itemText(i)))
                found = i;
        // An index of -1 leaves the combo with no current item when nothing matched.
        combo->setCurrentIndex(found);
        return true;
    }
    if (auto *lv = qobject_cast<ListViewWidget *>(w)) {
        for (int i = 0; i < lv->itemCount(); ++i)
            if (begins(lv->item(i)->text())) {
                lv->selectRow(i);
                return true;
            }
        lv->tableView()->selectionModel()->clear();
        return true;
    }
    // Text boxes: the find dialog.
    if (isTextControl(w)) {
        // Text boxes are not searched here: the find dialog opens with [what] filled in, in
        // find-only mode.
        showFindReplace(w, what, QString(), false);
        return true;
    }
    return false;
}

// Only text controls can replace; the dialog opens in replace mode with both texts filled in.
bool QtObjectHooks::replaceInObject(const QString &reference, const QString &what, const QString &with)
{
    ObjectRecord *rec = resolveObject(reference, true);
    if (!rec || !isTextControl(rec->widget()))
        return false;
    showFindReplace(rec->widget(), what, with, true);
    return true;
}

} // namespace zem::objects
