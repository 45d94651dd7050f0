#pragma once
// Names that are not objects of the registry but answer properties: the
// notification-area icon, the common-dialog object, drives, and the media,
// menu, printer and caller objects (which report that they cannot be used
// yet).
#include "properties.h"

namespace zem::objects {

bool isPseudoObject(const QString &objectText);
PropertyStatus pseudoObjectProperty(bool set, const QString &objectText, PropertyRequest &q, QString &result);

} // namespace zem::objects
