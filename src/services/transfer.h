#pragma once
// HTTP(S) and FTP(S) transfers on libcurl, blocking, with progress and
// cancellation through one callback.
//
// Certificates are checked against the system store; only the hosts listed
// in the option [Network] InsecureHosts skip the check. Proxies come from
// the environment (http_proxy, https_proxy, no_proxy). Redirects are followed
// up to 10 times, never from HTTPS to HTTP. User names and passwords are
// sent only when a server asks, never to another host, and never appear in
// what addressForMessages returns.
#include <QByteArray>
#include <QString>

#include <functional>

namespace zem::transfer {

enum class Status {
    Ok,
    ConnectFailed,    // no connection, name not found, TLS failure, timeout
    NotFound,         // HTTP 404
    HttpError,        // another HTTP status of 400 or more
    Cancelled,        // the progress callback said so
    InsecureRedirect, // HTTPS redirected to HTTP
    WriteFailed,      // the target file
    BadAddress,       // a scheme other than http(s) (or ftp(s) where allowed)
    Other,
};

struct Result {
    Status status = Status::Other;
    int httpCode = 0;
    QString detail; // libcurl's description, without credentials
};

// Called with (bytes done, bytes expected or 0); true cancels.
using Progress = std::function<bool(qint64, qint64)>;

struct Request {
    QString address;
    QString user;
    QString password;
    bool allowFtp = false;
    // A POST when set: the body and its content type.
    bool post = false;
    QByteArray body;
    QString contentType;
};

// The body of [request] into [body].
Result fetch(const Request &request, QByteArray &body, const Progress &progress = {});
// The body of [request] into the file [native], through a temporary file in
// the same folder renamed at the end: after any failure the old file is
// there as it was and no partial file remains.
Result download(const Request &request, const QString &native, const Progress &progress = {});
// The file [native] sent to [request].address (FTP or FTPS, or an HTTP PUT).
Result upload(const Request &request, const QString &native, const Progress &progress = {});

// [address] as it may be shown: without user name and password.
QString addressForMessages(const QString &address);
// The address as libcurl needs it: spaces and non-ASCII characters
// percent-encoded (UTF-8), the rest as written.
QByteArray encodedAddress(const QString &address);
// The file name an address ends with: after the last "/", without query or
// fragment, percent-decoded; empty when that leaves "", "." or "..".
QString fileNameOfAddress(const QString &address);

} // namespace zem::transfer
