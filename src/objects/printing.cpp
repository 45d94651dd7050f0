/*
 * Sends a program's text, boxes, windows, pictures and grids to a printer or to a PDF file, and
 * reads and sets the printer properties. One static PrintState holds the current printer's name, a
 * settings record for each printer name used, the margins in millimetres and, while a document is
 * open, the QPrinter and QPainter. begin opens a document on first use and every drawing routine
 * calls it; closeDocument ends it, and for PDF renames a hidden part file to the final name.
 * printCommand chooses a routine for the named object, and printerProperty reads and changes the
 * current printer's settings; any printing failure is kept in [failure] and reported once at the
 * end of printCommand.
 */
#include "printing.h"

#include "browser.h"
#include "controls.h"
#include "gridmodel.h"
#include "propertytable.h"
#include "registry.h"
#include "surface.h"
#include "views.h"
#include "zemwindow.h"

#include "core/errors.h"
#include "core/pagehooks.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "core/values.h"
#include "services/argumentslots.h"
#include "services/brackets.h"
#include "services/items.h"
#include "services/numbers.h"
#include "services/textroutines.h"
#include "services/width.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <array>
#include <cmath>
#include <iostream>
#include <memory>

namespace zem::objects {

namespace {

const QString kPdf = QStringLiteral("PDF");
// Error numbers passed to reportError: a print failure, an object that cannot be printed, and a
// printer number outside the list.
constexpr Err kPrintFailed = Err(301);
constexpr Err kNotPrintable = Err(302);
constexpr Err kBadPrinterNumber = Err(303);

// A printer's settings; each printer keeps its own while another is current.
struct PrinterSettings {
    // configure maps these numbers onto QPrinter values: orientation 2 is landscape, colorMode 2
    // is colour and anything else grayscale, duplex 2 and 3 are long and short side and any other
    // value is none.
    int orientation = 1; // 1 portrait, 2 landscape
    int paper = 9;       // A4
    int colorMode = 2;
    int duplex = 1;
    int copies = 1;
    int quality = 600;
    int zoom = 100;
    // The unit decides how x, y, the width and height properties and the margins map to dots; see
    // dotsPerUnit.
    int unit = 1; // twips
    // The print position in the current unit; printLine and printTextLines move it, and a new page
    // or closing the document sets it back to 0.
    double x = 0, y = 0;
    QString fontName;
    double fontSize = 10;
    bool bold = false, italic = false, underline = false, strike = false;
    QColor color = Qt::black;
    int drawMode = 13, drawStyle = 0, fillStyle = 0;
};

// State shared by every printing routine. device and painter are set together in begin and reset
// together in closeDocument, so a non-null painter means a document is open. page counts pages of
// that document and is 0 when none is open.
struct PrintState {
    QString name;
    QHash<QString, PrinterSettings> settings;
    std::array<int, 4> margins{10, 10, 10, 10};
    std::unique_ptr<QPrinter> device;
    std::unique_ptr<QPainter> painter;
    int page = 0;
    // partFile is the hidden file that receives the pages, pdfFile the name it gets once the
    // document closes, lastPdf the last file saved.
    QString partFile, pdfFile, lastPdf;
    QString chosenFile; // a PDF file named in the print dialog, for the next document
    // operator[] inserts a default record the first time a name is used, so a printer starts with
    // the defaults above and keeps its changes from then on.
    PrinterSettings &current() { return settings[name]; }
};

// The one PrintState of the run. An empty name is filled with the system's default printer, or
// with the PDF pseudo-printer when there is none; resetPrinting clears the name and calls this
// again to pick afresh.
PrintState &state()
{
    static PrintState s;
    if (s.name.isEmpty()) {
        const QString def = QPrinterInfo::defaultPrinterName();
        s.name = def.isEmpty() ? kPdf : def;
    }
    return s;
}

// Paper numbers of the language and their page sizes (12 and 13 are JIS).
struct Paper {
    int number;
    QPageSize::PageSizeId id;
};
constexpr Paper kPapers[] = {{1, QPageSize::Letter}, {5, QPageSize::Legal},  {7, QPageSize::Executive},
                             {8, QPageSize::A3},     {9, QPageSize::A4},     {11, QPageSize::A5},
                             {12, QPageSize::JisB4}, {13, QPageSize::JisB5}, {43, QPageSize::Postcard},
                             {70, QPageSize::A6}};

QPageSize pageSizeOf(int paper)
{
    for (const Paper &p : kPapers)
        if (p.number == paper)
            return QPageSize(p.id);
    // An unknown number is not rejected, so the paper property reads back what was set.
    return QPageSize(QPageSize::A4); // an unknown number is kept but prints on A4
}

// Dots per unit for the current unit number at [dpi]. At 1200 dpi, unit 6 (millimetres) gives 1200
// / 25.4 ≈ 47.24 dots, unit 2 gives 1200 / 72 ≈ 16.67 dots per point, and unit 1 or any unknown
// unit gives 1200 / 1440 ≈ 0.83 dots per twip.
double dotsPerUnit(int unit, double dpi)
{
    switch (unit) {
    case 2:
        return dpi / 72;
    case 3:
        return dpi / 96; // a pixel of the screen
    case 6:
        return dpi / 25.4;
    case 7:
        return dpi / 2.54;
    default:
        return dpi / 1440;
    }
}

void configure(QPrinter &p, const PrinterSettings &s)
{
    p.setPageSize(pageSizeOf(s.paper));
    p.setPageOrientation(s.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    p.setCopyCount(std::max(1, s.copies));
    p.setDuplex(s.duplex == 2   ? QPrinter::DuplexLongSide
                : s.duplex == 3 ? QPrinter::DuplexShortSide
                                : QPrinter::DuplexNone);
    p.setColorMode(s.colorMode == 2 ? QPrinter::Color : QPrinter::GrayScale);
    // Margins are kept at zero on the device: the program's margins are applied by the drawing
    // routines as offsets, not by the printer.
    p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// A printer made only to measure the page of the current settings.
QPrinter &measuring()
{
    // Built once and reconfigured on every call, so page sizes follow the current printer's
    // settings even when no document is open; its PDF output never has a file set.
    static QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    configure(p, state().current());
    return p;
}

// The open document's printer when there is one, so sizes then match the real device's resolution
// and page.
QPrinter &deviceOrMeasuring()
{
    PrintState &s = state();
    return s.device ? *s.device : measuring();
}

// Dots per unit of the current settings, scaled by the zoom percentage: unit 6 at 1200 dpi with
// zoom 200 gives about 94.5 dots per millimetre.
double factor()
{
    QPrinter &p = deviceOrMeasuring();
    return dotsPerUnit(state().current().unit, p.resolution()) * state().current().zoom / 100.0;
}

// The printable page size in the current unit. A4 portrait at 1200 dpi in millimetres is roughly
// 9921 × 14031 dots / 47.24, about 210 × 297. An empty size is returned when the factor is not
// positive, such as with a zoom of 0 or less.
QSizeF scaleSize()
{
    QPrinter &p = deviceOrMeasuring();
    const QSizeF dots = p.pageRect(QPrinter::DevicePixel).size();
    const double f = factor();
    return f > 0 ? dots / f : QSizeF();
}

// Set by begin and closeDocument and by printCommand itself; printCommand clears it at the start
// and reports it once at the end.
QString failure; // the last failure of a printing step

// A name from the current date and time in the folder; when that file exists a counter starting at
// 2 is appended, so a second document in the same second ends in "-2.pdf".
QString uniquePdfName(const QString &folder)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = folder + QStringLiteral("/印刷-") + stamp + QStringLiteral(".pdf");
    for (int i = 2; QFileInfo::exists(name); ++i)
        name = folder + QStringLiteral("/印刷-") + stamp + u'-' + QString::number(i) + QStringLiteral(".pdf");
    return name;
}

// The document in progress, begun on first use. False, with [failure] set,
// when the printer cannot be opened.
bool begin()
{
    // Once a document is open, later calls reuse it, which is how a run of lines and pages joins
    // into one document.
    PrintState &s = state();
    if (s.painter)
        return true;
    auto device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    configure(*device, s.current());
    if (s.name == kPdf) {
        // A file chosen in the print dialog decides the folder and is used for this document only;
        // it is cleared below so the next document gets a generated name again.
        const QString folder = s.chosenFile.isEmpty() ? pdfFolder() : QFileInfo(s.chosenFile).path();
        // mkpath succeeds when the folder already exists, so the writable check is what catches a
        // folder that cannot be used.
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable()) {
            failure = QStringLiteral("PDFを保存するフォルダ「%1」に書き込めません。").arg(folder);
            return false;
        }
        s.pdfFile = s.chosenFile.isEmpty() ? uniquePdfName(folder) : s.chosenFile;
        s.chosenFile.clear();
        // Pages go to a hidden file beside the target, such as ".name.part.pdf", so the final name
        // only appears once closeDocument renames a finished document.
        s.partFile = folder + QStringLiteral("/.") + QFileInfo(s.pdfFile).completeBaseName() +
                     QStringLiteral(".part.pdf");
        device->setOutputFormat(QPrinter::PdfFormat);
        device->setOutputFileName(s.partFile);
        device->setDocName(QFileInfo(s.pdfFile).completeBaseName());
    } else {
        device->setPrinterName(s.name);
    }
    auto painter = std::make_unique<QPainter>();
    // On failure the new printer and painter are dropped and the state stays without a document,
    // so the next call tries again.
    if (!painter->begin(device.get())) {
        failure = s.name == kPdf ? QStringLiteral("PDFファイル「%1」を作れません。").arg(s.pdfFile)
                                 : QStringLiteral("プリンタ「%1」を開けません。").arg(s.name);
        QFile::remove(s.partFile);
        return false;
    }
    s.device = std::move(device);
    s.painter = std::move(painter);
    // The first page exists as soon as the painter begins; newPage increases this count.
    s.page = 1;
    return true;
}

// Ends the open document; [keep] false throws it away. Does nothing when no document is open.
void closeDocument(bool keep)
{
    PrintState &s = state();
    if (!s.painter)
        return;
    // A real printer's job is aborted before the painter ends so nothing is sent; a PDF is
    // discarded below by removing its part file.
    if (!keep && s.name != kPdf)
        s.device->abort();
    s.painter->end();
    s.painter.reset();
    s.device.reset();
    s.page = 0;
    s.current().x = s.current().y = 0;
    if (s.name != kPdf)
        return;
    if (!keep) {
        QFile::remove(s.partFile);
        return;
    }
    // QFile::rename does not overwrite, so an earlier file of the same name, such as one chosen
    // again in the dialog, is removed first.
    QFile::remove(s.pdfFile);
    if (!QFile::rename(s.partFile, s.pdfFile)) {
        failure = QStringLiteral("PDFファイル「%1」を保存できません。").arg(s.pdfFile);
        return;
    }
    // Only a successful rename changes lastPdf, which the port property reads back.
    s.lastPdf = s.pdfFile;
    // Where the pages went, for a user without a printer.
    std::cerr << "印刷: " << s.pdfFile.toStdString() << '\n' << std::flush;
}

void newPage()
{
    PrintState &s = state();
    // With no open document this opens one, which already has its first page, and the page below
    // is then added after it.
    if (!begin())
        return;
    s.device->newPage();
    ++s.page;
    s.current().x = s.current().y = 0;
}

QFont printerFont()
{
    const PrinterSettings &p = state().current();
    // An empty name keeps the default family, and a size of 0 or less falls back to 10 points.
    QFont f = p.fontName.isEmpty() ? QFont() : QFont(p.fontName);
    f.setPointSizeF(p.fontSize > 0 ? p.fontSize : 10);
    f.setBold(p.bold);
    f.setItalic(p.italic);
    f.setUnderline(p.underline);
    f.setStrikeOut(p.strike);
    return f;
}

// A line at the current position; the position moves to the next line.
void printLine(const QString &text)
{
    PrintState &s = state();
    if (!begin())
        return;
    PrinterSettings &p = s.current();
    const double f = factor();
    const QFont font = printerFont();
    const QFontMetricsF fm(font, s.device.get());
    s.painter->setFont(font);
    s.painter->setPen(p.color);
    // The position is the line's top; adding the ascent gives the baseline drawText needs, so text
    // never rises above the position.
    s.painter->drawText(QPointF(p.x * f, p.y * f + fm.ascent()), text);
    p.x = 0;
    // The height is turned back into the current unit: a 12 point font with a height of about 4.5
    // mm moves y down about 4.5 when the unit is millimetres.
    p.y += fm.height() / f;
}

void setUnit(int unit)
{
    state().current().unit = unit;
}

// Lines from the top margin down; a line that would start below the bottom
// margin goes to a new page. The document is ended.
void printTextLines(const QString &text)
{
    PrintState &s = state();
    // The margins are millimetres, so the unit is switched to 6 to measure against them; the
    // current printer keeps this unit afterwards.
    setUnit(6);
    const auto &m = s.margins;
    s.current().y = m[1];
    // The bottom limit is the page height minus the bottom margin, in millimetres.
    const double bottom = scaleSize().height() - m[3];
    QString normalized = text;
    // Windows line ends are made single so no line keeps a trailing carriage return.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = normalized.split(u'\n');
    for (const QString &line : lines) {
        // Stops without ending the document if the printer cannot be opened; [failure] then says
        // why.
        if (!begin())
            return;
        // A line is moved only when its top is already past the limit, so the last line on a page
        // may run into the bottom margin.
        if (s.current().y > bottom) {
            newPage();
            s.current().y = m[1];
        }
        s.current().x = m[0];
        printLine(line);
    }
    // The whole text is one document, sent out here.
    closeDocument(true);
}

void printImage(const QImage &image)
{
    PrintState &s = state();
    if (image.isNull() || !begin())
        return;
    const double f = factor();
    const double dpi = s.device->resolution();
    // The image keeps its size as seen on a 96 dpi screen: 960 pixels at 1200 dpi span 12000 dots,
    // 10 inches. The corner is the left and top margins converted with the current unit's factor.
    const QRectF at(s.margins[0] * f, s.margins[1] * f, image.width() * dpi / 96, image.height() * dpi / 96);
    s.painter->drawImage(at, image);
    closeDocument(true);
}

// The document's pages, as the box lays them out on the printer's page.
void printDocument(const QTextDocument &document)
{
    PrintState &s = state();
    if (!begin())
        return;
    setUnit(6);
    // A clone is laid out so paging for the printer leaves the box's own document and its layout
    // untouched.
    std::unique_ptr<QTextDocument> copy(document.clone());
    // Measuring against the printer makes the clone's fonts and page breaks match the printer's
    // resolution.
    copy->documentLayout()->setPaintDevice(s.device.get());
    const QRectF page = s.device->pageRect(QPrinter::DevicePixel);
    // Converted to dots with the unit just set to millimetres, and left free at the top of every
    // page.
    const double top = 10 * factor(); // the scale's top, in millimetres
    const QSizeF area(page.width(), page.height() - top);
    copy->setPageSize(area);
    const int pages = std::max(1, copy->pageCount());
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            newPage();
        s.painter->save();
        // The slice for page i runs from i × height to (i + 1) × height in the laid-out document;
        // the shift draws that slice at the page's top gap. With height 9000 and gap 470, page 2
        // is moved by 470 − 9000.
        s.painter->translate(0, top - i * area.height());
        copy->drawContents(s.painter.get(), QRectF(0, i * area.height(), area.width(), area.height()));
        s.painter->restore();
    }
}

// Screen pixels at 96 per inch to millimetres: 20 pixels give about 5.29 mm.
double pixelsToMm(int pixels)
{
    return pixels * 25.4 / 96;
}

void printGrid(GridWidget *widget)
{
    PrintState &s = state();
    const GridModel &g = widget->grid;
    const bool visible = widget->isVisible();
    // The grid is hidden while it prints and afterwards given back its earlier visibility.
    widget->hide();
    setUnit(6);
    const auto &m = s.margins;
    const double f = factor();
    double y = m[1];
    // The limit subtracts both the top and bottom margins from the page height, while y starts at
    // the top margin.
    const double limit = scaleSize().height() - m[3] - m[1];
    // Row and column 0 are not printed; the loop also stops as soon as the printer cannot be
    // opened.
    for (int r = 1; r < g.rows() && begin(); ++r) {
        // Sizes are rounded to whole millimetres, so cells keep whole positions: a 20 pixel row
        // becomes 5 mm.
        const double h = std::round(pixelsToMm(g.rowHeight(r)));
        // A row that would reach the limit starts a new page at the top margin.
        if (y + h >= limit) {
            newPage();
            y = m[1];
        }
        double x = m[0];
        for (int c = 1; c < g.columns(); ++c) {
            const double w = std::round(pixelsToMm(g.columnWidth(c)));
            const CellFormat &cf = g.format(r, c);
            QFont font = widget->font();
            if (!cf.fontName.isEmpty())
                font.setFamily(cf.fontName);
            if (cf.fontSize > 0)
                font.setPointSizeF(cf.fontSize);
            font.setBold(cf.bold);
            font.setItalic(cf.italic);
            font.setUnderline(cf.underline);
            const QRectF box(x * f, y * f, w * f, h * f);
            // A background of 0 or less prints white; a foreground of 0 or more is taken as a
            // colour.
            const QColor back = cf.background > 0 ? QColor::fromRgb(QRgb(cf.background)) : QColor(Qt::white);
            s.painter->fillRect(box, back);
            const QString text = g.text(r, c);
            // The alignment code packs horizontal position as code / 3 (0 left, 1 centre, 2 right)
            // and vertical as code % 3 (0 top, 1 middle, 2 bottom). Code 0 with numeric text, and
            // code 9 with numeric text, become 7: right and middle. Code 9 with other text becomes
            // 0.
            int code = cf.alignment;
            const bool numeric = isNumeric(text);
            if ((code == 0 || code == 9) && numeric)
                code = 7;
            else if (code == 9)
                code = 0;
            const QFontMetricsF fm(font, s.device.get());
            const double tw = fm.horizontalAdvance(text) / f, th = fm.height() / f;
            const int hor = code / 3, ver = code % 3;
            // For right alignment in a 25 mm cell with text 10.2 mm wide, dx = round(25 − 10.2 −
            // 0.6) = 14; centred text gets round((25 − 10.2) / 2) = 7.
            const double dx = hor == 1 ? std::round((w - tw) / 2) : hor == 2 ? std::round(w - tw - 0.6) : 0;
            const double dy = ver == 1 ? std::round((h - th) / 2) : ver == 2 ? std::round(h - th) : 0;
            s.painter->setFont(font);
            s.painter->setPen(cf.foreground >= 0 ? QColor::fromRgb(QRgb(cf.foreground)) : QColor(Qt::black));
            s.painter->drawText(QPointF((x + dx) * f, (y + dy) * f + fm.ascent()), text);
            s.painter->setPen(widget->lineColor);
            s.painter->setBrush(Qt::NoBrush);
            // The border is drawn last, after the fill and the text, in the grid's line colour.
            s.painter->drawRect(box);
            x += w;
        }
        y += h;
    }
    // A grid is always a document of its own, sent out when its last row is done.
    closeDocument(true);
    widget->setVisible(visible);
}

bool isTextBox(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w);
}

// Copies the box's font and text colour into the current printer's settings, so its text prints as
// the box shows it; the settings stay changed afterwards.
void takeBoxFont(QWidget *w)
{
    PrinterSettings &p = state().current();
    const QFont f = w->font();
    p.fontName = f.family();
    p.fontSize = f.pointSizeF();
    p.bold = f.bold();
    p.italic = f.italic();
    p.underline = f.underline();
    p.strike = f.strikeOut();
    p.color = foreground(w);
}

// Applies a console answer: a printer's name chooses it; for the page set-up
// four numbers are the margins.
void applyConsoleAnswer(bool pageSetup, const QString &line)
{
    PrintState &s = state();
    if (pageSetup) {
        // For the page set-up, all four parts must be whole numbers of 0 or more; any other answer
        // leaves the margins as they were.
        const QStringList parts = line.split(u',');
        if (parts.size() != 4)
            return;
        std::array<int, 4> margins{};
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            margins[size_t(i)] = parts[i].trimmed().toInt(&ok);
            if (!ok || margins[size_t(i)] < 0)
                return;
        }
        s.margins = margins;
        return;
    }
    // A printer name is matched without regard to case and stored with the system's spelling; a
    // name that matches none changes nothing.
    for (const QString &name : printerNames())
        if (name.compare(line.trimmed(), Qt::CaseInsensitive) == 0)
            s.name = name;
}

// A document open on the old printer is finished and sent before the switch, because the device
// and settings belong to the printer name. Choosing the same printer leaves an open document
// running.
void choosePrinterByName(const QString &name)
{
    PrintState &s = state();
    if (name == s.name)
        return;
    closeDocument(true);
    s.name = name;
}

const QStringList &orientationWords()
{
    // Index 0 is empty so an index equals the orientation number: 1 and 2.
    static const QStringList w{QString(), QStringLiteral("縦"), QStringLiteral("横")};
    return w;
}

const QStringList &printerScaleNames()
{
    // Same order as the unit numbers in the 座標 property: 3, 2, 6, 7.
    static const QStringList w{QStringLiteral("標準"), QStringLiteral("文字サイズ"),
                               QStringLiteral("ミリメートル"), QStringLiteral("センチメートル")};
    return w;
}

} // namespace

// The PDF pseudo-printer is always last and appears once, even if the system lists a printer by
// that name; printer numbers count from 1 through this list.
QStringList printerNames()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.removeAll(kPdf);
    names.append(kPdf);
    return names;
}

// A PdfFolder entry under Printing in the run's settings.ini wins; else the documents folder, or
// the home folder when there is none.
QString pdfFolder()
{
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/Zemrun/settings.ini");
    if (QFileInfo::exists(file)) {
        QSettings options(file, QSettings::IniFormat);
        const QString folder = options.value(QStringLiteral("Printing/PdfFolder")).toString();
        if (!folder.isEmpty())
            return QDir::cleanPath(folder);
    }
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

QString lastPdfFile()
{
    return state().lastPdf;
}

void discardPrinting()
{
    // Resets the position even when no document was open, since closeDocument returns early in
    // that case.
    closeDocument(false);
    state().current().x = state().current().y = 0;
}

void finishPrinting()
{
    closeDocument(true);
}

// Discards any open document, returns every printer to its defaults and the margins to 10 mm each,
// and calls state() so the default printer is chosen again.
void resetPrinting()
{
    closeDocument(false);
    PrintState &s = state();
    s.settings.clear();
    s.margins = {10, 10, 10, 10};
    s.name.clear();
    state();
}

// Shows Qt's page set-up or print dialog filled from the current printer, and copies the user's
// choices back. Returns false on cancel, with nothing changed.
bool runPrinterDialog(bool pageSetup, QWidget *owner, const QString &title)
{
    PrintState &s = state();
    QPrinter printer(QPrinter::HighResolution);
    if (s.name != kPdf) {
        printer.setPrinterName(s.name);
    } else {
        // The dialog shows where the document will go; the user may change it.
        // The dialog refuses a file in a folder that does not exist yet.
        QDir().mkpath(pdfFolder());
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Each call offers a fresh generated name; only a print dialog that is accepted keeps the
        // file.
        printer.setOutputFileName(uniquePdfName(pdfFolder()));
    }
    configure(printer, s.current());
    const auto &m = s.margins;
    // Set after configure, which zeroes the margins, so the dialog shows the program's margins.
    printer.setPageMargins(QMarginsF(m[0], m[1], m[2], m[3]), QPageLayout::Millimeter);
    if (pageSetup) {
        QPageSetupDialog dialog(&printer, owner);
        if (!title.isEmpty())
            dialog.setWindowTitle(title);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    } else {
        QPrintDialog dialog(&printer, owner);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (!title.isEmpty())
            dialog.setWindowTitle(title);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
        // Picking a file output switches to the PDF pseudo-printer, which finishes any document
        // open on the printer used before.
        const QString chosen = toFile ? kPdf : printer.printerName();
        if (!chosen.isEmpty())
            choosePrinterByName(chosen);
        if (toFile && !printer.outputFileName().isEmpty())
            s.chosenFile = QFileInfo(printer.outputFileName()).absoluteFilePath();
    }
    // Read after the switch above, so the choices land in the newly chosen printer's settings.
    PrinterSettings &p = s.current();
    const QPageLayout layout = printer.pageLayout();
    p.orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    for (const Paper &paper : kPapers)
        if (paper.id == layout.pageSize().id())
            p.paper = paper.number;
    p.copies = printer.copyCount();
    p.colorMode = printer.colorMode() == QPrinter::Color ? 2 : 1;
    p.duplex = printer.duplex() == QPrinter::DuplexLongSide    ? 2
               : printer.duplex() == QPrinter::DuplexShortSide ? 3
                                                               : 1;
    // Margins are rounded to whole millimetres and read only from the page set-up dialog.
    if (pageSetup) {
        const QMarginsF mm = layout.margins(QPageLayout::Millimeter);
        s.margins = {int(std::lround(mm.left())), int(std::lround(mm.top())), int(std::lround(mm.right())),
                     int(std::lround(mm.bottom()))};
    }
    return true;
}

// Asks through the run's Ui for a printer or page set-up instead of a Qt dialog; without a Ui this
// acts as a cancel. The answer's first entry is applied as a console line.
bool choosePrinter(bool pageSetup, QWidget *owner, const QString &title)
{
    (void)owner;
    Ui *ui = rt().ui;
    if (!ui)
        return false;
    DialogRequest r;
    r.kind = pageSetup ? DialogRequest::PageSetup : DialogRequest::Printer;
    r.name = state().name;
    r.title = title;
    const DialogAnswer a = ui->commonDialog(r);
    if (a.ok && !a.files.isEmpty())
        applyConsoleAnswer(pageSetup, a.files.first());
    return a.ok;
}

// Handles one print command: a named object is printed in the way its type needs, otherwise the
// text is evaluated and printed as lines.
void printCommand(const QString &objectText, const QString &target, const QString &verb)
{
    PrintState &s = state();
    failure.clear();
    Registry &reg = registry();
    QString cut = objectText;
    // Text before the last "の" outside brackets names the object; when "の" is first, or absent,
    // the whole text is tried as the name.
    const int at = findLastOutsideBrackets(objectText, u"の");
    if (at > 0)
        cut = objectText.left(at);
    ObjectRecord *rec = cut.isEmpty() ? nullptr : reg.record(reg.findObject(cut, true));
    QWidget *owner = reg.currentWindow();
    if (!rec) {
        // No object was found, so the text is a value to print.
        const QString text = objectText.isEmpty() ? QString() : evaluate(objectText);
        if (target == u"次ページ") {
            newPage();
            if (!text.isEmpty()) {
                // The text begins at the new page's top-left corner, not at the margins.
                s.current().x = s.current().y = 0;
                printLine(text);
            }
        } else if (text.isEmpty()) {
            // An empty value with no 次ページ target ends and sends the open document.
            closeDocument(true);
        } else {
            // A verb beginning with すぐ prints without asking for a printer; a cancel throws away
            // any document already begun.
            if (!verb.startsWith(u"すぐ") && !choosePrinter(false, owner)) {
                discardPrinting();
                return;
            }
            printTextLines(text);
        }
    } else {
        QWidget *w = rec->widget();
        if (rec->type == Type::ExtText || rec->type == Type::Browser) {
            if (!choosePrinter(false, owner))
                return;
            if (auto *rich = qobject_cast<QTextEdit *>(w)) {
                // The cursor is put at the start of the text before the document is printed.
                QTextCursor c = rich->textCursor();
                c.setPosition(0);
                rich->setTextCursor(c);
                printDocument(*rich->document());
            } else if (auto *browser = qobject_cast<BrowserWidget *>(w)) {
                QTextDocument page;
                // The base address lets relative addresses in the printable HTML resolve.
                page.setBaseUrl(browser->engine()->address());
                page.setHtml(browser->engine()->printableHtml());
                printDocument(page);
            }
            // Sent out now: a program rarely ends a document it did not start.
            closeDocument(true);
        } else if (w && isTextBox(w)) {
            if (!choosePrinter(false, owner))
                return;
            takeBoxFont(w);
            printTextLines(controlText(w));
        } else if (rec->type == Type::Window) {
            if (!choosePrinter(false, w))
                return;
            auto *window = static_cast<ZemWindow *>(w);
            // The window's client area as the screen shows it, printed at its screen size.
            printImage(window->client()->grab().toImage());
        } else if (rec->type == Type::Picture || rec->type == Type::Image) {
            if (!choosePrinter(false, nullptr))
                return;
            QImage image;
            if (rec->type == Type::Picture) {
                if (Surface *surface = Surface::of(rec)) {
                    surface->keepDrawing();
                    image = surface->image();
                }
            } else if (auto *label = qobject_cast<QLabel *>(w)) {
                image = label->pixmap().toImage();
            }
            if (image.isNull())
                failure = QStringLiteral("印刷する絵がありません。");
            else
                printImage(image);
        } else if (rec->type == Type::Grid) {
            if (!choosePrinter(false, nullptr))
                return;
            if (auto *grid = qobject_cast<GridWidget *>(w))
                printGrid(grid);
        } else {
            // Objects of other types are refused with the object's name in the report.
            reportError(kNotPrintable, Icon::Information, cut);
            return;
        }
    }
    // Failures from any branch reach this point and are shown once, as a warning.
    if (!failure.isEmpty()) {
        reportError(kPrintFailed, Icon::Warning, failure);
        failure.clear();
    }
}

PageHooks &printingPageHooks()
{
    // Routes the page hooks to this file's printing and to browser objects found through the
    // registry.
    class Hooks : public PageHooks {
        void print(const QString &object, const QString &target, const QString &verb) override
        {
            printCommand(object, target, verb);
        }
        void abortPrinting() override { discardPrinting(); }
        // Null unless the record exists and is a browser.
        BrowserWidget *browserOf(quint64 id)
        {
            ObjectRecord *rec = registry().record(id);
            return rec && rec->type == Type::Browser ? qobject_cast<BrowserWidget *>(rec->widget()) : nullptr;
        }
        bool stopBrowser(const QString &reference) override
        {
            BrowserWidget *b = browserOf(registry().findObject(reference, true));
            if (b)
                b->engine()->stop();
            // True only when a browser was found and told to stop.
            return b;
        }
        bool browserBack(quint64 object) override
        {
            BrowserWidget *b = browserOf(object);
            if (b)
                b->engine()->back();
            return b;
        }
    };
    static Hooks hooks;
    return hooks;
}

// True for text that starts with プリンタ when splitTrailingNumber leaves exactly that word, so a
// trailing printer number is allowed.
bool isPrinterObject(const QString &objectText)
{
    if (!objectText.startsWith(u"プリンタ"))
        return false;
    const auto [word, number] = splitTrailingNumber(objectText);
    return word == u"プリンタ";
}

// Reads or sets one printer property on the current printer; NotMine tells the caller the name is
// not a printer property. When set is false the value is written to [result].
PropertyStatus printerProperty(bool set, const QString &objectText, PropertyRequest &q, QString &result)
{
    PrintState &s = state();
    // プリンタN: printer N becomes the current printer first.
    const QString number = splitTrailingNumber(objectText).second;
    if (!number.isEmpty()) {
        const QStringList names = printerNames();
        // toHalfWidth lets full-width digits choose a printer; a number outside 1 to the list's
        // length is reported and nothing else happens.
        const int n = toHalfWidth(number).toInt();
        if (n < 1 || n > names.size()) {
            reportError(kBadPrinterNumber, Icon::Information);
            return PropertyStatus::Handled;
        }
        choosePrinterByName(names[n - 1]);
    }
    PrinterSettings &p = s.current();
    const QString &n = q.name;
    const double v = q.number;
    const int whole = wholeNumber(v);
    // Sets a whole number clamped to a 16-bit signed range, so 40000 becomes 32767, or reads the
    // field back.
    auto number16 = [&](int &field) {
        if (set)
            field = int(std::clamp(whole, -32768, 32767));
        else
            result = QString::number(field);
        return PropertyStatus::Handled;
    };
    // Properties read through this refuse any attempt to set them.
    auto readOnly = [&](const QString &value) {
        if (set)
            return PropertyStatus::Refused;
        result = value;
        return PropertyStatus::Handled;
    };
    if (n == u"番号") {
        // 番号 can only be set; choosing a printer by number also switches its unit to screen
        // pixels.
        if (!set)
            return PropertyStatus::Refused;
        const QStringList names = printerNames();
        if (whole < 1 || whole > names.size()) {
            reportError(kBadPrinterNumber, Icon::Information);
            return PropertyStatus::Handled;
        }
        choosePrinterByName(names[whole - 1]);
        s.current().unit = 3;
        return PropertyStatus::Handled;
    }
    if (n == u"用紙方向") {
        if (!set)
            return result = optionName(p.orientation, orientationWords()), PropertyStatus::Handled;
        PropertyRequest word = q;
        // The raw text is used when the request carries no value.
        if (word.value.isEmpty())
            word.value = q.raw.trimmed();
        const int i = wordIndex(word, orientationWords());
        // An unknown word leaves the orientation as it was.
        if (i > 0)
            p.orientation = i;
        return PropertyStatus::Handled;
    }
    if (n == u"用紙サイズ") {
        static const QList<std::pair<QString, int>> words{
            {QStringLiteral("レター"), 1}, {QStringLiteral("Ａ３"), 8},  {QStringLiteral("Ａ４"), 9},
            {QStringLiteral("Ａ５"), 11},  {QStringLiteral("Ｂ４"), 12}, {QStringLiteral("Ｂ５"), 13}};
        if (!set) {
            static const QHash<int, QString> names{{1, QStringLiteral("レター")}, {8, QStringLiteral("A3")},
                                                   {9, QStringLiteral("A4")},     {11, QStringLiteral("A5")},
                                                   {12, QStringLiteral("B4")},    {13, QStringLiteral("B5")}};
            result = names.value(p.paper, QString::number(p.paper));
            return PropertyStatus::Handled;
        }
        // Input is made upper case and full width to match the words: "a4" becomes "A4" and then
        // "Ａ４", which gives paper 9. Reading back gives half-width names, or the number for papers
        // not in the table.
        const QString wide = toFullWidth((q.value.isEmpty() ? q.raw : q.value).trimmed().toUpper());
        for (const auto &[word, paper] : words)
            if (wide == word)
                return p.paper = paper, PropertyStatus::Handled;
        // Any positive number is taken as a paper number, even one the paper table lacks.
        if (whole > 0)
            p.paper = whole;
        return PropertyStatus::Handled;
    }
    if (n == u"プリンタ名") {
        if (!set)
            return result = s.name, PropertyStatus::Handled;
        const QString wanted = (q.value.isEmpty() ? q.raw : q.value).trimmed();
        for (const QString &name : printerNames())
            if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
                choosePrinterByName(name);
                return PropertyStatus::Handled;
            }
        // An unknown name is reported and the current printer stays.
        reportMessage(QStringLiteral("%1というプリンタは見つかりません。"), 41, Icon::Critical, wanted);
        return PropertyStatus::Handled;
    }
    if (n == u"ポート")
        return readOnly(s.name == kPdf ? s.lastPdf : QString());
    if (n == u"モノクロ") {
        if (!set)
            return result = truthText(p.colorMode != 2), PropertyStatus::Handled;
        // 1 chooses grayscale and any other number colour; reading gives true when not colour.
        p.colorMode = whole == 1 ? 1 : 2;
        return PropertyStatus::Handled;
    }
    if (n == u"現在ページ")
        return readOnly(QString::number(s.page));
    if (n == u"両面印刷") {
        if (!set)
            return result = truthText(p.duplex != 0 && p.duplex != 1), PropertyStatus::Handled;
        // Values below 1 become 1 (none) and above 3 become 3.
        p.duplex = std::clamp(whole, 1, 3);
        return PropertyStatus::Handled;
    }
    if (n == u"部数")
        return number16(p.copies);
    if (n == u"解像度")
        return number16(p.quality);
    if (n == u"倍率") {
        if (!set)
            return result = QString::number(p.zoom), PropertyStatus::Handled;
        // Zero or negative zoom is ignored.
        if (whole > 0)
            p.zoom = whole;
        return PropertyStatus::Handled;
    }
    if (n == u"余白") {
        if (!set) {
            const auto &m = s.margins;
            result = QStringLiteral("%1,%2,%3,%4").arg(m[0]).arg(m[1]).arg(m[2]).arg(m[3]);
            return PropertyStatus::Handled;
        }
        const QString text = q.value.isEmpty() ? q.raw : q.value;
        const QStringList parts = text.split(u',');
        // Each part is evaluated as an expression; missing parts become 0 and negatives 0, so
        // "5,5" gives 5,5,0,0.
        for (int i = 0; i < 4; ++i)
            s.margins[size_t(i)] =
                i < parts.size() ? std::max(0, wholeNumber(toNumber(evaluate(parts[i])))) : 0;
        return PropertyStatus::Handled;
    }
    if (n == u"一覧")
        return readOnly(arrayToList(printerNames()));
    // Width and height of the printable page in the current unit, rounded.
    if (n == u"幅")
        return readOnly(QString::number(std::lround(scaleSize().width())));
    if (n == u"高さ")
        return readOnly(QString::number(std::lround(scaleSize().height())));
    if (n == u"中の幅" || n == u"中の高さ") {
        // The margins in the printer's own unit.
        const double mm = dotsPerUnit(6, 1) / dotsPerUnit(p.unit, 1);
        const auto &m = s.margins;
        const double inner = n == u"中の幅" ? scaleSize().width() - (m[0] + m[2]) * mm
                                            : scaleSize().height() - (m[1] + m[3]) * mm;
        return readOnly(QString::number(std::lround(inner)));
    }
    if (n == u"描画モード")
        return number16(p.drawMode);
    if (n == u"描画スタイル" || n == u"塗りつぶしスタイル") {
        int &field = n == u"描画スタイル" ? p.drawStyle : p.fillStyle;
        const QStringList &words = n == u"描画スタイル" ? lineStyleWords() : fillStyleWords();
        if (!set)
            return result = optionName(field, words), PropertyStatus::Handled;
        PropertyRequest word = q;
        if (word.value.isEmpty())
            word.value = q.raw.trimmed();
        field = wordIndex(word, words);
        return PropertyStatus::Handled;
    }
    if (n == u"座標") {
        static const int units[] = {3, 2, 6, 7};
        if (!set) {
            // A unit with no name here, such as the default twips, reads back as empty text.
            for (int i = 0; i < 4; ++i)
                if (units[i] == p.unit)
                    return result = printerScaleNames()[i], PropertyStatus::Handled;
            return result.clear(), PropertyStatus::Handled;
        }
        const QString word = (q.value.isEmpty() ? q.raw : q.value).trimmed();
        // 印刷用 sets points, which then reads back as the second scale name.
        if (word == u"印刷用")
            return p.unit = 2, PropertyStatus::Handled;
        const int i = int(printerScaleNames().indexOf(word));
        if (i < 0) {
            reportError(Err::BadTarget, Icon::Information, QStringLiteral("座標単位"));
            return PropertyStatus::Handled;
        }
        p.unit = units[i];
        return PropertyStatus::Handled;
    }
    // Font and colour of the printed text.
    if (n == u"フォント名") {
        if (!set)
            return result = p.fontName.isEmpty() ? QFont().family() : p.fontName, PropertyStatus::Handled;
        p.fontName = q.value.isEmpty() ? q.raw.trimmed() : q.value;
        return PropertyStatus::Handled;
    }
    if (n == u"フォントサイズ" || n == u"文字サイズ") {
        if (!set)
            return result = QString::number(p.fontSize), PropertyStatus::Handled;
        // Sizes of 0 or less or above 1638 are ignored.
        if (v > 0 && v <= 1638)
            p.fontSize = v;
        return PropertyStatus::Handled;
    }
    if (n == u"色" || n == u"文字色") {
        if (!set)
            return result = colorText(p.color), PropertyStatus::Handled;
        p.color = valueColor(q);
        return PropertyStatus::Handled;
    }
    if (n == u"太字" || n == u"斜体" || n == u"下線" || n == u"取り消し線") {
        bool &flag = n == u"太字" ? p.bold : n == u"斜体" ? p.italic : n == u"下線" ? p.underline : p.strike;
        if (!set)
            return result = truthText(flag), PropertyStatus::Handled;
        // Any nonzero number turns the style on.
        flag = whole != 0;
        return PropertyStatus::Handled;
    }
    if (n == u"Ｘ" || n == u"X" || n == u"Ｙ" || n == u"Y") {
        double &pos = n == u"Ｘ" || n == u"X" ? p.x : p.y;
        if (!set)
            return result = numberToText(pos), PropertyStatus::Handled;
        // The position is taken in the current unit with no conversion; printLine draws from it.
        pos = v;
        return PropertyStatus::Handled;
    }
    return PropertyStatus::NotMine;
}

} // namespace zem::objects
