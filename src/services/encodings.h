#pragma once
// The encodings programs read and write: the ANSI code page, EUC-JP, JIS
// (ISO-2022-JP), UTF-8 and UTF-16; recognising them in bytes of unknown
// origin; BASE64, the URL form, byte lists and packed bytes.
#include "textfile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zem {

enum class Encoding : int {
    CodePage = 0,
    Euc = 1,
    Jis = 2,
    Utf8 = 3,
    Unicode = 4, // UTF-16 little-endian, no byte-order mark
    Binary = 5,  // a list of decimal byte values
    Auto = 99,   // recognised from the bytes
};

// A name as names are compared: half-width, upper case, "-" and "_" removed.
QString encodingNameKey(const QString &name);
// EncodingFromName: "" and SHIFTJIS are the code page, EUC/EUCJP, JIS, UTF8,
// UNICODE, バイナリ (as written), 自動. nullopt for any other name; the caller
// reports it with encodingNameKey.
std::optional<Encoding> encodingFromName(const QString &name);

// Bytes in [encoding] to text. Line feeds of EUC-JP and JIS become CR LF
// unless a CR is before them; a zero byte ends EUC-JP and JIS text; bytes
// that are invalid become U+FFFD, except in UTF-8, where they are skipped.
// UTF-8 and UTF-16 drop every U+FEFF at the start of the text (byte-order
// marks), so a text read, written and read again stays the same. Binary
// gives the byte list, Auto decodes by detectEncoding.
QString bytesToText(const QByteArray &bytes, Encoding encoding);
// Text to bytes in [encoding], no byte-order mark. Characters the code page
// cannot hold become "?" in the code page, EUC-JP and JIS; JIS writes the
// code page's characters beyond JIS X 0208 (IBM kanji, user-defined) by the
// same arithmetic, in rows above 0x7E, which the JIS reader takes back. UTF-8 and UTF-16
// keep every UTF-16 unit, lone surrogates too. Binary reads the text as a
// byte list (empty when it is none); Auto writes the code page.
QByteArray textToBytes(QStringView text, Encoding encoding);

// The counting of DetectEncoding: an answer some bytes give at once (an
// escape sequence, a byte only EUC-JP or UTF-16 writes), or three counters
// that lead bytes and their followers move. Every byte but the last is
// looked at; a UTF-8 sequence counts only when it ends before the last two.
struct EncodingEvidence {
    std::optional<Encoding> immediate;
    int utf8 = 0;
    int euc = 0;
    int shiftJis = 0;
    // The immediate answer, else Utf8 when its counter leads both others,
    // else Euc when it leads Shift-JIS, else CodePage.
    Encoding counted() const;
};
EncodingEvidence countEncodingEvidence(const QByteArray &bytes);

// DetectEncoding: CodePage, Euc, Jis, Utf8 or Unicode. The counting decides
// unless the bytes cannot be the encoding it names, are UTF-8 of Japanese
// characters, or leave EUC-JP and Shift-JIS even; then their form decides.
Encoding detectEncoding(const QByteArray &bytes);
// "Shift-JIS", "EUC", "JIS", "UTF-8", "Unicode" (文字コード判別).
QString encodingDisplayName(Encoding encoding);

// Packed bytes: two bytes per UTF-16 unit, low byte first; an odd last byte
// fills a unit by itself.
QString packBytes(const QByteArray &bytes);
// The UTF-16 little-endian bytes of [text]: the bytes a packed text holds.
QByteArray unpackBytes(QStringView text);

// The bytes as decimal numbers joined by ",".
QString bytesToList(const QByteArray &bytes);
enum class ByteListStatus { Ok, NotNumber, OutOfRange };
// A list of decimal byte values (numbers rounded half to even) to bytes; an
// empty text is no bytes.
ByteListStatus bytesFromList(const QString &list, QByteArray &bytes);

// 変換: [text] read as [from], written as [to] in packed bytes. Codes: 0 the
// text itself; 1, 2, 3 EUC-JP, JIS, UTF-8 (as source: the code-page bytes of
// the text; as target: packed bytes); 4 packed code-page bytes. nullopt when
// a code is not 0..4.
std::optional<QString> convertEncoded(const QString &text, int from, int to);

// BASE64 in lines of 72 characters joined by CR LF, padded with "=".
QString base64Encode(const QByteArray &bytes);
// Characters outside the alphabet are skipped; the first "=" ends the data.
QByteArray base64Decode(QStringView text);
// Base64DecodeToFile: the decoded bytes replace the file at the program path
// [path] (the command 復元).
FileStatus base64DecodeToFile(const QString &text, const QString &path, QString *reason = nullptr);
// WriteFileEncoded: [text] in [encoding] replaces the file at the program
// path [path] (the command 保存 with an encoding).
FileStatus writeFileEncoded(const QString &text, Encoding encoding, const QString &path,
                            QString *reason = nullptr);

// UrlEncodeBytes: blank "+", @ A-Z a-z 0-9 * - . _ as they are, anything
// else "%XX"; the byte after one of 0x80 or more is always "%XX".
QString urlEncode(const QByteArray &bytes);

// 簡易符号化: each character whose code-page code n can become the printable
// character of code (key + K - n) mod 65536, and back, is replaced by it;
// the others stay. Applying it twice with one key gives the text back.
QString simpleEncode(QStringView text, int key);

// 開け's line ends: when the first LF is not right after the first CR, lone
// CRs become CR LF, or, in a text without CR, every LF does.
QString lineEndsAsRead(const QString &text);

// DecodeDownloaded (ＨＴＴＰでダウンロード): with no [encoding], the charset of
// the document's content-type meta tag (EUC-JP, ISO-2022-JP, else the code
// page); Auto detects. Lone CRs then become CR LF.
QString decodeDownloaded(const QByteArray &bytes, std::optional<Encoding> encoding);

} // namespace zem
