/*
 * Implements the console interface. Each dialog prints its text to standard output and, when it
 * needs an answer, reads one line from standard input through readLine. Message-box answers go
 * through answerFromLine, which matches the line against button positions and the words labelsOf
 * gives each button. At end of input, input-style dialogs cancel and message boxes return the
 * default button.
 */
#include "consoleui.h"

#include "services/colors.h"

#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace zem {
namespace {

// CR LF and lone CR print as line feeds.
std::string forConsole(const QString &text)
{
    // Replacing CR LF first keeps it from becoming two line feeds.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t.toStdString();
}

std::optional<QString> readLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    // Drops the CR of CR LF input so that it never reaches a label comparison or a returned file
    // name.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

// The words that choose the button of [answer].
// A button answers to its caption, its English name, and a few short forms.
QStringList labelsOf(int answer)
{
    // Matching against these labels is exact after trimming, so "YES" matches only if it is the
    // caption.
    QStringList labels{buttonCaption(answer)};
    switch (answer) {
    case AnswerOk:
        return labels << QStringLiteral("ＯＫ") << QStringLiteral("ok");
    case AnswerCancel:
        return labels << QStringLiteral("Cancel") << QStringLiteral("cancel");
    case AnswerAbort:
        return labels << QStringLiteral("Abort") << QStringLiteral("abort");
    case AnswerRetry:
        return labels << QStringLiteral("Retry") << QStringLiteral("retry");
    case AnswerIgnore:
        return labels << QStringLiteral("Ignore") << QStringLiteral("ignore");
    case AnswerYes:
        return labels << QStringLiteral("Yes") << QStringLiteral("yes") << QStringLiteral("y");
    case AnswerNo:
        return labels << QStringLiteral("No") << QStringLiteral("no") << QStringLiteral("n");
    default:
        return {};
    }
}

} // namespace

int answerFromLine(const QString &line, int style)
{
    const std::vector<int> answers = buttonAnswers(style);
    const QString typed = line.trimmed();
    bool isNumber = false;
    // A number picks a button by 1-based position: with two buttons, "2" gives the second entry of
    // buttonAnswers(style). A 0 or a 3 falls through to the label search.
    const int position = typed.toInt(&isNumber);
    if (isNumber && position >= 1 && position <= int(answers.size()))
        return answers[size_t(position - 1)];
    for (int answer : answers)
        if (labelsOf(answer).contains(typed))
            return answer;
    return answers.front();
}

int ConsoleUi::messageBox(const QString &text, const QString &, int style)
{
    std::cout << forConsole(text) << '\n' << std::flush;
    // A box with only an OK button needs no input, so nothing is read and 1 is returned, the same
    // value errorBox returns.
    if ((style & 0xF) == ButtonsOk)
        return 1;
    const auto line = readLine();
    return answerFromLine(line.value_or(QString()), style);
}

int ConsoleUi::errorBox(const QString &text, const QString &, int)
{
    // Flushing standard output first keeps earlier messages ahead of this report when both streams
    // go to the same place.
    std::cout << std::flush;
    std::cerr << forConsole(text) << '\n' << std::flush;
    return 1; // error reports count as OK
}

std::optional<QString> ConsoleUi::inputBox(const QString &prompt, const QString &, const QString &)
{
    std::cout << forConsole(prompt) << '\n' << std::flush;
    return readLine();
}

std::optional<QString> ConsoleUi::openFileName(const QString &title, const QString &)
{
    std::cout << forConsole(title) << '\n' << std::flush;
    auto line = readLine();
    // A blank line cancels, just as end of input does.
    if (line && line->trimmed().isEmpty())
        return std::nullopt;
    return line;
}

// A dialog reads one line: the file name(s) (several separated by ","), the
// folder, the colour, the font name (optionally ",size"), or any text to
// accept a printer dialog. An empty line or the end of input cancels.
DialogAnswer ConsoleUi::commonDialog(const DialogRequest &request)
{
    static const char *const prompts[] = {"開くファイル", "保存するファイル", "フォルダ",  "色",
                                          "フォント",     "プリンタ",         "ページ設定"};
    // prompts is indexed by request.kind, so its order must follow the kind values.
    const QString prompt = request.title.isEmpty() ? QString::fromUtf8(prompts[request.kind]) : request.title;
    std::cout << forConsole(prompt) << '\n' << std::flush;
    DialogAnswer answer;
    const auto line = readLine();
    if (!line || line->trimmed().isEmpty())
        return answer;
    const QString text = line->trimmed();
    answer.ok = true;
    answer.filterIndex = 1;
    switch (request.kind) {
    case DialogRequest::OpenFile:
        // Names are not trimmed after splitting: "a.zem, b.zem" yields " b.zem". Empty pieces from
        // doubled commas are dropped.
        answer.files = request.multiple ? text.split(u',', Qt::SkipEmptyParts) : QStringList{text};
        break;
    case DialogRequest::SaveFile:
    case DialogRequest::Folder:
        answer.files = QStringList{text};
        break;
    case DialogRequest::Color: {
        const auto color = colorFromValue(text);
        // An unreadable colour returns a fresh DialogAnswer, which is the same result as a
        // cancelled dialog.
        if (!color)
            return DialogAnswer();
        answer.color = *color;
        break;
    }
    case DialogRequest::Font: {
        const QStringList parts = text.split(u',');
        answer.fontName = parts[0].trimmed();
        // "Sans,12" gives name Sans and size 12. A non-numeric size becomes 0, and without a comma
        // the request's size is kept. Styles and colour come back unchanged.
        answer.fontSize = parts.size() > 1 ? parts[1].trimmed().toDouble() : request.fontSize;
        answer.bold = request.bold;
        answer.italic = request.italic;
        answer.underline = request.underline;
        answer.strikeOut = request.strikeOut;
        answer.color = request.color;
        break;
    }
    case DialogRequest::Printer:
    case DialogRequest::PageSetup:
        // A printer's name, or the four margins of the page set-up.
        answer.files = QStringList{text};
        break;
    default:
        break;
    }
    return answer;
}

} // namespace zem
