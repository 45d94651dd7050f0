// The desktop as programs see it: keys sent to this run time's windows, the keys held down, the screen, fonts
// and the windows list.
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
#include <QThread>
#include <QTimer>
#include <QWindow>

namespace zem::objects {

namespace {

// Keys held down in any window of this run time. Released keys that happen
// while another application has the focus are never seen, so the record is
// forgotten when the application loses the focus.
class KeyRecorder : public QObject {
public:
    // Codes of keys pressed and not yet released, as keyCodeFromQt gives them.
    QSet<int> down;
    // Modifier state as of the last key event, corrected below for the modifier key that event
    // itself was about.
    Qt::KeyboardModifiers modifiers;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if (t == QEvent::KeyPress || t == QEvent::KeyRelease) {
            const auto *e = static_cast<QKeyEvent *>(event);
            modifiers = e->modifiers();
            // A modifier key's own event may or may not carry its flag, so its flag is added on
            // press and removed on release to keep the record in step.
            Qt::KeyboardModifier own = e->key() == Qt::Key_Shift     ? Qt::ShiftModifier
                                       : e->key() == Qt::Key_Control ? Qt::ControlModifier
                                       : e->key() == Qt::Key_Alt     ? Qt::AltModifier
                                                                     : Qt::NoModifier;
            // A key keeps the code it was pressed with even when a modifier
            // changes before it is released.
            int code = keyCodeFromQt(e->key(), e->modifiers());
            // A scan code of 0 means no scan code is known, so such a release recomputes its code
            // from the current modifiers.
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
        // Events pass on unchanged, because the recorder only watches.
        return QObject::eventFilter(watched, event);
    }

private:
    // Scan code to the code recorded at press, taken out again on release so a key is stored at
    // most once.
    QHash<quint32, int> byScanCode;
};

KeyRecorder &keyRecorder()
{
    // A function-local static, made on first use and shared by the constructor's filter and
    // keyDown.
    static KeyRecorder recorder;
    return recorder;
}

// One key press and release, as a keyboard would send it.
void sendKey(QWidget *to, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    // The press handler may delete the widget. QPointer then becomes null, and the release is
    // skipped instead of sent to a dead object.
    QPointer<QWidget> target = to;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
}

// Looks names up case-insensitively. F1 to F24 map onto consecutive Qt keys, so "f5" gives Key_F1
// + 4. "F0", "F25" and unknown names give 0.
int namedKey(const QString &name)
{
    static const QHash<QString, int> keys{{QStringLiteral("ENTER"), Qt::Key_Return},
                                          {QStringLiteral("TAB"), Qt::Key_Tab},
                                          {QStringLiteral("ESC"), Qt::Key_Escape},
                                          {QStringLiteral("ESCAPE"), Qt::Key_Escape},
                                          {QStringLiteral("BS"), Qt::Key_Backspace},
                                          {QStringLiteral("BKSP"), Qt::Key_Backspace},
                                          {QStringLiteral("BACKSPACE"), Qt::Key_Backspace},
                                          {QStringLiteral("DEL"), Qt::Key_Delete},
                                          {QStringLiteral("DELETE"), Qt::Key_Delete},
                                          {QStringLiteral("INS"), Qt::Key_Insert},
                                          {QStringLiteral("INSERT"), Qt::Key_Insert},
                                          {QStringLiteral("LEFT"), Qt::Key_Left},
                                          {QStringLiteral("RIGHT"), Qt::Key_Right},
                                          {QStringLiteral("UP"), Qt::Key_Up},
                                          {QStringLiteral("DOWN"), Qt::Key_Down},
                                          {QStringLiteral("HOME"), Qt::Key_Home},
                                          {QStringLiteral("END"), Qt::Key_End},
                                          {QStringLiteral("PGUP"), Qt::Key_PageUp},
                                          {QStringLiteral("PGDN"), Qt::Key_PageDown}};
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
    // ASCII letters map to Key_A…Key_Z through their upper case, so 'q' gives Key_A + 16. Any
    // other character uses its own code point as the key.
    const int key =
        c.isLetter() && c.unicode() < 128 ? Qt::Key_A + (c.toUpper().unicode() - u'A') : c.unicode();
    const QChar shown = modifiers & Qt::ShiftModifier ? c.toUpper() : c;
    // With Ctrl or Alt, the event carries no text, so shortcut handling and not typing is what
    // reacts. Shift upper-cases the text.
    sendKey(to, key, modifiers,
            modifiers & (Qt::ControlModifier | Qt::AltModifier) ? QString() : QString(shown));
}

// The key-sequence notation: + shift, ^ ctrl, % alt for the next key or
// (group), ~ Enter, {NAME} or {NAME n} named keys, {+} and the like for the
// marks themselves.
void sendSequence(QWidget *to, const QString &keys)
{
    // Modifier marks build up until the next key or group, so "^+a" sends a with both Ctrl and
    // Shift.
    Qt::KeyboardModifiers modifiers;
    for (qsizetype i = 0; i < keys.size() && to; ++i) {
        const QChar c = keys[i];
        if (c == u'+' || c == u'^' || c == u'%') {
            modifiers |= c == u'+' ? Qt::ShiftModifier : c == u'^' ? Qt::ControlModifier : Qt::AltModifier;
            continue;
        }
        if (c == u'(') {
            const qsizetype close = keys.indexOf(u')', i + 1);
            // An unclosed "(" takes the rest of the string as the group, and each character in it
            // gets the same modifiers.
            const QString group = keys.mid(i + 1, close < 0 ? -1 : close - i - 1);
            for (QChar g : group)
                typeCharacter(to, g, modifiers);
            i = close < 0 ? keys.size() : close;
        } else if (c == u'~') {
            sendKey(to, Qt::Key_Return, modifiers, QStringLiteral("\r"));
        } else if (c == u'{') {
            // The search starts one place past the opening brace so that "{}}" reads "}" as the
            // name. namedKey gives 0 for it, and a literal } is typed. The same holds for {+}, {^}
            // and {%}.
            qsizetype close = keys.indexOf(u'}', i + 2);
            if (close < 0)
                close = keys.size();
            const QString inside = keys.mid(i + 1, close - i - 1);
            const QStringList parts = inside.split(u' ');
            // The count is clamped to 0–1000. "{LEFT 3}" sends Left three times, and "{X 0}" sends
            // nothing.
            const int times = parts.size() > 1 ? std::clamp(parts[1].toInt(), 0, 1000) : 1;
            const int key = namedKey(parts[0]);
            for (int t = 0; t < times && to; ++t) {
                if (key)
                    sendKey(to, key, modifiers,
                            key == Qt::Key_Return ? QStringLiteral("\r")
                            : key == Qt::Key_Tab  ? QStringLiteral("\t")
                                                  : QString());
                else if (!parts[0].isEmpty())
                    typeCharacter(to, parts[0][0], modifiers);
            }
            i = close;
        } else {
            typeCharacter(to, c, modifiers);
        }
        // The marks apply only to the key or group just sent.
        modifiers = {};
    }
}

} // namespace

QtObjectHooks::QtObjectHooks()
{
    // Without an application object, no filter is installed and the recorder stays empty.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(&keyRecorder());
}

// With no application name, the active program window is used, or the registry's current window
// when the active window is not one. A named target may match by title or by window name. When
// several match, the last one listed wins, and no match returns false. Typed mode sends each
// character as-is, with no key notation.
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

// Only this run time's program windows are searched. The first one whose title matches exactly is
// raised and activated.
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
    // Live modifier state from the platform is combined with the record, so a modifier held since
    // before this application had focus still counts.
    const Qt::KeyboardModifiers modifiers = k.modifiers | QGuiApplication::queryKeyboardModifiers();
    // Each group of three codes tests one modifier flag. Any other code is answered only from the
    // recorded keys.
    switch (code) {
    case 16:
    case 160:
    case 161:
        return modifiers.testFlag(Qt::ShiftModifier);
    case 17:
    case 162:
    case 163:
        return modifiers.testFlag(Qt::ControlModifier);
    case 18:
    case 164:
    case 165:
        return modifiers.testFlag(Qt::AltModifier);
    default:
        return k.down.contains(code);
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
    // Maps each platform window back to its widget, so widget windows report the widget's class
    // and title.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (QWindow *handle = w->windowHandle())
            widgets.insert(handle, w);
    std::vector<TopWindow> out;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        const QWidget *w = widgets.value(window);
        TopWindow t;
        t.handle = window->winId();
        t.className =
            QString::fromLatin1(w ? w->metaObject()->className() : window->metaObject()->className());
        t.caption = w ? w->windowTitle() : window->title();
        t.visible = window->isVisible();
        // A widget counts as owned when it has a parent widget. A window without a widget counts
        // as owned when it has a transient parent.
        t.owned = w ? w->parentWidget() != nullptr : window->transientParent() != nullptr;
        out.push_back(t);
    }
    return out;
}

QString QtObjectHooks::activeWindowCaption()
{
    // A focused platform window with no widget behind it is asked when no widget window is active.
    // With neither, the result is empty.
    if (const QWidget *w = QApplication::activeWindow())
        return w->windowTitle();
    if (const QWindow *window = QGuiApplication::focusWindow())
        return window->title();
    return QString();
}

} // namespace zem::objects
