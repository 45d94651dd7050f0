/*
 * Manages the single tray icon of the process, kept in a function-static Tray. `addTrayIcon` binds
 * it to a window and creates the QSystemTrayIcon on first use. Activations go through
 * `onActivated` into the owner window's click events, and `activateTrayIcon` can produce the same
 * events directly. `removeTrayIcon` deletes the icon, while `trayProperty` reads and sets the icon
 * file and tooltip.
 */
#include "tray.h"

#include "events.h"
#include "registry.h"
#include "zemwindow.h"

#include "core/values.h"

#include <QPointer>
#include <QSystemTrayIcon>

namespace zem::objects {

namespace {

struct Tray {
    QPointer<ZemWindow> owner;
    QSystemTrayIcon *icon = nullptr;
    QString file;
    QString tip;
    bool added = false;
};

Tray &tray()
{
    static Tray t;
    return t;
}

// [how] is 1 for a click, 2 for a double click and 3 for a right click; the owner is raised and
// activated first.
void onActivated(int how)
{
    Tray &t = tray();
    if (!t.owner)
        return;
    ZemWindow *w = t.owner;
    w->raise();
    w->activateWindow();
    if (how == 3) {
        eventRecord().button = 2;
        runWindowEvent(w, QStringLiteral("を右クリック"));
        // The mouse-up event runs only if the owner is still set after the right-click procedure
        // has run.
        if (t.owner)
            runWindowEvent(w, QStringLiteral("でマウスのボタンを上げる"));
    } else if (how == 2) {
        runWindowEvent(w, QStringLiteral("をダブルクリック"));
    } else {
        eventRecord().button = 1;
        runWindowEvent(w, QStringLiteral("をクリック"));
    }
}

} // namespace

bool addTrayIcon(ZemWindow *window)
{
    Tray &t = tray();
    t.owner = window;
    t.tip = window->windowTitle().left(127);
    // The icon is marked added even when the platform has no tray; the call then returns false and
    // no icon is made.
    t.added = true;
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    if (!t.icon) {
        t.icon = new QSystemTrayIcon;
        // Connected once, when the icon is made. Context gives 3, DoubleClick gives 2, and every
        // other reason gives 1.
        QObject::connect(t.icon, &QSystemTrayIcon::activated, [](QSystemTrayIcon::ActivationReason reason) {
            onActivated(reason == QSystemTrayIcon::DoubleClick ? 2
                        : reason == QSystemTrayIcon::Context   ? 3
                                                               : 1);
        });
    }
    t.icon->setIcon(window->windowIcon());
    t.icon->setToolTip(t.tip);
    t.icon->show();
    return true;
}

void removeTrayIcon()
{
    Tray &t = tray();
    if (t.icon) {
        t.icon->hide();
        delete t.icon;
        t.icon = nullptr;
    }
    // Clearing the flag and the owner makes later activations do nothing.
    t.added = false;
    t.owner = nullptr;
}

void showTrayBalloon(const QString &text, const QString &title, int style)
{
    Tray &t = tray();
    if (!t.icon)
        return;
    // Style 48 gives a warning icon, 16 a critical one and anything else information. The title is
    // cut to 63 characters, the text to 255, and the message is shown for 15000 ms.
    const auto icon = style == 48   ? QSystemTrayIcon::Warning
                      : style == 16 ? QSystemTrayIcon::Critical
                                    : QSystemTrayIcon::Information;
    t.icon->showMessage(title.left(63), text.left(255), icon, 15000);
}

bool trayIconShown()
{
    return tray().added;
}

void activateTrayIcon(int how)
{
    onActivated(how);
}

PropertyStatus trayProperty(bool set, PropertyRequest &q, QString &result)
{
    Tray &t = tray();
    // On a set with no value but a raw text, the raw text is evaluated first.
    if (set && q.value.isEmpty() && !q.raw.isEmpty())
        q.value = evaluate(q.raw);
    if (q.name == u"アイコン") {
        if (!set)
            return result = t.file, PropertyStatus::Handled;
        // Only the first argument is kept as the file; the icon updates at once when it exists,
        // and otherwise only the name is stored.
        t.file = splitArguments(q.value, true).value(0);
        if (t.icon)
            t.icon->setIcon(QIcon(t.file));
        return PropertyStatus::Handled;
    }
    if (q.name == u"説明") {
        if (!set)
            return result = t.tip, PropertyStatus::Handled;
        t.tip = q.value.left(127);
        if (t.icon)
            t.icon->setToolTip(t.tip);
        return PropertyStatus::Handled;
    }
    // Any other property name is left to other handlers.
    return PropertyStatus::NotMine;
}

} // namespace zem::objects
