#pragma once
// Printing: one current printer for the run (a CUPS printer, or "PDF", which
// writes each document to a PDF file), the document in progress, the 印刷
// command's paths, the プリンタ object's properties and the printer dialogs.
#include "properties.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace zem {
class PageHooks;
}

namespace zem::objects {

// 印刷, 中止 and 戻 of printing and browsers, for the commands.
PageHooks &printingPageHooks();

// The printers a program can choose, in order: CUPS's, then "PDF".
QStringList printerNames();
// The folder PDF documents go to: [Printing] PdfFolder of
// $XDG_CONFIG_HOME/Zemrun/settings.ini, else the user's documents folder.
QString pdfFolder();
// The PDF file the last document went to (empty before one).
QString lastPdfFile();

// 印刷 with its を-argument, へ-argument and verb phrase.
void printCommand(const QString &object, const QString &target, const QString &verb);
// 中止 印刷: the document in progress is thrown away.
void discardPrinting();
// The end of a run: a document still open is sent out, not lost.
void finishPrinting();
// Start of a run: the printer, its settings and the margins start anew.
void resetPrinting();

// The printer or page set-up dialog (console: one line of standard input).
// False when cancelled.
bool choosePrinter(bool pageSetup, QWidget *owner = nullptr, const QString &title = QString());
// What the desktop's dialog shows (called by the widget Ui): the real print or
// page set-up dialog on the current printer; its choices are applied.
bool runPrinterDialog(bool pageSetup, QWidget *owner, const QString &title);

// プリンタ or プリンタN: true when [objectText] names the printer.
bool isPrinterObject(const QString &objectText);
PropertyStatus printerProperty(bool set, const QString &objectText, PropertyRequest &q, QString &result);

} // namespace zem::objects
