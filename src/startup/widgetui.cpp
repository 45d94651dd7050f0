#include "widgetui.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace zem {
namespace {

QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButton buttonOf(int answer)
{
    switch (answer) {
    case AnswerCancel: return QMessageBox::Cancel;
    case AnswerAbort: return QMessageBox::Abort;
    case AnswerRetry: return QMessageBox::Retry;
    case AnswerIgnore: return QMessageBox::Ignore;
    case AnswerYes: return QMessageBox::Yes;
    case AnswerNo: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

} // namespace

int WidgetUi::messageBox(const QString &text, const QString &title, int style)
{
    QMessageBox box(iconOf(style), title, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const std::vector<int> answers = buttonAnswers(style);
    QMessageBox::StandardButtons set;
    for (int answer : answers)
        set |= buttonOf(answer);
    box.setStandardButtons(set);
    box.setDefaultButton(buttonOf(answers.front()));
    const int chosen = box.exec();
    for (int answer : answers)
        if (buttonOf(answer) == chosen)
            return answer;
    // Closing the box with its title-bar button counts as Cancel when there is one.
    for (int answer : answers)
        if (answer == AnswerCancel)
            return AnswerCancel;
    return answers.front();
}

int WidgetUi::errorBox(const QString &text, const QString &title, int style)
{
    return messageBox(text, title, style);
}

std::optional<QString> WidgetUi::inputBox(const QString &prompt, const QString &title, const QString &initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> WidgetUi::openFileName(const QString &title, const QString &filter)
{
    QString qtFilter = filter;
    // "Kanvoファイル|*.zem|" -> "Kanvoファイル (*.zem)"
    const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
    if (parts.size() >= 2)
        qtFilter = parts[0] + QStringLiteral(" (") + parts[1] + u')';
    const QString name = QFileDialog::getOpenFileName(nullptr, title, QString(), qtFilter);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace zem
