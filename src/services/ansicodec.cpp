/*
 * Converts between CP932 bytes and QString through iconv, keeping one static converter for each
 * direction open for the whole run. Each call resets its converter's state and converts as far as
 * iconv gets. At each failure it writes one replacement, steps past the input iconv stopped at,
 * and goes on. When iconv cannot open a converter, text passes through as Latin-1.
 */
#include "ansicodec.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace zem {
namespace {

// iconv stops at the first byte it cannot convert; we want the platform's
// lenient behaviour, so convert piecewise and substitute.
class Converter {
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    bool ok() const { return m_cd != iconv_t(-1); }
    iconv_t handle() const { return m_cd; }

private:
    iconv_t m_cd;
};

Converter &decoder()
{
    static Converter c("UTF-16LE", "CP932");
    return c;
}

Converter &encoder()
{
    static Converter c("CP932", "UTF-16LE");
    return c;
}

} // namespace

QString fromAnsi(const QByteArray &bytes)
{
    QString out;
    if (bytes.isEmpty())
        return out;
    Converter &cv = decoder();
    if (!cv.ok())
        return QString::fromLatin1(bytes);
    // Clears any state an earlier call left in the shared converter.
    iconv(cv.handle(), nullptr, nullptr, nullptr, nullptr);
    // One unit per input byte is enough, because a CP932 character of one or two bytes gives one
    // UTF-16 unit; for example, 4 bytes need at most 8 output bytes.
    out.resize(bytes.size());
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *outBuf = reinterpret_cast<char *>(out.data());
    size_t outLeft = size_t(out.size()) * 2;
    while (inLeft > 0) {
        if (iconv(cv.handle(), &in, &inLeft, &outBuf, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG)
            break; // cannot happen: one byte never gives more than one unit
        // EILSEQ or EINVAL: replace one byte and go on.
        if (outLeft < 2)
            break;
        // Exactly one input byte is skipped for each replacement, so a broken two-byte character
        // can give two of them.
        const char16_t rep = 0xFFFD;
        std::memcpy(outBuf, &rep, 2);
        outBuf += 2;
        outLeft -= 2;
        ++in;
        --inLeft;
        // The converter is reset after a skip so that no half-read state carries over.
        iconv(cv.handle(), nullptr, nullptr, nullptr, nullptr);
    }
    // Cuts the string to the whole units written.
    out.resize((outBuf - reinterpret_cast<char *>(out.data())) / 2);
    return out;
}

QByteArray toAnsi(QStringView text)
{
    QByteArray out;
    if (text.isEmpty())
        return out;
    Converter &cv = encoder();
    if (!cv.ok())
        return text.toLatin1();
    iconv(cv.handle(), nullptr, nullptr, nullptr, nullptr);
    // Two bytes per UTF-16 unit are enough, because CP932 takes at most two bytes for a character.
    out.resize(text.size() * 2);
    char *in = const_cast<char *>(reinterpret_cast<const char *>(text.data()));
    size_t inLeft = size_t(text.size()) * 2;
    char *outBuf = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cv.handle(), &in, &inLeft, &outBuf, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG || outLeft < 1)
            break;
        // One UTF-16 unit (or a surrogate pair) the code page cannot hold.
        const char16_t u = *reinterpret_cast<const char16_t *>(in);
        // A high surrogate with at least one more unit after it is skipped as a pair, so a
        // character outside the BMP gives a single ?.
        const size_t skip = (u >= 0xD800 && u <= 0xDBFF && inLeft >= 4) ? 4 : 2;
        *outBuf++ = '?';
        --outLeft;
        in += skip;
        inLeft -= skip;
        iconv(cv.handle(), nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(outBuf - out.data());
    return out;
}

} // namespace zem
