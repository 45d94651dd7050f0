/*
 * Turns text into its hiragana reading with KAKASI when built with ZEM_HAVE_KAKASI, and otherwise
 * always answers nullopt. readingOf first checks once that both dictionaries are readable and sets
 * KAKASI's options, then hands the text to a single static Reader. Reader encodes each character
 * to EUC-JP-MS through iconv, gathers characters with a clean one- or two-byte code into runs for
 * kakasi_do, and copies every other character through unchanged. The combined text then passes
 * through toHiragana.
 */
#include "readings.h"

#include "textconversion.h"

#ifdef ZEM_HAVE_KAKASI
#include <QFileInfo>

#include <iconv.h>

#include <cstring>

extern "C" {
#include <libkakasi.h>
}
#endif

namespace zem {

#ifdef ZEM_HAVE_KAKASI
namespace {

// The dictionary speaks EUC-JP; the MS variant keeps "～" and the NEC symbols
// as the ANSI code page has them.
constexpr const char *kDictionaryCode = "EUC-JP-MS";

class Iconv {
public:
    // iconv_open returns iconv_t(-1) on failure; ok() tests for that, and the destructor closes
    // only a descriptor that opened.
    Iconv(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool ok() const { return m_cd != iconv_t(-1); }

    // The whole of [in] converted, or nullopt when some of it cannot be.
    std::optional<QByteArray> convert(const QByteArray &in)
    {
        // Resets the shift state, so a conversion that failed earlier cannot affect this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // If the output would not fit in this buffer, iconv fails and the whole conversion gives
        // nullopt.
        QByteArray out(in.size() * 4 + 16, Qt::Uninitialized);
        char *inPtr = const_cast<char *>(in.constData());
        size_t inLeft = size_t(in.size());
        char *outPtr = out.data();
        size_t outLeft = size_t(out.size());
        // The second call writes any closing shift sequence; a failure in either call rejects the
        // whole input.
        if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) ||
            iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1))
            return std::nullopt;
        out.truncate(outPtr - out.data());
        return out;
    }

private:
    iconv_t m_cd;
};

QByteArray utf16(QStringView text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

QString fromUtf16(const QByteArray &bytes)
{
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
}

QString dictionaryPath(const char *variable, const char *fallback)
{
    const QByteArray set = qgetenv(variable);
    return QString::fromLocal8Bit(set.isEmpty() ? QByteArray(fallback) : set);
}

// KAKASI ends the process when a dictionary is missing, so look first.
bool dictionaryReady()
{
    // Computed once per process: a dictionary that appears later is not noticed until the next
    // run.
    static const bool ready = [] {
        if (!QFileInfo(dictionaryPath("KANWADICT", "/usr/share/kakasi/kanwadict")).isReadable() ||
            !QFileInfo(dictionaryPath("ITAIJIDICT", "/usr/share/kakasi/itaijidict")).isReadable())
            return false;
        // Static, writable arrays, because kakasi_getopt_argv takes non-const char pointers: EUC
        // in and out, kanji read as hiragana.
        static char program[] = "kakasi", in[] = "-ieuc", out[] = "-oeuc", kanji[] = "-JH";
        static char *argv[] = {program, in, out, kanji, nullptr};
        return kakasi_getopt_argv(4, argv) == 0;
    }();
    return ready;
}

class Reader {
public:
    Reader() : m_encode(kDictionaryCode, "UTF-16LE"), m_decode("UTF-16LE", kDictionaryCode) {}
    bool ok() const { return m_encode.ok() && m_decode.ok(); }

    QString read(QStringView text)
    {
        QString out;
        QByteArray run;
        auto flush = [&] {
            if (run.isEmpty())
                return;
            // kakasi_do needs a NUL-terminated run; QByteArray::data() provides one.
            char *reading = kakasi_do(run.data());
            if (reading) {
                out += decode(QByteArray(reading));
                kakasi_free(reading);
            }
            run.clear();
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A surrogate pair is taken as one character, and dictionaryBytes rejects it for its
            // size 2, so it is copied as written.
            const qsizetype length =
                text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
            const QStringView c = text.mid(i, length);
            i += length - 1;
            if (const std::optional<QByteArray> bytes = dictionaryBytes(c)) {
                run += *bytes;
            } else {
                flush();
                out += c;
            }
        }
        flush();
        return out;
    }

private:
    // The dictionary's bytes for [c] when they stand for [c] and nothing else
    // (one byte, or a two-byte JIS X 0208 or half-width kana code).
    std::optional<QByteArray> dictionaryBytes(QStringView c)
    {
        // NUL is refused because it would end the string kakasi_do reads.
        if (c.size() != 1 || c[0].unicode() == 0)
            return std::nullopt;
        const std::optional<QByteArray> bytes = m_encode.convert(utf16(c));
        // A lead byte of 0x8F is rejected, and so is any code longer than two bytes.
        if (!bytes || bytes->isEmpty() || bytes->size() > 2 || uint8_t((*bytes)[0]) == 0x8F)
            return std::nullopt;
        const std::optional<QByteArray> back = m_decode.convert(*bytes);
        // A character that does not convert back to itself is copied rather than read.
        if (!back || fromUtf16(*back) != c)
            return std::nullopt;
        return bytes;
    }

    QString decode(const QByteArray &bytes)
    {
        if (const std::optional<QByteArray> u = m_decode.convert(bytes))
            return fromUtf16(*u);
        // Piece by piece, so that one stray byte costs only itself.
        QString out;
        for (qsizetype i = 0; i < bytes.size();) {
            // A byte of 0x80 or more is paired with the byte after it, so the last byte of an odd
            // tail is tried alone.
            const qsizetype length = uint8_t(bytes[i]) >= 0x80 && i + 1 < bytes.size() ? 2 : 1;
            const std::optional<QByteArray> u = m_decode.convert(bytes.mid(i, length));
            out += u ? fromUtf16(*u) : QString(QChar::ReplacementCharacter);
            i += length;
        }
        return out;
    }

    Iconv m_encode;
    Iconv m_decode;
};

} // namespace

std::optional<QString> readingOf(const QString &text)
{
    if (!dictionaryReady())
        return std::nullopt;
    // Built on first use, after the dictionary check succeeds; every later call shares its iconv
    // descriptors.
    static Reader reader;
    if (!reader.ok())
        return std::nullopt;
    return toHiragana(reader.read(text));
}

#else

std::optional<QString> readingOf(const QString &)
{
    return std::nullopt;
}

#endif

} // namespace zem
