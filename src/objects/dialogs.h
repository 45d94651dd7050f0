#pragma once
// The common-dialog object 選択ウィンドウ: options set beforehand, answers
// read afterwards, dialogs shown by 選択.
#include "properties.h"

namespace zem::objects {

// 選択 with a dialog word; false when the word names no dialog (error 106
// is the caller's).
bool showCommonDialog(const QString &word);
PropertyStatus dialogProperty(bool set, PropertyRequest &q, QString &result);
void resetDialogs();

} // namespace zem::objects
