#include "highlighter.h"

#include <QTextBlock>

namespace {

// Verbs a learner meets first; the run time knows many more.
const char16_t *const kVerbs[] = {
    u"表示",   u"作成",   u"作",     u"繰り返", u"繰り返し終わり",
    u"もし",   u"違えば", u"終わり", u"待機",   u"終了",
    u"足",     u"引",     u"掛",     u"割",     u"代入",
    u"実行",   u"参照",   u"設定",   u"保存",   u"開",
    u"閉",     u"消",     u"移動",   u"コピー", u"削除",
    u"待",     u"抜",     u"飛",     u"分岐",   u"ここまで",
    u"質問",   u"入力",   u"描",     u"線",     u"円",
    u"四角形", u"戻",     u"報告",   u"宣言",   u"命令",
};

} // namespace

ZemHighlighter::ZemHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
{
    m_formats[Comment].setForeground(QColor(0x2E, 0x7D, 0x32));
    m_formats[Comment].setFontItalic(true);
    m_formats[Text].setForeground(QColor(0xB7, 0x1C, 0x1C));
    m_formats[Number].setForeground(QColor(0x6A, 0x1B, 0x9A));
    m_formats[Procedure].setForeground(QColor(0x0D, 0x47, 0xA1));
    m_formats[Procedure].setFontWeight(QFont::Bold);
    m_formats[Verb].setForeground(QColor(0x00, 0x69, 0x7C));
    m_formats[Verb].setFontWeight(QFont::Bold);

    // Each verb is escaped so that any regex metacharacter in it matches literally, and the verbs
    // are then joined into a single alternation.
    QStringList verbs;
    for (const char16_t *v : kVerbs)
        verbs << QRegularExpression::escape(QString::fromUtf16(v));
    // Longer verbs first, so that 繰り返し終わり wins over 繰り返.
    std::sort(verbs.begin(), verbs.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Later rules paint over earlier ones: quotes and comments last.
    m_rules.push_back({QRegularExpression(QStringLiteral("(%1)").arg(verbs.join(u'|'))), Verb});
    // Takes ASCII or full-width digits with an optional ASCII or full-width point, so "１２．５" is
    // one number.
    m_rules.push_back({QRegularExpression(QStringLiteral("[0-9０-９]+([.．][0-9０-９]+)?")), Number});
    // Colours the whole line when its first non-blank text is 手順は followed by an ASCII or
    // ideographic space.
    m_rules.push_back({QRegularExpression(QStringLiteral("^\\s*手順は[\\s　].*$")), Procedure});
    // The closing mark is optional, so an unclosed quote is coloured to the end of the line.
    m_rules.push_back({QRegularExpression(QStringLiteral("「[^」]*」?|『[^』]*』?|\"[^\"]*\"?")), Text});
    m_rules.push_back({QRegularExpression(QStringLiteral("(//|ーー|['’]).*$")), Comment});
}

void ZemHighlighter::highlightBlock(const QString &text)
{
    for (const Rule &rule : m_rules) {
        auto it = rule.pattern.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (rule.kind == Comment) {
                // A comment mark inside a quoted text does not start a comment.
                const int at = int(m.capturedStart());
                // The Text rule has already run, so a comment mark whose first character lies in a
                // quote is skipped and the search goes on to the next match.
                if (format(at) == m_formats[Text])
                    continue;
            }
            setFormat(int(m.capturedStart()), int(m.capturedLength()), m_formats[rule.kind]);
            // A painted comment already reaches the end of the line, so no later match matters.
            if (rule.kind == Comment)
                break;
        }
    }
    // Block comments /* … */ may span lines.
    int start = previousBlockState() == 1 ? 0 : int(text.indexOf(QStringLiteral("/*")));
    setCurrentBlockState(0);
    while (start >= 0) {
        const int end = int(text.indexOf(QStringLiteral("*/"), start));
        if (end < 0) {
            setCurrentBlockState(1);
            setFormat(start, int(text.size()) - start, m_formats[Comment]);
            break;
        }
        setFormat(start, end + 2 - start, m_formats[Comment]);
        start = int(text.indexOf(QStringLiteral("/*"), end + 2));
    }
}

int ZemHighlighter::kindAt(const QTextBlock &block, int position) const
{
    const QTextLayout *layout = block.layout();
    if (!layout)
        return -1;
    // Each range covers [start, start + length).
    for (const QTextLayout::FormatRange &range : layout->formats()) {
        if (position < range.start || position >= range.start + range.length)
            continue;
        // The loop checks the five formats in Kind order and returns the first one that is equal.
        for (int k = 0; k < 5; ++k)
            if (range.format == m_formats[k])
                return k;
    }
    return -1;
}
