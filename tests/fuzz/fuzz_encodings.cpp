// Any bytes through every decoder and the detection, and texts through every
// encoder: one round trip must settle the text (a second one changes
// nothing), UTF-8 and UTF-16 keep every unit, BASE64 keeps every byte, and
// 簡易符号化 twice is no change.
#include "services/encodings.h"

#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zem;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Encoding detected = detectEncoding(bytes);
    check(detected == Encoding::CodePage || detected == Encoding::Euc || detected == Encoding::Jis ||
          detected == Encoding::Utf8 || detected == Encoding::Unicode);

    // The bytes as packed text reach every encoder with lone surrogates,
    // NULs and controls in it.
    const QString packed = packBytes(bytes);
    for (const Encoding e :
         {Encoding::CodePage, Encoding::Euc, Encoding::Jis, Encoding::Utf8, Encoding::Unicode}) {
        const QString once = bytesToText(textToBytes(bytesToText(bytes, e), e), e);
        check(bytesToText(textToBytes(once, e), e) == once);
        // JIS writes an escape character of the text as it is, and the
        // reader takes it for a change of set: such a text has no JIS form.
        if (e == Encoding::Jis && packed.contains(QChar(0x1B)))
            continue;
        const QString fromPacked = bytesToText(textToBytes(packed, e), e);
        check(bytesToText(textToBytes(fromPacked, e), e) == fromPacked);
    }
    for (const Encoding e : {Encoding::Utf8, Encoding::Unicode}) {
        // A leading U+FEFF is read as a byte-order mark.
        if (!packed.startsWith(QChar(0xFEFF)))
            check(bytesToText(textToBytes(packed, e), e) == packed);
    }
    bytesToText(bytes, Encoding::Auto);

    check(base64Decode(base64Encode(bytes)) == bytes);
    base64Decode(QString::fromLatin1(bytes));
    urlEncode(bytes);
    QByteArray list;
    check(bytesFromList(bytesToList(bytes), list) == ByteListStatus::Ok && list == bytes);
    bytesFromList(QString::fromLatin1(bytes), list);

    const int key = size >= 2 ? int(int16_t(data[0] | data[1] << 8)) : 0;
    check(simpleEncode(simpleEncode(packed, key), key) == packed);
    for (int from = 0; from <= 4; ++from)
        for (int to = 0; to <= 4; ++to)
            check(convertEncoded(packed, from, to).has_value());
    lineEndsAsRead(packed);
    decodeDownloaded(bytes, std::nullopt);
    return 0;
}
