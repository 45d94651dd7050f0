#include "textfile.h"

#include "ansicodec.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace zem {
namespace {

constexpr qint64 kMaxProgramBytes = qint64(256) << 20;

bool hasMultiByte(const QByteArray &bytes)
{
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return true;
    return false;
}

} // namespace

QString decodeText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d(QByteArrayView(bytes).sliced(2));
    }
    if (hasMultiByte(bytes)) {
        QStringDecoder d(QStringDecoder::Utf8);
        QString s = d(bytes);
        if (!d.hasError())
            return s;
        return fromAnsi(bytes);
    }
    return QString::fromLatin1(bytes);
}

ReadStatus readProgramFile(const QString &path, QString &text)
{
    text.clear();
    QFileInfo info(path);
    if (!info.exists())
        return ReadStatus::Missing;
    if (info.isDir())
        return ReadStatus::Unreadable;
    if (info.size() > kMaxProgramBytes)
        return ReadStatus::TooLarge;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ReadStatus::Unreadable;
    const QByteArray bytes = f.readAll();
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && bytes.contains('\0'))
        return ReadStatus::Binary;
    QString decoded = decodeText(bytes);
    // Lines end with CR LF; files written on Linux end them with LF alone.
    text.reserve(decoded.size() + decoded.size() / 16);
    QChar prev;
    for (QChar c : decoded) {
        if (c == u'\n' && prev != u'\r')
            text += u'\r';
        // The mark character separates particles inside the run time.
        text += (c.unicode() == 3 || c.unicode() == 0) ? QChar(0xFFFD) : c;
        prev = c;
    }
    return ReadStatus::Ok;
}

} // namespace zem
