#pragma once
// The notification-area icon of a run.
#include "properties.h"

namespace zem::objects {

class ZemWindow;

// Adds the icon for [window] (its icon and title); false when the desktop
// has no notification area (the icon is still kept for its properties).
bool addTrayIcon(ZemWindow *window);
void removeTrayIcon();
void showTrayBalloon(const QString &text, const QString &title, int style);
bool trayIconShown();
// Test seam: an activation of the icon (1 left click, 2 double click, 3 right).
void activateTrayIcon(int how);

// The properties of the pseudo object タスクトレイ.
PropertyStatus trayProperty(bool set, PropertyRequest &q, QString &result);

} // namespace zem::objects
