#pragma once
// What a program sends to the host that runs it (an editor): statements and
// properties addressed to 呼び出し元, reports, errors and pauses.
#include <QString>

namespace zem {

class HostEvents {
public:
    virtual ~HostEvents() = default;
    // A property of 呼び出し元 is read (or "エラー": the button chosen for an
    // error the host was told about, 1 OK, 2 Cancel).
    virtual QString itemRequested(const QString &item) = 0;
    // A property of 呼び出し元 is assigned; false when the host does not
    // handle it.
    virtual bool itemAssigned(const QString &item, const QString &normal, double number,
                              const QString &plain) = 0;
    // A command addressed to 呼び出し元 (its verb and value), 報告, an error,
    // a pause ("中断"); false when the host does not handle it.
    virtual bool notified(const QString &kind, const QString &text) = 0;
    // Before each statement of file [file]'s line [line] (from 0) runs.
    virtual void beforeLine(int file, int line) = 0;
};

// The host of the run, if any, and whether it takes error messages itself
// (高度エラーメッセージ, in editor mode).
struct HostLink {
    HostEvents *events = nullptr;
    bool advancedErrors = false;
};
HostLink &hostLink();
inline HostEvents *hostEvents()
{
    return hostLink().events;
}

// The caller's name as programs write it.
inline const QString &callerObjectName()
{
    static const QString name = QStringLiteral("呼び出し元");
    return name;
}

} // namespace zem
