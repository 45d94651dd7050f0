#include "components.h"

#include "builtincomponents.h"
#include "events.h"

#include "../../include/zem_plugin.h"
#include "core/components.h"
#include "core/errors.h"
#include "core/executor.h"
#include "core/runtime.h"
#include "core/values.h"
#include "resources/resourcetables.h"
#include "services/keys.h"
#include "services/numbers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <cstring>
#include <dlfcn.h>

namespace zem::objects {
namespace {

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
        m_api.raise_event = [](void *host, void *, const char *event) {
            auto *self = static_cast<PluginComponent *>(host);
            runEventProcedure(self->m_word + QStringLiteral("を") + QString::fromUtf8(event), 0);
        };
        m_api.repaint = [](void *, void *) {};
        m_api.free_str = [](void *, char *text) { std::free(text); };
    }
    ~PluginComponent() override
    {
        if (m_object && m_table->destroy)
            m_table->destroy(m_object);
    }
    bool create(const QString &classId)
    {
        m_object = m_table->create ? m_table->create(classId.toUtf8().constData(), &m_api) : nullptr;
        return m_object != nullptr;
    }
    ComponentStatus setData(const QString &name, const QString &normal, double number, const QString &plain,
                            QString *message) override
    {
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

private:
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
};

struct Wrapper {
    QString word;
    std::unique_ptr<Component> object; // null when it could not be made
};

struct State {
    QHash<QString, std::shared_ptr<Wrapper>> made; // folded word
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
    for (const QString &folder : pluginFolders())
        for (const QString &name : {QStringLiteral("lib") + project + QStringLiteral(".so"),
                                    QStringLiteral("lib") + project.toLower() + QStringLiteral(".so")}) {
            const QString path = QDir(folder).filePath(name);
            if (QFileInfo(path).isFile())
                return QFileInfo(path).canonicalFilePath();
        }
    return QString();
}

std::unique_ptr<Component> makePlugin(const QString &classId, const QString &word)
{
    // Loading a library runs its code: nothing is touched before the check.
    if (!safetyCheck(Safety::OutsideCode))
        return nullptr;
    const QString project = classId.section(u'.', 0, 0).trimmed();
    const QString path = project.isEmpty() ? QString() : pluginFile(project);
    if (path.isEmpty()) {
        reportError(Err::PluginMissing, Icon::Critical,
                    QStringLiteral("lib") + project + QStringLiteral(".so"));
        return nullptr;
    }
    const ZemPluginTable *table = loadedTables().value(path);
    if (!table) {
        dlerror();
        void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reportError(Err::PluginUnavailable, Icon::Critical, classId + QStringLiteral("\n") + dlerror());
            return nullptr;
        }
        auto entry = reinterpret_cast<ZemPluginEntry>(dlsym(handle, ZEM_PLUGIN_ENTRY_NAME));
        table = entry ? entry(ZEM_PLUGIN_ABI) : nullptr;
        if (!table || table->abi != ZEM_PLUGIN_ABI || !table->create) {
            reportError(Err::NotPlugin, Icon::Information, classId);
            return nullptr;
        }
        loadedTables().insert(path, table);
    }
    if (!(table->kinds & ZEM_KIND_LIBRARY)) {
        reportError(Err::PluginUnavailable, Icon::Critical, classId);
        return nullptr;
    }
    auto component = std::make_unique<PluginComponent>(table, word);
    if (!component->create(classId)) {
        reportError(Err::PluginUnavailable, Icon::Critical, classId);
        return nullptr;
    }
    QString message;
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
    return makePlugin(classId, word);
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

int componentsMade()
{
    return state().count;
}

PropertyStatus componentProperty(bool set, const QString &word, PropertyRequest &q, const QString &argument,
                                 QString &result)
{
    Component *c = componentOf(word);
    result.clear();
    if (!c)
        return PropertyStatus::Handled; // reported when it was made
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
