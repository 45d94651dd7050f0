// ＨＴＴＰでダウンロード and the last message from another program.
#include "handlers.h"

#include "core/arguments.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "core/transfers.h"
#include "services/encodings.h"
#include "services/transfer.h"

namespace zem::functions {

QString httpDownload(const QString &args, const Entry &)
{
    QString address, encodingName, user, password;
    bindArguments(args, Binding::Evaluated, {address, encodingName, user, password});
    std::optional<Encoding> encoding;
    if (!encodingName.isEmpty()) {
        encoding = encodingFromName(encodingName);
        // An unknown encoding name is reported, but the download still runs, decoding as if no
        // encoding were given.
        if (!encoding)
            reportError(Err::BadTarget, Icon::Information, encodingNameKey(encodingName));
    }
    transfer::Request request;
    request.address = address.trimmed();
    request.user = user;
    // The password is sent only together with a user name.
    request.password = user.isEmpty() ? QString() : password;
    QByteArray bytes;
    // The cursor object lives until the function returns, so it spans the fetch and the decoding.
    const TransferCursor hourglass;
    const transfer::Result result =
        transfer::fetch(request, bytes, transferProgress(QStringLiteral("ＨＴＴＰでダウンロード")));
    endTransfer();
    // The result is reported whether or not the transfer succeeded.
    reportTransfer(result, request.address);
    if (result.status != transfer::Status::Ok)
        return QString();
    return decodeDownloaded(bytes, encoding);
}

QString interProgramMessage(const QString &, const Entry &)
{
    // Returns the stored message as it is, without evaluating any arguments.
    return rt().interProgramMessage;
}

} // namespace zem::functions
