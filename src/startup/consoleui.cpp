#include "consoleui.h"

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
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

std::vector<ButtonChoice> buttonsOf(int style)
{
    switch (style & 0xF) {
    case 1: return {{1, u"OK|ＯＫ|ok"}, {2, u"キャンセル|Cancel|cancel"}};
    case 2: return {{3, u"中止|Abort|abort"}, {4, u"再試行|Retry|retry"}, {5, u"無視|Ignore|ignore"}};
    case 3: return {{6, u"はい|Yes|yes|y"}, {7, u"いいえ|No|no|n"}, {2, u"キャンセル|Cancel|cancel"}};
    case 4: return {{6, u"はい|Yes|yes|y"}, {7, u"いいえ|No|no|n"}};
    case 5: return {{4, u"再試行|Retry|retry"}, {2, u"キャンセル|Cancel|cancel"}};
    default: return {{1, u"OK|ＯＫ|ok"}};
    }
}

} // namespace

int answerFromLine(const QString &line, int style)
{
    const std::vector<ButtonChoice> buttons = buttonsOf(style);
    const QString typed = line.trimmed();
    bool isNumber = false;
    const int position = typed.toInt(&isNumber);
    if (isNumber && position >= 1 && position <= int(buttons.size()))
        return buttons[size_t(position - 1)].answer;
    for (const ButtonChoice &b : buttons)
        if (QString::fromUtf16(b.labels).split(u'|').contains(typed))
            return b.answer;
    return buttons.front().answer;
}

int ConsoleUi::messageBox(const QString &text, const QString &, int style)
{
    std::cout << forConsole(text) << '\n' << std::flush;
    if ((style & 0xF) == 0)
        return 1;
    const auto line = readLine();
    return answerFromLine(line.value_or(QString()), style);
}

int ConsoleUi::errorBox(const QString &text, const QString &, int)
{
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
    if (line && line->trimmed().isEmpty())
        return std::nullopt;
    return line;
}

} // namespace zem
