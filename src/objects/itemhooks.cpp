// Items and text put into objects: 追加, 挿入, クリア.
#include "hooks.h"

#include "bars.h"
#include "controls.h"
#include "properties.h"
#include "registry.h"
#include "surface.h"
#include "tray.h"
#include "views.h"
#include "zemwindow.h"

#include "core/errors.h"
#include "core/eventpump.h"
#include "core/runtime.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/items.h"
#include "services/keynames.h"
#include "services/numbers.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QWindow>

namespace zem::objects {

// Adds [what] to the object that [destination] names. A tray-area word adds a tray icon for the
// current window, or for the window that [what] names. Any other destination is resolved, [what]
// is evaluated and split into items, and the items go to a view, then a bar, then a list or combo
// widget. The first of these that accepts them ends the call.
void QtObjectHooks::addItem(const QString &destination, const QString &what, const QString &with,
                            const QString &as)
{
    Registry &reg = registry();
    const QString place = destination.trimmed();
    // The tray words skip the object lookup. If [what] names something that is not a window, the
    // call returns without adding anything and without an error.
    if (place == u"タスクトレイ" || place == u"通知領域") {
        ZemWindow *w = reg.currentWindow();
        if (!what.trimmed().isEmpty()) {
            ObjectRecord *rec = reg.record(reg.findObject(what, false));
            if (!rec || rec->type != Type::Window)
                return;
            w = static_cast<ZemWindow *>(rec->widget());
        }
        addTrayIcon(w);
        return;
    }
    int end = 0;
    const quint64 id = reg.findObject(place, true, &end);
    ObjectRecord *rec = reg.record(id);
    if (!rec || !rec->widget()) {
        reportError(Err::NoObject, Icon::Information, destination);
        return;
    }
    // The text after the object's "の" is the position. For "リスト1の3番目" it is "3番目". Views receive
    // it whole; the 番目 suffix is removed only before bars and lists see it.
    QString rest = end > 0 ? place.mid(end + 1).trimmed() : QString();
    QStringList items;
    bool lines = false;
    // A "…の一覧" value is split on line breaks when it has any, and otherwise by splitItems; each
    // item is then unescaped. A plain value is split only on line breaks, so a one-line value is a
    // single item.
    if (what.endsWith(u"の一覧")) {
        const QString list = evaluate(what.chopped(3));
        lines = list.contains(u'\n');
        items = lines ? list.split(QRegularExpression(QStringLiteral("\r?\n"))) : splitItems(list);
        for (QString &item : items)
            item = unescapeItem(item);
    } else {
        const QString value = evaluate(what);
        lines = value.contains(u'\n');
        items = lines ? value.split(QRegularExpression(QStringLiteral("\r?\n"))) : QStringList{value};
    }
    if (addToView(*rec, rest, what, as, with))
        return;
    if (rest.endsWith(u"番目"))
        rest.chop(2);
    if (addBarItem(*rec, what, with, as, rest))
        return;
    QWidget *w = rec->widget();
    // With no position, at is -1 and the items are appended. A position beyond the count also
    // appends: with 3 rows, 3 inserts at the end and 4 falls to addItems.
    const int at = rest.isEmpty() ? -1 : int(toNumber(evaluate(rest)));
    if (auto *list = qobject_cast<QListWidget *>(w)) {
        // Multi-line input is always appended, whatever the position, and then the first row is
        // selected.
        if (at >= 0 && at <= list->count() && !lines)
            list->insertItems(at, items);
        else
            list->addItems(items);
        if (lines && list->count() > 0)
            list->setCurrentRow(0);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        if (at >= 0 && at <= combo->count() && !lines)
            combo->insertItems(at, items);
        else
            combo->addItems(items);
        if (lines && combo->count() > 0)
            combo->setCurrentIndex(0);
        return;
    }
    reportError(Err::Unknown, Icon::Warning, QStringLiteral("このオブジェクトには項目を追加できません。"));
}

// Inserts [text] at the caret of a line edit, a plain text edit or an editable combo. It returns
// false only when the reference resolves to nothing. An object of another kind gets an error
// report but the call still returns true.
bool QtObjectHooks::insertText(const QString &reference, const QString &text)
{
    ObjectRecord *rec = resolveObject(reference, true);
    if (!rec)
        return false;
    QWidget *w = rec->widget();
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->insert(text);
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
        edit->textCursor().insertText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    else if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
        combo->lineEdit()->insert(text);
    else
        reportError(Err::NoObject, Icon::Information, reference);
    return true;
}

// Empties the object according to its widget kind. Views are passed to clearView, and a drawing
// surface is the last case tried. Returns false only when the reference resolves to nothing.
bool QtObjectHooks::clearObject(const QString &reference)
{
    ObjectRecord *rec = resolveObject(reference, false);
    if (!rec)
        return false;
    QWidget *w = rec->widget();
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->clear();
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
        edit->clear();
    else if (auto *list = qobject_cast<QListWidget *>(w))
        list->clear();
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->clear();
    else if (auto *label = qobject_cast<QLabel *>(w))
        label->clear();
    else if (clearView(*rec))
        return true;
    else if (Surface *surface = Surface::of(rec))
        surface->clear();
    return true;
}

// Destroys every control of the current window. It collects records whose index is above 0, both
// among the client area's descendant widgets and among the window's direct timers.
void QtObjectHooks::clearControls()
{
    Registry &reg = registry();
    ZemWindow *w = reg.currentWindow();
    QList<quint64> controls;
    for (QWidget *child : w->client()->findChildren<QWidget *>())
        if (ObjectRecord *rec = reg.recordOf(child); rec && rec->index > 0)
            controls << rec->id;
    for (QTimer *timer : w->findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
        if (ObjectRecord *rec = reg.recordOf(timer); rec && rec->index > 0)
            controls << rec->id;
    // The last made goes first.
    std::sort(controls.begin(), controls.end(), std::greater<>());
    for (quint64 id : controls)
        reg.destroyObject(id);
}

} // namespace zem::objects
