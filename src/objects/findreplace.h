#pragma once
// The find and replace dialog on a one-line or multi-line text box, and the
// steps of its buttons.
#include <QString>

class QWidget;

namespace zem::objects {

bool isTextControl(QWidget *w);
// Shows the dialog over the current window and waits until it closes (in
// console mode: one line of standard input per button). Nothing happens
// while another one is open.
void showFindReplace(QWidget *target, const QString &what, const QString &with, bool replaceMode);
// The buttons: the next occurrence after the selection (case ignored)
// selected, or the message that all was searched; the selection replaced and
// the search gone on; every occurrence replaced (how many).
bool findNext(QWidget *w, const QString &what);
bool replaceOnce(QWidget *w, const QString &what, const QString &with);
int replaceAll(QWidget *w, const QString &what, const QString &with);

} // namespace zem::objects
