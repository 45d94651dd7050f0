#pragma once
// Menus: a window's menu bar, its drop-down menus, sub-menus and items, made
// one statement at a time (メニュー, サブメニュー) and addressed by their path
// of captions or names joined by "の".
#include "properties.h"

#include <QString>

namespace zem::objects {

class ZemWindow;
struct ObjectRecord;

// 作 of "メニュー…" or "サブメニュー…" on the current window: the id of the new
// item (それ), 0 when nothing was made.
quint64 makeMenuItem(const QString &target, const QString &alias);
// The properties of one item (through それ or a stored reference).
PropertyStatus menuItemProperty(bool set, ObjectRecord &o, PropertyRequest &q, QString &result);
// The pseudo object メニュー: q.name is the item path, "の" and the property.
PropertyStatus menuPathProperty(bool set, PropertyRequest &q, QString &result);
// A key of [window]: a press is noted; a release runs the first visible,
// enabled item whose shortcut it is. True when one ran.
bool runMenuShortcut(ZemWindow *window, int code, int shift, bool press);
// ポップアップメニュー: [menu] names a menu (optionally a window and "の");
// [position] is a screen position or empty for the mouse's.
void popupMenu(const QString &menu, const QString &position);
// Runs the event procedure of item [id] (what choosing it does).
void chooseMenuItem(quint64 id);

} // namespace zem::objects
