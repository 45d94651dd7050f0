// Encoding functions and reading a file's text: 簡易符号化, バイナリ配列, ＵＲＬ形式,
// 復元, 符号化, 変換, 文字コード判別, 開け and its EUC-JP and JIS forms.
#include "handlers.h"

#include "core/arguments.h"
#include "core/errors.h"
#include "core/filereports.h"
#include "core/values.h"
#include "services/ansicodec.h"
#include "services/brackets.h"
#include "services/delimited.h"
#include "services/encodings.h"
#include "services/numbers.h"
#include "services/paths.h"
#include "services/width.h"

#include <QFileInfo>

namespace zem::functions {
namespace {

// EncodingFromName with its report: an unknown name is error 41 and gives
// Auto, on which each function goes on as it says.
Encoding encodingOrAuto(const QString &name)
{
    if (const std::optional<Encoding> e = encodingFromName(name))
        return *e;
    reportError(Err::BadTarget, Icon::Information, encodingNameKey(name));
    return Encoding::Auto;
}

// Byte lists that are no lists give nothing; a value beyond a byte is an
// overflow, as converting it to a byte is.
std::optional<QByteArray> bytesOfList(const QString &list)
{
    QByteArray bytes;
    switch (bytesFromList(list, bytes)) {
    case ByteListStatus::Ok:
        return bytes;
    case ByteListStatus::OutOfRange:
        signalOverflow();
        break;
    case ByteListStatus::NotNumber:
        break;
    }
    return std::nullopt;
}

// A code of 変換: a number, or a name of EncodingFromName; -1 for neither.
int conversionCode(const QString &text)
{
    if (const std::optional<double> n = parseNumber(text)) {
        const double r = roundHalfEven(*n);
        return r >= 0 && r <= 99 ? int(r) : -1;
    }
    const std::optional<Encoding> e = encodingFromName(text);
    return e ? int(*e) : -1;
}

// The bytes of a program's file; failures reported as reading reports them.
std::optional<QByteArray> readFileReporting(const QString &path)
{
    const QString native = paths::toNative(path);
    QByteArray bytes;
    const FileStatus status = readNativeFile(native, bytes);
    if (status == FileStatus::Ok)
        return bytes;
    if (native.isEmpty() || !QFileInfo::exists(native))
        reportMissingFile(path);
    else
        reportError(Err::CannotOpen, Icon::Warning, path);
    return std::nullopt;
}

// 開け with the file piece raw, the encoding already decided when [forced].
QString openFile(const QString &filePiece, const QString &encodingPiece, const QString &formPiece,
                 std::optional<Encoding> forced)
{
    const QString path = evaluate(filePiece);
    const QString encodingName = trimBlanks(encodingPiece).isEmpty() ? QString() : evaluate(encodingPiece);
    const Encoding encoding = forced ? *forced : encodingOrAuto(encodingName);
    // The form word is compared as written; a quoted one is taken as meant.
    const QString formWord = stripOuterBrackets(trimBlanks(formPiece), u'「');
    const QString form = toFullWidth(formWord.toUpper());

    const std::optional<QByteArray> bytes = readFileReporting(path);
    if (!bytes)
        return QString();
    if (encoding == Encoding::Binary && !textFits(bytes->size() * 4))
        return QString();
    QString text;
    if (!forced && encodingName.isEmpty())
        text = decodeText(*bytes); // no encoding named: UTF-8 when it is that
    else
        text = bytesToText(*bytes, encoding);
    text = lineEndsAsRead(text);

    const QString lowerPath = path.toLower();
    if (form == u"ＣＳＶ" || form == u"カンマ区切り")
        return delimitedToTable(text, Delimiter::Comma);
    if (form == u"ＴＳＶ" || form == u"タブ区切り")
        return delimitedToTable(text, Delimiter::Tab);
    if (form == u"テキスト")
        return text;
    if (lowerPath.endsWith(u".csv"))
        return delimitedToTable(text, Delimiter::Comma);
    if (lowerPath.endsWith(u".tsv"))
        return delimitedToTable(text, Delimiter::Tab);
    return text;
}

} // namespace

QString simpleEncoding(const QString &args, const Entry &)
{
    QString text;
    int16_t key = 0;
    bindArguments(args, Binding::Evaluated, {text, key});
    return simpleEncode(text, key);
}

QString byteArray(const QString &args, const Entry &)
{
    return bytesToList(toAnsi(evaluate(args)));
}

QString urlForm(const QString &args, const Entry &)
{
    QString text, encodingName;
    bindArguments(args, Binding::Evaluated, {text, encodingName});
    const Encoding encoding = encodingOrAuto(encodingName);
    if (encoding == Encoding::Auto)
        return QString();
    if (encoding == Encoding::Binary) {
        const std::optional<QByteArray> bytes = bytesOfList(text);
        return bytes ? urlEncode(*bytes) : QString();
    }
    return urlEncode(textToBytes(text, encoding));
}

QString restoreEncoded(const QString &args, const Entry &)
{
    QString data, formText;
    bindArguments(args, Binding::Evaluated, {data, formText});
    const QString form = toFullWidth(formText.toUpper());
    QByteArray bytes;
    if (form == u"ＢＡＳＥ６４") {
        bytes = base64Decode(data);
    } else if (form == u"バイナリ") {
        const std::optional<QByteArray> list = bytesOfList(data);
        if (!list)
            return QString();
        bytes = *list;
    } else {
        reportError(Err::NeedArgument, Icon::Information, QStringLiteral("復元元の形式"));
        return QString();
    }
    // Bytes of no named encoding read as a text file's do: UTF-8 when they are that.
    return decodeText(bytes);
}

QString encodeBase64(const QString &args, const Entry &)
{
    const QString path = evaluate(args);
    const std::optional<QByteArray> bytes = readFileReporting(path);
    if (!bytes || !textFits(bytes->size() / 3 * 4 + bytes->size() / 27 + 8))
        return QString();
    return base64Encode(*bytes);
}

QString convertEncoding(const QString &args, const Entry &)
{
    QString text, fromText, toText;
    bindArguments(args, Binding::Evaluated, {text, fromText, toText});
    const int from = conversionCode(fromText);
    if (from < 0 || from > 4) {
        reportError(Err::BadTarget, Icon::Information, fromText);
        return QString();
    }
    const int to = conversionCode(toText);
    if (to < 0 || to > 4) {
        reportError(Err::BadTarget, Icon::Information, toText);
        return QString();
    }
    return convertEncoded(text, from, to).value_or(QString());
}

QString detectCharacterCode(const QString &args, const Entry &)
{
    const QString text = evaluate(args);
    QByteArray bytes;
    // A path holds no line break; long texts are never looked up as files.
    bool isFile = false;
    if (!text.isEmpty() && text.size() <= 4096 && !text.contains(u'\n') && !text.contains(u'\r')) {
        const QString native = paths::toNative(text);
        isFile = !native.isEmpty() && QFileInfo(native).isFile();
        if (isFile && readNativeFile(native, bytes) != FileStatus::Ok)
            bytes.clear();
    }
    if (!isFile)
        bytes = unpackBytes(text);
    return encodingDisplayName(detectEncoding(bytes));
}

QString openText(const QString &args, const Entry &)
{
    QString file, encodingPiece, formPiece;
    bindArguments(args, Binding::Raw, {file, encodingPiece, formPiece});
    return openFile(file, encodingPiece, formPiece, std::nullopt);
}

// The encoding goes before the form: (file, form) must not read the form as
// the encoding.
QString openEucText(const QString &args, const Entry &)
{
    QString file, formPiece;
    bindArguments(args, Binding::Raw, {file, formPiece});
    return openFile(file, QString(), formPiece, Encoding::Euc);
}

QString openJisText(const QString &args, const Entry &)
{
    QString file, formPiece;
    bindArguments(args, Binding::Raw, {file, formPiece});
    return openFile(file, QString(), formPiece, Encoding::Jis);
}

} // namespace zem::functions
