#pragma once
// Colours of a program text: comments, quoted texts, numbers, procedure
// headers and the common verbs.
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <vector>

class ZemHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit ZemHighlighter(QTextDocument *document);

    enum Kind { Comment, Text, Number, Procedure, Verb };
    // The kind of colour at [position] of [block] (for tests), or -1.
    int kindAt(const QTextBlock &block, int position) const;

protected:
    void highlightBlock(const QString &text) override;

private:
    struct Rule {
        QRegularExpression pattern;
        Kind kind;
    };
    std::vector<Rule> m_rules;
    QTextCharFormat m_formats[5];
};
