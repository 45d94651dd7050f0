#pragma once
// The console mode: messages to standard output, questions answered from
// standard input, error reports to standard error.
#include "core/ui.h"

namespace zem {

class ConsoleUi : public Ui {
public:
    int messageBox(const QString &text, const QString &title, int style) override;
    int errorBox(const QString &text, const QString &title, int style) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &initial) override;
    std::optional<QString> openFileName(const QString &title, const QString &filter) override;
    DialogAnswer commonDialog(const DialogRequest &request) override;
};

// Picks the answer for a typed [line] among the buttons of [style]; the
// default (first) button when the line matches none.
int answerFromLine(const QString &line, int style);

} // namespace zem
