/*
 * Runs blocking libcurl transfers. fetch, download and upload each set up a Sink and pass it to
 * run. run checks the address, configures one easy handle, performs the transfer and maps the
 * libcurl code and HTTP status into a Result. Incoming bytes go through writeBody into a byte
 * array or a device; upload bytes are pulled from an open file by readBody. Progress reaches the
 * caller's callback through onProgress. Timeouts and hosts exempt from certificate checks are read
 * from the Network options on every call.
 */
#include "transfer.h"

#include "runoptions.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace zem::transfer {
namespace {

void globalInit()
{
    static std::once_flag once;
    // call_once runs the global libcurl setup exactly once, even when the first transfers start on
    // several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The deleters let unique_ptr release the handle and the header list on every return from run.
struct EasyDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// Callers set either bytes or device, and bytes is checked first. failed records a short device
// write, so run can tell WriteFailed apart from other write errors.
struct Sink {
    QByteArray *bytes = nullptr;
    QIODevice *device = nullptr;
    bool failed = false;
};

size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const size_t n = size * count;
    if (sink->bytes) {
        sink->bytes->append(data, qsizetype(n));
        return n;
    }
    // Returning a count other than n makes libcurl stop with CURLE_WRITE_ERROR.
    if (sink->device->write(data, qint64(n)) != qint64(n)) {
        sink->failed = true;
        return 0;
    }
    return n;
}

size_t readBody(char *data, size_t size, size_t count, void *user)
{
    auto *file = static_cast<QIODevice *>(user);
    const qint64 n = file->read(data, qint64(size * count));
    // A read error aborts the upload, and a read of 0 bytes tells libcurl the upload is complete.
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

struct ProgressState {
    const Progress *progress = nullptr;
    bool upload = false;
};

int onProgress(void *user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow)
{
    auto *state = static_cast<ProgressState *>(user);
    // With no callback, or an empty one, the transfer simply continues.
    if (!state->progress || !*state->progress)
        return 0;
    const bool cancel =
        state->upload ? (*state->progress)(ulNow, ulTotal) : (*state->progress)(dlNow, dlTotal);
    // A nonzero return aborts with CURLE_ABORTED_BY_CALLBACK, which run maps to Cancelled.
    return cancel ? 1 : 0;
}

bool hostIsInsecureAllowed(const QString &host)
{
    // The option may be a list or a comma-separated text. Joining and re-splitting handles both:
    // ["a, b"] gives "a" and "b" once trimmed.
    const QString list =
        options::value(QStringLiteral("Network"), QStringLiteral("InsecureHosts")).toStringList().join(u',');
    for (const QString &h : list.split(u',', Qt::SkipEmptyParts))
        if (h.trimmed().compare(host, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

long optionSeconds(const char *key, long fallback)
{
    bool ok = false;
    const long v = options::value(QStringLiteral("Network"), QString::fromLatin1(key)).toString().toLong(&ok);
    // A text that is not a number, or a value of zero or less, falls back: "0" gives 30 seconds
    // for ConnectTimeout.
    return ok && v > 0 ? v : fallback;
}

Result run(const Request &request, Sink &sink, QIODevice *uploadFrom, qint64 uploadSize,
           const Progress &progress)
{
    globalInit();
    Result result;
    const QUrl url(request.address.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    const bool ftp = scheme == u"ftp" || scheme == u"ftps";
    // Rejected addresses return before any handle exists; their detail comes from
    // addressForMessages, so credentials stay out of it.
    if (!url.isValid() || url.host().isEmpty() ||
        !(scheme == u"http" || scheme == u"https" || (ftp && request.allowFtp))) {
        result.status = Status::BadAddress;
        result.detail = addressForMessages(request.address);
        return result;
    }
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    CURL *c = curl.get();
    const QByteArray encoded = encodedAddress(request.address);
    curl_easy_setopt(c, CURLOPT_URL, encoded.constData());
    // Limits the protocols to the family of the address's own scheme.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, ftp ? "ftp,ftps" : "http,https");
    // Never downgrade: a redirect from HTTPS may only lead to HTTPS.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, scheme == u"https" ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "zemrun");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, optionSeconds("ConnectTimeout", 30));
    // Aborts when fewer than 1 byte per second flows for StallTimeout seconds; that timeout falls
    // into the default case below.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, optionSeconds("StallTimeout", 60));
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 256L * 1024L);
    // Host names are compared case-insensitively, and only certificate and host-name checks are
    // switched off.
    if (hostIsInsecureAllowed(url.host())) {
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    // Demands TLS on both control and data connections, or fails.
    if (scheme == u"ftps")
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    const QByteArray user = request.user.toUtf8();
    const QByteArray password = request.password.toUtf8();
    if (!request.user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        // Asks the server first: the password goes out only to a challenge.
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
    }
    // The header list must outlive curl_easy_perform; ListDeleter frees it when run returns.
    std::unique_ptr<curl_slist, ListDeleter> headers;
    if (request.post) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // The explicit size sends a body that holds NUL bytes whole. libcurl does not copy
        // POSTFIELDS, so request.body must stay unchanged until the transfer ends.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
        const QByteArray type = "Content-Type: " + request.contentType.toUtf8();
        headers.reset(curl_slist_append(nullptr, type.constData()));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    }
    // With the size known up front, an HTTP transfer becomes a PUT and an FTP transfer a STOR.
    if (uploadFrom) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, readBody);
        curl_easy_setopt(c, CURLOPT_READDATA, uploadFrom);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(uploadSize));
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    ProgressState state{&progress, uploadFrom != nullptr};
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &state);
    // NOPROGRESS must be cleared, or libcurl never calls onProgress.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    // The buffer is zeroed, so an empty first byte means libcurl left no message and
    // curl_easy_strerror is used instead.
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);

    const CURLcode code = curl_easy_perform(c);
    long http = 0;
    // Stays 0 when no response arrived.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &http);
    result.httpCode = int(http);
    result.detail = QString::fromLocal8Bit(error[0] ? error : curl_easy_strerror(code));
    switch (code) {
    case CURLE_OK:
        // libcurl succeeds on HTTP error replies, so they are mapped here: 404 gives NotFound, 500
        // gives HttpError, and codes below 400 give Ok. FTP reply codes are ignored.
        if (!ftp && http == 404)
            result.status = Status::NotFound;
        else if (!ftp && http >= 400)
            result.status = Status::HttpError;
        else
            result.status = Status::Ok;
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        result.status = Status::Cancelled;
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
        // For an https address this comes from a redirect outside the protocols allowed for
        // redirects.
        result.status = scheme == u"https" ? Status::InsecureRedirect : Status::BadAddress;
        break;
    case CURLE_WRITE_ERROR:
        result.status = sink.failed ? Status::WriteFailed : Status::Other;
        break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        result.status = Status::NotFound;
        break;
    case CURLE_FTP_COULDNT_RETR_FILE:
        result.status = Status::NotFound;
        break;
    // Covers name lookup, connection, TLS and timeout failures.
    default:
        result.status = Status::ConnectFailed;
    }
    // Whatever libcurl says about the address, the user part stays out.
    if (!request.user.isEmpty())
        result.detail.replace(request.password, QStringLiteral("****"));
    // A password written into the address itself is masked as well.
    if (!url.password().isEmpty())
        result.detail.replace(url.password(), QStringLiteral("****"));
    return result;
}

} // namespace

QString addressForMessages(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    if (!url.isValid())
        return address.contains(u'@') ? QString() : address;
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

QByteArray encodedAddress(const QString &address)
{
    return QUrl(address.trimmed(), QUrl::TolerantMode).toEncoded();
}

QString fileNameOfAddress(const QString &address)
{
    QString a = address;
    // Query and fragment are cut at the first '?' or '#'.
    const qsizetype cut = a.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        a.truncate(cut);
    const qsizetype slash = a.lastIndexOf(u'/');
    // "http://host" names no file.
    if (slash < 0 || (slash > 0 && a[slash - 1] == u'/' && a.indexOf(u"//") == slash - 1))
        return {};
    const QString name = QUrl::fromPercentEncoding(a.mid(slash + 1).toUtf8());
    // A name that decodes to hold a slash, a backslash or NUL is refused, so it can never name a
    // path outside one folder.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\') ||
        name.contains(QChar(0)))
        return {};
    return name;
}

Result fetch(const Request &request, QByteArray &body, const Progress &progress)
{
    body.clear();
    Sink sink;
    sink.bytes = &body;
    Result r = run(request, sink, nullptr, 0, progress);
    // The caller sees bytes only on Ok; an HttpError body is discarded too.
    if (r.status != Status::Ok)
        body.clear();
    return r;
}

Result download(const Request &request, const QString &native, const Progress &progress)
{
    QSaveFile file(native);
    // Without the fallback, a temporary file that cannot be created makes open fail instead of
    // writing straight into the target.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        Result r;
        r.status = Status::WriteFailed;
        r.detail = file.errorString();
        return r;
    }
    Sink sink;
    sink.device = &file;
    Result r = run(request, sink, nullptr, 0, progress);
    if (r.status != Status::Ok) {
        // Discards the temporary file; the old target stays untouched.
        file.cancelWriting();
        return r;
    }
    // commit renames the temporary file over the target; its failure turns an otherwise good
    // transfer into WriteFailed.
    if (!file.commit()) {
        r.status = Status::WriteFailed;
        r.detail = file.errorString();
    }
    return r;
}

Result upload(const Request &request, const QString &native, const Progress &progress)
{
    QFile file(native);
    if (!file.open(QIODevice::ReadOnly)) {
        Result r;
        r.status = Status::WriteFailed;
        r.detail = native;
        return r;
    }
    Request req = request;
    if (req.address.endsWith(u'/'))
        req.address += QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(native).fileName()));
    Sink sink;
    // The server's reply is collected only so that writeBody has a target, and is then dropped.
    QByteArray answer;
    sink.bytes = &answer;
    return run(req, sink, &file, file.size(), progress);
}

} // namespace zem::transfer
