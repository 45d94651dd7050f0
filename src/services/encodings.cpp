#include "encodings.h"

#include "ansicodec.h"
#include "brackets.h"
#include "items.h"
#include "numbers.h"
#include "width.h"

#include <iconv.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace zem {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char kEsc = 0x1B;
// The constant of 簡易符号化: with key 0 it mirrors the printable ASCII range
// onto itself (" " <-> "~").
constexpr int kSimpleConstant = 0x20 + 0x7E;

bool isLeadByte(uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool isHalfWidthKana(uint8_t b)
{
    return b >= 0xA1 && b <= 0xDF;
}
bool isJisByte(int b)
{
    return b >= 0x21 && b <= 0x7E;
}

// The code page as tables, taken from the one codec: EUC-JP and JIS decode
// through Shift-JIS pairs one by one, and an unassigned pair must give one
// replacement, not a replacement and a stray trail character.
class CodePageTables {
public:
    CodePageTables()
    {
        for (int b = 0; b < 256; ++b) {
            const QString s = fromAnsi(QByteArray(1, char(b)));
            m_single[b] = s.size() == 1 ? s[0].unicode() : kReplacement;
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(uint8_t(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const char pair[2] = {char(lead), char(trail)};
                const QString s = fromAnsi(QByteArray(pair, 2));
                m_pair[index(lead, trail)] = s.size() == 1 ? s[0].unicode() : kReplacement;
            }
        }
    }
    char16_t single(uint8_t b) const { return m_single[b]; }
    char16_t pair(int lead, int trail) const
    {
        if (!isLeadByte(uint8_t(lead)) || trail < 0x40 || trail > 0xFC)
            return kReplacement;
        return m_pair[index(lead, trail)];
    }

private:
    static int index(int lead, int trail) { return (lead - 0x81) * 189 + (trail - 0x40); }
    std::array<char16_t, 256> m_single{};
    std::array<char16_t, 124 * 189> m_pair{};
};

const CodePageTables &codePage()
{
    static const CodePageTables tables;
    return tables;
}

// JIS row and cell (0x21..0x7E each) to the Shift-JIS pair.
std::pair<int, int> jisToShiftJis(int row, int cell)
{
    const int lead = (row + 1) / 2 + (row <= 0x5E ? 0x70 : 0xB0);
    int trail;
    if (row % 2 == 0)
        trail = cell + 0x7E;
    else
        trail = cell < 0x60 ? cell + 0x1F : cell + 0x20;
    return {lead, trail};
}

// The Shift-JIS pair to row and cell by the inverse arithmetic. Every pair of
// the code page gives a cell of 0x21..0x7E; the pairs beyond JIS X 0208
// (user-defined characters from 0xF0, IBM kanji from 0xFA) give rows
// 0x7F..0x98.
std::pair<int, int> shiftJisToRowCell(int lead, int trail)
{
    int row = 2 * lead - 0x160 + (lead < 0xA0 ? 0x80 : 0);
    if (trail <= 0x9E)
        --row;
    int cell;
    if (trail > 0x9E)
        cell = trail - 0x7E;
    else if (trail < 0x80)
        cell = trail - 0x1F;
    else
        cell = trail - 0x20;
    return {row, cell};
}

bool isExtendedJisRow(int b)
{
    return b >= 0x7F && b <= 0x98;
}

// The Shift-JIS pair to JIS row and cell; nullopt when they fall outside
// the 94 x 94 square.
std::optional<std::pair<int, int>> shiftJisToJis(int lead, int trail)
{
    const auto [row, cell] = shiftJisToRowCell(lead, trail);
    if (!isJisByte(row) || !isJisByte(cell))
        return std::nullopt;
    return std::pair{row, cell};
}

// The three-byte EUC-JP characters (JIS X 0212 and the IBM extensions of
// eucJP-ms) have no Shift-JIS pair: iconv knows them.
class Iconv {
public:
    Iconv(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    // All of [in] converted, or nothing.
    QByteArray convert(QByteArrayView in)
    {
        if (m_cd == iconv_t(-1) || in.isEmpty())
            return {};
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray out(in.size() * 4 + 8, Qt::Uninitialized);
        char *inBuf = const_cast<char *>(in.data());
        size_t inLeft = size_t(in.size());
        char *outBuf = out.data();
        size_t outLeft = size_t(out.size());
        if (iconv(m_cd, &inBuf, &inLeft, &outBuf, &outLeft) == size_t(-1) || inLeft != 0)
            return {};
        out.truncate(outBuf - out.data());
        return out;
    }

private:
    iconv_t m_cd;
};

char16_t eucThreeByteToChar(const char *bytes)
{
    static Iconv decoder("UTF-16LE", "EUC-JP-MS");
    const QByteArray out = decoder.convert(QByteArrayView(bytes, 3));
    if (out.size() != 2)
        return kReplacement;
    return char16_t(uint8_t(out[0]) | uint8_t(out[1]) << 8);
}

QByteArray charToEucThreeByte(char16_t c)
{
    static Iconv encoder("EUC-JP-MS", "UTF-16LE");
    const char in[2] = {char(c & 0xFF), char(c >> 8)};
    const QByteArray out = encoder.convert(QByteArrayView(in, 2));
    return out.size() == 3 && uint8_t(out[0]) == 0x8F ? out : QByteArray();
}

// Appends a decoded character; a line feed becomes CR LF unless the text
// already has the CR.
void appendDecoded(QString &out, char16_t c, bool lineFeedsToCrLf)
{
    if (c == u'\n' && lineFeedsToCrLf && !(out.size() && out.back() == u'\r'))
        out += u'\r';
    out += QChar(c);
}

QString decodeEuc(const QByteArray &bytes)
{
    const CodePageTables &cp = codePage();
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    auto at = [&](qsizetype i) { return i < n ? int(uint8_t(bytes[i])) : -1; };
    for (qsizetype i = 0; i < n;) {
        const int b = at(i);
        if (b == 0)
            break;
        if (b < 0x80) {
            appendDecoded(out, char16_t(b), true);
            ++i;
        } else if (b == 0x8E && isHalfWidthKana(uint8_t(at(i + 1)))) {
            out += QChar(cp.single(uint8_t(at(i + 1))));
            i += 2;
        } else if (b == 0x8F && at(i + 1) >= 0xA1 && at(i + 1) <= 0xFE && at(i + 2) >= 0xA1 &&
                   at(i + 2) <= 0xFE) {
            out += QChar(eucThreeByteToChar(bytes.constData() + i));
            i += 3;
        } else if (b >= 0xA1 && b <= 0xFE && at(i + 1) >= 0xA1 && at(i + 1) <= 0xFE) {
            const auto [lead, trail] = jisToShiftJis(b - 0x80, at(i + 1) - 0x80);
            out += QChar(cp.pair(lead, trail));
            i += 2;
        } else {
            out += QChar(kReplacement);
            ++i;
        }
    }
    return out;
}

QString decodeJis(const QByteArray &bytes)
{
    const CodePageTables &cp = codePage();
    enum class Mode { Single, Kana, Kanji, Supplementary, Other };
    Mode mode = Mode::Single;
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    auto at = [&](qsizetype i) { return i < n ? int(uint8_t(bytes[i])) : -1; };
    for (qsizetype i = 0; i < n;) {
        const int b = at(i);
        if (b == 0)
            break;
        if (b == kEsc) {
            const int kind = at(i + 1);
            const int set = at(i + 2);
            if (kind == '$' && set == '(') {
                // JIS X 0212 is EUC-JP's three-byte set; later sets are
                // unknown here.
                mode = at(i + 3) == 'D' ? Mode::Supplementary : Mode::Other;
                i += 4;
            } else if (kind == '$') {
                mode = (set == 'B' || set == '@') ? Mode::Kanji : Mode::Other;
                i += 3;
            } else {
                mode = (kind == '(' && set == 'I') ? Mode::Kana : Mode::Single;
                i += 3;
            }
            continue;
        }
        // Control characters stand for themselves in every mode: a line
        // break inside double-byte text must not pair with the next byte.
        // Rows above 0x7E are how JIS files of this language carry the code
        // page's IBM kanji and user-defined characters; they pair only with a
        // cell byte.
        const bool extendedRow = mode == Mode::Kanji && isExtendedJisRow(b) && isJisByte(at(i + 1));
        if ((mode == Mode::Kanji || mode == Mode::Supplementary || mode == Mode::Other) &&
            (isJisByte(b) || extendedRow)) {
            if (isJisByte(at(i + 1))) {
                if (mode == Mode::Kanji) {
                    const auto [lead, trail] = jisToShiftJis(b, at(i + 1));
                    out += QChar(cp.pair(lead, trail));
                } else if (mode == Mode::Supplementary) {
                    const char euc[3] = {char(0x8F), char(b | 0x80), char(at(i + 1) | 0x80)};
                    out += QChar(eucThreeByteToChar(euc));
                } else {
                    out += QChar(kReplacement);
                }
                i += 2;
            } else {
                out += QChar(kReplacement);
                ++i;
            }
            continue;
        }
        if (mode == Mode::Kana && b >= 0x21 && b <= 0x5F)
            out += QChar(cp.single(uint8_t(b + 0x80)));
        else if (b < 0x80)
            appendDecoded(out, char16_t(b), true);
        else
            out += QChar(cp.single(uint8_t(b)));
        ++i;
    }
    return out;
}

// Drops the byte-order marks at the start of a decoded text. The writers
// never add one, so a U+FEFF left at the start would be taken for a mark by
// the next read: a text read, written and read again would lose it then.
void dropByteOrderMarks(QString &text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n] == QChar(0xFEFF))
        ++n;
    text.remove(0, n);
}

// UTF-8 by the strict rules, except that encoded surrogate halves are
// accepted: they are how lone surrogates travel. [clean] tells whether every
// byte belonged to a sequence.
QString decodeUtf8(const QByteArray &bytes, bool *clean = nullptr)
{
    QString out;
    out.reserve(bytes.size());
    bool ok = true;
    const qsizetype n = bytes.size();
    auto cont = [&](qsizetype i, int low = 0x80, int high = 0xBF) {
        if (i >= n)
            return -1;
        const int b = uint8_t(bytes[i]);
        return b >= low && b <= high ? (b & 0x3F) : -1;
    };
    qsizetype i = 0;
    while (i < n) {
        const int b = uint8_t(bytes[i]);
        if (b < 0x80) {
            out += QChar(char16_t(b));
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            if (const int c1 = cont(i + 1); c1 >= 0) {
                out += QChar(char16_t((b & 0x1F) << 6 | c1));
                i += 2;
                continue;
            }
        } else if (b >= 0xE0 && b <= 0xEF) {
            const int c1 = cont(i + 1, b == 0xE0 ? 0xA0 : 0x80);
            const int c2 = cont(i + 2);
            if (c1 >= 0 && c2 >= 0) {
                out += QChar(char16_t((b & 0x0F) << 12 | c1 << 6 | c2));
                i += 3;
                continue;
            }
        } else if (b >= 0xF0 && b <= 0xF4) {
            const int c1 = cont(i + 1, b == 0xF0 ? 0x90 : 0x80, b == 0xF4 ? 0x8F : 0xBF);
            const int c2 = cont(i + 2);
            const int c3 = cont(i + 3);
            if (c1 >= 0 && c2 >= 0 && c3 >= 0) {
                const char32_t cp = char32_t((b & 0x07) << 18 | c1 << 12 | c2 << 6 | c3);
                out += QChar(QChar::highSurrogate(cp));
                out += QChar(QChar::lowSurrogate(cp));
                i += 4;
                continue;
            }
        }
        ok = false;
        ++i;
    }
    if (clean)
        *clean = ok;
    dropByteOrderMarks(out);
    return out;
}

// The text of [bytes] when they are valid UTF-8 with at least one multi-byte
// sequence; with [cutEnd], the last sequence may be cut short (a part of a
// longer text).
std::optional<QString> multiByteUtf8(QByteArray bytes, bool cutEnd)
{
    if (cutEnd) {
        // Drop continuation bytes and then one lead byte at the end.
        qsizetype end = bytes.size();
        int continuations = 0;
        while (end > 0 && continuations < 3 && (uint8_t(bytes[end - 1]) & 0xC0) == 0x80) {
            --end;
            ++continuations;
        }
        if (end > 0 && uint8_t(bytes[end - 1]) >= 0xC2 && uint8_t(bytes[end - 1]) <= 0xF4) {
            const uint8_t lead = uint8_t(bytes[end - 1]);
            const int needed = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
            if (continuations < needed)
                bytes.truncate(end - 1);
        }
    }
    bool multiByte = false;
    for (char c : bytes)
        multiByte = multiByte || uint8_t(c) >= 0x80;
    if (!multiByte)
        return std::nullopt;
    bool clean = false;
    QString text = decodeUtf8(bytes, &clean);
    if (!clean)
        return std::nullopt;
    return text;
}

bool isMultiByteUtf8(const QByteArray &bytes, bool cutEnd = false)
{
    return multiByteUtf8(bytes, cutEnd).has_value();
}

enum class Utf8Form { None, Any, Wide };

// How [bytes] read as UTF-8: None unless they are UTF-8 with a multi-byte
// sequence (the last may be cut short); Wide when none of the sequences has
// two bytes, as in Japanese text, whose kana and kanji take three.
Utf8Form utf8Form(const QByteArray &bytes)
{
    const std::optional<QString> text = multiByteUtf8(bytes, true);
    if (!text)
        return Utf8Form::None;
    for (QChar c : *text)
        if (c.unicode() >= 0x80 && c.unicode() < 0x800)
            return Utf8Form::Any;
    return Utf8Form::Wide;
}

// Whether [bytes] hold at least one EUC-JP character and every byte of 0x80
// or more belongs to a whole one: two bytes of 0xA1..0xFE, 0x8E and a
// half-width kana byte, or 0x8F and two bytes of 0xA1..0xFE.
bool isEucJpForm(const QByteArray &bytes)
{
    const qsizetype n = bytes.size();
    auto inRange = [&](qsizetype i, int low, int high) {
        return i < n && uint8_t(bytes[i]) >= low && uint8_t(bytes[i]) <= high;
    };
    bool any = false;
    for (qsizetype i = 0; i < n;) {
        const int b = uint8_t(bytes[i]);
        if (b < 0x80) {
            ++i;
        } else if (b == 0x8E && inRange(i + 1, 0xA1, 0xDF)) {
            i += 2;
        } else if (b == 0x8F && inRange(i + 1, 0xA1, 0xFE) && inRange(i + 2, 0xA1, 0xFE)) {
            i += 3;
        } else if (b >= 0xA1 && b <= 0xFE && inRange(i + 1, 0xA1, 0xFE)) {
            i += 2;
        } else {
            return false;
        }
        any = any || b >= 0x80;
    }
    return any;
}

QString decodeUtf16(const QByteArray &bytes)
{
    QString out = packBytes(bytes.size() % 2 ? bytes.chopped(1) : bytes);
    if (bytes.size() % 2)
        out += QChar(kReplacement);
    dropByteOrderMarks(out);
    return out;
}

QByteArray encodeEuc(QStringView text)
{
    const CodePageTables &cp = codePage();
    const QByteArray ansi = toAnsi(text);
    QByteArray out;
    out.reserve(ansi.size() + ansi.size() / 2);
    for (qsizetype i = 0; i < ansi.size(); ++i) {
        const uint8_t b = uint8_t(ansi[i]);
        if (b < 0x80) {
            out += char(b);
        } else if (isHalfWidthKana(b)) {
            out += char(0x8E);
            out += char(b);
        } else if (isLeadByte(b) && i + 1 < ansi.size()) {
            const uint8_t trail = uint8_t(ansi[++i]);
            if (const auto jis = shiftJisToJis(b, trail)) {
                out += char(jis->first + 0x80);
                out += char(jis->second + 0x80);
            } else if (const QByteArray three = charToEucThreeByte(cp.pair(b, trail)); !three.isEmpty()) {
                out += three;
            } else {
                out += '?';
            }
        } else {
            out += '?';
        }
    }
    return out;
}

QByteArray encodeJis(QStringView text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    const QByteArray ansi = toAnsi(nul < 0 ? text : text.left(nul));
    enum class Mode { None, Single, Kanji };
    Mode mode = Mode::None;
    QByteArray out;
    out.reserve(ansi.size() + 16);
    auto switchTo = [&](Mode m) {
        if (mode == m)
            return;
        out += kEsc;
        out += m == Mode::Kanji ? "$B" : "(B";
        mode = m;
    };
    for (qsizetype i = 0; i < ansi.size(); ++i) {
        const uint8_t b = uint8_t(ansi[i]);
        if (isLeadByte(b) && i + 1 < ansi.size()) {
            // Every pair the code page writes, JIS X 0208 or not: files of
            // this language hold IBM kanji in rows above 0x7E.
            const auto [row, cell] = shiftJisToRowCell(b, uint8_t(ansi[++i]));
            switchTo(Mode::Kanji);
            out += char(row);
            out += char(cell);
            continue;
        }
        switchTo(Mode::Single);
        out += char(b);
    }
    // A reader that keeps the mode across texts must end in ASCII.
    if (mode == Mode::Kanji)
        switchTo(Mode::Single);
    return out;
}

QByteArray encodeUtf8(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool isPrintable(char16_t c)
{
    return c >= 0x20 && c != 0x7F && c != kReplacement;
}

// The code-page code of one UTF-16 unit when the code page holds it
// exactly: its code reads back as the same unit (not so for "?" standing in,
// nor for the best-fit forms such as U+00AC, which reads back as U+FFE2).
std::optional<int> exactCode(char16_t c)
{
    if (!isPrintable(c) || QChar::isSurrogate(c))
        return std::nullopt;
    const QByteArray b = toAnsi(QStringView(&c, 1));
    const CodePageTables &cp = codePage();
    if (b.size() == 1 && cp.single(uint8_t(b[0])) == c)
        return uint8_t(b[0]);
    if (b.size() == 2 && cp.pair(uint8_t(b[0]), uint8_t(b[1])) == c)
        return uint8_t(b[0]) << 8 | uint8_t(b[1]);
    return std::nullopt;
}

// The printable character of code [code] when its code reads back the same.
std::optional<char16_t> exactCharacter(int code)
{
    if (code <= 0xFF && isLeadByte(uint8_t(code)))
        return std::nullopt;
    const CodePageTables &cp = codePage();
    const char16_t c = code > 0xFF ? cp.pair(code >> 8, code & 0xFF) : cp.single(uint8_t(code));
    if (!isPrintable(c) || exactCode(c) != code)
        return std::nullopt;
    return c;
}

// A balanced 「」 or bracket pair hides what is inside it.
qsizetype findOutside(const QString &text, const QString &word, qsizetype from)
{
    static const QString openings = QStringLiteral("「(（");
    static const QString closings = QStringLiteral("」)）");
    for (qsizetype p = text.indexOf(word, from); p >= 0; p = text.indexOf(word, p + 1))
        if (!isInsideBrackets(text, int(p), openings, closings))
            return p;
    return -1;
}

// The text from after [marker] up to [end], both outside brackets; the whole
// text when either is missing.
QString between(const QString &text, const QString &marker, const QString &end)
{
    const qsizetype start = findOutside(text, marker, 0);
    if (start < 0)
        return text;
    const qsizetype from = start + marker.size();
    const qsizetype stop = findOutside(text, end, from);
    if (stop < 0)
        return text;
    return text.mid(from, stop - from);
}

QString lineEnds(const QString &text, bool lineFeedsToo)
{
    const qsizetype cr = text.indexOf(u'\r');
    const qsizetype lf = text.indexOf(u'\n');
    if ((cr < 0 && lf < 0) || (cr >= 0 && lf == cr + 1))
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (cr >= 0) {
            out += c;
            if (c == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
                out += u'\n';
        } else {
            if (c == u'\n' && lineFeedsToo)
                out += u'\r';
            out += c;
        }
    }
    return out;
}

} // namespace

QString encodingNameKey(const QString &name)
{
    QString key = toHalfWidth(name).toUpper();
    key.remove(u'-');
    key.remove(u'_');
    return key;
}

std::optional<Encoding> encodingFromName(const QString &name)
{
    if (name == u"バイナリ")
        return Encoding::Binary;
    const QString key = encodingNameKey(name);
    if (key.isEmpty() || key == u"SHIFTJIS")
        return Encoding::CodePage;
    if (key == u"EUC" || key == u"EUCJP")
        return Encoding::Euc;
    if (key == u"JIS")
        return Encoding::Jis;
    if (key == u"UTF8")
        return Encoding::Utf8;
    if (key == u"UNICODE")
        return Encoding::Unicode;
    if (key == u"自動")
        return Encoding::Auto;
    return std::nullopt;
}

QString bytesToText(const QByteArray &bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::CodePage:
        return fromAnsi(bytes);
    case Encoding::Euc:
        return decodeEuc(bytes);
    case Encoding::Jis:
        return decodeJis(bytes);
    case Encoding::Utf8:
        return decodeUtf8(bytes);
    case Encoding::Unicode:
        return decodeUtf16(bytes);
    case Encoding::Binary:
        return bytesToList(bytes);
    case Encoding::Auto:
        return bytesToText(bytes, detectEncoding(bytes));
    }
    return fromAnsi(bytes);
}

QByteArray textToBytes(QStringView text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Euc:
        return encodeEuc(text);
    case Encoding::Jis:
        return encodeJis(text);
    case Encoding::Utf8:
        return encodeUtf8(text);
    case Encoding::Unicode:
        return unpackBytes(text);
    case Encoding::Binary: {
        QByteArray bytes;
        if (bytesFromList(text.toString(), bytes) != ByteListStatus::Ok)
            bytes.clear();
        return bytes;
    }
    case Encoding::CodePage:
    case Encoding::Auto:
        break;
    }
    return toAnsi(text);
}

Encoding EncodingEvidence::counted() const
{
    if (immediate)
        return *immediate;
    if (utf8 > euc && utf8 > shiftJis)
        return Encoding::Utf8;
    return euc > shiftJis ? Encoding::Euc : Encoding::CodePage;
}

EncodingEvidence countEncodingEvidence(const QByteArray &bytes)
{
    EncodingEvidence e;
    const qsizetype n = bytes.size();
    auto at = [&](qsizetype i) { return i < n ? int(uint8_t(bytes[i])) : -1; };
    auto isContinuation = [&](qsizetype i) { return at(i) >= 0x80 && at(i) <= 0xBF; };
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const int b = at(i);
        if (b == kEsc) {
            const int next = at(i + 1);
            if (next == '$' || next == '&' || next == '(') {
                e.immediate = Encoding::Jis;
                return e;
            }
        } else if (b >= 0xC0 && b <= 0xFD) {
            const int follow = b <= 0xDF ? 1 : b <= 0xEF ? 2 : b <= 0xF7 ? 3 : b <= 0xFB ? 4 : 5;
            bool whole = i + follow < n - 2;
            for (int k = 1; whole && k <= follow; ++k)
                whole = isContinuation(i + k);
            if (whole) {
                ++e.utf8;
                --e.euc;
                --e.shiftJis;
            }
            // The followers are looked at again, as bytes of their own.
        } else if (b == 0x8E || b == 0x8F) {
            const int next = at(i + 1);
            if (next == 0xFD || next == 0xFE) {
                e.immediate = Encoding::Euc;
                return e;
            }
            if (next >= 0xA1 && next <= 0xDF) {
                ++e.euc;
                --e.utf8;
                --e.shiftJis;
            }
        } else if (b >= 0x80 && b <= 0xA0) {
            ++e.shiftJis;
            --e.euc;
        } else if (b == 0xA1) {
            ++e.euc;
            --e.utf8;
            --e.shiftJis;
        } else if (b == 0xFE) {
            e.immediate = Encoding::Euc;
            return e;
        } else if (b == 0xFF && at(i + 1) == 0xFE) {
            e.immediate = Encoding::Unicode;
            return e;
        }
    }
    return e;
}

Encoding detectEncoding(const QByteArray &bytes)
{
    // The counting is the rule; the form of the bytes settles only what it
    // gets wrong:
    // - UTF-8 kana count for Shift-JIS: continuation bytes 0x80..0xA0 score
    //   as Shift-JIS leads, and the last character never scores for UTF-8;
    // - a few short UTF-8 kanji texts count for EUC-JP (continuation 0xA1);
    // - EUC-JP kana and kanji count for UTF-8: their bytes of 0xC0 and up
    //   look like leads followed by continuations;
    // - EUC-JP text without 0xA1 or 0x8E leaves EUC-JP and Shift-JIS even.
    const EncodingEvidence evidence = countEncodingEvidence(bytes);
    Encoding answer = evidence.counted();
    if (evidence.immediate)
        return answer;
    const Utf8Form utf8 = utf8Form(bytes);
    const bool euc = isEucJpForm(bytes);
    if (answer == Encoding::Utf8 && utf8 == Utf8Form::None)
        answer = evidence.euc > evidence.shiftJis ? Encoding::Euc : Encoding::CodePage;
    if (answer == Encoding::Euc) {
        if (utf8 == Utf8Form::Wide)
            return Encoding::Utf8;
        if (euc)
            return Encoding::Euc;
        answer = Encoding::CodePage;
    }
    if (answer == Encoding::CodePage) {
        // Even counters weigh nothing, and the form decides. Bytes of both
        // forms are short texts: EUC-JP kanji that also read as Latin or
        // Greek letters (法律 as ˡΧ), taken before Latin text whose only
        // accented letter comes last.
        if (evidence.euc == evidence.shiftJis && euc && utf8 != Utf8Form::Wide)
            return Encoding::Euc;
        if (utf8 != Utf8Form::None)
            return Encoding::Utf8;
    }
    return answer;
}

QString encodingDisplayName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Euc:
        return QStringLiteral("EUC");
    case Encoding::Jis:
        return QStringLiteral("JIS");
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Unicode:
        return QStringLiteral("Unicode");
    case Encoding::Binary:
        return QStringLiteral("バイナリ");
    case Encoding::CodePage:
    case Encoding::Auto:
        break;
    }
    return QStringLiteral("Shift-JIS");
}

QString packBytes(const QByteArray &bytes)
{
    QString out((bytes.size() + 1) / 2, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const uint8_t low = uint8_t(bytes[i]);
        const uint8_t high = i + 1 < bytes.size() ? uint8_t(bytes[i + 1]) : 0;
        d[i / 2] = char16_t(low | high << 8);
    }
    return out;
}

QByteArray unpackBytes(QStringView text)
{
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        out[2 * i] = char(u & 0xFF);
        out[2 * i + 1] = char(u >> 8);
    }
    return out;
}

QString bytesToList(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size() * 4);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i)
            out += u',';
        out += QString::number(uint8_t(bytes[i]));
    }
    return out;
}

ByteListStatus bytesFromList(const QString &list, QByteArray &bytes)
{
    bytes.clear();
    if (list.isEmpty())
        return ByteListStatus::Ok;
    const QStringList items = listToArray(list);
    bytes.reserve(items.size());
    for (const QString &item : items) {
        const std::optional<double> value = parseNumber(item);
        if (!value)
            return ByteListStatus::NotNumber;
        const double rounded = roundHalfEven(*value);
        if (!(rounded >= 0 && rounded <= 255))
            return ByteListStatus::OutOfRange;
        bytes += char(uint8_t(rounded));
    }
    return ByteListStatus::Ok;
}

std::optional<QString> convertEncoded(const QString &text, int from, int to)
{
    if (from < 0 || from > 4 || to < 0 || to > 4)
        return std::nullopt;
    QString plain;
    switch (from) {
    case 0:
        plain = text;
        break;
    case 4:
        plain = fromAnsi(unpackBytes(text));
        break;
    default:
        plain = bytesToText(toAnsi(text), Encoding(from));
        break;
    }
    if (to == 0)
        return plain;
    return packBytes(textToBytes(plain, to == 4 ? Encoding::CodePage : Encoding(to)));
}

QString base64Encode(const QByteArray &bytes)
{
    const QByteArray flat = bytes.toBase64();
    QString out;
    out.reserve(flat.size() + flat.size() / 36);
    for (qsizetype i = 0; i < flat.size(); i += 72) {
        if (i)
            out += QStringLiteral("\r\n");
        out += QLatin1String(flat.constData() + i, std::min<qsizetype>(72, flat.size() - i));
    }
    return out;
}

QByteArray base64Decode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    uint32_t group = 0;
    int count = 0;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        int v;
        if (c >= u'A' && c <= u'Z')
            v = c - u'A';
        else if (c >= u'a' && c <= u'z')
            v = c - u'a' + 26;
        else if (c >= u'0' && c <= u'9')
            v = c - u'0' + 52;
        else if (c == u'+')
            v = 62;
        else if (c == u'/')
            v = 63;
        else if (c == u'=')
            break;
        else
            continue;
        group = group << 6 | uint32_t(v);
        if (++count == 4) {
            out += char(group >> 16);
            out += char(group >> 8 & 0xFF);
            out += char(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // Two characters carry one byte, three carry two; one alone carries none.
    if (count == 2) {
        out += char(group >> 4);
    } else if (count == 3) {
        out += char(group >> 10);
        out += char(group >> 2 & 0xFF);
    }
    return out;
}

FileStatus base64DecodeToFile(const QString &text, const QString &path, QString *reason)
{
    return writeFileBytes(path, base64Decode(text), reason);
}

FileStatus writeFileEncoded(const QString &text, Encoding encoding, const QString &path, QString *reason)
{
    return writeFileBytes(path, textToBytes(text, encoding), reason);
}

QString urlEncode(const QByteArray &bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3);
    bool afterHigh = false;
    for (char ch : bytes) {
        const uint8_t b = uint8_t(ch);
        const bool plain = (b >= 0x40 && b <= 0x5A) || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                           b == '*' || b == '-' || b == '.' || b == '_';
        if (!afterHigh && b == ' ') {
            out += u'+';
        } else if (!afterHigh && plain) {
            out += QChar(b);
        } else {
            out += u'%';
            out += QChar(hex[b >> 4]);
            out += QChar(hex[b & 0xF]);
        }
        afterHigh = b >= 0x80;
    }
    return out;
}

QString simpleEncode(QStringView text, int key)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        const std::optional<int> code = exactCode(c);
        std::optional<char16_t> mirrored;
        if (code)
            mirrored = exactCharacter((key + kSimpleConstant - *code) & 0xFFFF);
        out += QChar(mirrored.value_or(c));
    }
    return out;
}

QString lineEndsAsRead(const QString &text)
{
    return lineEnds(text, true);
}

QString decodeDownloaded(const QByteArray &bytes, std::optional<Encoding> encoding)
{
    Encoding code;
    if (encoding) {
        code = *encoding == Encoding::Auto ? detectEncoding(bytes) : *encoding;
    } else {
        const QString page = fromAnsi(bytes).toLower();
        const QString meta =
            between(page, QStringLiteral("<meta http-equiv=\"content-type\" content="), QStringLiteral(">"));
        const QString charset = between(meta, QStringLiteral("charset="), QStringLiteral("\""));
        if (charset.contains(u"euc-jp"))
            code = Encoding::Euc;
        else if (charset.contains(u"iso-2022-jp"))
            code = Encoding::Jis;
        else if (charset.contains(u"utf-8") || isMultiByteUtf8(bytes))
            code = Encoding::Utf8; // most documents today, whatever their tags say
        else
            code = Encoding::CodePage;
    }
    return lineEnds(bytesToText(bytes, code), false);
}

} // namespace zem
