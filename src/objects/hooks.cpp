#include "hooks.h"

#include "dialogs.h"

#include "properties.h"
#include "registry.h"
#include "tray.h"
#include "zemwindow.h"

#include "core/errors.h"
#include "core/eventpump.h"
#include "core/runtime.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/keynames.h"
#include "services/items.h"
#include "services/numbers.h"

#include <QRegularExpression>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFontDatabase>
#include <QScreen>
#include <QSet>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QWindow>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QThread>

namespace zem::objects {

namespace {

int g_modalDepth = 0;

void showWindow(ZemWindow *w, bool topmost, bool modal)
{
    Registry &reg = registry();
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
    while (guard && guard->isVisible() && !rt().stopping()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        QThread::msleep(1);
    }
    --g_modalDepth;
    if (guard)
        guard->setWindowModality(Qt::NonModal);
}

} // namespace

// 表示 makes a window of a kind word followed by nothing, a number or a
// variable; anything else (ウィンドウハンドル一覧（…） is a function) is a value
// to show.
static bool namesNewWindow(const QString &subject)
{
    const WindowKind *kind = windowKindOf(subject);
    if (!kind || findOutsideBrackets(subject, u"の") >= 0)
        return false;
    const QString rest = subject.mid(QStringView(kind->word).size()).trimmed();
    if (rest.isEmpty() || splitTrailingNumber(rest).first.isEmpty())
        return true;
    return findVariable(rest) != nullptr;
}

void QtObjectHooks::reset()
{
    removeTrayIcon();
    resetDialogs();
    g_modalDepth = 0;
    registry().reset();
}

void QtObjectHooks::runEnded()
{
    removeTrayIcon();
}

quint64 QtObjectHooks::makeObject(const QString &target, const QString &alias, bool show)
{
    return registry().makeObject(target, alias, show);
}

void QtObjectHooks::useObject(const QString &reference, const QString &alias)
{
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
    pumpEvents();
}

void QtObjectHooks::refuseClose()
{
    registry().closeRefused() = true;
}

bool QtObjectHooks::removeObject(const QString &reference)
{
    Registry &reg = registry();
    if (reference.trimmed() == u"タスクトレイ" || reference.trimmed() == u"通知領域") {
        removeTrayIcon();
        return true;
    }
    int end = 0;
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
    const quint64 id = reg.findObject(evaluate(reference), false);
    ObjectRecord *rec = reg.record(id);
    if (!rec || !rec->widget())
        return;
    reg.setCurrentContainer(id);
    if (rec->type == Type::Window)
        reg.setCurrentWindow(static_cast<ZemWindow *>(rec->widget()));
}

void QtObjectHooks::addItem(const QString &destination, const QString &what, const QString &with, const QString &as)
{
    (void)with;
    (void)as;
    Registry &reg = registry();
    const QString place = destination.trimmed();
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
    QString rest = end > 0 ? place.mid(end + 1).trimmed() : QString();
    QStringList items;
    bool lines = false;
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
    if (rest.endsWith(u"番目"))
        rest.chop(2);
    QWidget *w = rec->widget();
    const int at = rest.isEmpty() ? -1 : int(toNumber(evaluate(rest)));
    if (auto *list = qobject_cast<QListWidget *>(w)) {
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

QString QtObjectHooks::containerName()
{
    Registry &reg = registry();
    const quint64 id = reg.currentContainerId() ? reg.currentContainerId() : reg.currentWindow()->id();
    return reg.objectName(id);
}

void QtObjectHooks::setApplicationCursor(const QString &value)
{
    ObjectRecord screen;
    const int n = mousePointerNumber(screen, value);
    m_applicationCursor = n;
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
    objects::setProperty(reference, rawValue);
    return true;
}

bool QtObjectHooks::show(const QString &subject, const QString &title, const QString &style, const QString &target)
{
    Registry &reg = registry();
    const QString name = subject.trimmed();
    ZemWindow *w = nullptr;
    if (name == u"それ" && rt().sore == markText()) {
        ObjectRecord *rec = reg.record(reg.soreObject());
        if (rec && rec->type == Type::Window)
            w = static_cast<ZemWindow *>(rec->widget());
    }
    if (!w)
        w = reg.globalWindow(name);
    if (!w && namesNewWindow(name)) {
        ObjectRecord *rec = reg.record(reg.makeObject(name, title.isEmpty() ? QString() : evaluate(title), false));
        if (rec && rec->type == Type::Window)
            w = static_cast<ZemWindow *>(rec->widget());
        if (!w)
            return true;
    }
    if (w) {
        const QString mode = style.trimmed();
        showWindow(w, target.trimmed() == u"常に手前", mode == u"モーダル" || mode == u"ダイアログ");
        return true;
    }
    if (target.trimmed() == u"タスクトレイ") {
        const QString text = evaluate(subject);
        const QString caption = title.isEmpty() ? rt().title : evaluate(title);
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

bool QtObjectHooks::undoEdit(quint64 object)
{
    ObjectRecord *rec = registry().record(object);
    if (!rec)
        return false;
    if (auto *e = qobject_cast<QLineEdit *>(rec->widget()))
        return e->undo(), true;
    if (auto *e = qobject_cast<QPlainTextEdit *>(rec->widget()))
        return e->undo(), true;
    return false;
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

} // namespace zem::objects

namespace zem::objects {

namespace {

ObjectRecord *resolve(const QString &reference, bool quiet)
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
    ObjectRecord *rec = resolve(reference, false);
    if (!rec)
        return nullptr;
    return rec->type == Type::Window ? static_cast<ZemWindow *>(rec->widget()) : rec->window.data();
}

// One key press and release, as a keyboard would send it.
void sendKey(QWidget *to, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QPointer<QWidget> target = to;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
}

int namedKey(const QString &name)
{
    static const QHash<QString, int> keys{
        {QStringLiteral("ENTER"), Qt::Key_Return}, {QStringLiteral("TAB"), Qt::Key_Tab}, {QStringLiteral("ESC"), Qt::Key_Escape},
        {QStringLiteral("ESCAPE"), Qt::Key_Escape}, {QStringLiteral("BS"), Qt::Key_Backspace},
        {QStringLiteral("BKSP"), Qt::Key_Backspace}, {QStringLiteral("BACKSPACE"), Qt::Key_Backspace},
        {QStringLiteral("DEL"), Qt::Key_Delete}, {QStringLiteral("DELETE"), Qt::Key_Delete},
        {QStringLiteral("INS"), Qt::Key_Insert}, {QStringLiteral("INSERT"), Qt::Key_Insert},
        {QStringLiteral("LEFT"), Qt::Key_Left}, {QStringLiteral("RIGHT"), Qt::Key_Right}, {QStringLiteral("UP"), Qt::Key_Up},
        {QStringLiteral("DOWN"), Qt::Key_Down}, {QStringLiteral("HOME"), Qt::Key_Home}, {QStringLiteral("END"), Qt::Key_End},
        {QStringLiteral("PGUP"), Qt::Key_PageUp}, {QStringLiteral("PGDN"), Qt::Key_PageDown}};
    const QString upper = name.toUpper();
    if (keys.contains(upper))
        return keys.value(upper);
    if (upper.size() >= 2 && upper[0] == u'F') {
        bool ok = false;
        const int n = upper.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 24)
            return Qt::Key_F1 + n - 1;
    }
    return 0;
}

void typeCharacter(QWidget *to, QChar c, Qt::KeyboardModifiers modifiers)
{
    const int key = c.isLetter() && c.unicode() < 128 ? Qt::Key_A + (c.toUpper().unicode() - u'A') : c.unicode();
    const QChar shown = modifiers & Qt::ShiftModifier ? c.toUpper() : c;
    sendKey(to, key, modifiers, modifiers & (Qt::ControlModifier | Qt::AltModifier) ? QString() : QString(shown));
}

// The key-sequence notation: + shift, ^ ctrl, % alt for the next key or
// (group), ~ Enter, {NAME} or {NAME n} named keys, {+} and the like for the
// marks themselves.
void sendSequence(QWidget *to, const QString &keys)
{
    Qt::KeyboardModifiers modifiers;
    for (qsizetype i = 0; i < keys.size() && to; ++i) {
        const QChar c = keys[i];
        if (c == u'+' || c == u'^' || c == u'%') {
            modifiers |= c == u'+' ? Qt::ShiftModifier : c == u'^' ? Qt::ControlModifier : Qt::AltModifier;
            continue;
        }
        if (c == u'(') {
            const qsizetype close = keys.indexOf(u')', i + 1);
            const QString group = keys.mid(i + 1, close < 0 ? -1 : close - i - 1);
            for (QChar g : group)
                typeCharacter(to, g, modifiers);
            i = close < 0 ? keys.size() : close;
        } else if (c == u'~') {
            sendKey(to, Qt::Key_Return, modifiers, QStringLiteral("\r"));
        } else if (c == u'{') {
            qsizetype close = keys.indexOf(u'}', i + 2);
            if (close < 0)
                close = keys.size();
            const QString inside = keys.mid(i + 1, close - i - 1);
            const QStringList parts = inside.split(u' ');
            const int times = parts.size() > 1 ? std::clamp(parts[1].toInt(), 0, 1000) : 1;
            const int key = namedKey(parts[0]);
            for (int t = 0; t < times && to; ++t) {
                if (key)
                    sendKey(to, key, modifiers, key == Qt::Key_Return ? QStringLiteral("\r") : key == Qt::Key_Tab ? QStringLiteral("\t") : QString());
                else if (!parts[0].isEmpty())
                    typeCharacter(to, parts[0][0], modifiers);
            }
            i = close;
        } else {
            typeCharacter(to, c, modifiers);
        }
        modifiers = {};
    }
}

} // namespace

bool QtObjectHooks::insertText(const QString &reference, const QString &text)
{
    ObjectRecord *rec = resolve(reference, true);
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

bool QtObjectHooks::clearObject(const QString &reference)
{
    ObjectRecord *rec = resolve(reference, false);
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
    else if (w)
        w->update(); // pictures and windows: their drawing goes with the drawing commands
    return true;
}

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

bool QtObjectHooks::editObject(const QString &reference, Edit edit)
{
    ObjectRecord *rec = resolve(reference, true);
    if (!rec)
        return false;
    QWidget *w = rec->widget();
    QLineEdit *line = qobject_cast<QLineEdit *>(w);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        line = combo->lineEdit();
    auto *text = qobject_cast<QPlainTextEdit *>(w);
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
        if (!line)
            text->textCursor().removeSelectedText();
        else if (line->hasSelectedText())
            line->del();
        break;
    }
    return true;
}

ObjectHooks::SaveContent QtObjectHooks::contentToSave(const QString &reference)
{
    SaveContent content;
    ObjectRecord *rec = resolve(reference, true);
    if (!rec)
        return content;
    QWidget *w = rec->widget();
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        content.kind = SaveContent::Text;
        content.text = line->text();
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(w)) {
        content.kind = SaveContent::Text;
        content.text = text->toPlainText();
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

void QtObjectHooks::focusObject(const QString &reference)
{
    ObjectRecord *rec = resolve(reference, false);
    if (rec && rec->widget()) {
        rec->widget()->activateWindow();
        rec->widget()->setFocus();
    }
}

void QtObjectHooks::stackObject(const QString &reference, bool front)
{
    ObjectRecord *rec = resolve(reference, true);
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
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        w->show();
}

void QtObjectHooks::startWindowMove(const QString &reference)
{
    ZemWindow *w = windowNamed(reference);
    if (w && w->windowHandle())
        w->windowHandle()->startSystemMove();
}

void QtObjectHooks::editLabel(const QString &reference)
{
    // Only list and tree views have labels to edit.
    reportError(Err::NoObject, Icon::Information, reference);
}

bool QtObjectHooks::sendKeys(const QString &keys, const QString &application, bool typed)
{
    ZemWindow *target = nullptr;
    if (application.isEmpty()) {
        target = qobject_cast<ZemWindow *>(QApplication::activeWindow());
        if (!target)
            target = registry().currentWindow();
    } else {
        for (ZemWindow *w : registry().programWindows())
            if (w->windowTitle() == application || w->windowName == application)
                target = w;
        if (!target)
            return false;
        target->activateWindow();
    }
    QWidget *to = target->focusWidget() ? target->focusWidget() : target;
    if (typed) {
        for (QChar c : keys)
            typeCharacter(to, c, {});
    } else {
        sendSequence(to, keys);
    }
    return true;
}

bool QtObjectHooks::chooseDialog(const QString &word)
{
    return showCommonDialog(word);
}

bool QtObjectHooks::activateWindowTitled(const QString &title)
{
    for (ZemWindow *w : registry().programWindows())
        if (w->windowTitle() == title) {
            w->raise();
            w->activateWindow();
            return true;
        }
    return false;
}

} // namespace zem::objects

// The desktop as the information functions see it.
namespace zem::objects {

namespace {

// Keys held down in any window of this run time. Released keys that happen
// while another application has the focus are never seen, so the record is
// forgotten when the application loses the focus.
class KeyRecorder : public QObject {
public:
    QSet<int> down;
    Qt::KeyboardModifiers modifiers;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if (t == QEvent::KeyPress || t == QEvent::KeyRelease) {
            const auto *e = static_cast<QKeyEvent *>(event);
            modifiers = e->modifiers();
            Qt::KeyboardModifier own = e->key() == Qt::Key_Shift     ? Qt::ShiftModifier
                                       : e->key() == Qt::Key_Control ? Qt::ControlModifier
                                       : e->key() == Qt::Key_Alt     ? Qt::AltModifier
                                                                     : Qt::NoModifier;
            // A key keeps the code it was pressed with even when a modifier
            // changes before it is released.
            int code = keyCodeFromQt(e->key(), e->modifiers());
            if (e->nativeScanCode() != 0) {
                if (t == QEvent::KeyPress)
                    byScanCode.insert(e->nativeScanCode(), code);
                else if (byScanCode.contains(e->nativeScanCode()))
                    code = byScanCode.take(e->nativeScanCode());
            }
            if (t == QEvent::KeyPress) {
                modifiers |= own;
                if (code)
                    down.insert(code);
            } else if (!e->isAutoRepeat()) {
                modifiers &= ~Qt::KeyboardModifiers(own);
                down.remove(code);
            }
        } else if (t == QEvent::ApplicationDeactivate) {
            down.clear();
            byScanCode.clear();
            modifiers = Qt::NoModifier;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QHash<quint32, int> byScanCode;
};

KeyRecorder &keyRecorder()
{
    static KeyRecorder recorder;
    return recorder;
}

} // namespace

QtObjectHooks::QtObjectHooks()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(&keyRecorder());
}

QString QtObjectHooks::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

QSize QtObjectHooks::screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

QPoint QtObjectHooks::cursorPosition()
{
    return QCursor::pos();
}

bool QtObjectHooks::keyDown(int code)
{
    const KeyRecorder &k = keyRecorder();
    const Qt::KeyboardModifiers modifiers = k.modifiers | QGuiApplication::queryKeyboardModifiers();
    switch (code) {
    case 16: case 160: case 161: return modifiers.testFlag(Qt::ShiftModifier);
    case 17: case 162: case 163: return modifiers.testFlag(Qt::ControlModifier);
    case 18: case 164: case 165: return modifiers.testFlag(Qt::AltModifier);
    default: return k.down.contains(code);
    }
}

QStringList QtObjectHooks::fontFamilies()
{
    return QFontDatabase::families();
}

std::vector<ObjectHooks::TopWindow> QtObjectHooks::topLevelWindows()
{
    // Only windows the platform has made have a handle; the platform's list
    // keeps the order they were made in.
    QHash<QWindow *, QWidget *> widgets;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (QWindow *handle = w->windowHandle())
            widgets.insert(handle, w);
    std::vector<TopWindow> out;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        const QWidget *w = widgets.value(window);
        TopWindow t;
        t.handle = window->winId();
        t.className = QString::fromLatin1(w ? w->metaObject()->className() : window->metaObject()->className());
        t.caption = w ? w->windowTitle() : window->title();
        t.visible = window->isVisible();
        t.owned = w ? w->parentWidget() != nullptr : window->transientParent() != nullptr;
        out.push_back(t);
    }
    return out;
}

QString QtObjectHooks::activeWindowCaption()
{
    if (const QWidget *w = QApplication::activeWindow())
        return w->windowTitle();
    if (const QWindow *window = QGuiApplication::focusWindow())
        return window->title();
    return QString();
}

} // namespace zem::objects
