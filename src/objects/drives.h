#pragma once
// Drive objects (ドライブＣ): not made by programs, they answer properties
// about the folder a drive letter maps to.
#include "properties.h"

namespace zem::objects {

// Whether [objectText] names a drive object: "ドライブ" and one letter, in
// either width.
bool isDriveObject(const QString &objectText);
PropertyStatus driveProperty(bool set, const QString &objectText, PropertyRequest &q, QString &result);

} // namespace zem::objects
