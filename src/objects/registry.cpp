/*
 * Keeps the records of every object in a singleton, keyed by ids from an increasing counter, with
 * a reverse map from handle to id. It also holds the per-window name tables and a table of global
 * window names. Lookups turn text into ids, whether それ or これ, chains joined by の, type word plus
 * number, or aliases, and each success updates m_sore, the last object found. Removal happens in
 * two phases: forget blanks the handle and queues the id, and add erases queued records only when
 * no event is nesting. Most changing calls bump rt().objectsVersion.
 */
#include "registry.h"

#include "components.h"

#include "controls.h"
#include "events.h"
#include "menus.h"
#include "surface.h"
#include "zemwindow.h"

#include "core/errors.h"
#include "core/eventpump.h"
#include "core/routines.h"
#include "core/runtime.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/keys.h"
#include "services/numbers.h"
#include "services/width.h"

#include <QApplication>
#include <QTimer>

#include <cmath>

namespace zem::objects {

namespace {

// The particle that joins chained names; findObject splits on it only outside brackets.
const QString kNo = QStringLiteral("の");

bool isSpecialWord(const QString &text, QStringView full, QStringView shortForm)
{
    return text == full || text == shortForm;
}

} // namespace

Registry &Registry::instance()
{
    static Registry registry;
    return registry;
}

// All records, including those queued as dead, are dropped at once, and the counters go back to
// their starting values. m_windowCount returns to 1 while m_nextId is left alone, so ids are not
// reused after a reset.
void Registry::reset()
{
    ++rt().objectsVersion;
    const QList<ZemWindow *> windows = programWindows();
    for (ZemWindow *w : windows)
        w->closeQuietly();
    if (m_main) {
        m_main->closeQuietly();
        m_main = nullptr;
    }
    m_objects.clear();
    m_dead.clear();
    m_ids.clear();
    m_globals.clear();
    moveCurrent(nullptr);
    m_container = 0;
    m_sore = 0;
    m_windowCount = 1;
    m_closeRefused = false;
    eventRecord() = EventRecord();
    rt().thisObject = 0;
    rt().keptThis = 0;
}

ObjectRecord *Registry::record(quint64 id)
{
    auto it = m_objects.find(id);
    // A record whose handle is null has been forgotten but not yet erased; it reads as absent.
    if (it == m_objects.end() || !it->second.handle)
        return nullptr;
    return &it->second;
}

ObjectRecord *Registry::recordOf(const QObject *object)
{
    return record(idOf(object));
}

quint64 Registry::idOf(const QObject *object) const
{
    return m_ids.value(object, 0);
}

ObjectRecord *Registry::owningRecord(const QObject *object)
{
    // Walks up the parent chain, so a focused inner child of a control resolves to the control's
    // own record.
    for (const QObject *o = object; o; o = o->parent())
        if (ObjectRecord *rec = recordOf(o))
            return rec;
    return nullptr;
}

quint64 Registry::add(ObjectRecord rec)
{
    ++rt().objectsVersion;
    // Dead records are erased only when no event procedure is running, because a handler up the
    // stack may still hold a pointer into m_objects.
    if (eventNesting() == 0) {
        for (quint64 dead : m_dead)
            m_objects.erase(dead);
        m_dead.clear();
    }
    rec.id = m_nextId++;
    // The reverse map is keyed by the handle pointer. forget removes the entry before the handle
    // is cleared, so the pointer can be matched again later.
    m_ids.insert(rec.handle.data(), rec.id);
    const quint64 id = rec.id;
    m_objects.emplace(id, std::move(rec));
    return id;
}

// Clears every reference to the id: the window's anchors, aliases and names, and m_sore,
// m_container, thisObject and keptThis. The record itself stays in m_objects with a null handle
// until the next add at nesting zero.
void Registry::forget(quint64 id)
{
    ++rt().objectsVersion;
    auto found = m_objects.find(id);
    if (found == m_objects.end() || !found->second.handle)
        return;
    ObjectRecord &rec = found->second;
    m_ids.remove(rec.handle.data());
    if (ZemWindow *w = rec.window) {
        w->anchors.remove(id);
        w->aliases.remove(id);
        // One id can sit under several names, because each extra alias adds one, so the whole
        // table is scanned.
        for (auto n = w->names.begin(); n != w->names.end();)
            n = n.value() == id ? w->names.erase(n) : std::next(n);
    }
    if (m_sore == id)
        m_sore = 0;
    if (m_container == id)
        m_container = 0;
    if (rt().thisObject == id)
        rt().thisObject = 0;
    if (rt().keptThis == id)
        rt().keptThis = 0;
    // A handler up the stack may still hold the record: it reads as gone
    // until no event runs.
    rec.handle = nullptr;
    m_dead.push_back(id);
}

ZemWindow *Registry::mainWindow()
{
    // The main window is created lazily on first use and gets its record and events here.
    if (!m_main) {
        m_main = new ZemWindow(true);
        ObjectRecord rec;
        rec.type = Type::Window;
        rec.handle = m_main.data();
        rec.window = m_main;
        m_main->setId(add(rec));
        attachEvents(*record(m_main->id()));
    }
    return m_main;
}

ZemWindow *Registry::currentWindow()
{
    // When no current window is set, the main window becomes current.
    if (!m_current)
        moveCurrent(mainWindow());
    return m_current;
}

void Registry::setCurrentContainer(quint64 id)
{
    ++rt().objectsVersion;
    m_container = id;
}

void Registry::setCurrentWindow(ZemWindow *window)
{
    moveCurrent(window);
}

void Registry::moveCurrent(ZemWindow *window)
{
    ++rt().objectsVersion;
    m_current = window;
}

// A window container gives its client area, and a control container gives its own widget. When
// there is no live container, the current window's client area is used.
QWidget *Registry::currentContainer()
{
    if (ObjectRecord *rec = record(m_container)) {
        if (rec->type == Type::Window)
            return static_cast<ZemWindow *>(rec->widget())->client();
        if (QWidget *w = rec->widget())
            return w;
    }
    return currentWindow()->client();
}

ZemWindow *Registry::globalWindow(const QString &name) const
{
    // Insert, lookup and removal all pass the name through foldKey, so they agree on one key.
    return m_globals.value(foldKey(name)).data();
}

void Registry::registerGlobal(const QString &name, ZemWindow *window)
{
    ++rt().objectsVersion;
    m_globals.insert(foldKey(name), window);
}

void Registry::unregisterGlobal(const QString &name)
{
    ++rt().objectsVersion;
    m_globals.remove(foldKey(name));
}

QList<ZemWindow *> Registry::programWindows() const
{
    QList<ZemWindow *> list;
    for (const auto &[id, rec] : m_objects)
        if (rec.type == Type::Window && rec.handle && rec.handle != m_main.data())
            list << static_cast<ZemWindow *>(rec.handle.data());
    return list;
}

// The key is the full-width form folded. The alias is written only if the id has none yet, so the
// first name stays the one objectName reports.
void Registry::registerName(ZemWindow *window, quint64 id, const QString &name)
{
    ++rt().objectsVersion;
    if (!window || window->isMain())
        return; // the main window keeps no names
    const QString full = toFullWidth(name);
    window->names.insert(foldKey(full), id);
    if (!window->aliases.contains(id))
        window->aliases.insert(id, full);
}

void Registry::unregisterName(ZemWindow *window, const QString &name)
{
    ++rt().objectsVersion;
    if (!window)
        return;
    // take returns 0 when the name is absent. When it is present, the id's alias is removed even
    // if the id still has other names.
    const quint64 id = window->names.take(foldKey(name));
    if (id)
        window->aliases.remove(id);
}

quint64 Registry::findInWindow(ZemWindow *window, const QString &name) const
{
    if (!window)
        return 0;
    const quint64 id = window->names.value(foldKey(name), 0);
    auto it = m_objects.find(id);
    return it != m_objects.end() && it->second.handle ? id : 0;
}

QString Registry::objectName(quint64 id)
{
    ObjectRecord *rec = record(id);
    if (!rec)
        return QString();
    if (rec->type == Type::Window) {
        auto *w = static_cast<ZemWindow *>(rec->widget());
        // A window reports its own name, or its type word when that is empty. A control reports
        // its alias, or else its event type word followed by the full-width index: index 3 gives
        // the word followed by "３".
        return w->windowName.isEmpty() ? w->windowType : w->windowName;
    }
    ZemWindow *w = rec->window ? rec->window.data() : currentWindow();
    if (w) {
        const QString alias = w->aliases.value(id);
        if (!alias.isEmpty())
            return alias;
    }
    return eventTypeWord(rec->type) + toFullWidth(QString::number(rec->index));
}

// The form of the target decides what is made: a window kind, a menu item, or a control. Controls
// of certain types copy the window's background.
quint64 Registry::makeObject(const QString &target, const QString &alias, bool show)
{
    if (windowKindOf(target)) {
        ZemWindow *w = makeWindow(target, alias, show);
        return w ? w->id() : 0;
    }
    if (target.startsWith(u"メニュー") || target.startsWith(u"サブメニュー"))
        return makeMenuItem(target, alias);
    const quint64 id = makeControl(target, alias, true);
    ObjectRecord *rec = record(id);
    if (!rec)
        return 0;
    QWidget *w = rec->widget();
    ZemWindow *window = currentWindow();
    if (w && (rec->type == Type::Picture || rec->type == Type::Check || rec->type == Type::Option))
        copyBackground(window->client(), w);
    // Inside a non-window container, a control that is not already its child is reparented into it
    // and placed at (0, 0).
    ObjectRecord *container = record(m_container);
    if (w && container && container->type != Type::Window && container->widget() &&
        w->parentWidget() != container->widget()) {
        w->setParent(container->widget());
        w->move(0, 0);
    }
    if (w && show)
        w->show();
    return id;
}

QString Registry::normalisedNumber(const QString &numberText, bool timer)
{
    const double n = timer ? evaluateNumber(numberText) : toNumber(evaluate(numberText));
    const double whole = std::round(n);
    if (!(whole >= -32768 && whole <= 32767))
        return QString();
    return QString::number(int(whole));
}

ZemWindow *Registry::makeWindow(const QString &kindText, const QString &alias, bool show)
{
    // Asking for a window that already exists under that name gives back the existing window
    // instead of a new one.
    if (ZemWindow *existing = findWindowByName(kindText))
        return existing;
    const WindowKind *kind = windowKindOf(kindText);
    if (!kind)
        return nullptr;
    const QString word = QString::fromUtf16(kind->word);
    const QString numberText = kindText.mid(word.size());
    QString name = word;
    if (!numberText.trimmed().isEmpty()) {
        const QString number = normalisedNumber(numberText, false);
        if (number.isEmpty()) {
            reportError(Err::NumberTooLarge, Icon::Warning, kindText);
            return nullptr;
        }
        // The suffix is evaluated and written in full width, so a suffix of 1.6 names the window
        // with the word followed by "２". An alias, when given, replaces this name.
        name = word + toFullWidth(number);
    }
    if (!alias.isEmpty())
        name = toFullWidth(alias);

    auto *w = new ZemWindow(false);
    w->windowName = name;
    w->windowType = word;
    ObjectRecord rec;
    rec.type = Type::Window;
    rec.handle = w;
    rec.window = w;
    w->setId(add(rec));
    attachEvents(*record(w->id()));
    if (kind->kind != 0)
        w->setKind(kind->kind);
    m_windowCount += 1;
    registerGlobal(name, w);
    if (show) {
        w->applyInitialState();
        w->show();
    }
    // Pending events run here, and an event procedure may close the new window, so the record is
    // checked again before the window becomes current.
    pumpEvents();
    if (!record(w->id()))
        return nullptr; // an event procedure closed it
    moveCurrent(w);
    m_container = w->id();
    m_sore = w->id();
    return w;
}

quint64 Registry::makeControl(const QString &target, const QString &alias, bool registerIt)
{
    ZemWindow *window = currentWindow();
    const TypeInfo *info = controlTypeOf(target);
    // Plugin controls are consulted only when no built-in type matches the target.
    if (!info)
        if (const auto plugin = makePluginControl(target, alias, registerIt))
            return *plugin;
    if (!info || !info->built) {
        // Components and the controls not built here cannot be made.
        reportError(Err::ObjectCannotMake, Icon::Warning, target);
        return 0;
    }
    const QString word = QString::fromUtf16(info->word);
    const QString suffix = target.mid(word.size());
    const bool suffixWritten = !suffix.trimmed().isEmpty();
    QString normalised = word;
    if (suffixWritten)
        normalised =
            word + (info->type == Type::Timer ? numberToText(evaluateNumber(suffix)) : evaluate(suffix));

    // Only a written suffix can name an existing control. A bare type word always makes a new one.
    if (suffixWritten)
        if (quint64 existing = findInWindow(window, normalised)) {
            // Making an existing control again gives it one more name; its
            // first name stays the one events and ObjectName use.
            m_sore = existing;
            if (registerIt && !alias.isEmpty() &&
                !checkNameCharacters(alias, NameCharacters::PunctuationAndNo,
                                     QStringLiteral("オブジェクト名")))
                registerName(window, existing, alias);
            return existing;
        }

    // The index is a per-window, per-type counter kept in window->prop. It rises with each control
    // made and is not lowered when one is destroyed.
    const int index = window->prop.value(word).toInt() + 1;
    QObject *handle = createHandle(info->type, window, currentContainer());
    ObjectRecord rec;
    rec.type = info->type;
    rec.handle = handle;
    rec.window = window;
    rec.index = index;
    const quint64 id = add(rec);
    window->prop.insert(word, QString::number(index));
    if (QWidget *w = qobject_cast<QWidget *>(handle)) {
        // A control made inside a picture box goes to the box's current point.
        const Surface *box = Surface::existing(currentContainer());
        // A control made inside a picture box goes to that box's current point. Otherwise it goes
        // to the window's drawing position.
        w->move(box && box->objectId() != window->id() ? box->pixelOf(box->current()).toPoint()
                                                       : window->drawPosition);
        w->setFont(window->font());
        if (info->type == Type::Picture)
            copyBackground(window->client(), w);
    }
    attachEvents(*record(id));
    m_sore = id;

    // The alias comes first, then the written suffix. Without either, the control is still made
    // and returned, but it reports an error and stays unnamed.
    QString name = !alias.isEmpty() ? alias : suffixWritten ? normalised : QString();
    if (name.isEmpty()) {
        reportError(Err::NeedArgument, Icon::Warning, QStringLiteral("オブジェクトの番号または別名"));
        return id;
    }
    if (!registerIt)
        return id;
    // A true result from the name check means the name was rejected: the control is kept but not
    // registered under that name.
    if (checkNameCharacters(name, NameCharacters::PunctuationAndNo, QStringLiteral("オブジェクト名")))
        return id;
    registerName(window, id, name);
    return id;
}

QObject *Registry::createHandle(Type type, ZemWindow *window, QWidget *container)
{
    if (type == Type::Timer)
        return makeTimer(window);
    return makeControlWidget(type, container);
}

// Each window has at most one template per type: a hidden control with index 0, made on first
// request and reused while its record is alive.
quint64 Registry::templateOf(ZemWindow *window, Type type)
{
    if (!window)
        return 0;
    if (quint64 id = window->templates.value(int(type), 0); record(id))
        return id;
    const TypeInfo *info = typeInfo(type);
    if (!info || !info->built)
        return 0;
    QObject *handle = createHandle(type, window, window->client());
    if (QWidget *w = qobject_cast<QWidget *>(handle))
        w->hide();
    ObjectRecord rec;
    rec.type = type;
    rec.handle = handle;
    rec.window = window;
    rec.index = 0;
    const quint64 id = add(rec);
    window->templates.insert(int(type), id);
    return id;
}

// Tries every window kind whose word begins the text. A number that fails to normalise skips that
// kind instead of reporting an error.
ZemWindow *Registry::findWindowByName(const QString &text)
{
    for (const WindowKind &k : windowKinds()) {
        const QStringView word(k.word);
        if (!text.startsWith(word))
            continue;
        const QString numberText = text.mid(word.size());
        QString name = word.toString();
        if (!numberText.trimmed().isEmpty()) {
            const QString number = normalisedNumber(numberText, false);
            if (number.isEmpty())
                continue;
            name += toFullWidth(number);
        }
        if (ZemWindow *w = globalWindow(name)) {
            moveCurrent(w);
            m_sore = w->id();
            return w;
        }
    }
    return nullptr;
}

// The special words are checked first. Number 0 falls back to the type's template, and shapes are
// also looked up under the word 形.
quint64 Registry::findByTypeName(ZemWindow *window, const QString &text)
{
    if (text == u"アクティブ") {
        QWidget *focus = QApplication::focusWidget();
        ObjectRecord *rec = focus ? owningRecord(focus) : nullptr;
        return rec ? rec->id : 0;
    }
    if (text == u"アクティブウィンドウ") {
        if (auto *w = qobject_cast<ZemWindow *>(QApplication::activeWindow()))
            return w->id();
        return currentWindow()->id();
    }
    if (text == u"ウィンドウ０" || text == u"ウィンドウ0")
        return mainWindow()->id();
    if (windowKindOf(text)) {
        ZemWindow *w = findWindowByName(text);
        return w ? w->id() : 0;
    }
    const TypeInfo *info = controlTypeOf(text);
    if (!info && text.startsWith(u"シェイプ"))
        info = typeInfo(Type::Shape);
    if (!info)
        return 0;
    const QString word = info->type == Type::Shape && text.startsWith(u"シェイプ")
                             ? QStringLiteral("シェイプ")
                             : QString::fromUtf16(info->word);
    const QString number = normalisedNumber(text.mid(word.size()), info->type == Type::Timer);
    if (number.isEmpty())
        return 0;
    const QString name = word + number;
    if (ZemWindow *w = globalWindow(name))
        return w->id();
    if (quint64 id = findInWindow(window, name))
        return id;
    if (info->type == Type::Shape)
        if (quint64 id = findInWindow(window, QStringLiteral("形") + number))
            return id;
    if (number == u"0")
        return templateOf(window, info->type);
    return 0;
}

quint64 Registry::findWithoutChain(const QString &text)
{
    // Global window names are tried before the current window's names. A matched main window is
    // returned without becoming current.
    if (ZemWindow *w = globalWindow(text)) {
        if (!w->isMain())
            moveCurrent(w);
        return w->id();
    }
    return findInWindow(currentWindow(), text);
}

// When [end] is given, it receives the position in rawText where the matched part of a の chain
// ended, or 0 when the whole text was consumed.
quint64 Registry::findObject(const QString &rawText, bool quiet, int *end)
{
    if (end)
        *end = 0;
    Runtime &r = rt();
    if (rawText.trimmed().isEmpty()) {
        if (!quiet)
            reportError(Err::NoObject, Icon::Information);
        return 0;
    }
    const QString text = rawText.trimmed();
    // Positions handed back count in the text as the caller wrote it.
    const int lead = int(rawText.indexOf(text.isEmpty() ? QString() : text.left(1)));
    auto soreOrMessage = [&]() -> quint64 {
        if (record(m_sore))
            return m_sore;
        if (!quiet && r.sore == markText())
            reportAs(Err::UnknownSono, 90, Icon::Information);
        return 0;
    };
    auto koreOrMessage = [&]() -> quint64 {
        if (record(r.thisObject))
            return r.thisObject;
        if (!quiet)
            reportAs(Err::UnknownKono, 90, Icon::Information);
        return 0;
    };
    quint64 found = 0;
    QString head = text;
    if (isSpecialWord(text, u"それ", u"そ")) {
        found = soreOrMessage();
    } else if (isSpecialWord(text, u"これ", u"こ")) {
        found = koreOrMessage();
    } else if (int p = findOutsideBrackets(text, kNo); p >= 0) {
        head = text.left(p);
        // その… and この…; それの… and これの… read the same.
        if (isSpecialWord(head, u"それ", u"そ") || isSpecialWord(head, u"これ", u"こ")) {
            found = isSpecialWord(head, u"それ", u"そ") ? soreOrMessage() : koreOrMessage();
            if (end)
                *end = lead + p;
        } else {
            const QString firstHead = head;
            while (p >= 0) {
                head = text.left(p);
                quint64 id = 0;
                ZemWindow *global = globalWindow(head);
                if (global)
                    id = global->id();
                if (!id)
                    id = findInWindow(currentWindow(), head);
                if (!id)
                    id = findByTypeName(currentWindow(), head);
                if (id) {
                    ObjectRecord *rec = record(id);
                    if (rec && rec->type == Type::Window) {
                        auto *w = static_cast<ZemWindow *>(rec->widget());
                        // Pieces after the window's name, shortest first.
                        int q = findOutsideBrackets(text, kNo, p + 1);
                        while (true) {
                            const int pieceEnd = q >= 0 ? q : int(text.size());
                            const QString piece = text.mid(p + 1, pieceEnd - p - 1);
                            if (quint64 inner = findInWindow(w, piece)) {
                                m_sore = w->id();
                                found = inner;
                                if (end)
                                    *end = q >= 0 ? lead + q : 0;
                                break;
                            }
                            if (q < 0)
                                break;
                            q = findOutsideBrackets(text, kNo, q + 1);
                        }
                        // When no piece matched, the window itself is the result. It becomes
                        // current only if it was found as a global name and is not the main
                        // window.
                        if (!found) {
                            found = id;
                            if (end)
                                *end = lead + p;
                            if (global && !w->isMain())
                                moveCurrent(w);
                        }
                    } else {
                        found = id;
                        if (end)
                            *end = lead + p;
                    }
                    break;
                }
                p = findOutsideBrackets(text, kNo, p + 1);
            }
            // The error message names the first head, not the last one tried.
            if (!found)
                head = firstHead;
        }
    } else {
        found = findWithoutChain(text);
        if (!found)
            found = findByTypeName(currentWindow(), text);
    }
    // Each successful lookup becomes the new それ and stamps r.sore with the current mark.
    if (found) {
        m_sore = found;
        r.sore = markText();
        return found;
    }
    if (!quiet)
        reportError(Err::ObjectNotFound, Icon::Warning, head);
    return 0;
}

void Registry::destroyObject(quint64 id)
{
    ObjectRecord *rec = record(id);
    if (!rec)
        return;
    // The name is read before forget, because objectName needs a live record.
    const QString name = objectName(id);
    // A window is only closed here, and its records are not forgotten by this function.
    if (rec->type == Type::Window) {
        static_cast<ZemWindow *>(rec->widget())->close();
        return;
    }
    if (QWidget *w = rec->widget())
        w->hide();
    if (auto *timer = qobject_cast<QTimer *>(rec->handle.data()))
        timer->stop();
    unregisterName(rec->window, name);
    // The handle is copied out first, because forget nulls it in the record.
    QObject *handle = rec->handle.data();
    forget(id);
    // Its own event procedure may be running.
    handle->deleteLater();
}

void Registry::windowClosed(ZemWindow *window)
{
    if (!window->isMain()) {
        // A global entry is removed only if it still points to this window, so another window that
        // took over the name keeps it.
        if (globalWindow(window->windowName) == window)
            unregisterGlobal(window->windowName);
        if (globalWindow(window->windowType) == window)
            unregisterGlobal(window->windowType);
        m_windowCount -= 1;
    }
    // Collects the window's own record and those of every control belonging to it, then forgets
    // each of them.
    QList<quint64> gone;
    for (const auto &[id, rec] : m_objects)
        if (rec.handle && (rec.window == window || rec.handle == window))
            gone << id;
    for (quint64 id : gone)
        forget(id);
    if (m_current == window)
        moveCurrent(nullptr);
}

} // namespace zem::objects
