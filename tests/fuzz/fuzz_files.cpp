// The readers of file contents (shortcuts, text files) and the path routines,
// on any bytes: no crash, no read past the data, and the properties below.
#include "fuzz_common.h"

#include "services/paths.h"
#include "services/shortcuts.h"
#include "services/textfile.h"

#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zem;
    fuzz::prepare();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // Shell links and desktop entries.
    shortcutTarget(bytes);
    QByteArray link("L\0\0\0", 4);
    link += bytes;
    shortcutTarget(link);

    // A text file's encoding, as the readers judge it, gives its bytes back.
    const QString text = decodeText(bytes);
    if (textEncodingOf(bytes) == TextEncoding::Utf8 && !bytes.startsWith("\xEF\xBB\xBF"))
        check(encodeText(text, TextEncoding::Utf8) == bytes);

    // A shortcut written for any target reads that target back.
    if (!text.isEmpty() && QString::fromUtf8(text.toUtf8()) == text && !text.contains(QChar(0))) {
        Shortcut s;
        s.target = text;
        s.arguments = text;
        s.name = text;
        check(shortcutTarget(shortcutFileText(s)) == text);
    }

    // Path parts split a path without losing a character; a native path is
    // absolute and clean.
    check(paths::folderPart(text) + paths::fileNamePart(text) == text);
    check(paths::fileNamePart(text).startsWith(paths::baseNamePart(text)));
    const qsizetype half = text.size() / 2;
    paths::relativePath(text.left(half), text.mid(half));
    if (text.size() < 512) {
        const QString native = paths::toNative(text);
        check(native.isEmpty() || native.startsWith(u'/'));
        check(!native.contains(QStringLiteral("/../")) && !native.endsWith(QStringLiteral("/..")));
        check(!native.contains(QStringLiteral("//")));
    }
    return 0;
}
