#include "scrambled.h"

#include "ansicodec.h"

#include <QStringList>

#include <algorithm>

namespace zem {

namespace {

constexpr QChar kSectionSeparator(17);

// Frequent words and the control characters that stand for them. The codes
// avoid tab, line ends, the section separator and the run time's mark (3).
struct Replacement {
    char16_t code;
    const char16_t *word;
};
constexpr Replacement kReplacements[] = {
    {1, u"ウィンドウ"}, {2, u"繰り返す"}, {5, u"終わり"}, {6, u"ここまで"}, {7, u"表示"},
    {8, u"作成"},       {11, u"ボタン"},  {12, u"もし"},  {14, u"なら"},    {15, u"違えば"},
    {16, u"手順"},      {18, u"「"},      {19, u"」"},
};

bool isFormControl(char16_t c)
{
    return c == kSectionSeparator.unicode() || std::any_of(std::begin(kReplacements), std::end(kReplacements),
                                                           [c](const Replacement &r) { return r.code == c; });
}

// Characters a section may hold besides text: a tab, and the codes above.
bool isControl(char16_t c)
{
    return (c < 32 && c != u'\t') || c == 127;
}

// Reverses the order of the transformed part and inverts the bytes that stood
// at even places; applying it twice gives the bytes back.
QByteArray flipBytes(const QByteArray &bytes)
{
    const qsizetype n = bytes.size();
    const qsizetype m = n % 2 == 0 && n > 0 ? n - 1 : n;
    QByteArray out = bytes;
    for (qsizetype i = 0; i < m; ++i) {
        const char c = bytes[i];
        out[m - 1 - i] = i % 2 == 0 ? char(255 - quint8(c)) : c;
    }
    return out;
}

QString reversed(const QString &text)
{
    QString out = text;
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

bool isScrambledName(const QString &fileName)
{
    return fileName.endsWith(QStringLiteral(".zmx"), Qt::CaseInsensitive);
}

std::optional<QByteArray> scrambleProgram(const QString &program)
{
    QString text = program;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    for (const QChar c : text)
        if (c != u'\n' && isControl(c.unicode()))
            return std::nullopt;
    if (fromAnsi(toAnsi(text)) != text)
        return std::nullopt;
    for (const Replacement &r : kReplacements)
        text.replace(QString::fromUtf16(r.word), QString(QChar(r.code)));
    QStringList sections = text.split(u'\n');
    for (QString &s : sections)
        s = reversed(s);
    return flipBytes(toAnsi(sections.join(kSectionSeparator)));
}

std::optional<QString> unscrambleProgram(const QByteArray &bytes)
{
    const QString text = fromAnsi(flipBytes(bytes));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0xFFFD || (isControl(u) && !isFormControl(u)))
            return std::nullopt;
    }
    QStringList sections = text.split(kSectionSeparator);
    for (QString &s : sections) {
        s = reversed(s);
        for (const Replacement &r : kReplacements)
            s.replace(QChar(r.code), QString::fromUtf16(r.word));
    }
    return sections.join(QStringLiteral("\r\n"));
}

} // namespace zem
