// Edit operations and the clipboard: 貼り付, 切り取, コピー, 元に戻す, 保存 of an object.
#include "hooks.h"

#include "controls.h"
#include "properties.h"
#include "registry.h"
#include "tray.h"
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
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QWindow>

namespace zem::objects {

// False only when the reference resolves to nothing. Rich text editors take every edit directly;
// otherwise a line edit, an editable combo box's line edit or a plain text edit does, and any
// other widget reports NotSelectable yet still returns true.
bool QtObjectHooks::editObject(const QString &reference, Edit edit)
{
    ObjectRecord *rec = resolveObject(reference, true);
    if (!rec)
        return false;
    QWidget *w = rec->widget();
    QLineEdit *line = qobject_cast<QLineEdit *>(w);
    // A non-editable combo box has no line edit, so line becomes null and, with no text editor
    // either, ends in the error.
    if (auto *combo = qobject_cast<QComboBox *>(w))
        line = combo->lineEdit();
    auto *text = qobject_cast<QPlainTextEdit *>(w);
    if (auto *rich = qobject_cast<QTextEdit *>(w)) {
        switch (edit) {
        case Edit::Paste:
            rich->paste();
            break;
        case Edit::Cut:
            rich->cut();
            break;
        case Edit::Copy:
            rich->copy();
            break;
        case Edit::SelectAll:
            rich->selectAll();
            break;
        case Edit::Clear:
            rich->textCursor().removeSelectedText();
            break;
        }
        return true;
    }
    if (!line && !text) {
        reportError(Err::NotSelectable, Icon::Information, reference);
        return true;
    }
    switch (edit) {
    case Edit::Paste:
        line ? line->paste() : text->paste();
        break;
    case Edit::Cut:
        line ? line->cut() : text->cut();
        break;
    case Edit::Copy:
        line ? line->copy() : text->copy();
        break;
    case Edit::SelectAll:
        line ? line->selectAll() : text->selectAll();
        break;
    case Edit::Clear:
        // Clear on a line edit deletes only a selection; without one del() would remove the
        // character after the cursor, so nothing is done.
        if (!line)
            text->textCursor().removeSelectedText();
        else if (line->hasSelectedText())
            line->del();
        break;
    }
    return true;
}

// Decides what 保存 writes: the text of the three editor kinds, or a Picture, Page or Other kind
// whose content the caller gathers; an unresolved reference gives a default SaveContent.
ObjectHooks::SaveContent QtObjectHooks::contentToSave(const QString &reference)
{
    SaveContent content;
    ObjectRecord *rec = resolveObject(reference, true);
    if (!rec)
        return content;
    QWidget *w = rec->widget();
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        content.kind = SaveContent::Text;
        content.text = line->text();
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(w)) {
        content.kind = SaveContent::Text;
        content.text = text->toPlainText();
    } else if (auto *rich = qobject_cast<QTextEdit *>(w)) {
        content.kind = SaveContent::Text;
        content.text = rich->toPlainText();
    } else if (rec->type == Type::Window || rec->type == Type::Picture || rec->type == Type::Image) {
        content.kind = SaveContent::Picture;
    } else if (rec->type == Type::Browser) {
        content.kind = SaveContent::Page;
    } else {
        content.kind = SaveContent::Other;
    }
    return content;
}

void QtObjectHooks::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(text);
}

QString QtObjectHooks::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// Undo for the three text editor kinds; false when the object is gone or is of another kind.
bool QtObjectHooks::undoEdit(quint64 object)
{
    ObjectRecord *rec = registry().record(object);
    if (!rec)
        return false;
    if (auto *e = qobject_cast<QLineEdit *>(rec->widget()))
        return e->undo(), true;
    if (auto *e = qobject_cast<QPlainTextEdit *>(rec->widget()))
        return e->undo(), true;
    if (auto *e = qobject_cast<QTextEdit *>(rec->widget()))
        return e->undo(), true;
    return false;
}

} // namespace zem::objects
