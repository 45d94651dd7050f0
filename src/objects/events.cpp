/*
 * Routes Qt input on program objects into the language's event procedures. One shared Bridge
 * object filters mouse, key, focus, drag, drop and resize events of watched widgets, while widget
 * signals connected in attachEvents cover clicks, changes and timer ticks. Both paths end in
 * runEvent or runWindowEvent, which build procedure names from the window name, alias, type word
 * and an event suffix and run the first that exists through runEventProcedure. The event record in
 * the runtime carries mouse, key and dropped-file details to the running procedure, and a
 * procedure may rewrite the key code to replace or swallow a key. Any procedure may delete
 * objects, so records are looked up again by id after each run.
 */
#include "events.h"

#include "bars.h"
#include "browser.h"
#include "menus.h"

#include "registry.h"
#include "services/keynames.h"
#include "views.h"
#include "zemwindow.h"

#include "core/executor.h"
#include "core/runtime.h"
#include "services/items.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

namespace zem::objects {

namespace {

// Depth of event procedures running inside one another; runEventProcedure refuses to start one at
// kMaxEventNesting.
int g_nesting = 0;
// While set, the filter lets everything pass, so the replacement key event that key() sends is not
// handled as a new keystroke.
bool g_replaying = false; // a key passed on after a program replaced it

ZemWindow *windowOf(const ObjectRecord &rec)
{
    return rec.window.data();
}

// Events connected with visibleOnly run only while this holds.
bool windowVisible(const ObjectRecord &rec)
{
    ZemWindow *w = windowOf(rec);
    return w && w->isVisible();
}

// Types whose click comes from the mouse rather than from a widget signal.
bool clickFromMouse(Type t)
{
    switch (t) {
    case Type::Window:
    case Type::Text:
    case Type::MultiText:
    case Type::Picture:
    case Type::Image:
    case Type::Label:
    case Type::Frame:
    case Type::Turtle:
    case Type::Slider:
    case Type::ExtText:
        return true;
    default:
        return false;
    }
}

// Types whose widgets ignore the mouse, so that the window would see it too.
bool consumesMouse(Type t)
{
    switch (t) {
    case Type::Picture:
    case Type::Image:
    case Type::Label:
    case Type::Frame:
    case Type::Shape:
    case Type::Line:
    case Type::Turtle:
        return true;
    default:
        return false;
    }
}

// The types listed never get をダブルクリック; every other type does.
bool hasDoubleClick(Type t)
{
    switch (t) {
    case Type::Button:
    case Type::Check:
    case Type::VScroll:
    case Type::HScroll:
    case Type::Timer:
    case Type::Shape:
    case Type::Line:
    case Type::DriveList:
    case Type::Toolbar:
    case Type::Tab:
    case Type::Slider:
        return false;
    default:
        return true;
    }
}

// Runs an event of [rec], its window's or its own.
bool fire(const ObjectRecord &rec, const QString &suffix)
{
    // Window events go by the window's name and type; turtle events by fixed procedure names with
    // the turtle as current object; any other object by the names runEvent builds.
    if (rec.type == Type::Window)
        return runWindowEvent(static_cast<ZemWindow *>(rec.handle.data()), suffix);
    if (rec.type == Type::Turtle) {
        // The turtle's procedures carry no object name.
        if (suffix == u"をクリック")
            return runEventProcedure(QStringLiteral("クリック"), rec.id);
        if (suffix == u"をダブルクリック")
            return runEventProcedure(suffix, rec.id);
        return false;
    }
    return runEvent(windowOf(rec), rec, suffix);
}

// Every URL must be a local file; a single other URL empties the list, so the drag is refused.
QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

// Each file runs ドラッグ＆ドロップされた once, first as a bare procedure name, else as a window event. The
// first file that finds neither stops the loop, and it with all later files goes in droppedFiles
// to one にドラッグ＆ドロップ run: three files and no per-file procedure give one run with all three.
void windowDrop(ZemWindow *w, const QStringList &files)
{
    const quint64 id = w->id();
    QStringList rest;
    for (int i = 0; i < files.size(); ++i) {
        rt().sore.clear();
        bool ran = runEventProcedure(QStringLiteral("ドラッグ＆ドロップされた"), id);
        if (!ran)
            ran = runWindowEvent(w, QStringLiteral("にドラッグ＆ドロップされた"));
        if (!ran) {
            rest = files.mid(i);
            break;
        }
    }
    if (!rest.isEmpty()) {
        eventRecord().droppedFiles = arrayToList(rest);
        runWindowEvent(w, QStringLiteral("にドラッグ＆ドロップ"));
    }
}

// One filter for every watched widget and the context of every signal connection; made on first
// use and never deleted, so it outlives any object.
class Bridge : public QObject {
public:
    static Bridge &instance()
    {
        static Bridge *bridge = new Bridge;
        return *bridge;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mouse(QObject *watched, QMouseEvent *e, QPointer<QWidget> target, quint64 id);
    bool key(QKeyEvent *e, quint64 id, bool press);
};

// Positions are made relative to target, the client area for windows. Buttons number 1 left, 2
// right, 4 middle, 0 other. A release runs the right or left click event, then button up, then
// をクリック for clickFromMouse types when the release lands inside the target.
bool Bridge::mouse(QObject *watched, QMouseEvent *e, QPointer<QWidget> target, quint64 id)
{
    Registry &reg = registry();
    ObjectRecord *rec = reg.record(id);
    const Type type = rec->type;
    const QPoint pos = [&] {
        QPoint p = e->position().toPoint();
        // mapTo() walks the parent chain and is valid only towards an ancestor.
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && target && w != target)
            p = target->isAncestorOf(w) ? w->mapTo(target, p)
                                        : target->mapFromGlobal(e->globalPosition()).toPoint();
        return p;
    }();
    EventRecord &er = eventRecord();
    const int button = e->button() == Qt::LeftButton     ? 1
                       : e->button() == Qt::RightButton  ? 2
                       : e->button() == Qt::MiddleButton ? 4
                                                         : 0;
    ZemWindow *window = rec->window;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        er.button = button;
        er.mouseX = pos.x();
        er.mouseY = pos.y();
        fire(*rec, QStringLiteral("でマウスのボタンを下げる"));
        break;
    case QEvent::MouseButtonRelease: {
        er.button = button;
        er.mouseX = pos.x();
        er.mouseY = pos.y();
        if (button == 2)
            fire(*rec, QStringLiteral("を右クリック"));
        else if (button == 1)
            fire(*rec, QStringLiteral("を左クリック"));
        // Each fire may delete the object, so the record is fetched again by id before the next
        // event, and the chain stops once it is gone.
        if ((rec = reg.record(id)))
            fire(*rec, QStringLiteral("でマウスのボタンを上げる"));
        if ((rec = reg.record(id)) && button == 1 && clickFromMouse(type) && target &&
            target->rect().contains(pos))
            fire(*rec, QStringLiteral("をクリック"));
        break;
    }
    case QEvent::MouseButtonDblClick:
        er.button = button;
        if (hasDoubleClick(type))
            fire(*rec, QStringLiteral("をダブルクリック"));
        break;
    case QEvent::MouseMove: {
        // A move arriving while the window's move procedure still runs is dropped, so moves never
        // nest.
        if (!window || window->mouseMoveRunning)
            break;
        const QString suffix = QStringLiteral("でマウスが動く");
        // With run false runEvent only says whether a procedure exists, so the record is filled
        // and the event fired only when something will read it.
        const bool exists = type == Type::Window ? (procedureExists(window->windowName + suffix) ||
                                                    procedureExists(window->windowType + suffix))
                                                 : runEvent(window, *rec, suffix, false);
        if (!exists)
            break; // moves without a procedure cost nothing
        er.mouseX = pos.x();
        er.mouseY = pos.y();
        er.button = (e->buttons() & Qt::LeftButton)     ? 1
                    : (e->buttons() & Qt::RightButton)  ? 2
                    : (e->buttons() & Qt::MiddleButton) ? 4
                                                        : 0;
        // The flag is cleared only if the window survived its procedure.
        QPointer<ZemWindow> guard = window;
        window->mouseMoveRunning = true;
        fire(*rec, suffix);
        if (guard)
            guard->mouseMoveRunning = false;
        break;
    }
    default:
        break;
    }
    // True for these types stops Qt passing the event up to the window, which would otherwise
    // count it again as its own.
    return consumesMouse(type);
}

// The button of [window] marked to answer Enter (zemDefault) or Esc (zemCancel).
QPushButton *markedButton(ZemWindow *window, const char *mark)
{
    if (!window)
        return nullptr;
    for (QPushButton *b : window->client()->findChildren<QPushButton *>())
        if (b->property(mark).toBool() && b->isVisible() && b->isEnabled())
            return b;
    return nullptr;
}

bool Bridge::key(QKeyEvent *e, quint64 id, bool press)
{
    Registry &reg = registry();
    ObjectRecord *rec = reg.record(id);
    EventRecord &er = eventRecord();
    // Ctrl+C, V, X and Z swallowed where the program asked for it.
    if (rec->settings.value(QStringLiteral("制御操作無効")).toInt() != 0 &&
        e->modifiers() == Qt::ControlModifier &&
        (e->key() == Qt::Key_C || e->key() == Qt::Key_V || e->key() == Qt::Key_X || e->key() == Qt::Key_Z))
        return true;
    // Code, shift bits and name go into the record before any procedure runs; a procedure that
    // rewrites keyCode replaces the key.
    const int code = keyCodeFromQt(e->key(), e->modifiers());
    const int shift = shiftBits(e->modifiers());
    const QString name = keyName(code, shift);
    er.keyCode = code;
    er.shift = shift;
    er.keyText = name;
    const QString verb = press ? QStringLiteral("を押す") : QStringLiteral("を離す");
    ZemWindow *window = rec->window;
    QPointer<ZemWindow> windowGuard = window;
    // A released menu shortcut runs its item; the key then travels on as none.
    const bool shortcut = window && runMenuShortcut(window, code, shift, press);
    if (shortcut) {
        // The shortcut's item may close the window or delete the object, so both are checked
        // before going on.
        if (!(rec = reg.record(id)) || !windowGuard)
            return true;
        er.keyCode = 0;
        er.shift = 0;
        er.keyText = name;
    }
    // The window sees keys before its controls.
    if (window && !runWindowEvent(window, QStringLiteral("でキーボード") + name + verb))
        runWindowEvent(window, QStringLiteral("でキーボード") + verb);
    if ((rec = reg.record(id)) && rec->type != Type::Window)
        runEvent(rec->window, *rec, QStringLiteral("でキーボード") + verb);
    if (shortcut)
        return true;
    if (er.keyCode != code) {
        // The program replaced the key; 0 swallows it.
        er.keyCode = -1;
        return true;
    }
    // Escape clicks the window's cancel button; Return and Enter click its default button, except
    // in multi-line text, where the key goes on to the editor.
    if (press && windowGuard &&
        (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        const bool inMultiLine = (rec = reg.record(id)) && rec->type == Type::MultiText;
        QPushButton *b = e->key() == Qt::Key_Escape ? markedButton(windowGuard, "zemCancel")
                         : inMultiLine              ? nullptr
                                                    : markedButton(windowGuard, "zemDefault");
        if (b) {
            b->click();
            return true;
        }
    }
    if (!press || e->text().isEmpty() || !windowGuard)
        return false;
    // The characters typed.
    QString passed;
    bool changed = false;
    // Each typed character runs the window's input events, then the object's. A procedure that
    // changes keyCode replaces that character and one of 0 or less drops it: keyCode set from 97
    // to 65 passes "A" for "a".
    for (QChar c : e->text()) {
        const int charCode = c.unicode();
        er.keyCode = charCode;
        er.keyText = keyCharName(charCode);
        bool ran = false;
        if (windowGuard) {
            ran = runWindowEvent(windowGuard, QStringLiteral("に") + er.keyText + QStringLiteral("を入力"));
            if (!ran)
                ran = runWindowEvent(windowGuard, QStringLiteral("に入力"));
        }
        if ((rec = reg.record(id)) && rec->type != Type::Window) {
            bool ranHere = runEvent(rec->window, *rec,
                                    QStringLiteral("に") + keyCharName(charCode) + QStringLiteral("を入力"));
            if (!ranHere && (rec = reg.record(id)))
                ranHere = runEvent(rec->window, *rec, QStringLiteral("に入力"));
            ran = ran || ranHere;
        }
        if (ran && er.keyCode != charCode) {
            changed = true;
            if (er.keyCode > 0)
                passed += QChar(char16_t(er.keyCode));
        } else {
            passed += c;
        }
    }
    // When no procedure changed a character, the original event goes on to the widget unchanged.
    if (!changed)
        return false;
    if (!passed.isEmpty()) {
        if (ObjectRecord *target = reg.record(id); target && target->widget()) {
            // The replacement is a KeyPress with key 0 carrying only the passed text, sent to the
            // object's focused child if any; true is returned so the original keystroke is
            // consumed.
            QKeyEvent replacement(QEvent::KeyPress, 0, e->modifiers(), passed);
            g_replaying = true;
            QCoreApplication::sendEvent(target->widget()->focusWidget() ? target->widget()->focusWidget()
                                                                        : target->widget(),
                                        &replacement);
            g_replaying = false;
        }
    }
    return true;
}

// Whether a mouse event seen by a window's filter is the window's own. Qt
// passes an event a widget ignores on to its parents, so the window frame
// sees again what its client area saw (and the client what a control
// ignored); each counts once, where it was aimed.
bool ownWindowMouse(QObject *watched, const QMouseEvent *e, QWidget *client)
{
    if (!client || watched != client)
        return false;
    // The event is the window's when the point is over no child, or over a child whose owning
    // record is the window; over any control it is left to that control.
    QWidget *child = client->childAt(e->position().toPoint());
    const ObjectRecord *owner = child ? registry().owningRecord(child) : nullptr;
    return !owner || owner->type == Type::Window;
}

// Only the listed event types are looked at; all pass untouched during a replay, while the runtime
// stops, or for widgets no record owns.
bool Bridge::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Resize:
        break;
    default:
        return false;
    }
    if (g_replaying || rt().stopping())
        return false;
    Registry &reg = registry();
    ObjectRecord *rec = reg.owningRecord(watched);
    if (!rec)
        return false;
    const quint64 id = rec->id;
    QPointer<QWidget> target = rec->widget();
    // For windows, mouse positions are measured against the client area.
    if (rec->type == Type::Window)
        target = static_cast<ZemWindow *>(rec->widget())->client();
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        if (rec->type == Type::Window && !ownWindowMouse(watched, static_cast<QMouseEvent *>(event), target))
            return false;
        return mouse(watched, static_cast<QMouseEvent *>(event), target, id);
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // A key a control ignores travels on to its parents; it counts once,
        // where it was aimed (the window itself when no control has the focus).
        QWidget *focus = QApplication::focusWidget();
        if (focus && watched != focus)
            return false;
        return key(static_cast<QKeyEvent *>(event), id, t == QEvent::KeyPress);
    }
    case QEvent::Resize:
        // A picture box is a container: what is anchored inside follows it
        // before its program hears of the change.
        if (rec->type == Type::Picture && watched == rec->handle && rec->widget()->isVisible() &&
            windowVisible(*rec)) {
            rec->window->applyAnchorsIn(rec->widget());
            runEvent(rec->window, *rec, QStringLiteral("の大きさが変わる"));
        }
        return false;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Only the object's own handle widget runs focus events, so focus moving between its inner
        // widgets does not run them again.
        if (rec->type != Type::Window && watched == rec->handle)
            runEvent(rec->window, *rec,
                     t == QEvent::FocusIn ? QStringLiteral("に入る") : QStringLiteral("を離れる"));
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDropEvent *>(event);
        // Drags carrying anything but local files are left to the widget.
        if (localFiles(e->mimeData()).isEmpty())
            return false;
        e->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const QStringList files = localFiles(e->mimeData());
        if (files.isEmpty())
            return false;
        e->acceptProposedAction();
        if (rec->type == Type::Window) {
            windowDrop(static_cast<ZemWindow *>(rec->handle.data()), files);
        } else {
            eventRecord().droppedFiles = arrayToList(files);
            runEvent(rec->window, *rec, QStringLiteral("にドラッグ＆ドロップ"));
        }
        return true;
    }
    default:
        return false;
    }
}

// Scroll areas take their mouse on the viewport and editable combos their keys on the line edit,
// so those inner widgets are filtered too; owningRecord leads each back to the object.
void watch(QWidget *w)
{
    w->installEventFilter(&Bridge::instance());
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
        area->viewport()->installEventFilter(&Bridge::instance());
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(&Bridge::instance());
}

// Connects a widget signal to an event of the object [id].
template <typename Sender, typename Signal>
void on(Sender *sender, Signal signal, quint64 id, const QString &suffix, bool visibleOnly = false)
{
    // Only the id is captured, so a signal from a deleted object runs nothing; with visibleOnly,
    // nothing runs while the window is hidden either.
    QObject::connect(sender, signal, &Bridge::instance(), [id, suffix, visibleOnly] {
        if (rt().stopping())
            return;
        ObjectRecord *rec = registry().record(id);
        if (!rec || (visibleOnly && !windowVisible(*rec)))
            return;
        runEvent(rec->window, *rec, suffix);
    });
}

} // namespace

EventRecord &eventRecord()
{
    return rt().event;
}

int eventNesting()
{
    return g_nesting;
}

bool procedureExists(const QString &name)
{
    return rt().procedures.find(name) != nullptr;
}

// True whenever the procedure was found and run; false while stopping, at the nesting limit, or
// when no procedure has the name.
bool runEventProcedure(const QString &name, quint64 object)
{
    Runtime &r = rt();
    if (r.stopping() || g_nesting >= kMaxEventNesting)
        return false;
    const Entry *found = r.procedures.find(name);
    if (!found)
        return false;
    const Entry entry = *found; // 実行 inside may replace the table
    Registry &reg = registry();
    ++g_nesting;
    const quint64 savedThis = r.thisObject;
    const quint64 savedSore = reg.soreObject();
    QPointer<ZemWindow> savedWindow = reg.currentWindow();
    const QString savedStatement = r.currentStatement.text;
    r.thisObject = object;
    // A window object becomes the current window while its procedure runs.
    if (ObjectRecord *rec = reg.record(object); rec && rec->type == Type::Window)
        reg.setCurrentWindow(static_cast<ZemWindow *>(rec->widget()));
    runProcedure(entry, nullptr);
    r.thisObject = savedThis;
    reg.setSoreObject(savedSore);
    // The earlier window is restored only when it still exists and is not the main window.
    if (savedWindow && !savedWindow->isMain())
        reg.setCurrentWindow(savedWindow);
    r.currentStatement.text = savedStatement;
    --g_nesting;
    return true;
}

// Names are tried in order and the first existing one runs. For window name W, window type T,
// alias A and suffix S: WのAS, Wの plus the type word plus S, TのAS, then AS; without an alias only
// the type-word name, and with an empty window name no prefix. With run false only existence is
// reported.
bool runEvent(ZemWindow *window, const ObjectRecord &object, const QString &suffix, bool run)
{
    if (!window)
        return false;
    const quint64 id = object.id;
    const QString prefix =
        window->windowName.isEmpty() ? QString() : window->windowName + QStringLiteral("の");
    const QString alias = window->aliases.value(id);
    QStringList names;
    if (!alias.isEmpty())
        names << prefix + alias + suffix;
    names << prefix + eventTypeWord(object.type) + suffix;
    if (!alias.isEmpty()) {
        names << window->windowType + QStringLiteral("の") + alias + suffix;
        // The object's own name alone, as programs name their procedures
        // (ボタン１をクリック).
        names << alias + suffix;
    }
    for (const QString &name : names) {
        if (!procedureExists(name))
            continue;
        return run ? runEventProcedure(name, id) : true;
    }
    return false;
}

bool runWindowEvent(ZemWindow *window, const QString &suffix)
{
    if (!window || rt().stopping())
        return false;
    // The window's name is tried before its type, with the window as current object; an empty name
    // is skipped.
    for (const QString &name : {window->windowName, window->windowType})
        if (!name.isEmpty() && runEventProcedure(name + suffix, window->id()))
            return true;
    return false;
}

// Timers fire が時間になった on each tick. Windows only get the filter on their frame and client, since
// their controls are filtered themselves. Other types are watched and then wired to their own
// signals.
void attachEvents(ObjectRecord &rec)
{
    const quint64 id = rec.id;
    if (rec.type == Type::Timer) {
        auto *timer = qobject_cast<QTimer *>(rec.handle.data());
        QObject::connect(timer, &QTimer::timeout, &Bridge::instance(), [id] {
            ObjectRecord *r = registry().record(id);
            // A tick while its own procedure runs is dropped.
            if (!r || r->timerRunning || rt().stopping())
                return;
            r->timerRunning = true;
            runEvent(r->window, *r, QStringLiteral("が時間になった"));
            if ((r = registry().record(id)))
                r->timerRunning = false;
        });
        return;
    }
    QWidget *w = rec.widget();
    if (!w)
        return;
    if (rec.type == Type::Window) {
        auto *window = static_cast<ZemWindow *>(w);
        window->installEventFilter(&Bridge::instance());
        window->client()->installEventFilter(&Bridge::instance());
        return;
    }
    watch(w);
    const QString click = QStringLiteral("をクリック");
    const QString change = QStringLiteral("が変化");
    switch (rec.type) {
    case Type::Button:
        QObject::connect(static_cast<QAbstractButton *>(w), &QAbstractButton::clicked, &Bridge::instance(),
                         [id, click] {
                             ObjectRecord *r = registry().record(id);
                             if (!r || rt().stopping())
                                 return;
                             // A clicked button makes its window current, unless that is the main
                             // window, before the click runs.
                             if (r->window && !r->window->isMain())
                                 registry().setCurrentWindow(r->window);
                             runEvent(r->window, *r, click);
                         });
        break;
    case Type::Check:
        on(static_cast<QAbstractButton *>(w), &QAbstractButton::clicked, id, click, true);
        break;
    case Type::Option:
        on(static_cast<QAbstractButton *>(w), &QAbstractButton::clicked, id, click);
        break;
    case Type::Text:
        on(static_cast<QLineEdit *>(w), &QLineEdit::textChanged, id, change, true);
        break;
    case Type::MultiText:
        on(static_cast<QPlainTextEdit *>(w), &QPlainTextEdit::textChanged, id, change, true);
        break;
    case Type::ExtText:
        on(static_cast<QTextEdit *>(w), &QTextEdit::textChanged, id, change, true);
        break;
    case Type::Browser:
        attachBrowserEvents(rec);
        break;
    case Type::Combo:
        // A user's choice runs をクリック and a text change runs が変化, both only while the window is
        // visible.
        on(static_cast<QComboBox *>(w), &QComboBox::activated, id, click, true);
        on(static_cast<QComboBox *>(w), &QComboBox::currentTextChanged, id, change, true);
        break;
    case Type::ComboEdit:
        on(static_cast<QComboBox *>(w), &QComboBox::activated, id, click, true);
        on(static_cast<QComboBox *>(w), &QComboBox::editTextChanged, id, change, true);
        break;
    case Type::List:
    case Type::DirList:
        // Any change of current row runs をクリック, whether the user or the program made it.
        on(static_cast<QListWidget *>(w), &QListWidget::currentRowChanged, id, click);
        break;
    case Type::DriveList:
        on(static_cast<QComboBox *>(w), &QComboBox::currentIndexChanged, id, click);
        break;
    case Type::VScroll:
    case Type::HScroll: {
        auto *bar = static_cast<QScrollBar *>(w);
        // Dragging the thumb is を移動; the value settles on release.
        bar->setTracking(false);
        on(bar, &QScrollBar::valueChanged, id, click);
        on(bar, &QScrollBar::sliderMoved, id, QStringLiteral("を移動"));
        break;
    }
    case Type::Tab:
        // The tabs' own mouse events count as the strip's.
        watch(static_cast<TabStripWidget *>(w)->bar);
        attachBarEvents(rec);
        break;
    case Type::Toolbar:
    case Type::StatusBar:
    case Type::Slider:
        attachBarEvents(rec);
        break;
    case Type::ListView:
    case Type::TreeView:
    case Type::Grid:
        // The list view shows its items in one of two inner views.
        for (auto *view : w->findChildren<QAbstractItemView *>(Qt::FindDirectChildrenOnly))
            watch(view);
        attachViewEvents(rec);
        break;
    default:
        break;
    }
}

} // namespace zem::objects
