/*
 * Makes components and passes property reads, property writes and commands on to them: built-in
 * ones through makeBuiltin, and plug-ins loaded from shared libraries whose C function table
 * handles data, commands and functions. componentOf makes at most one wrapper per folded word and
 * keeps it in shared state even when making fails, so a failure is reported once. componentRequest
 * and commandToComponent turn requests into component calls; they report Failed as a warning and
 * return NotMine so the usual lookup continues. Control plug-ins live in a PluginView inside a
 * picture box made through the registry and are found again by id through controls().
 * resetComponents installs the command hook and clears the made components and their count, but
 * loaded libraries stay.
 */
#include "components.h"

#include "builtincomponents.h"
#include "events.h"
#include "objecttypes.h"
#include "registry.h"
#include "zemwindow.h"

#include "core/components.h"
#include "core/errors.h"
#include "core/executor.h"
#include "core/runtime.h"
#include "core/values.h"
#include "resources/resourcetables.h"
#include "services/keys.h"
#include "services/numbers.h"
#include "zem_plugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <cstring>
#include <dlfcn.h>

namespace zem::objects {
namespace {

// Gives a NUL-terminated UTF-8 copy allocated with malloc, matching the std::free in free_str that
// the plug-in calls to release it; null when allocation fails.
char *copyText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    char *out = static_cast<char *>(std::malloc(size_t(bytes.size()) + 1));
    if (out)
        std::memcpy(out, bytes.constData(), size_t(bytes.size()) + 1);
    return out;
}

// A plug-in's object, and the host interface it calls back through.
class PluginComponent : public Component {
public:
    // The callbacks are captureless lambdas so they convert to C function pointers; raise_event
    // and repaint find this component through the host pointer, which holds this, so the component
    // must stay at one address while the plug-in lives.
    PluginComponent(const ZemPluginTable *table, QString word) : m_table(table), m_word(std::move(word))
    {
        m_api.abi = ZEM_PLUGIN_ABI;
        m_api.host = this;
        m_api.evaluate = [](void *, const char *text) { return copyText(evaluate(QString::fromUtf8(text))); };
        m_api.run_statement = [](void *, const char *text) { runCommandText(QString::fromUtf8(text)); };
        m_api.get_variable = [](void *, const char *name) {
            return copyText(getVariableWithIndex(QString::fromUtf8(name)).value_or(QString()));
        };
        m_api.set_variable = [](void *, const char *name, const char *value) {
            assign(QString::fromUtf8(name), QString::fromUtf8(value));
        };
        m_api.report = [](void *, const char *message, int number) {
            reportMessage(QString::fromUtf8(message), number, Icon::Information);
        };
        // The event name follows を, e.g. event 終了 gives the suffix を終了. A control plug-in runs
        // that event for its picture box; any other plug-in runs the procedure named by its word
        // plus the suffix, e.g. 計算を終了.
        m_api.raise_event = [](void *host, void *, const char *event) {
            auto *self = static_cast<PluginComponent *>(host);
            const QString suffix = QStringLiteral("を") + QString::fromUtf8(event);
            if (ObjectRecord *rec = self->m_control ? registry().record(self->m_control) : nullptr)
                runEvent(rec->window, *rec, suffix);
            else
                runEventProcedure(self->m_word + suffix, 0);
        };
        m_api.repaint = [](void *host, void *) {
            auto *self = static_cast<PluginComponent *>(host);
            if (ObjectRecord *rec = self->m_control ? registry().record(self->m_control) : nullptr)
                if (QWidget *w = rec->widget())
                    w->update();
        };
        m_api.free_str = [](void *, char *text) { std::free(text); };
    }
    // destroy is called only when create gave an object and the table provides destroy.
    ~PluginComponent() override
    {
        if (m_object && m_table->destroy)
            m_table->destroy(m_object);
    }
    // Fails when the table has no create or create returns null.
    bool create(const QString &classId)
    {
        m_object = m_table->create ? m_table->create(classId.toUtf8().constData(), &m_api) : nullptr;
        return m_object != nullptr;
    }
    ComponentStatus setData(const QString &name, const QString &normal, double number, const QString &plain,
                            QString *message) override
    {
        // Each call returns NotMine when the table lacks that entry, so the caller falls back to
        // its usual lookup.
        if (!m_table->set_data)
            return ComponentStatus::NotMine;
        char *text = nullptr;
        const int s = m_table->set_data(m_object, name.toUtf8().constData(), normal.toUtf8().constData(),
                                        number, plain.toUtf8().constData(), &text);
        return answer(s, text, message);
    }
    ComponentStatus getData(const QString &name, QString *value) override
    {
        if (!m_table->get_data)
            return ComponentStatus::NotMine;
        char *text = nullptr;
        const int s = m_table->get_data(m_object, name.toUtf8().constData(), &text);
        return answer(s, text, value);
    }
    ComponentStatus runCommand(const QString &verb, const QString &object, QString *message) override
    {
        if (!m_table->run_cmd)
            return ComponentStatus::NotMine;
        char *text = nullptr;
        const int s =
            m_table->run_cmd(m_object, verb.toUtf8().constData(), object.toUtf8().constData(), &text);
        return answer(s, text, message);
    }
    ComponentStatus runFunction(const QString &name, const QString &arguments, QString *value) override
    {
        if (!m_table->run_func)
            return ComponentStatus::NotMine;
        char *text = nullptr;
        const int s =
            m_table->run_func(m_object, name.toUtf8().constData(), arguments.toUtf8().constData(), &text);
        return answer(s, text, value);
    }

    const ZemPluginTable *table() const { return m_table; }
    void *object() const { return m_object; }
    // The picture box a control plug-in lives in.
    void setControl(quint64 id) { m_control = id; }

private:
    // Text from the plug-in is copied to out and released with the plug-in's own free_str; out is
    // left unchanged when no text came back. Any status other than handled or not-mine counts as
    // Failed.
    ComponentStatus answer(int status, char *text, QString *out)
    {
        if (text) {
            *out = QString::fromUtf8(text);
            if (m_table->free_str)
                m_table->free_str(text);
        }
        switch (status) {
        case ZEM_HANDLED:
            return ComponentStatus::Handled;
        case ZEM_NOT_MINE:
            return ComponentStatus::NotMine;
        default:
            return ComponentStatus::Failed;
        }
    }
    const ZemPluginTable *m_table;
    QString m_word;
    ZemHostApi m_api{};
    void *m_object = nullptr;
    quint64 m_control = 0;
};

// Shows a control plug-in: what its paint draws, its input events offered
// as copies. It fills the picture box it is made in and owns the plug-in's
// object, which goes with the box.
class PluginView : public QWidget {
public:
    // The view covers the box and follows its resizes through an event filter; it is marked opaque
    // because paintEvent fills every pixel.
    PluginView(std::unique_ptr<PluginComponent> component, QWidget *box)
        : QWidget(box), m_component(std::move(component))
    {
        setGeometry(box->rect());
        box->installEventFilter(this);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    PluginComponent *component() const { return m_component.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning false lets the box handle its own events as usual; the plug-in is told the new
        // size after each resize of the box.
        if (watched == parent() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            if (m_component->table()->container_changed)
                m_component->table()->container_changed(m_component->object(), width(), height());
        }
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        // The image starts in the box's window colour and the plug-in draws into its 32-bit
        // pixels; the stride is given in pixels, bytesPerLine / 4, e.g. 404 bytes per line gives
        // 101.
        QImage image(size(), QImage::Format_ARGB32);
        image.fill(parentWidget()->palette().color(QPalette::Window));
        if (m_component->table()->paint && !image.isNull())
            m_component->table()->paint(m_component->object(), reinterpret_cast<unsigned *>(image.bits()),
                                        image.width(), image.height(), int(image.bytesPerLine() / 4));
        QPainter(this).drawImage(0, 0, image);
    }
    void mousePressEvent(QMouseEvent *e) override { offer(ZEM_EVENT_MOUSE_DOWN, e); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        offer(ZEM_EVENT_MOUSE_UP, e);
        // A click is offered only when the button is released inside the view.
        if (rect().contains(e->position().toPoint()))
            offer(ZEM_EVENT_CLICK, e);
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override { offer(ZEM_EVENT_DOUBLE_CLICK, e); }

private:
    void offer(int type, QMouseEvent *e)
    {
        const ZemPluginTable *t = m_component->table();
        // Events are offered only to plug-ins whose kinds include messages and which provide
        // on_event.
        if (!(t->kinds & ZEM_KIND_MESSAGES) || !t->on_event)
            return;
        ZemEvent copy{};
        copy.type = type;
        copy.x = int(e->position().x());
        copy.y = int(e->position().y());
        // Right is 2, middle 4 and anything else 1. The modifier bits are Shift 1, Control 2 and
        // Alt 4, e.g. Shift with Alt gives 5.
        copy.button = e->button() == Qt::RightButton ? 2 : e->button() == Qt::MiddleButton ? 4 : 1;
        const auto m = e->modifiers();
        copy.modifiers = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
                         (m & Qt::AltModifier ? 4 : 0);
        t->on_event(m_component->object(), &copy);
    }
    std::unique_ptr<PluginComponent> m_component;
};

struct Wrapper {
    QString word;
    std::unique_ptr<Component> object; // null when it could not be made
};

struct State {
    // Keyed by the folded word; an entry whose object is null marks a failed attempt.
    QHash<QString, std::shared_ptr<Wrapper>> made; // folded word
    // Counts only components that were actually made.
    int count = 0;
};

State &state()
{
    static State s;
    return s;
}

// Plug-in libraries stay loaded for the process: their objects may still be
// referred to by code they started, and unloading is unsafe.
QHash<QString, const ZemPluginTable *> &loadedTables()
{
    static QHash<QString, const ZemPluginTable *> tables;
    return tables;
}

// The plug-in file of [project]; empty when none of the folders holds it.
QString pluginFile(const QString &project)
{
    // Folders are searched in pluginFolders order and each tries the exact name, then the
    // lower-case one, e.g. project Calc gives libCalc.so, then libcalc.so. The canonical path lets
    // one library reached by two paths share one cached table.
    for (const QString &folder : pluginFolders())
        for (const QString &name : {QStringLiteral("lib") + project + QStringLiteral(".so"),
                                    QStringLiteral("lib") + project.toLower() + QStringLiteral(".so")}) {
            const QString path = QDir(folder).filePath(name);
            if (QFileInfo(path).isFile())
                return QFileInfo(path).canonicalFilePath();
        }
    return QString();
}

std::unique_ptr<PluginComponent> makePlugin(const QString &classId, const QString &word, unsigned kind)
{
    // Loading a library runs its code: nothing is touched before the check.
    if (!safetyCheck(Safety::OutsideCode))
        return nullptr;
    // The project is the part before the first dot, e.g. Calc.Engine gives Calc.
    const QString project = classId.section(u'.', 0, 0).trimmed();
    const QString path = project.isEmpty() ? QString() : pluginFile(project);
    if (path.isEmpty()) {
        reportError(Err::PluginMissing, Icon::Critical,
                    QStringLiteral("lib") + project + QStringLiteral(".so"));
        return nullptr;
    }
    const ZemPluginTable *table = loadedTables().value(path);
    if (!table) {
        // Clears any earlier error so that the dlerror text after a failed dlopen belongs to this
        // call.
        dlerror();
        void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reportError(Err::PluginUnavailable, Icon::Critical, classId + QStringLiteral("\n") + dlerror());
            return nullptr;
        }
        auto entry = reinterpret_cast<ZemPluginEntry>(dlsym(handle, ZEM_PLUGIN_ENTRY_NAME));
        table = entry ? entry(ZEM_PLUGIN_ABI) : nullptr;
        // The table must come from the entry point, carry the host's ABI number and provide
        // create.
        if (!table || table->abi != ZEM_PLUGIN_ABI || !table->create) {
            reportError(Err::NotPlugin, Icon::Information, classId);
            return nullptr;
        }
        // Caching the table by path lets later classes from the same library skip loading it
        // again.
        loadedTables().insert(path, table);
    }
    // The table's kinds bitmask must include the kind asked for, library or control.
    if (!(table->kinds & kind)) {
        reportError(kind == ZEM_KIND_CONTROL ? Err::NotControlPlugin : Err::PluginUnavailable, Icon::Critical,
                    classId);
        return nullptr;
    }
    auto component = std::make_unique<PluginComponent>(table, word);
    if (!component->create(classId)) {
        reportError(Err::PluginUnavailable, Icon::Critical, classId);
        return nullptr;
    }
    QString message;
    // The object name goes in both the normal and the plain form; the answer and any message are
    // ignored.
    component->setData(QStringLiteral("オブジェクト名"), word, 0, word, &message);
    return component;
}

std::unique_ptr<Component> makeComponent(const QString &word, const QString &classId)
{
    if (classId.contains(u'@')) {
        // Managed classes need a bridge that exists only on Windows.
        reportError(Err::PluginMissing, Icon::Critical, QStringLiteral("Kanvo.Plugin.dll"));
        return nullptr;
    }
    // Built-in classes are made here or reported; only a class that is not built in is looked for
    // as a plug-in library.
    switch (builtinKind(classId)) {
    case Builtin::Made:
        return makeBuiltin(classId);
    case Builtin::WindowsOnly:
        reportMessage(messageTemplate(int(Err::PluginMissing)) + QStringLiteral("\\n") +
                          ownText(Err::WindowsComponent, word),
                      int(Err::PluginMissing), Icon::Critical, classId);
        return nullptr;
    case Builtin::NotYet:
        reportError(Err::NotYet, Icon::Warning, word);
        return nullptr;
    case Builtin::None:
        break;
    }
    return makePlugin(classId, word, ZEM_KIND_LIBRARY);
}

QHash<quint64, QPointer<PluginView>> &controls()
{
    static QHash<quint64, QPointer<PluginView>> views;
    return views;
}

// A failure the component described: its own text is the message.
void showFailure(const QString &message)
{
    if (message.isEmpty())
        reportAs(Err::PluginFailed, int(Err::BadParameters), Icon::Warning);
    else
        reportMessage(message, int(Err::BadParameters), Icon::Warning);
}

} // namespace

// Search order: the plugins folder beside the running program (when one is known), then the one
// beside the run time, then Zemrun/plugins in the user's data folder.
QStringList pluginFolders()
{
    QStringList folders;
    const QString program = rt().programFileName;
    if (!program.isEmpty())
        folders << QFileInfo(program).absolutePath() + QStringLiteral("/plugins");
    folders << QCoreApplication::applicationDirPath() + QStringLiteral("/plugins");
    folders << QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                   QStringLiteral("/Zemrun/plugins");
    return folders;
}

namespace {
// Returns true when the component took the command, including a failure it has already reported;
// false lets the command be looked up as usual.
bool commandToComponent(const QString &word, const QString &verb, const QString &value)
{
    Component *c = componentOf(word);
    if (!c)
        return false; // an empty wrapper: the command is looked up as usual
    QString message;
    switch (c->runCommand(verb, value, &message)) {
    case ComponentStatus::Handled:
        return true;
    case ComponentStatus::Failed:
        showFailure(message);
        return true;
    case ComponentStatus::NotMine:
        break;
    }
    return false;
}
} // namespace

// Loaded plug-in libraries and the control views are not cleared here.
void resetComponents()
{
    setComponentCommand(commandToComponent);
    state().made.clear();
    state().count = 0;
    resetComponentTable();
}

bool isComponentWord(const QString &word)
{
    return !word.trimmed().isEmpty() && componentClass(word).has_value();
}

Component *componentOf(const QString &word)
{
    // A kept entry answers even when its object is null, so making is not retried; a word with no
    // class or an empty class gives null and is not kept.
    const QString key = foldKey(word.trimmed());
    if (auto it = state().made.constFind(key); it != state().made.constEnd())
        return (*it)->object.get();
    const auto classId = componentClass(word);
    if (!classId || classId->isEmpty())
        return nullptr;
    // The wrapper is kept before the component is made, so that a reference
    // made while it is being made finds it, and a failure is not repeated.
    auto wrapper = std::make_shared<Wrapper>();
    wrapper->word = word.trimmed();
    state().made.insert(key, wrapper);
    wrapper->object = makeComponent(wrapper->word, *classId);
    if (wrapper->object)
        ++state().count;
    return wrapper->object.get();
}

// Gives nullopt when the word is not a component class or there is neither a trailing number nor
// an alias, e.g. Calc1 splits into Calc and 1. Gives 0 after an error is reported and the
// control's id on success.
std::optional<quint64> makePluginControl(const QString &target, const QString &alias, bool registerIt)
{
    const auto [word, number] = splitTrailingNumber(target.trimmed());
    const auto classId = componentClass(word);
    if (!classId || (number.isEmpty() && alias.isEmpty()))
        return std::nullopt;
    if (classId->contains(u'@')) {
        reportError(Err::PluginMissing, Icon::Critical, QStringLiteral("Kanvo.Plugin.dll"));
        return 0;
    }
    if (builtinKind(*classId) != Builtin::None) {
        reportError(Err::NotControlPlugin, Icon::Critical, *classId);
        return 0;
    }
    // Plug-in controls cannot be made inside a frame.
    if (ObjectRecord *box = registry().record(registry().currentContainerId());
        box && box->type == Type::Frame) {
        reportAs(Err::PluginInFrame, int(Err::BadParameters), Icon::Information);
        return 0;
    }
    const QString name = !alias.isEmpty() ? alias : target.trimmed();
    auto component = makePlugin(*classId, name, ZEM_KIND_CONTROL);
    if (!component)
        return 0;
    const quint64 id = registry().makeControl(QStringLiteral("ピクチャー"), name, false);
    ObjectRecord *rec = registry().record(id);
    if (!rec || !rec->widget())
        return 0;
    component->setControl(id);
    QString message;
    component->setData(QStringLiteral("オブジェクト名"), name, 0, name, &message);
    // The view is a child of the picture box, so deleting the box deletes the view and its
    // component; the QPointer kept in controls() then reads null.
    auto *view = new PluginView(std::move(component), rec->widget());
    view->show();
    controls().insert(id, view);
    if (registerIt)
        registry().registerName(rec->window, id, name);
    return id;
}

// Null when the id was never a plug-in control or its view has since been deleted.
Component *controlComponent(quint64 id)
{
    const auto it = controls().constFind(id);
    if (it == controls().constEnd() || !*it)
        return nullptr;
    return (*it)->component();
}

int componentsMade()
{
    return state().count;
}

// A word whose component could not be made gives Handled with an empty result, because the failure
// was reported when making it.
PropertyStatus componentProperty(bool set, const QString &word, PropertyRequest &q, const QString &argument,
                                 QString &result)
{
    Component *c = componentOf(word);
    result.clear();
    if (!c)
        return PropertyStatus::Handled; // reported when it was made
    return componentRequest(set, c, q, argument, result);
}

// A write goes to setData. A read with an argument tries runFunction first, then getData with the
// argument in full-width brackets, e.g. name 値 with argument 3 gives 値（3）; getData gets the
// argument as written, while runFunction gets the normalised pieces.
PropertyStatus componentRequest(bool set, Component *c, PropertyRequest &q, const QString &argument,
                                QString &result)
{
    result.clear();
    QString text;
    ComponentStatus s;
    if (set) {
        s = c->setData(q.name, q.value, q.number, q.raw, &text);
    } else {
        s = ComponentStatus::NotMine;
        // Numbers go out in their plain form (５ as 5).
        QStringList pieces = bindArguments(argument, true);
        for (QString &piece : pieces)
            if (isNumeric(piece))
                piece = numberToText(toNumber(piece));
        const QString arguments = pieces.join(u',');
        if (!argument.isEmpty())
            s = c->runFunction(q.name, arguments, &text);
        if (s == ComponentStatus::NotMine)
            s = c->getData(argument.isEmpty() ? q.name : q.name + u'（' + argument + u'）', &text);
    }
    switch (s) {
    case ComponentStatus::Handled:
        if (!set)
            result = text;
        return PropertyStatus::Handled;
    case ComponentStatus::Failed:
        showFailure(text);
        return PropertyStatus::Handled;
    case ComponentStatus::NotMine:
        break;
    }
    return PropertyStatus::NotMine;
}

} // namespace zem::objects
