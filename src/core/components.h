#pragma once
// The table of component type words (利用 adds rows): each word names the
// class id of a component, a plug-in or a managed class ("class@assembly").
// Words are compared without regard to letter case or character width.
#include <QString>

#include <optional>

namespace zem {

// Empties the table and fills it with the initial rows (start of a run).
void resetComponentTable();
// Adds [word] → [classId]; false when the word is already there.
bool addComponentRow(const QString &word, const QString &classId);
// The class id of [word], or nullopt.
std::optional<QString> componentClass(const QString &word);

// Commands addressed to a component (四角をクリック, 四角の色を赤に変える):
// the objects layer installs the routine that offers them to the component.
// It returns true when the component handled the command.
using ComponentCommand = bool (*)(const QString &word, const QString &verb, const QString &value);
void setComponentCommand(ComponentCommand routine);
// Offers the command of [verb], [object] and [text] to the component its
// object part names; true when it was handled there.
bool offerToComponent(const QString &verb, const QString &object);

} // namespace zem
