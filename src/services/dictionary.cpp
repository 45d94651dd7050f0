/*
 * Keeps a dictionary as one string of "key=value" lines joined by CR LF, with values escaped so no
 * value holds CR LF. Lookups put CR LF before the text, so every entry, the first included, is
 * found by searching for CR LF, the key and "=". File reading normalises line ends so that these
 * searches hold.
 */
#include "dictionary.h"

#include "ansicodec.h"
#include "textfile.h"

#include <QFile>
#include <QSaveFile>

namespace zem {
namespace {

// Position of the line "key=" inside "\r\n" + dictionary, or -1.
qsizetype findEntry(const QString &framed, const QString &key)
{
    // Starting the needle with CR LF ties the key to the start of a line, so key "ab" does not
    // match the line "xab=".
    const QString needle = QStringLiteral("\r\n") + key + u'=';
    return framed.indexOf(needle, 0, Qt::CaseInsensitive);
}

} // namespace

QString dictionaryEscape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'{')
            out += u"{[}";
        else if (c == u'}')
            out += u"{]}";
        else if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n') {
            out += u"{*n}";
            ++i;
        } else
            out += c;
    }
    return out;
}

QString dictionaryUnescape(const QString &stored)
{
    // Without "{" nothing was escaped, so the text is returned as is.
    if (!stored.contains(u'{'))
        return stored;
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        // Scanning left to right takes each escape whole. The stored form of "{]}" is "{[}]{]}",
        // which reads back as "{", "]" and "}".
        const QStringView rest = QStringView(stored).mid(i);
        if (rest.startsWith(u"{*n}")) {
            out += u"\r\n";
            i += 3;
            continue;
        }
        if (rest.startsWith(u"{]}")) {
            out += u'}';
            i += 2;
            continue;
        }
        if (rest.startsWith(u"{[}")) {
            out += u'{';
            i += 2;
            continue;
        }
        out += stored[i];
    }
    return out;
}

std::optional<QString> dictionaryRead(const QString &dictionary, const QString &key)
{
    if (dictionary.isEmpty())
        return std::nullopt;
    const QString framed = QStringLiteral("\r\n") + dictionary;
    const qsizetype at = findEntry(framed, key);
    if (at < 0)
        return std::nullopt;
    // Skips the two frame characters, the key and "=". For key "ab" found at 5, the value starts
    // at 9.
    const qsizetype start = at + 2 + key.size() + 1;
    qsizetype end = framed.indexOf(QStringLiteral("\r\n"), start);
    if (end < 0)
        end = framed.size();
    return dictionaryUnescape(framed.mid(start, end - start));
}

std::optional<QString> dictionaryWrite(const QString &dictionary, const QString &key, const QString &value)
{
    if (key.isEmpty())
        return std::nullopt;
    const QString line = key + u'=' + dictionaryEscape(value);
    if (dictionary.isEmpty())
        return line;
    // Framing both ends guarantees a CR LF after the matched line, so the search for end below
    // always succeeds.
    const QString framed = QStringLiteral("\r\n") + dictionary + QStringLiteral("\r\n");
    const qsizetype at = findEntry(framed, key);
    if (at < 0)
        return dictionary + QStringLiteral("\r\n") + line;
    const qsizetype end = framed.indexOf(QStringLiteral("\r\n"), at + 2);
    // Only the first matching line is replaced, and it takes the key as the caller spells it.
    QString out = framed.left(at + 2) + line + framed.mid(end);
    // Drop the frame again.
    return out.mid(2, out.size() - 4);
}

QString dictionaryRemove(const QString &dictionary, const QString &key)
{
    QString out;
    for (const QStringView line : QStringView(dictionary).tokenize(u"\r\n")) {
        const qsizetype eq = line.indexOf(u'=');
        // Unlike read and write, this comparison is case-sensitive.
        if (eq < 0 || line.first(eq) == key)
            continue;
        if (!out.isEmpty())
            out += u"\r\n";
        out += line;
    }
    return out;
}

QStringList dictionaryKeys(const QString &dictionary)
{
    QStringList keys;
    for (const QStringView line : QStringView(dictionary).tokenize(u"\r\n")) {
        const qsizetype eq = line.indexOf(u'=');
        keys << (eq < 0 ? QString() : line.first(eq).toString());
    }
    return keys;
}

std::optional<QString> readDictionaryFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = decodeText(file.readAll());
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // Keys are found after CR LF only.
    if (text.contains(u'\n')) {
        // CR LF becomes LF first and then every LF becomes CR LF, so mixed files end up uniform
        // without doubled CRs. "a\r\nb\n" becomes "a\r\nb\r\n".
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\n', QStringLiteral("\r\n"));
    }
    return text;
}

bool writeDictionaryFile(const QString &path, const QString &dictionary)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toAnsi(dictionary);
    // A short write cancels the save and leaves the existing file as it was.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace zem
