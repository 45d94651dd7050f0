// The find and replace dialog on a text box: modeless over the window, the
// command waiting until it closes. In console mode each line of standard
// input presses one button.
#include "findreplace.h"

#include "registry.h"
#include "zemwindow.h"

#include "core/runtime.h"
#include "core/ui.h"

#include <QDialog>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace zem::objects {

namespace {

// Set while a dialog or console loop is running; showFindReplace returns at once when it is set
// and clears it on each return after setting it.
bool g_open = false;

// Only one-line and multi-line plain edits are read; any other widget gives empty text, so nothing
// is found in it.
QString plainText(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
        return edit->toPlainText();
    return QString();
}

// Where the selection starts and ends.
std::pair<int, int> selection(QWidget *w)
{
    // A one-line edit without a selection reports the caret twice, so start equals end.
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        if (!line->hasSelectedText())
            return {line->cursorPosition(), line->cursorPosition()};
        return {line->selectionStart(), line->selectionEnd()};
    }
    if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) {
        const QTextCursor c = edit->textCursor();
        return {c.selectionStart(), c.selectionEnd()};
    }
    return {0, 0};
}

void select(QWidget *w, int start, int length)
{
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        line->setSelection(start, length);
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) {
        // The anchor goes to start and the position to start + length, so the caret ends after the
        // found text.
        QTextCursor c(edit->document());
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
    }
}

void replaceSelected(QWidget *w, const QString &with)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->insert(with);
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
        edit->textCursor().insertText(with);
}

void allFound()
{
    rt().ui->messageBox(QStringLiteral("すべて検索しました"), QStringLiteral("検索"), 64);
}

} // namespace

bool findNext(QWidget *w, const QString &what)
{
    if (what.isEmpty())
        return false;
    const QString text = plainText(w);
    const auto [start, end] = selection(w);
    // With a selection the search starts one past its start, so a selection that is itself a match
    // is stepped over: in "abab" with "ab" selected at 0 the next match is at 2. Without one it
    // starts at the caret. The search does not wrap to the beginning.
    const qsizetype at = text.indexOf(what, end > start ? start + 1 : end, Qt::CaseInsensitive);
    if (at < 0) {
        allFound();
        return false;
    }
    select(w, int(at), int(what.size()));
    return true;
}

bool replaceOnce(QWidget *w, const QString &what, const QString &with)
{
    const auto [start, end] = selection(w);
    // Only a selection equal to the searched text, case ignored, is replaced; otherwise this only
    // searches.
    if (end > start && plainText(w).mid(start, end - start).compare(what, Qt::CaseInsensitive) == 0) {
        replaceSelected(w, with);
        // The search goes on after the replacement.
        select(w, start + int(with.size()), 0);
    }
    return findNext(w, what);
}

// The replacement is built on a copy of the text and written back once; an empty search string or
// no match leaves the widget untouched.
int replaceAll(QWidget *w, const QString &what, const QString &with)
{
    if (what.isEmpty())
        return 0;
    const int caret = selection(w).first;
    QString text = plainText(w);
    int count = 0;
    // Each search resumes after the inserted text, so a replacement containing the searched text
    // is not matched again: "a" to "aa" over "aa" gives "aaaa" and a count of 2.
    for (qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(what, at + with.size(), Qt::CaseInsensitive)) {
        text.replace(at, what.size(), with);
        ++count;
    }
    if (count == 0)
        return 0;
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        line->setText(text);
        // The caret goes back to where the selection started, cut at the new end.
        line->setCursorPosition(std::min(caret, int(text.size())));
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) {
        // One edit step, so that undo takes the whole replacement back.
        QTextCursor c(edit->document());
        c.select(QTextCursor::Document);
        c.insertText(text);
        select(w, std::min(caret, int(text.size())), 0);
    }
    return count;
}

bool isTextControl(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w);
}

// In console mode each line of input runs one button until input ends, a line reads 閉じる or the
// target is deleted. Any other line searches; an empty line also ends the loop when nothing more
// is found.
void showFindReplace(QWidget *target, const QString &what, const QString &with, bool replaceMode)
{
    if (g_open || !target)
        return;
    g_open = true;
    QPointer<QWidget> w(target);
    if (rt().consoleMode) {
        // One line, one button: 次を検索 (or empty meaning the same), 置換,
        // すべて置換; 閉じる or the end of input closes.
        const QString title = replaceMode ? QStringLiteral("置換") : QStringLiteral("検索");
        while (w) {
            const std::optional<QString> line = rt().ui->inputBox(title, title, what);
            if (!line)
                break;
            const QString button = line->trimmed();
            if (button == u"閉じる")
                break;
            if (replaceMode && button == u"置換")
                replaceOnce(w, what, with);
            else if (replaceMode && button == u"すべて置換")
                replaceAll(w, what, with);
            else if (!findNext(w, what) && button.isEmpty())
                break;
        }
        g_open = false;
        return;
    }
    // Over the text box's own window.
    QWidget *owner = target->window();
    // A tool window over the text box's window that deletes itself on close, so the destroyed
    // signal below ends the wait.
    auto *dialog = new QDialog(owner, Qt::Tool);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(replaceMode ? QStringLiteral("置換") : QStringLiteral("検索"));
    auto *grid = new QGridLayout(dialog);
    auto *findEdit = new QLineEdit(what, dialog);
    grid->addWidget(new QLabel(QStringLiteral("検索する文字列:"), dialog), 0, 0);
    grid->addWidget(findEdit, 0, 1);
    QLineEdit *withEdit = nullptr;
    if (replaceMode) {
        withEdit = new QLineEdit(with, dialog);
        grid->addWidget(new QLabel(QStringLiteral("置換後の文字列:"), dialog), 1, 0);
        grid->addWidget(withEdit, 1, 1);
    }
    auto *next = new QPushButton(QStringLiteral("次を検索"), dialog);
    next->setDefault(true);
    grid->addWidget(next, 0, 2);
    // Each button checks the guarded pointer, since the text box can be deleted while the dialog
    // stays open.
    QObject::connect(next, &QPushButton::clicked, dialog, [w, findEdit] {
        if (w)
            findNext(w, findEdit->text());
    });
    if (replaceMode) {
        auto *once = new QPushButton(QStringLiteral("置換して次に"), dialog);
        auto *all = new QPushButton(QStringLiteral("すべて置換"), dialog);
        grid->addWidget(once, 1, 2);
        grid->addWidget(all, 2, 2);
        QObject::connect(once, &QPushButton::clicked, dialog, [w, findEdit, withEdit] {
            if (w)
                replaceOnce(w, findEdit->text(), withEdit->text());
        });
        QObject::connect(all, &QPushButton::clicked, dialog, [w, findEdit, withEdit] {
            if (w)
                replaceAll(w, findEdit->text(), withEdit->text());
        });
    }
    auto *close = new QPushButton(QStringLiteral("キャンセル"), dialog);
    grid->addWidget(close, replaceMode ? 3 : 1, 2);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::close);
    QEventLoop loop;
    // The local loop returns when the dialog is deleted, that is, after any close.
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    // The dialog goes with its text box and when the run stops.
    QObject::connect(target, &QObject::destroyed, dialog, &QDialog::close);
    // A child of the dialog, checking every 100 ms whether the run is stopping and closing the
    // dialog if so; it is deleted with the dialog.
    auto *watch = new QTimer(dialog);
    QObject::connect(watch, &QTimer::timeout, dialog, [dialog] {
        if (rt().stopping())
            dialog->close();
    });
    watch->start(100);
    dialog->adjustSize();
    // Centred over the owning window only when that window is shown.
    if (owner && owner->isVisible())
        dialog->move(owner->mapToGlobal(owner->rect().center()) - dialog->rect().center());
    dialog->show();
    // The command waits for the dialog; the window and its events go on.
    loop.exec();
    g_open = false;
}

} // namespace zem::objects
