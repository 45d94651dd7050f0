#pragma once
// The objects of a run: windows and controls known by a never-reused id,
// their names per window, the current window and container, それ.
#include "objecttypes.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <unordered_map>
#include <vector>

namespace zem::objects {

class ZemWindow;

struct Anchor {
    int left = 0, top = 0, right = 0, bottom = 0;
    int missing = 0; // 1 left, 2 top, 4 right, 8 bottom not given
};

struct ObjectRecord {
    quint64 id = 0;
    Type type = Type::None;
    QPointer<QObject> handle; // the widget, or the QTimer of a timer
    QPointer<ZemWindow> window;
    int index = 0;       // index among the window's objects of the type (0: template)
    QString tag;         // 情報
    QString pictureFile; // 絵
    QString cursorText;  // マウスカーソル 99
    int cursorNumber = 0;
    int tabIndex = 0;
    int dropMode = 0;
    int dock = 0;
    int transparentColor = -1;
    bool timerRunning = false; // its event procedure runs now
    // Settings kept for later use (drawing settings, marks such as OffKeyCtrl).
    QHash<QString, QString> settings;
    QWidget *widget() const { return qobject_cast<QWidget *>(handle.data()); }
};

class Registry {
public:
    static Registry &instance();

    // Start of a run: every window closes quietly and the tables empty.
    void reset();

    ObjectRecord *record(quint64 id);
    ObjectRecord *recordOf(const QObject *object);
    quint64 idOf(const QObject *object) const;
    // The object [object] belongs to: itself or the nearest registered parent.
    ObjectRecord *owningRecord(const QObject *object);
    quint64 add(ObjectRecord record);
    void forget(quint64 id);

    ZemWindow *mainWindow();
    ZemWindow *currentWindow();
    void setCurrentWindow(ZemWindow *window);
    QWidget *currentContainer();
    quint64 currentContainerId() const { return m_container; }
    void setCurrentContainer(quint64 id);
    quint64 soreObject() const { return m_sore; }
    void setSoreObject(quint64 id) { m_sore = id; }
    bool &closeRefused() { return m_closeRefused; }
    int windowCount() const { return m_windowCount; }
    void addWindowCount(int d) { m_windowCount += d; }

    // Global names (windows).
    ZemWindow *globalWindow(const QString &name) const;
    void registerGlobal(const QString &name, ZemWindow *window);
    void unregisterGlobal(const QString &name);
    QList<ZemWindow *> programWindows() const;

    // Objects of a window by name.
    void registerName(ZemWindow *window, quint64 id, const QString &name);
    void unregisterName(ZemWindow *window, const QString &name);
    quint64 findInWindow(ZemWindow *window, const QString &name) const;
    QString objectName(quint64 id);

    // Make / find / destroy.
    quint64 makeObject(const QString &target, const QString &alias, bool show);
    ZemWindow *makeWindow(const QString &kindText, const QString &alias, bool show);
    quint64 makeControl(const QString &target, const QString &alias, bool registerName);
    // [end] receives the position of the "の" that ends the object part (0
    // when the whole text named it).
    quint64 findObject(const QString &text, bool quiet, int *end = nullptr);
    ZemWindow *findWindowByName(const QString &text);
    void destroyObject(quint64 id);
    // The template (index 0) of a type on [window].
    quint64 templateOf(ZemWindow *window, Type type);

    // Every object of a window is purged when it goes.
    void windowClosed(ZemWindow *window);

private:
    // Every change of the current window moves the objects version: what a
    // name means may depend on it.
    void moveCurrent(ZemWindow *window);
    Registry() = default;
    quint64 findByTypeName(ZemWindow *window, const QString &text);
    quint64 findWithoutChain(const QString &text);
    QObject *createHandle(Type type, ZemWindow *window, QWidget *container);
    QString normalisedNumber(const QString &numberText, bool timer);

    // Node-based: a record stays where it is while other objects come and go
    // (an event procedure may make objects while a handler holds one).
    std::unordered_map<quint64, ObjectRecord> m_objects;
    std::vector<quint64> m_dead; // forgotten, erased when no handler can hold them
    QHash<const QObject *, quint64> m_ids;
    QHash<QString, QPointer<ZemWindow>> m_globals; // folded name -> window
    QPointer<ZemWindow> m_main;
    QPointer<ZemWindow> m_current;
    quint64 m_container = 0;
    quint64 m_sore = 0;
    quint64 m_nextId = 1;
    int m_windowCount = 1;
    bool m_closeRefused = false;
};

inline Registry &registry()
{
    return Registry::instance();
}

// Object references of the core: the それ value holds the mark character while
// それ stands for an object.
inline const QString &markText()
{
    static const QString mark(QChar(3));
    return mark;
}

} // namespace zem::objects
