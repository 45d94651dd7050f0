#pragma once
// A Ui for unit tests: answers OK to everything and keeps the error reports.
#include "core/ui.h"

#include <QStringList>

class RecordingUi : public zem::Ui {
public:
    QStringList reports;
    int messageBox(const QString &, const QString &, int) override { return zem::AnswerOk; }
    int errorBox(const QString &text, const QString &, int) override
    {
        reports << text;
        return zem::AnswerOk;
    }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> openFileName(const QString &, const QString &) override { return {}; }
};
