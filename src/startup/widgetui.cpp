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

struct Button {
    QMessageBox::StandardButton button;
    int answer;
};

QList<Button> buttonsOf(int style)
{
    switch (style & 0xF) {
    case 1: return {{QMessageBox::Ok, 1}, {QMessageBox::Cancel, 2}};
    case 2: return {{QMessageBox::Abort, 3}, {QMessageBox::Retry, 4}, {QMessageBox::Ignore, 5}};
    case 3: return {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}, {QMessageBox::Cancel, 2}};
    case 4: return {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}};
    case 5: return {{QMessageBox::Retry, 4}, {QMessageBox::Cancel, 2}};
    default: return {{QMessageBox::Ok, 1}};
    }
}

} // namespace

int WidgetUi::messageBox(const QString &text, const QString &title, int style)
{
    QMessageBox box(iconOf(style), title, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const QList<Button> buttons = buttonsOf(style);
    QMessageBox::StandardButtons set;
    for (const Button &b : buttons)
        set |= b.button;
    box.setStandardButtons(set);
    box.setDefaultButton(buttons.front().button);
    const int chosen = box.exec();
    for (const Button &b : buttons)
        if (b.button == chosen)
            return b.answer;
    // Closing the box with its title-bar button counts as Cancel when there is one.
    for (const Button &b : buttons)
        if (b.answer == 2)
            return 2;
    return buttons.front().answer;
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
