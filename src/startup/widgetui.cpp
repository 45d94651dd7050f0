/*
 * Shows the runtime's message, input and file boxes and its common dialogs with Qt widgets. It
 * turns the runtime's numeric styles, answer codes, pipe-separated filters and packed colours into
 * Qt's forms, and turns the user's choice back. messageBox works from the answers that
 * buttonAnswers gives for a style: it maps each answer to a standard button, and maps the clicked
 * one back after exec. commonDialog branches on the request's kind and fills a DialogAnswer whose
 * ok stays false when the user cancels.
 */
#include "widgetui.h"

#include "core/errors.h"
#include "objects/printing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace zem {
namespace {

// Only the bits of style under mask 0x70 choose the icon; any other value in those bits gives no
// icon.
QMessageBox::Icon iconOf(int style)
{
    switch (Icon(style & 0x70)) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Unlisted answers, AnswerOk among them, all map to the Ok button.
QMessageBox::StandardButton buttonOf(int answer)
{
    switch (answer) {
    case AnswerCancel:
        return QMessageBox::Cancel;
    case AnswerAbort:
        return QMessageBox::Abort;
    case AnswerRetry:
        return QMessageBox::Retry;
    case AnswerIgnore:
        return QMessageBox::Ignore;
    case AnswerYes:
        return QMessageBox::Yes;
    case AnswerNo:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

} // namespace

int WidgetUi::messageBox(const QString &text, const QString &title, int style)
{
    // "\r\n" line ends are reduced to "\n" before display.
    QMessageBox box(iconOf(style), title,
                    QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const std::vector<int> answers = buttonAnswers(style);
    QMessageBox::StandardButtons set;
    for (int answer : answers)
        set |= buttonOf(answer);
    box.setStandardButtons(set);
    // Qt's own captions are English without a translation installed.
    for (int answer : answers)
        if (QAbstractButton *button = box.button(buttonOf(answer)))
            button->setText(buttonCaption(answer));
    // The first answer for the style becomes the default button.
    box.setDefaultButton(buttonOf(answers.front()));
    const int chosen = box.exec();
    // exec returns the standard button that was clicked, and it is matched back to the runtime's
    // answer.
    for (int answer : answers)
        if (buttonOf(answer) == chosen)
            return answer;
    // Closing the box with its title-bar button counts as Cancel when there is one.
    for (int answer : answers)
        if (answer == AnswerCancel)
            return AnswerCancel;
    // Without a Cancel button, closing the box gives the first answer.
    return answers.front();
}

int WidgetUi::errorBox(const QString &text, const QString &title, int style)
{
    // Shown exactly like a message box.
    return messageBox(text, title, style);
}

std::optional<QString> WidgetUi::inputBox(const QString &prompt, const QString &title, const QString &initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, initial, &ok);
    // Only Cancel gives nullopt; accepting an empty field returns an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> WidgetUi::openFileName(const QString &title, const QString &filter)
{
    QString qtFilter = filter;
    // "Kanvoファイル|*.zem|" -> "Kanvoファイル (*.zem)"
    const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
    // Only the first description and pattern are used; a filter without "|" reaches Qt unchanged.
    if (parts.size() >= 2)
        qtFilter = parts[0] + QStringLiteral(" (") + parts[1] + u')';
    const QString name = QFileDialog::getOpenFileName(nullptr, title, QString(), qtFilter);
    // An empty name means the dialog was cancelled.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

namespace {

// "テキスト|*.txt|すべて|*.*" -> "テキスト (*.txt);;すべて (*.*)"
QString qtFilter(const QString &filter)
{
    // Parts are read as description and pattern pairs, and an unpaired last part is dropped.
    // Semicolons become spaces, Qt's pattern separator: "Images|*.png;*.jpg" gives "Images (*.png
    // *.jpg)".
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    return entries.join(QStringLiteral(";;"));
}

QColor toQColor(qint32 c)
{
    // The low byte is red, then green, then blue: 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

DialogAnswer WidgetUi::commonDialog(const DialogRequest &request)
{
    DialogAnswer answer;
    // The active window, which may be null, becomes the parent of each dialog.
    QWidget *owner = QApplication::activeWindow();
    switch (request.kind) {
    case DialogRequest::OpenFile:
    case DialogRequest::SaveFile: {
        QFileDialog dialog(owner, request.title, request.folder, qtFilter(request.filter));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const bool save = request.kind == DialogRequest::SaveFile;
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save               ? QFileDialog::AnyFile
                           : request.multiple ? QFileDialog::ExistingFiles
                                              : QFileDialog::ExistingFile);
        // As a result DontConfirmOverwrite is on exactly when overwritePrompt is false; a save
        // with a prompt keeps Qt's default confirmation.
        if (!save || !request.overwritePrompt)
            dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
        if (!request.name.isEmpty())
            dialog.selectFile(request.name);
        if (dialog.exec() != QDialog::Accepted)
            return answer;
        answer.ok = true;
        answer.files = dialog.selectedFiles();
        // The index is 1-based; a selected filter missing from the list gives -1 + 1 = 0.
        answer.filterIndex = int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
        return answer;
    }
    case DialogRequest::Folder: {
        QFileDialog dialog(owner, request.title.isEmpty() ? request.description : request.title,
                           request.folder);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return answer;
        answer.ok = true;
        // Only the first selection is returned.
        answer.files = dialog.selectedFiles().mid(0, 1);
        return answer;
    }
    case DialogRequest::Color: {
        const QColor c = QColorDialog::getColor(toQColor(request.color), owner, request.title);
        // getColor returns an invalid colour when the user cancels.
        if (!c.isValid())
            return answer;
        answer.ok = true;
        // Packed back in the same byte order that toQColor reads.
        answer.color = c.red() | c.green() << 8 | c.blue() << 16;
        return answer;
    }
    case DialogRequest::Font: {
        QFont initial(request.fontName.isEmpty() ? QApplication::font().family() : request.fontName);
        // A size of zero or less keeps the font's default size.
        if (request.fontSize > 0)
            initial.setPointSizeF(request.fontSize);
        initial.setBold(request.bold);
        initial.setItalic(request.italic);
        initial.setUnderline(request.underline);
        initial.setStrikeOut(request.strikeOut);
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, owner, request.title);
        if (!ok)
            return answer;
        answer.ok = true;
        answer.fontName = f.family();
        answer.fontSize = f.pointSizeF();
        answer.bold = f.bold();
        answer.italic = f.italic();
        answer.underline = f.underline();
        answer.strikeOut = f.strikeOut();
        // The colour is not chosen in this dialog; the request's value is passed back unchanged.
        answer.color = request.color;
        return answer;
    }
    case DialogRequest::Printer:
    case DialogRequest::PageSetup: {
        // The flag is true only for PageSetup; ok is whatever runPrinterDialog returns.
        answer.ok = objects::runPrinterDialog(request.kind == DialogRequest::PageSetup, owner, request.title);
        return answer;
    }
    }
    // Reached only for a kind with no case above, and gives an unaccepted answer.
    return answer;
}

} // namespace zem
