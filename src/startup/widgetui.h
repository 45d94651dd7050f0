/*
 * Declares WidgetUi, the Ui implementation that answers message, input, file and common-dialog
 * requests with modal Qt widgets.
 */
#pragma once
// Message boxes and dialogs on Qt widgets.
#include "core/ui.h"

namespace zem {

class WidgetUi : public Ui {
public:
    int messageBox(const QString &text, const QString &title, int style) override;
    // Shown exactly like a message box.
    int errorBox(const QString &text, const QString &title, int style) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &initial) override;
    std::optional<QString> openFileName(const QString &title, const QString &filter) override;
    DialogAnswer commonDialog(const DialogRequest &request) override;
};

} // namespace zem
