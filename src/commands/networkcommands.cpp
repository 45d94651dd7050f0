// ダウンロード and アップロード over HTTP(S) and FTP(S) (services/transfer), and
// the messages between programs: 開始 of "通信", 送信, and the receive check
// that the waits call (services/messagechannel).
//
// A download goes to a temporary file renamed over the target at the end,
// so a failed or cancelled one leaves the old file as it was. FTP needs no
// component object: libcurl speaks it. A で-value on an HTTP ダウンロード is
// a form sent with POST (a list joined with "&").
#include "handlers.h"

#include "core/errors.h"
#include "core/eventpump.h"
#include "core/executor.h"
#include "core/runtime.h"
#include "core/transfers.h"
#include "core/values.h"
#include "services/items.h"
#include "services/messagechannel.h"
#include "services/paths.h"
#include "services/transfer.h"

#include <QFileInfo>

namespace zem::commands {
namespace {

struct Listener {
    messages::Channel channel;
    QString procedure;
    ~Listener() { channel.close(); }
};

Listener &listener()
{
    static Listener l;
    return l;
}

void receiveCheck()
{
    Listener &l = listener();
    if (!l.channel.active() || rt().stopping())
        return;
    const std::optional<QString> text = l.channel.poll();
    if (!text)
        return;
    rt().interProgramMessage = *text;
    if (!l.procedure.isEmpty())
        callUserProcedure(l.procedure, QString(), CallForm::Command, nullptr);
}

bool isHttp(const QString &address)
{
    return address.startsWith(QStringLiteral("http:"), Qt::CaseInsensitive) ||
           address.startsWith(QStringLiteral("https:"), Qt::CaseInsensitive);
}

// The form body of a で-value: its items joined with "&".
QByteArray formBody(const QString &value)
{
    return listToArray(value).join(u'&').toUtf8();
}

} // namespace

void downloadCommand(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("で")});
    const QString address = evaluate(r.object).trimmed();
    QString target = evaluate(r.target);
    if (paths::fileNamePart(target).isEmpty() || target.endsWith(u'\\') || target.endsWith(u'/')) {
        const QString name = transfer::fileNameOfAddress(address);
        if (name.isEmpty()) {
            reportError(Err::BadTarget, Icon::Critical, QStringLiteral("保存するファイル名"));
            return;
        }
        target = paths::addBackslash(target) + name;
    }
    const QString native = paths::toNative(target);
    if (native.isEmpty() || QFileInfo(native).isDir()) {
        reportError(Err::CannotSave, Icon::Critical, target);
        return;
    }
    transfer::Request request;
    request.address = address;
    request.allowFtp = !isHttp(address);
    if (!args[0].isEmpty() && isHttp(address)) {
        request.post = true;
        request.body = formBody(evaluate(args[0]));
        request.contentType = QStringLiteral("application/x-www-form-urlencoded");
    }
    const TransferCursor hourglass;
    const transfer::Result result =
        transfer::download(request, native, transferProgress(QStringLiteral("ダウンロード")));
    endTransfer();
    if (result.status == transfer::Status::WriteFailed)
        reportError(Err::CannotSave, Icon::Critical, target);
    else
        reportTransfer(result, address);
}

void uploadCommand(StatementRecord &r, RunContext &, int, int)
{
    const QString file = evaluate(r.object);
    const QString address = evaluate(r.target).trimmed();
    const QString native = paths::toNative(file);
    if (native.isEmpty() || !QFileInfo(native).isFile()) {
        reportError(Err::FileNotFound, Icon::Critical, file);
        return;
    }
    transfer::Request request;
    request.address = address;
    request.allowFtp = true;
    const TransferCursor hourglass;
    const transfer::Result result =
        transfer::upload(request, native, transferProgress(QStringLiteral("アップロード")));
    endTransfer();
    if (result.status == transfer::Status::WriteFailed)
        reportError(Err::FileNotFound, Icon::Critical, file);
    else
        reportTransfer(result, address);
}

void startCommand(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("で")});
    if (r.object != u"通信" && evaluate(r.object) != u"通信")
        return;
    Listener &l = listener();
    l.channel.close();
    // The procedure's name as written, in brackets or not.
    QString name = r.target.trimmed();
    if (name.size() >= 2 &&
        ((name.startsWith(u'「') && name.endsWith(u'」')) || (name.startsWith(u'"') && name.endsWith(u'"'))))
        name = name.mid(1, name.size() - 2);
    l.procedure = name;
    l.channel.open(args[0].isEmpty() ? QString() : evaluate(args[0]));
    setWaitHook(receiveCheck);
}

void sendCommand(StatementRecord &r, RunContext &, int, int)
{
    Listener &l = listener();
    if (!l.channel.active()) {
        reportAs(Err::MessagesInactive, int(Err::BadParameters), Icon::Warning);
        return;
    }
    l.channel.send(evaluate(r.object));
}

} // namespace zem::commands
