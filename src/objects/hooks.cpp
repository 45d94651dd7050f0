// The objects layer as the language core sees it: making, finding, showing
// and closing objects, and their properties.
#include "printing.h"

#include "core/pagehooks.h"
#include "hooks.h"

#include "components.h"

#include "dialogs.h"

#include "properties.h"
#include "registry.h"
#include "surface.h"
#include "tray.h"
#include "turtle.h"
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

#include <QRegularExpression>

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
#include <QScreen>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QWindow>

namespace zem::objects {

namespace {

// How many modal windows are holding a statement inside showWindow right now. reset() zeroes it in
// case a run was stopped while inside the loop.
int g_modalDepth = 0;

// Makes w the current window and the それ object, lets pending events run, then applies the topmost
// flag and the initial state before showing it. When modal is set, it blocks until the window is
// hidden, deleted or the run is stopping.
void showWindow(ZemWindow *w, bool topmost, bool modal)
{
    Registry &reg = registry();
    // While a modal window is up, only a window that is not yet visible is refused. Showing an
    // already visible window again goes through.
    if (g_modalDepth > 0 && !modal && !w->isVisible()) {
        reportError(Err::ModalShow, Icon::Warning);
        return;
    }
    reg.setCurrentWindow(w);
    reg.setSoreObject(w->id());
    pumpEvents();
    if (topmost) {
        w->topmost = true;
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    w->applyInitialState();
    if (!modal) {
        w->show();
        return;
    }
    // A modal window holds the statement until it is hidden or closed.
    QPointer<ZemWindow> guard = w;
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    ++g_modalDepth;
    // Waits for events for up to 20 ms, then sleeps 1 ms per turn, so the loop keeps the interface
    // alive without spinning.
    while (guard && guard->isVisible() && !rt().stopping()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        QThread::msleep(1);
    }
    --g_modalDepth;
    // Puts the modality back so that a later non-modal show of the same window does not block the
    // whole application.
    if (guard)
        guard->setWindowModality(Qt::NonModal);
}

} // namespace

// 表示 makes a window of a kind word followed by nothing, a number or a
// variable; anything else (ウィンドウハンドル一覧（…） is a function) is a value
// to show.
static bool namesNewWindow(const QString &subject)
{
    // A subject with の outside brackets refers to something of an object, so it never names a new
    // window.
    const WindowKind *kind = windowKindOf(subject);
    if (!kind || findOutsideBrackets(subject, u"の") >= 0)
        return false;
    const QString rest = subject.mid(QStringView(kind->word).size()).trimmed();
    // An empty rest, or a rest with nothing in front of a trailing number, names a new window
    // directly. Any other rest only counts when it is a known variable.
    if (rest.isEmpty() || splitTrailingNumber(rest).first.isEmpty())
        return true;
    return findVariable(rest) != nullptr;
}

void QtObjectHooks::reset()
{
    removeTrayIcon();
    resetDialogs();
    resetPrinting();
    pageHooks = &printingPageHooks();
    g_modalDepth = 0;
    registry().reset();
    resetComponents();
}

void QtObjectHooks::runEnded()
{
    removeTrayIcon();
    finishPrinting();
}

quint64 QtObjectHooks::makeObject(const QString &target, const QString &alias, bool show)
{
    return registry().makeObject(target, alias, show);
}

void QtObjectHooks::useObject(const QString &reference, const QString &alias)
{
    // A quiet lookup: an object that already exists is left as it is. Otherwise it is made without
    // being shown, and the word として given as an alias counts as no alias.
    if (registry().findObject(reference, true))
        return;
    registry().makeObject(reference, alias == u"として" ? QString() : alias, false);
}

void QtObjectHooks::hideObject(const QString &reference)
{
    ObjectRecord *rec = registry().record(registry().findObject(reference, true));
    if (rec && rec->widget())
        rec->widget()->hide();
}

void QtObjectHooks::closeWindow(const QString &reference)
{
    Registry &reg = registry();
    ZemWindow *w = nullptr;
    // An empty reference closes the active window when it is one of ours, and otherwise the
    // registry's current window.
    if (reference.trimmed().isEmpty()) {
        w = qobject_cast<ZemWindow *>(QApplication::activeWindow());
        if (!w)
            w = reg.currentWindow();
    } else {
        ObjectRecord *rec = reg.record(reg.findObject(reference, false));
        if (rec && rec->type == Type::Window)
            w = static_cast<ZemWindow *>(rec->widget());
        else if (rec && rec->window)
            w = rec->window; // a control names its window
    }
    if (w)
        w->close();
    // Lets the close events run before the statement goes on.
    pumpEvents();
}

void QtObjectHooks::refuseClose()
{
    registry().closeRefused() = true;
}

bool QtObjectHooks::removeObject(const QString &reference)
{
    Registry &reg = registry();
    // The tray icon is not a registry object, so its names are handled before the lookup.
    if (reference.trimmed() == u"タスクトレイ" || reference.trimmed() == u"通知領域") {
        removeTrayIcon();
        return true;
    }
    int end = 0;
    // findObject reports in end where the object's name stops. A positive end means the reference
    // goes on to an item.
    const quint64 id = reg.findObject(reference, true, &end);
    ObjectRecord *rec = reg.record(id);
    if (!rec)
        return false;
    if (end <= 0) {
        reg.destroyObject(id);
        return true;
    }
    // An item of the object.
    QString rest = reference.mid(end + 1).trimmed();
    if (rest.endsWith(u"番目"))
        rest.chop(2);
    const int index = int(toNumber(evaluate(rest)));
    QWidget *w = rec->widget();
    if (auto *list = qobject_cast<QListWidget *>(w)) {
        // An index outside the list removes nothing, yet the call still counts as handled.
        if (index >= 0 && index < list->count())
            delete list->takeItem(index);
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        if (index >= 0 && index < combo->count())
            combo->removeItem(index);
        return true;
    }
    reportError(Err::NotSelectable, Icon::Information, reference.left(end));
    return true;
}

bool QtObjectHooks::isObject(const QString &reference)
{
    int end = 0;
    return registry().findObject(reference, true, &end) != 0 && end == 0;
}

void QtObjectHooks::setContainer(const QString &reference)
{
    Registry &reg = registry();
    // The reference is evaluated first, so a variable holding an object name works. A failed
    // lookup reports an error and leaves the container unchanged.
    const quint64 id = reg.findObject(evaluate(reference), false);
    ObjectRecord *rec = reg.record(id);
    if (!rec || !rec->widget())
        return;
    reg.setCurrentContainer(id);
    if (rec->type == Type::Window)
        reg.setCurrentWindow(static_cast<ZemWindow *>(rec->widget()));
    // The turtle walks on the new drawing target.
    if (Surface *s = Surface::of(rec); s && s->target())
        if (QLabel *t = turtle::current())
            turtle::centreOn(t, s->target(), s->pixelOf(s->current()) + s->area().topLeft());
}

QString QtObjectHooks::containerName()
{
    Registry &reg = registry();
    // An id of 0 means no container is set, so the current window's name is used. A current window
    // must then exist.
    const quint64 id = reg.currentContainerId() ? reg.currentContainerId() : reg.currentWindow()->id();
    return reg.objectName(id);
}

void QtObjectHooks::setApplicationCursor(const QString &value)
{
    // A throwaway record that only gives mousePointerNumber somewhere to put a cursor text.
    ObjectRecord screen;
    const int n = mousePointerNumber(screen, value);
    m_applicationCursor = n;
    // Override cursors stack, so all of them are popped before at most one new cursor is set, with
    // 0 leaving the system cursor.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (n != 0)
        QApplication::setOverrideCursor(cursorFor(n, screen.cursorText));
}

bool QtObjectHooks::isProperty(const QString &reference)
{
    return objects::isProperty(reference);
}

bool QtObjectHooks::setProperty(const QString &reference, const QString &rawValue)
{
    // Always reports success, whatever objects::setProperty did.
    objects::setProperty(reference, rawValue);
    return true;
}

bool QtObjectHooks::show(const QString &subject, const QString &title, const QString &style,
                         const QString &target)
{
    Registry &reg = registry();
    const QString name = subject.trimmed();
    ZemWindow *w = nullptr;
    // それ means the remembered object only while the runtime's それ still holds markText(). Otherwise
    // the name goes through the ordinary window lookup.
    if (name == u"それ" && rt().sore == markText()) {
        ObjectRecord *rec = reg.record(reg.soreObject());
        if (rec && rec->type == Type::Window)
            w = static_cast<ZemWindow *>(rec->widget());
    }
    if (!w)
        w = reg.globalWindow(name);
    if (!w && namesNewWindow(name)) {
        ObjectRecord *rec =
            reg.record(reg.makeObject(name, title.isEmpty() ? QString() : evaluate(title), false));
        if (rec && rec->type == Type::Window)
            w = static_cast<ZemWindow *>(rec->widget());
        // The name was taken as a new window, so the statement counts as handled even when no
        // window came of it.
        if (!w)
            return true;
    }
    if (w) {
        const QString mode = style.trimmed();
        // 常に手前 makes the window topmost, and either モーダル or ダイアログ makes it modal.
        showWindow(w, target.trimmed() == u"常に手前", mode == u"モーダル" || mode == u"ダイアログ");
        return true;
    }
    if (target.trimmed() == u"タスクトレイ") {
        const QString text = evaluate(subject);
        const QString caption = title.isEmpty() ? rt().title : evaluate(title);
        // With no style the balloon kind is 0. Otherwise the style is evaluated against table 201.
        const int kind = style.isEmpty() ? 0 : int(toNumber(evaluateWithTable(201, style)));
        showTrayBalloon(text, caption, kind);
        return true;
    }
    return false;
}

quint64 QtObjectHooks::findObject(const QString &reference, bool quiet)
{
    return registry().findObject(reference, quiet);
}

bool QtObjectHooks::anyWindowOpen()
{
    return !registry().programWindows().isEmpty();
}

bool QtObjectHooks::closeWindowTitled(const QString &caption)
{
    for (ZemWindow *w : registry().programWindows())
        if (w->windowTitle() == caption) {
            w->close();
            return true;
        }
    return false;
}

std::optional<QString> QtObjectHooks::readProperty(const QString &name, const QString &argument)
{
    return getProperty(name, argument, false);
}

void QtObjectHooks::focusObject(const QString &reference)
{
    ObjectRecord *rec = resolveObject(reference, false);
    if (rec && rec->widget()) {
        rec->widget()->activateWindow();
        rec->widget()->setFocus();
    }
}

void QtObjectHooks::stackObject(const QString &reference, bool front)
{
    ObjectRecord *rec = resolveObject(reference, true);
    if (!rec || !rec->widget())
        return;
    if (front)
        rec->widget()->raise();
    else
        rec->widget()->lower();
}

void QtObjectHooks::keepWindowInFront(const QString &reference, bool on)
{
    ZemWindow *w = windowNamed(reference);
    if (!w)
        return;
    w->topmost = on;
    // Changing a window flag hides a visible widget, so the window is shown again if it was
    // visible before.
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        w->show();
}

void QtObjectHooks::startWindowMove(const QString &reference)
{
    ZemWindow *w = windowNamed(reference);
    // Only windows that already have a native window handle can start a system move.
    if (w && w->windowHandle())
        w->windowHandle()->startSystemMove();
}

void QtObjectHooks::editLabel(const QString &reference)
{
    // Only list and tree views have labels to edit.
    if (ObjectRecord *rec = resolveObject(reference, true); rec && editViewLabel(*rec))
        return;
    reportError(Err::NoObject, Icon::Information, reference);
}

bool QtObjectHooks::chooseDialog(const QString &word)
{
    return showCommonDialog(word);
}

ObjectRecord *resolveObject(const QString &reference, bool quiet)
{
    Registry &reg = registry();
    return reg.record(reg.findObject(reference, quiet));
}

ZemWindow *windowNamed(const QString &reference)
{
    if (reference.trimmed().isEmpty()) {
        if (auto *w = qobject_cast<ZemWindow *>(QApplication::activeWindow()))
            return w;
        return registry().currentWindow();
    }
    ObjectRecord *rec = resolveObject(reference, false);
    if (!rec)
        return nullptr;
    // For a control, this is the window it records, which is null once that window is gone.
    return rec->type == Type::Window ? static_cast<ZemWindow *>(rec->widget()) : rec->window.data();
}

} // namespace zem::objects
