#pragma once
// Properties of the bar controls (toolbar, status bar, tab strip, slider,
// progress bar).
#include "properties.h"

namespace zem::objects {

class PropertyTable;
struct ObjectRecord;
enum class Type : int;

// A button, panel or tab named REFERENCEのSUB-PROPERTY; NotMine for names
// that are not of that form (the control's own table answers them).
PropertyStatus barItemProperty(bool set, ObjectRecord &o, PropertyRequest &q, QString &result);
// The table of a bar kind, nullptr for other kinds.
const PropertyTable *barPropertyTable(Type type);

} // namespace zem::objects
