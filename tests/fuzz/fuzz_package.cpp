// Any bytes as a packaged executable (behind an ELF header, a PE header, or
// as they come) and as a scrambled program file: the readers never reach
// outside the bytes, every entry they accept lies inside the file with a
// safe bare name, and what the writers make reads back the same.
#include "services/package.h"
#include "services/scrambled.h"

#include <QBuffer>

#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void readPackage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const zem::PackageDirectory d = zem::readPackageDirectory(buffer);
    if (d.status != zem::PackageStatus::Ok) {
        check(d.entries.empty());
        return;
    }
    check(!d.entries.empty());
    for (const zem::PackageEntry &e : d.entries) {
        check(e.offset >= 0 && e.size >= 0 && e.offset + e.size <= bytes.size());
        check(!e.name.isEmpty() && e.name != u"." && e.name != u"..");
        check(!e.name.contains(u'/') && !e.name.contains(u'\\') && !e.name.contains(u':'));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    readPackage(bytes);
    QByteArray elf(64, '\0');
    elf.replace(0, 6,
                QByteArray("\x7f"
                           "ELF\x02\x01",
                           6));
    readPackage(elf + QByteArray("INFO:") + bytes);
    readPackage(elf + bytes);

    bool ok = false;
    zem::unscrambleDirectory(bytes, &ok);
    const QString text = QString::fromUtf8(bytes);
    const QByteArray stored = zem::scrambleDirectory(text, &ok);
    if (ok)
        check(zem::unscrambleDirectory(stored, &ok) == text && ok);

    if (const std::optional<QString> program = zem::unscrambleProgram(bytes)) {
        // A text read back is written again the same (up to line ends).
        if (const std::optional<QByteArray> again = zem::scrambleProgram(*program))
            check(zem::unscrambleProgram(*again) == program);
    }
    if (const std::optional<QByteArray> scrambled = zem::scrambleProgram(text)) {
        QString expected = text;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        expected.replace(u'\n', QStringLiteral("\r\n"));
        check(zem::unscrambleProgram(*scrambled) == expected);
    }
    return 0;
}
