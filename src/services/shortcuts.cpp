/*
 * Builds desktop entries for shortcuts and reads a target back from a desktop entry or a shell
 * link. Every written value passes through escapeValue; the Exec value is quoted by execQuoted
 * first, so an Exec argument carries two layers of escaping. shortcutTarget chooses the reader
 * from the bytes. Shell links are walked with the bounds-checked u16, u32, ansiAt and unicodeAt.
 * Desktop entries yield X-Zemrun-Target, else the first Exec argument.
 */
#include "shortcuts.h"

#include "ansicodec.h"

#include <QStringList>

namespace zem {
namespace {

// The escapes of desktop-entry values: \s \n \t \r \\.
QString escapeValue(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    // Readers drop blanks around a value: blanks at its ends are escaped.
    if (out.startsWith(u' '))
        out.replace(0, 1, QStringLiteral("\\s"));
    // Only one blank at each end is escaped. That is enough because the reader strips blanks only
    // up to the first non-blank, and a leading \s stops it: "  a " becomes "\s a\s".
    if (out.endsWith(u' '))
        out.replace(out.size() - 1, 1, QStringLiteral("\\s"));
    return out;
}

QString unescapeValue(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash that ends the text is kept as it is; any other backslash is dropped, and the
        // next character decides the output.
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i].unicode()) {
        case u's':
            out += u' ';
            break;
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        default:
            out += text[i];
        }
    }
    return out;
}

// One argument of an Exec line, quoted as the desktop-entry rules ask.
QString execQuoted(const QString &argument)
{
    QString out = QStringLiteral("\"");
    for (QChar c : argument) {
        // These four characters are backslash-escaped inside the quotes, and % is doubled so it is
        // not read as a field code. For example, a\b becomes "a\\b" here and "a\\\\b" after
        // escapeValue on the Exec line.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        if (c == u'%')
            out += u'%';
        out += c;
    }
    return out + u'"';
}

// The first argument of an Exec line, quotes and escapes removed.
QString execProgram(const QString &exec)
{
    QString out;
    qsizetype i = 0;
    if (exec.startsWith(u'"')) {
        // A backslash makes the next character literal; an unclosed quote takes the rest of the
        // line as the program.
        for (i = 1; i < exec.size() && exec[i] != u'"'; ++i) {
            if (exec[i] == u'\\' && i + 1 < exec.size())
                ++i;
            out += exec[i];
        }
        return out;
    }
    // An unquoted program ends at the first space, and no escapes are undone.
    const qsizetype space = exec.indexOf(u' ');
    return space < 0 ? exec : exec.left(space);
}

std::optional<QString> desktopEntryTarget(const QByteArray &bytes)
{
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    bool inEntry = false;
    QString target, exec;
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Any group header turns reading off unless it is exactly the desktop entry group; within
        // it, a repeated key keeps its last value.
        if (line.startsWith(u'[')) {
            inEntry = line == u"[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        QString raw = line.mid(eq + 1);
        // Blanks are stripped before unescaping, so an escaped \s at either end survives.
        while (raw.startsWith(u' '))
            raw.remove(0, 1);
        while (raw.endsWith(u' '))
            raw.chop(1);
        const QString value = unescapeValue(raw);
        if (key == u"X-Zemrun-Target")
            target = value;
        else if (key == u"Exec")
            exec = value;
    }
    if (!target.isEmpty())
        return target;
    const QString program = execProgram(exec);
    if (program.isEmpty())
        return std::nullopt;
    return program;
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    // Both readers are little-endian. A read past either end gives 0, which the shell link walk
    // treats as an empty size or offset instead of reading outside the bytes.
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 u16(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// A NUL-terminated text at [at] inside [from, end).
QString ansiAt(const QByteArray &b, qsizetype at, qsizetype end)
{
    if (at < 0 || at >= end)
        return QString();
    qsizetype stop = at;
    while (stop < end && b[stop] != '\0')
        ++stop;
    return fromAnsi(b.mid(at, stop - at));
}

QString unicodeAt(const QByteArray &b, qsizetype at, qsizetype end)
{
    QString out;
    // Reads 16-bit units up to a NUL or [end]; a negative offset gives an empty text.
    for (qsizetype i = at; i >= 0 && i + 2 <= end; i += 2) {
        const quint16 c = u16(b, i);
        if (c == 0)
            break;
        out += QChar(c);
    }
    return out;
}

// A shell link: the local path of its link information, else the relative
// path of its string data.
std::optional<QString> shellLinkTarget(const QByteArray &b)
{
    enum : quint32 { HasIdList = 1, HasLinkInfo = 2, HasName = 4, HasRelativePath = 8, IsUnicode = 0x80 };
    // A shell link begins with its header size 0x4C; the flags at 0x14 say which optional parts
    // follow the header, in order.
    if (b.size() < 0x4C || u32(b, 0) != 0x4C)
        return std::nullopt;
    const quint32 flags = u32(b, 0x14);
    qsizetype pos = 0x4C;
    if (flags & HasIdList)
        pos += 2 + qsizetype(u16(b, pos));
    if (flags & HasLinkInfo) {
        const qsizetype info = pos;
        const qsizetype size = qsizetype(u32(b, info));
        const qsizetype end = std::min<qsizetype>(b.size(), info + size);
        const quint32 headerSize = u32(b, info + 4);
        const quint32 infoFlags = u32(b, info + 8);
        // The Unicode offsets at +0x1C and +0x20 are used only when the header is at least 0x24
        // bytes; the ANSI offsets at +0x10 and +0x18 are the fallback when they give nothing.
        if (size >= 0x1C && end > info && (infoFlags & 1)) {
            QString base, suffix;
            if (headerSize >= 0x24) {
                base = unicodeAt(b, info + qsizetype(u32(b, info + 0x1C)), end);
                suffix = unicodeAt(b, info + qsizetype(u32(b, info + 0x20)), end);
            }
            if (base.isEmpty()) {
                base = ansiAt(b, info + qsizetype(u32(b, info + 0x10)), end);
                suffix = ansiAt(b, info + qsizetype(u32(b, info + 0x18)), end);
            }
            if (!base.isEmpty())
                return base + suffix;
        }
        // Without a usable local path, the whole link information block is skipped and the
        // relative path is tried.
        pos += size;
    }
    // String data: each a count of characters and the characters.
    const qsizetype unit = (flags & IsUnicode) ? 2 : 1;
    if (flags & HasName)
        pos += 2 + qsizetype(u16(b, pos)) * unit;
    if ((flags & HasRelativePath) && pos >= 0 && pos + 2 <= b.size()) {
        const qsizetype count = u16(b, pos);
        const qsizetype start = pos + 2;
        if (start + count * unit <= b.size()) {
            const QString path =
                unit == 2 ? unicodeAt(b, start, start + count * 2) : ansiAt(b, start, start + count);
            if (!path.isEmpty())
                return path;
        }
    }
    return std::nullopt;
}

} // namespace

QByteArray shortcutFileText(const Shortcut &s)
{
    // Exec runs the native program when one is given; the program's own name goes to
    // X-Zemrun-Target, which desktopEntryTarget prefers when reading back.
    QString exec = execQuoted(s.nativeTarget.isEmpty() ? s.target : s.nativeTarget);
    if (!s.arguments.isEmpty()) {
        QString args = s.arguments;
        // Arguments are appended unquoted, so they may hold several words; only % is doubled.
        args.replace(u'%', QStringLiteral("%%"));
        exec += u' ' + args;
    }
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + escapeValue(s.name) + u'\n';
    text += QStringLiteral("Exec=") + escapeValue(exec) + u'\n';
    if (!s.workingFolder.isEmpty())
        text += QStringLiteral("Path=") + escapeValue(s.workingFolder) + u'\n';
    if (!s.iconFile.isEmpty())
        text += QStringLiteral("Icon=") + escapeValue(s.iconFile) + u'\n';
    text += QStringLiteral("X-Zemrun-Target=") + escapeValue(s.target) + u'\n';
    if (!s.arguments.isEmpty())
        text += QStringLiteral("X-Zemrun-Arguments=") + escapeValue(s.arguments) + u'\n';
    if (s.iconIndex != 0)
        text += QStringLiteral("X-Zemrun-IconIndex=") + QString::number(s.iconIndex) + u'\n';
    return text.toUtf8();
}

std::optional<QString> shortcutTarget(const QByteArray &bytes)
{
    // The binary header is checked first; otherwise the group header may appear anywhere in the
    // text.
    if (bytes.startsWith(QByteArrayView("L\0\0\0", 4)))
        return shellLinkTarget(bytes);
    if (bytes.contains("[Desktop Entry]"))
        return desktopEntryTarget(bytes);
    return std::nullopt;
}

} // namespace zem
