/*
 * Reads RTF bytes into an RtfDocument of paragraphs made of formatted runs, and writes such a
 * document back as RTF. The Reader walks the input once. "{" pushes a copy of the group state
 * (character format, paragraph format, destination) and "}" pops it. Control words change that
 * state or redirect where plain bytes go. Text bytes are gathered and decoded in batches whenever
 * the format is about to change, so each run keeps the format in force for it. The font and colour
 * tables fill lookups that later runs index. writeRtf builds its own tables from the distinct
 * fonts and colours in use, then writes one \pard per paragraph and one {\plain ...} group per
 * run, escaping the text through writeText.
 */
#include "rtf.h"

#include "ansicodec.h"

#include <QHash>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zem {

namespace {

// Deeper groups are read as if they were one level: the state stack of a
// hostile file stays small.
constexpr int kMaxDepth = 256;

// Where plain bytes go. Text feeds the paragraph, FontTable feeds the current font name,
// ColorTable only counts ";" entries, and BulletText and Skip drop them.
enum class Dest { Text, Skip, FontTable, ColorTable, BulletText };

// size is in points, with 0 meaning unset. font is the RTF font number, with -1 meaning none.
struct CharState {
    int font = -1;
    double size = 0;
    int color = 0; // index into the colour table, 0 = default
    bool bold = false, italic = false, underline = false, strike = false, protect = false;
};

// align is 0 for left, 1 for right and 2 for centre. The indents are in twips.
struct ParaState {
    int align = 0;
    int left = 0, right = 0, first = 0;
    bool bullet = false;
    int bulletIndent = 0;
};

// Copied whole on "{", so a group starts with its parent's format and the parent's format returns
// on "}".
struct GroupState {
    CharState chars;
    ParaState para;
    Dest dest = Dest::Text;
    int skipAfterUnicode = 1; // \ucN
};

// Keeps indent parameters in a range that fits an int. For example, \li99999999999 gives 1000000.
int clampTwips(long long v)
{
    return int(std::clamp<long long>(v, -1000000, 1000000));
}

// Holds only a reference to the input, so it must not outlive the byte array. readRtf builds one
// and calls read once.
class Reader {
public:
    explicit Reader(const QByteArray &in) : m_in(in) {}

    RtfDocument read()
    {
        m_stack.push_back(GroupState());
        const qsizetype n = m_in.size();
        while (m_pos < n) {
            const char c = m_in[m_pos];
            // Pending bytes are flushed under the outer format before the new group starts. Past
            // kMaxDepth only m_excess counts, and the matching "}" just decrements it.
            // m_groupStart lets "\*" know it is first in its group.
            if (c == '{') {
                ++m_pos;
                flushBytes();
                m_skipChars = 0;
                if (m_stack.size() < kMaxDepth)
                    m_stack.push_back(m_stack.back());
                else
                    ++m_excess;
                m_groupStart = true;
                continue;
            }
            // The flush comes before the pop, so the last bytes of a group keep the group's
            // format.
            if (c == '}') {
                ++m_pos;
                flushBytes();
                m_skipChars = 0;
                endGroup();
                m_groupStart = false;
                continue;
            }
            if (c == '\\') {
                controlWord();
                m_groupStart = false;
                continue;
            }
            m_groupStart = false;
            ++m_pos;
            // Raw line breaks are layout only; a paragraph ends at \par, \line or a backslash
            // followed by a line break.
            if (c == '\r' || c == '\n')
                continue;
            if (m_skipChars > 0) {
                --m_skipChars;
                continue;
            }
            addByte(c);
        }
        flushBytes();
        // Trailing text after the last \par becomes a final paragraph only when it has content.
        endParagraph(false);
        return std::move(m_doc);
    }

private:
    GroupState &state() { return m_stack.back(); }

    // Closes an over-deep group first. A font entry that ended without ";" is still recorded when
    // the table closes. Leaving bullet text marks the current paragraph as a bullet.
    void endGroup()
    {
        if (m_excess > 0) {
            --m_excess;
            return;
        }
        if (m_stack.size() <= 1)
            return; // an unmatched "}" closes nothing
        const Dest leaving = state().dest;
        m_stack.pop_back();
        if (leaving == Dest::FontTable && state().dest != Dest::FontTable)
            finishFontName();
        if (leaving == Dest::BulletText && state().dest != Dest::BulletText)
            m_paraBullet = true;
    }

    void addByte(char c)
    {
        switch (state().dest) {
        case Dest::Text:
            m_bytes.append(c);
            break;
        case Dest::FontTable:
            if (c == ';')
                finishFontName();
            else
                m_fontBytes.append(c);
            break;
        // For "\colortbl ;\red255\green0\blue0;", the first ";" records -1 for the default entry
        // and the second records 0xFF0000. \cf1 then resolves to red.
        case Dest::ColorTable:
            if (c == ';') {
                m_colors.append(m_colorSet ? m_color : -1);
                m_color = 0;
                m_colorSet = false;
            }
            break;
        default:
            break;
        }
    }

    // Pending bytes go first, so literal characters keep their place in the text. Destinations
    // other than Text and FontTable drop the text.
    void addText(const QString &text)
    {
        flushBytes();
        if (state().dest == Dest::Text)
            appendText(text);
        else if (state().dest == Dest::FontTable)
            m_fontText += text;
    }

    // Decoding in batches lets a multi-byte character split over two \'hh escapes, such as
    // "\'82\'a0", decode as one character.
    void flushBytes()
    {
        if (!m_fontBytes.isEmpty()) {
            m_fontText += decode(m_fontBytes);
            m_fontBytes.clear();
        }
        if (m_bytes.isEmpty())
            return;
        const QString text = decode(m_bytes);
        m_bytes.clear();
        appendText(text);
    }

    // Code page 932, or 0, goes through fromAnsi. Any other code page set by \ansicpg is read as
    // Latin-1.
    QString decode(const QByteArray &bytes) const
    {
        // A Western document's bytes are Latin-1, near enough to 1252.
        return m_codePage == 932 || m_codePage == 0 ? fromAnsi(bytes) : QString::fromLatin1(bytes);
    }

    // Records the name under its number only when both are present, then resets ready for the next
    // entry.
    void finishFontName()
    {
        flushBytes();
        const QString name = m_fontText.trimmed();
        if (m_fontNumber >= 0 && !name.isEmpty())
            m_fonts.insert(m_fontNumber, name);
        m_fontText.clear();
        m_fontNumber = -1;
    }

    // Font and colour are looked up when the text is added. An unknown font number gives an empty
    // name, and colour 0 or an index past the table gives -1. Text with the same format as the
    // previous run joins that run.
    void appendText(const QString &text)
    {
        if (text.isEmpty())
            return;
        const CharState &cs = state().chars;
        RtfRun run;
        run.font = m_fonts.value(cs.font);
        run.size = cs.size;
        run.color = cs.color > 0 && cs.color < m_colors.size() ? m_colors[cs.color] : -1;
        run.bold = cs.bold;
        run.italic = cs.italic;
        run.underline = cs.underline;
        run.strike = cs.strike;
        run.protect = cs.protect;
        if (!m_para.runs.isEmpty() && m_para.runs.back().sameFormat(run)) {
            m_para.runs.back().text += text;
        } else {
            run.text = text;
            m_para.runs.append(run);
        }
        m_paraHasContent = true;
    }

    // explicitEnd comes from \par, \line or an escaped line break, so an empty paragraph between
    // two \par survives. The paragraph format is the one in force when the paragraph ends. A
    // \pnindent read from bullet text overrides the group's own.
    void endParagraph(bool explicitEnd)
    {
        flushBytes();
        // What follows the last \par is a paragraph only when it has text.
        if (!explicitEnd && !m_paraHasContent)
            return;
        const ParaState &ps = state().para;
        m_para.align = ps.align;
        m_para.left = ps.left;
        m_para.right = ps.right;
        m_para.first = ps.first;
        m_para.bullet = ps.bullet || m_paraBullet;
        m_para.bulletIndent = m_para.bullet ? (m_paraBulletIndent ? m_paraBulletIndent : ps.bulletIndent) : 0;
        m_doc.paragraphs.append(std::move(m_para));
        m_para = RtfParagraph();
        m_paraHasContent = false;
        m_paraBullet = false;
        m_paraBulletIndent = 0;
    }

    // Reads up to 32 letters, an optional "-", and digits. Only the first 12 digits are
    // accumulated, so the parameter cannot overflow. For example, "\li-720 " gives the word "li"
    // with parameter -720 and uses up the space.
    void controlWord()
    {
        const qsizetype n = m_in.size();
        ++m_pos; // the backslash
        if (m_pos >= n)
            return;
        const char c = m_in[m_pos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < n && m_pos - start < 32 && std::isalpha(static_cast<unsigned char>(m_in[m_pos])))
            ++m_pos;
        const QByteArray word = m_in.mid(start, m_pos - start);
        bool hasParam = false;
        long long param = 0;
        bool negative = false;
        if (m_pos < n && m_in[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        const qsizetype digits = m_pos;
        while (m_pos < n && std::isdigit(static_cast<unsigned char>(m_in[m_pos]))) {
            if (m_pos - digits < 12)
                param = param * 10 + (m_in[m_pos] - '0');
            ++m_pos;
        }
        hasParam = m_pos > digits;
        if (negative)
            param = -param;
        if (m_pos < n && m_in[m_pos] == ' ')
            ++m_pos; // the delimiter belongs to the word
        applyWord(word, hasParam, param);
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            if (m_skipChars > 0) {
                --m_skipChars;
                return;
            }
            addByte(c);
            return;
        case '\'': {
            const qsizetype n = m_in.size();
            int value = 0;
            int got = 0;
            while (got < 2 && m_pos < n && std::isxdigit(static_cast<unsigned char>(m_in[m_pos]))) {
                value = value * 16 + QByteArray(1, m_in[m_pos]).toInt(nullptr, 16);
                ++m_pos;
                ++got;
            }
            if (m_skipChars > 0) {
                --m_skipChars;
                return;
            }
            if (got > 0)
                addByte(char(value));
            return;
        }
        case '~':
            addText(QString(QChar(0xA0)));
            return;
        case '_':
            addText(QString(QChar(0x2011)));
            return;
        // For example, "{\*\pn\pnlvlblt..." becomes Skip, and inside Skip, applyWord still reads
        // \pnlvlblt and \pnindent for the paragraph.
        case '*':
            // An optional destination: skipped unless it is one we read.
            if (m_groupStart)
                state().dest = Dest::Skip;
            return;
        case '\n':
        case '\r':
            endParagraph(true);
            return;
        default:
            return; // \- and the other symbols add nothing
        }
    }

    void applyWord(const QByteArray &w, bool hasParam, long long p)
    {
        GroupState &s = state();
        CharState &cs = s.chars;
        // A word with no parameter, or with a non-zero one, switches on: \b sets bold and \b0
        // clears it.
        const bool on = !hasParam || p != 0;
        // Destinations first.
        if (w == "fonttbl") {
            s.dest = Dest::FontTable;
            return;
        }
        if (w == "colortbl") {
            s.dest = Dest::ColorTable;
            m_colors.clear();
            return;
        }
        if (w == "pntext" || w == "listtext") {
            s.dest = Dest::BulletText;
            return;
        }
        static const QByteArray skipped[] = {
            "stylesheet",   "info",      "pict",       "object",    "header",
            "headerl",      "headerr",   "headerf",    "footer",    "footerl",
            "footerr",      "footerf",   "footnote",   "listtable", "listoverridetable",
            "rsidtbl",      "generator", "xmlnstbl",   "themedata", "colorschememapping",
            "latentstyles", "datastore", "pntxtb",     "pntxta",    "fldinst",
            "bkmkstart",    "bkmkend",   "annotation", "atnid",     "atnauthor",
            "revtbl",       "filetbl",   "nonshppict", "shp",       "template"};
        for (const QByteArray &k : skipped)
            if (w == k) {
                s.dest = Dest::Skip;
                return;
            }
        // Skips the given number of binary bytes, held between 0 and the end of the input.
        if (w == "bin") {
            // Binary data of the given length: never text.
            m_pos =
                std::min<qsizetype>(m_in.size(), m_pos + qsizetype(std::clamp<long long>(p, 0, m_in.size())));
            return;
        }
        if (w == "uc") {
            s.skipAfterUnicode = int(std::clamp<long long>(p, 0, 8));
            return;
        }
        if (w == "u" && hasParam) {
            long long v = p;
            if (v < 0)
                v += 65536;
            if (v >= 0 && v <= 0xFFFF)
                addText(QString(QChar(char16_t(v))));
            m_skipChars = s.skipAfterUnicode;
            return;
        }
        // Each component is held to 0-255 and placed into 0xRRGGBB. For example, \red255\green128
        // gives 0xFF8000 when blue is unset.
        if (s.dest == Dest::ColorTable) {
            const int v = int(std::clamp<long long>(p, 0, 255));
            if (w == "red")
                m_color = (m_color & 0x00FFFF) | v << 16, m_colorSet = true;
            else if (w == "green")
                m_color = (m_color & 0xFF00FF) | v << 8, m_colorSet = true;
            else if (w == "blue")
                m_color = (m_color & 0xFFFF00) | v, m_colorSet = true;
            return;
        }
        // A new \fN first saves an entry whose name was still open, then starts collecting again.
        if (s.dest == Dest::FontTable) {
            if (w == "tab")
                addText(QStringLiteral("\t"));
            if (w == "f" && hasParam) {
                if (m_fontNumber >= 0 && !m_fontText.trimmed().isEmpty())
                    finishFontName();
                m_fontNumber = int(std::clamp<long long>(p, 0, 1 << 20));
                m_fontText.clear();
                m_fontBytes.clear();
            }
            return;
        }
        // The code page is honoured in every destination except the font and colour tables, which
        // return earlier.
        if (w == "ansicpg") {
            m_codePage = int(std::clamp<long long>(p, 0, 65535));
            return;
        }
        if (s.dest == Dest::BulletText || s.dest == Dest::Skip) {
            if (w == "pnlvlblt")
                m_paraBullet = true;
            if (w == "pnindent")
                m_paraBulletIndent = clampTwips(p);
            return;
        }
        // Text.
        if (w == "par") {
            endParagraph(true);
        } else if (w == "line") {
            endParagraph(true);
        } else if (w == "tab") {
            addText(QStringLiteral("\t"));
        } else if (w == "pard") {
            flushBytes();
            s.para = ParaState();
        } else if (w == "plain") {
            flushBytes();
            cs = CharState();
        } else if (w == "b") {
            flushBytes(), cs.bold = on;
        } else if (w == "i") {
            flushBytes(), cs.italic = on;
        } else if (w == "ul") {
            flushBytes(), cs.underline = on;
        } else if (w == "ulnone") {
            flushBytes(), cs.underline = false;
        } else if (w == "strike") {
            flushBytes(), cs.strike = on;
        } else if (w == "protect") {
            flushBytes(), cs.protect = on;
        } else if (w == "fs") {
            flushBytes();
            // \fs is in half-points, so \fs24 gives 12 points. The size is capped at
            // kRtfMaxPoints, and \fs0 or a missing parameter gives 0.
            cs.size = hasParam && p > 0 ? std::min(double(p) / 2, kRtfMaxPoints) : 0;
        } else if (w == "f") {
            flushBytes(), cs.font = hasParam ? int(std::clamp<long long>(p, 0, 1 << 20)) : -1;
        } else if (w == "cf") {
            flushBytes(), cs.color = int(std::clamp<long long>(p, 0, 1 << 20));
        } else if (w == "ql" || w == "qj" || w == "qd") {
            s.para.align = 0;
        } else if (w == "qr") {
            s.para.align = 1;
        } else if (w == "qc") {
            s.para.align = 2;
        } else if (w == "li") {
            s.para.left = clampTwips(p);
        } else if (w == "ri") {
            s.para.right = clampTwips(p);
        } else if (w == "fi") {
            s.para.first = clampTwips(p);
        } else if (w == "ls" || w == "pnlvlblt") {
            s.para.bullet = true;
        } else if (w == "pnindent") {
            s.para.bulletIndent = clampTwips(p);
        } else if (w == "emdash") {
            addText(QString(QChar(0x2014)));
        } else if (w == "endash") {
            addText(QString(QChar(0x2013)));
        } else if (w == "bullet") {
            addText(QString(QChar(0x2022)));
        } else if (w == "lquote") {
            addText(QString(QChar(0x2018)));
        } else if (w == "rquote") {
            addText(QString(QChar(0x2019)));
        } else if (w == "ldblquote") {
            addText(QString(QChar(0x201C)));
        } else if (w == "rdblquote") {
            addText(QString(QChar(0x201D)));
        }
    }

    const QByteArray &m_in;
    qsizetype m_pos = 0;
    QList<GroupState> m_stack;
    // The number of "{" past kMaxDepth still waiting for their "}".
    int m_excess = 0;
    bool m_groupStart = false;
    int m_skipChars = 0;
    int m_codePage = 932;
    QByteArray m_bytes;
    QHash<int, QString> m_fonts;
    int m_fontNumber = -1;
    QByteArray m_fontBytes;
    QString m_fontText;
    // Index 0 is the default colour; appendText never looks it up.
    QList<qint32> m_colors{-1};
    qint32 m_color = 0;
    bool m_colorSet = false;
    RtfDocument m_doc;
    RtfParagraph m_para;
    bool m_paraHasContent = false;
    bool m_paraBullet = false;
    int m_paraBulletIndent = 0;
};

void writeText(QByteArray &out, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else {
            const QByteArray bytes =
                u >= 0x80 && !c.isSurrogate() ? toAnsi(QStringView(&c, 1)) : QByteArray();
            // Only a character that comes back as itself goes as CP932 bytes.
            if (!bytes.isEmpty() && bytes != "?" && fromAnsi(bytes) == QString(c)) {
                for (const char b : bytes)
                    out += "\\'" + QByteArray::number(uchar(b), 16).rightJustified(2, '0');
            } else {
                out += "\\u" + QByteArray::number(u >= 0x8000 ? int(u) - 65536 : int(u)) + "?";
            }
        }
    }
}

} // namespace

RtfDocument readRtf(const QByteArray &rtf)
{
    return Reader(rtf).read();
}

// Leading and trailing white space is ignored.
bool looksLikeRtf(const QByteArray &bytes)
{
    return bytes.trimmed().startsWith("{\\rtf");
}

// Drops empty runs and joins neighbouring runs of the same format.
void mergeRuns(RtfDocument &document)
{
    for (RtfParagraph &p : document.paragraphs) {
        QList<RtfRun> merged;
        for (const RtfRun &r : p.runs) {
            if (r.text.isEmpty())
                continue;
            if (!merged.isEmpty() && merged.back().sameFormat(r))
                merged.back().text += r.text;
            else
                merged.append(r);
        }
        p.runs = merged;
    }
}

// Fonts are numbered in order of first use. Colour indexes are shifted by 1 because the colour
// table opens with an empty default entry, and a run with colour -1 gets no \cf.
QByteArray writeRtf(const RtfDocument &document)
{
    QStringList fonts;
    QList<qint32> colors;
    for (const RtfParagraph &p : document.paragraphs)
        for (const RtfRun &r : p.runs) {
            if (!r.font.isEmpty() && !fonts.contains(r.font))
                fonts.append(r.font);
            if (r.color >= 0 && !colors.contains(r.color))
                colors.append(r.color);
        }
    QByteArray out = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl";
    // With no fonts, an entry with an empty name still gives \deff0 something to refer to.
    if (fonts.isEmpty())
        out += "{\\f0\\fnil\\fcharset128 ;}";
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset128 ";
        // A ";" would end the name.
        writeText(out, QString(fonts[i]).replace(u';', QChar(0xFF1B)));
        out += ";}";
    }
    out += "}\r\n{\\colortbl ;";
    for (const qint32 c : colors)
        out += "\\red" + QByteArray::number((c >> 16) & 255) + "\\green" +
               QByteArray::number((c >> 8) & 255) + "\\blue" + QByteArray::number(c & 255) + ";";
    out += "}\r\n\\viewkind4\\uc1";
    for (const RtfParagraph &p : document.paragraphs) {
        out += "\\pard";
        if (p.bullet) {
            // The visible bullet goes in \pntext. The \*\pn group carries \pnlvlblt and \pnindent,
            // which readRtf picks up from its Skip destination.
            out += "{\\pntext\\'81\\'45\\tab}{\\*\\pn\\pnlvlblt\\pnindent" +
                   QByteArray::number(p.bulletIndent) + "{\\pntxtb\\'81\\'45}}";
        }
        out += p.align == 1 ? "\\qr" : p.align == 2 ? "\\qc" : "\\ql";
        if (p.left)
            out += "\\li" + QByteArray::number(p.left);
        if (p.right)
            out += "\\ri" + QByteArray::number(p.right);
        if (p.first)
            out += "\\fi" + QByteArray::number(p.first);
        out += ' ';
        for (const RtfRun &r : p.runs) {
            if (r.text.isEmpty())
                continue;
            out += "{\\plain";
            if (!r.font.isEmpty())
                out += "\\f" + QByteArray::number(fonts.indexOf(r.font));
            if (r.size > 0)
                out += "\\fs" + QByteArray::number(qint64(std::lround(std::min(r.size, kRtfMaxPoints) * 2)));
            if (r.color >= 0)
                out += "\\cf" + QByteArray::number(colors.indexOf(r.color) + 1);
            if (r.bold)
                out += "\\b";
            if (r.italic)
                out += "\\i";
            if (r.underline)
                out += "\\ul";
            if (r.strike)
                out += "\\strike";
            if (r.protect)
                out += "\\protect";
            // The space ends the last control word, so text that starts with a letter or digit is
            // not read as part of it.
            out += ' ';
            writeText(out, r.text);
            out += '}';
        }
        // Every paragraph, even an empty one, ends with \par, so readRtf gets back the same number
        // of paragraphs.
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

} // namespace zem
