/*
 * Edits settings files by loading every line into a list, finding the section and the key by
 * linear scans, changing the list and writing all of it back. Each public call reloads the file,
 * so nothing is kept between calls. Lines the scans do not match pass through unchanged, and the
 * file is saved in the encoding detected on load.
 */
#include "inifile.h"

#include "ansicodec.h"
#include "textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace zem {
namespace {

struct IniText {
    QStringList lines;
    bool utf8 = false;
};

IniText load(const QString &path)
{
    IniText t;
    QFile f(path);
    // An unreadable file yields no lines and ANSI encoding, so iniWrite then creates the file from
    // scratch.
    if (!f.open(QIODevice::ReadOnly))
        return t;
    const QByteArray bytes = f.readAll();
    const QString text = decodeText(bytes);
    // Keep a file that was written in UTF-8 in UTF-8.
    t.utf8 = bytes.startsWith("\xEF\xBB\xBF") || (text != fromAnsi(bytes) && !text.contains(QChar(0xFFFD)));
    // A final newline leaves an empty last piece, which is dropped here because save appends CR LF
    // again: "a\r\nb\r\n" loads as ["a","b"] and saves back the same.
    t.lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    if (!t.lines.isEmpty() && t.lines.last().isEmpty())
        t.lines.removeLast();
    return t;
}

bool save(const QString &path, const IniText &t)
{
    // The target stays untouched until commit, so a failed or short write keeps the old file.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QString text = t.lines.join(QStringLiteral("\r\n"));
    if (!t.lines.isEmpty())
        text += QStringLiteral("\r\n");
    const QByteArray bytes = t.utf8 ? text.toUtf8() : toAnsi(text);
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

std::optional<QString> sectionName(const QString &line)
{
    const QString t = line.trimmed();
    // Only the text up to the first ']' counts: "[ Main ] ;x" gives "Main".
    if (t.startsWith(u'[') && t.contains(u']'))
        return t.mid(1, t.indexOf(u']') - 1).trimmed();
    return std::nullopt;
}

// [begin, end) of the section's lines after its header; begin -1 when absent.
std::pair<int, int> findSection(const QStringList &lines, const QString &section)
{
    for (int i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i]);
        // Only the first matching header is used; a repeated section later in the file is never
        // read or edited.
        if (name && name->compare(section, Qt::CaseInsensitive) == 0) {
            int end = i + 1;
            while (end < lines.size() && !sectionName(lines[end]))
                ++end;
            return {i + 1, end};
        }
    }
    return {-1, -1};
}

int findKey(const QStringList &lines, int begin, int end, const QString &key)
{
    for (int i = begin; i < end; ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        // eq > 0 skips lines without '=' and lines that start with it; the first matching key
        // wins.
        if (eq > 0 && lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

std::optional<QString> iniRead(const QString &path, const QString &section, const QString &key)
{
    const IniText t = load(path);
    const auto [begin, end] = findSection(t.lines, section);
    if (begin < 0)
        return std::nullopt;
    const int at = findKey(t.lines, begin, end, key);
    if (at < 0)
        return std::nullopt;
    // The value is everything after the first '=': "k = a=b" reads as "a=b".
    return t.lines[at].mid(t.lines[at].indexOf(u'=') + 1).trimmed();
}

bool iniWrite(const QString &path, const QString &section, const QString &key, const QString &value)
{
    IniText t = load(path);
    // The entry has no spaces around '=', so replacing an existing key drops that line's old
    // spacing.
    const QString entry = key + u'=' + value;
    auto [begin, end] = findSection(t.lines, section);
    if (begin < 0) {
        // A missing section is appended at the end of the file.
        t.lines << (u'[' + section + u']') << entry;
        return save(path, t);
    }
    const int at = findKey(t.lines, begin, end, key);
    if (at >= 0) {
        t.lines[at] = entry;
    } else {
        // After the section's last non-empty line.
        int insert = end;
        // With ["[A]","x=1","","[B]"] the search stops at 2, so the new key lands after "x=1" and
        // the blank line before [B] is kept.
        while (insert > begin && t.lines[insert - 1].trimmed().isEmpty())
            --insert;
        t.lines.insert(insert, entry);
    }
    return save(path, t);
}

bool iniRemove(const QString &path, const QString &section, const QString &key)
{
    IniText t = load(path);
    const auto [begin, end] = findSection(t.lines, section);
    if (begin < 0)
        return false;
    if (key.isEmpty()) {
        // begin - 1 is the header line, so the header goes together with every line of its
        // section.
        t.lines.erase(t.lines.begin() + (begin - 1), t.lines.begin() + end);
        return save(path, t);
    }
    const int at = findKey(t.lines, begin, end, key);
    if (at < 0)
        return false;
    t.lines.removeAt(at);
    return save(path, t);
}

} // namespace zem
