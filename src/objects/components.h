#pragma once
// Components named by a type word of the component table: the built-in ones
// and those of plug-ins (include/zem_plugin.h). A word's component is made on
// its first reference and kept, as a wrapper, until the next run; a wrapper
// whose component could not be made stays empty, so the failure is reported
// once.
#include "properties.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct ZemPluginTable;

namespace zem::objects {

enum class ComponentStatus { Handled, NotMine, Failed };

class Component {
public:
    virtual ~Component() = default;
    // [message] receives the text of a failure.
    virtual ComponentStatus setData(const QString &name, const QString &normal, double number,
                                    const QString &plain, QString *message) = 0;
    virtual ComponentStatus getData(const QString &name, QString *value) = 0;
    virtual ComponentStatus runCommand(const QString &verb, const QString &object, QString *message)
    {
        (void)verb;
        (void)object;
        (void)message;
        return ComponentStatus::NotMine;
    }
    virtual ComponentStatus runFunction(const QString &name, const QString &arguments, QString *value)
    {
        (void)name;
        (void)arguments;
        (void)value;
        return ComponentStatus::NotMine;
    }
};

// Start of a run: every component goes, the table gets its initial rows.
void resetComponents();
// Quietly: is [word] a type word of the component table?
bool isComponentWord(const QString &word);
// The component of [word], made on the first reference (nullptr when it
// could not be made; that was reported then).
Component *componentOf(const QString &word);
// 作 of a component word with a number or an alias (四角１): a control
// plug-in shown in a new picture box. nullopt when [target] is no component
// word; 0 when it is one but nothing could be made (reported).
std::optional<quint64> makePluginControl(const QString &target, const QString &alias, bool registerIt);
// The plug-in of the picture box [id], or nullptr.
Component *controlComponent(quint64 id);
// A property request to [c] (its function first when there is an argument).
PropertyStatus componentRequest(bool set, Component *c, PropertyRequest &q, const QString &argument,
                                QString &result);

// How many components were made since the run began (for tests).
int componentsMade();

// A property of a component word: OBJECTのNAME, with [argument] for
// OBJECTのNAME（ARGUMENTS） (a function of the component first).
PropertyStatus componentProperty(bool set, const QString &word, PropertyRequest &q, const QString &argument,
                                 QString &result);

// The folders searched for the plug-in file of "Project.Class": "plugins"
// beside the program, "plugins" beside the run time, then the user's
// $XDG_DATA_HOME/Zemrun/plugins.
QStringList pluginFolders();

} // namespace zem::objects
