/*
 * A rich text edit widget that refuses edits touching text carrying the protected character
 * property, caps the text at maxLength characters, marks web and mail addresses as blue underlined
 * links and opens them on click. Key presses, input-method commits, pastes and drops are each
 * checked against protected text, and typing, commits and pastes also against the remaining room,
 * before QTextEdit handles them. The document's contentsChange signal drives markLinks over the
 * changed blocks, and m_marking stops the format changes markLinks makes from starting another
 * scan. documentToRtf and rtfToDocument convert between the document and RtfDocument paragraphs
 * and runs, turning pixel margins into twips and back.
 */
#include "exttext.h"

#include "core/errors.h"

#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <climits>

namespace zem::objects {

namespace {

// Converts pixel margins to twips and back, so a 7 pixel margin is written as 105 twips.
constexpr int kTwipsPerPixel = 15;

const QRegularExpression &addressPattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"((?:https?://|ftp://|file:|mailto:|www\.)[^\s"<>{}|\\^`\x{3000}-\x{FFFF}]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool isProtected(const QTextCharFormat &f)
{
    return f.boolProperty(kProtectedProperty);
}

} // namespace

ExtTextWidget::ExtTextWidget(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Every change to the document, whether typed or set by the program, reaches contentsChanged
    // and so the link scan.
    connect(document(), &QTextDocument::contentsChange, this, &ExtTextWidget::contentsChanged);
}

// characterCount includes the final paragraph separator, hence the minus one. A cursor's
// charFormat is the format of the character before its position, so protectedAt moves to pos + 1
// to read the character at pos. An empty range is protected only when both neighbours are: with
// characters 4 and 5 protected, position 5 is refused, but with only 4 protected, typing at 5 is
// allowed.
bool ExtTextWidget::touchesProtected(int from, int to) const
{
    const QTextDocument *doc = document();
    const int length = doc->characterCount() - 1;
    auto protectedAt = [&](int pos) {
        QTextCursor c(const_cast<QTextDocument *>(doc));
        c.setPosition(pos + 1);
        return isProtected(c.charFormat());
    };
    if (from == to) {
        // Typing inside protected text; at either end of the document the one
        // neighbour decides.
        if (length == 0)
            return false;
        // At the start of the document the missing neighbour counts as protected, so the character
        // after alone decides.
        const bool before = from > 0 ? protectedAt(from - 1) : true;
        const bool after = from < length ? protectedAt(from) : true;
        return before && after;
    }
    // Any fragment overlapping the half-open range [from, to) with the protected property makes
    // the whole edit refused.
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() < to && f.position() + f.length() > from && isProtected(f.charFormat()))
                return true;
        }
    return false;
}

bool ExtTextWidget::selectionEditable() const
{
    const QTextCursor c = textCursor();
    return !touchesProtected(c.selectionStart(), c.selectionEnd());
}

// A maxLength of zero or less means no limit. Otherwise the room is the limit minus what remains
// after the replaced characters go: limit 10, 8 characters present, 3 selected gives room 5.
int ExtTextWidget::room(int replaced) const
{
    if (maxLength <= 0)
        return INT_MAX;
    return std::max(0, maxLength - (document()->characterCount() - 1 - replaced));
}

void ExtTextWidget::keyPressEvent(QKeyEvent *e)
{
    if (isReadOnly())
        return QTextEdit::keyPressEvent(e);
    const QTextCursor c = textCursor();
    int from = c.selectionStart(), to = c.selectionEnd();
    const bool hasSelection = from != to;
    const bool cut = e->matches(QKeySequence::Cut), paste = e->matches(QKeySequence::Paste);
    bool edits = cut || paste;
    // Without a selection, Backspace widens the checked range one character back and Delete one
    // character forward, clamped to the document ends.
    if (e->key() == Qt::Key_Backspace || e->matches(QKeySequence::DeleteStartOfWord)) {
        edits = true;
        if (!hasSelection)
            from = std::max(0, from - 1);
    } else if (e->key() == Qt::Key_Delete || e->matches(QKeySequence::DeleteEndOfWord)) {
        edits = true;
        if (!hasSelection)
            to = std::min(document()->characterCount() - 1, to + 1);
    }
    const QString typed = e->text();
    // Printable text, Return and Tab count as typing, but not when Control is held, since those
    // keys are shortcuts.
    const bool typing = !typed.isEmpty() && (typed[0].isPrint() || typed[0] == u'\r' || typed[0] == u'\t') &&
                        !(e->modifiers() & Qt::ControlModifier);
    if (typing)
        edits = true;
    if (!edits)
        return QTextEdit::keyPressEvent(e);
    // A paste with no selection is left to insertFromMimeData, which checks the caret itself. A
    // Backspace at position 0 clamps to an empty range and is not checked here.
    if ((cut || typing || hasSelection || from != to) && touchesProtected(from, to)) {
        // Accepting the event without passing it on drops the key and keeps it from reaching the
        // parent.
        e->accept();
        return;
    }
    // Typing that would exceed maxLength is dropped whole rather than cut.
    if (typing && room(to - from) < int(typed.size())) {
        e->accept();
        return;
    }
    // Text typed after protected text is not protected itself.
    if (typing && isProtected(currentCharFormat())) {
        // The property is set explicitly false, so merging overrides the protected flag inherited
        // from the text before.
        QTextCharFormat f;
        f.setProperty(kProtectedProperty, false);
        mergeCurrentCharFormat(f);
    }
    QTextEdit::keyPressEvent(e);
}

void ExtTextWidget::inputMethodEvent(QInputMethodEvent *e)
{
    // Only committed text is checked, so composition in progress still shows; a commit is refused
    // like typing when the selection is protected or there is no room.
    if (!e->commitString().isEmpty() &&
        (!selectionEditable() ||
         room(textCursor().selectionEnd() - textCursor().selectionStart()) < int(e->commitString().size()))) {
        e->accept();
        return;
    }
    QTextEdit::inputMethodEvent(e);
}

bool ExtTextWidget::canInsertFromMimeData(const QMimeData *source) const
{
    // A drag carrying only URLs, such as files, is refused here.
    if (source->hasUrls() && !source->hasText())
        return false; // files are the program's drop event
    return QTextEdit::canInsertFromMimeData(source);
}

void ExtTextWidget::insertFromMimeData(const QMimeData *source)
{
    // A caret inside protected text also fails selectionEditable, because an empty selection uses
    // the neighbour rule.
    if (isReadOnly() || !selectionEditable())
        return;
    const QTextCursor c = textCursor();
    const int space = room(c.selectionEnd() - c.selectionStart());
    const QString text = source->text();
    // With a length limit or no HTML, the text goes in plain and cut to the room: with room 5,
    // "abcdefgh" inserts "abcde". Rich HTML is pasted only when there is no limit.
    if (maxLength > 0 || !source->hasHtml()) {
        // Pasted text is plain when it has to be cut to the limit.
        QString cut = text.left(space);
        textCursor().insertText(cut);
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

void ExtTextWidget::mousePressEvent(QMouseEvent *e)
{
    // The press position and the anchor under it let the release tell a click on a link from a
    // drag or selection.
    m_pressAt = e->pos();
    m_pressHref = anchorAt(e->pos());
    QTextEdit::mousePressEvent(e);
}

void ExtTextWidget::mouseMoveEvent(QMouseEvent *e)
{
    viewport()->setCursor(anchorAt(e->pos()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    QTextEdit::mouseMoveEvent(e);
}

// The link opens only on a left-button release over the same anchor as the press, moved less than
// 4 pixels: press at (10,10) and release at (12,11) is a distance of 3 and opens it.
void ExtTextWidget::mouseReleaseEvent(QMouseEvent *e)
{
    QTextEdit::mouseReleaseEvent(e);
    const QString href = anchorAt(e->pos());
    if (e->button() == Qt::LeftButton && !href.isEmpty() && href == m_pressHref &&
        (e->pos() - m_pressAt).manhattanLength() < 4)
        openLink(href);
    m_pressHref.clear();
}

void ExtTextWidget::dragEnterEvent(QDragEnterEvent *e)
{
    // Only drags starting in this widget are refused; text dragged in from elsewhere goes on to
    // QTextEdit.
    if (!textDragAllowed && e->source() == this)
        return e->ignore();
    QTextEdit::dragEnterEvent(e);
}

void ExtTextWidget::dragMoveEvent(QDragMoveEvent *e)
{
    if (!textDragAllowed && e->source() == this)
        return e->ignore();
    QTextEdit::dragMoveEvent(e);
}

void ExtTextWidget::dropEvent(QDropEvent *e)
{
    if ((!textDragAllowed && e->source() == this) || isReadOnly())
        return e->ignore();
    const QTextCursor at = cursorForPosition(e->position().toPoint());
    // Both the drop point and the current selection must be editable.
    if (touchesProtected(at.position(), at.position()) || !selectionEditable())
        return e->ignore();
    QTextEdit::dropEvent(e);
}

bool ExtTextWidget::openLink(const QString &href)
{
    QUrl url = QUrl::fromUserInput(href);
    if (href.startsWith(u"www.", Qt::CaseInsensitive))
        url = QUrl(QStringLiteral("http://") + href);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"mailto"))
        return false;
    if (!safetyCheck(Safety::System))
        return false;
    return QDesktopServices::openUrl(url);
}

void ExtTextWidget::setLinkDetection(bool on)
{
    m_links = on;
    // Rescans every block; with detection off, the scan only strips earlier marks.
    markLinks(0, document()->blockCount() - 1);
}

void ExtTextWidget::contentsChanged(int position, int removed, int added)
{
    (void)removed;
    // Ignores changes made by markLinks itself. The rescan spans the blocks at position through
    // position + added, or to the last block when that end lies past the document.
    if (m_marking || !m_links)
        return;
    QTextDocument *doc = document();
    const int first = doc->findBlock(position).blockNumber();
    QTextBlock last = doc->findBlock(position + added);
    markLinks(std::max(0, first), last.isValid() ? last.blockNumber() : doc->blockCount() - 1);
}

void ExtTextWidget::markLinks(int fromBlock, int toBlock)
{
    // Old marks are collected first and reformatted afterwards, because changing formats while
    // iterating would split and merge the fragments being walked.
    if (m_marking)
        return;
    m_marking = true;
    QTextDocument *doc = document();
    QTextCursor c(doc);
    for (QTextBlock b = doc->findBlockByNumber(fromBlock); b.isValid() && b.blockNumber() <= toBlock;
         b = b.next()) {
        // Earlier marks of this block go, then the addresses found now are marked.
        QList<QPair<int, int>> old;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().boolProperty(kAutoLinkProperty))
                old.append({it.fragment().position(), it.fragment().length()});
        // Only fragments marked as automatic links lose anchor, colour and underline; formatting
        // set elsewhere is left alone.
        for (const auto &[pos, len] : old) {
            c.setPosition(pos);
            c.setPosition(pos + len, QTextCursor::KeepAnchor);
            QTextCharFormat f = c.charFormat();
            f.setAnchor(false);
            f.clearProperty(QTextFormat::AnchorHref);
            f.clearProperty(kAutoLinkProperty);
            f.clearProperty(QTextFormat::ForegroundBrush);
            f.setFontUnderline(false);
            c.setCharFormat(f);
        }
        if (!m_links)
            continue;
        const QString text = b.text();
        auto matches = addressPattern().globalMatch(text);
        while (matches.hasNext()) {
            const auto m = matches.next();
            QString href = m.captured();
            // Closing punctuation is not part of an address.
            while (!href.isEmpty() && QStringLiteral(".,;:!?)'").contains(href.back()))
                href.chop(1);
            if (href.isEmpty())
                continue;
            // Match offsets are relative to the block, so the block's document position is added.
            c.setPosition(b.position() + int(m.capturedStart()));
            c.setPosition(b.position() + int(m.capturedStart() + href.size()), QTextCursor::KeepAnchor);
            QTextCharFormat f;
            f.setAnchor(true);
            f.setAnchorHref(href);
            f.setProperty(kAutoLinkProperty, true);
            f.setForeground(QColor(0, 0, 255));
            f.setFontUnderline(true);
            // Merging keeps the run's font and other formatting and adds only the link properties.
            c.mergeCharFormat(f);
        }
    }
    m_marking = false;
}

// --- RTF ---

RtfDocument documentToRtf(const QTextDocument &document)
{
    // Alignment is coded 0 left, 1 right, 2 centre; anything else, such as justified, is written
    // as 0. Margins are rounded to whole pixels before conversion, so 20.4 pixels becomes 300
    // twips.
    RtfDocument rtf;
    const QFont base = document.defaultFont();
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        RtfParagraph p;
        const QTextBlockFormat bf = b.blockFormat();
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        p.align = a & Qt::AlignRight ? 1 : a & Qt::AlignHCenter ? 2 : 0;
        p.left = int(std::lround(bf.leftMargin())) * kTwipsPerPixel;
        p.right = int(std::lround(bf.rightMargin())) * kTwipsPerPixel;
        p.first = int(std::lround(bf.textIndent())) * kTwipsPerPixel;
        p.bullet = b.textList() != nullptr;
        p.bulletIndent = p.bullet ? bf.intProperty(kBulletIndentProperty) * kTwipsPerPixel : 0;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            RtfRun r;
            r.text = f.text();
            const QStringList families = cf.fontFamilies().toStringList();
            // A font is recorded only when it differs from the document default, and a size only
            // when set explicitly.
            if (!families.isEmpty() && families.first() != base.family())
                r.font = families.first();
            if (cf.hasProperty(QTextFormat::FontPointSize))
                r.size = cf.fontPointSize();
            // Colour and underline of automatic links are not saved, so links come back as plain
            // text and are marked again on load when detection is on.
            if (cf.hasProperty(QTextFormat::ForegroundBrush) && !cf.boolProperty(kAutoLinkProperty)) {
                const QColor col = cf.foreground().color();
                // Colour is packed as red, green, blue bytes: (255,128,0) becomes 16744448.
                r.color = qint32(col.red() << 16 | col.green() << 8 | col.blue());
            }
            r.bold = cf.fontWeight() >= QFont::Bold;
            r.italic = cf.fontItalic();
            r.underline = cf.fontUnderline() && !cf.boolProperty(kAutoLinkProperty);
            r.strike = cf.fontStrikeOut();
            r.protect = cf.boolProperty(kProtectedProperty);
            p.runs.append(r);
        }
        rtf.paragraphs.append(p);
    }
    mergeRuns(rtf);
    return rtf;
}

void rtfToDocument(const RtfDocument &rtf, QTextDocument &document)
{
    // The cleared document keeps one empty block, which the first paragraph reuses instead of
    // inserting a new one before it.
    document.clear();
    QTextCursor c(&document);
    QTextList *list = nullptr;
    bool first = true;
    for (const RtfParagraph &p : rtf.paragraphs) {
        QTextBlockFormat bf;
        bf.setAlignment(p.align == 1 ? Qt::AlignRight : p.align == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
        bf.setLeftMargin(p.left / kTwipsPerPixel);
        bf.setRightMargin(p.right / kTwipsPerPixel);
        bf.setTextIndent(p.first / kTwipsPerPixel);
        if (p.bullet)
            bf.setProperty(kBulletIndentProperty, p.bulletIndent / kTwipsPerPixel);
        if (first)
            c.setBlockFormat(bf);
        else
            c.insertBlock(bf, QTextCharFormat());
        first = false;
        // Consecutive bullet paragraphs join one disc list; a paragraph without a bullet ends it,
        // so the next bullet starts a new list.
        if (p.bullet) {
            if (list)
                list->add(c.block());
            else
                list = c.createList(QTextListFormat::ListDisc);
            // createList may take the block's indent as its own.
            QTextBlockFormat keep = c.blockFormat();
            keep.setLeftMargin(p.left / kTwipsPerPixel);
            keep.setProperty(kBulletIndentProperty, p.bulletIndent / kTwipsPerPixel);
            c.setBlockFormat(keep);
        } else {
            list = nullptr;
        }
        for (const RtfRun &r : p.runs) {
            QTextCharFormat cf;
            if (!r.font.isEmpty())
                cf.setFontFamilies({r.font});
            if (r.size > 0)
                cf.setFontPointSize(r.size);
            // A negative colour means none was stored, and the run keeps the default colour.
            if (r.color >= 0)
                cf.setForeground(QColor((r.color >> 16) & 255, (r.color >> 8) & 255, r.color & 255));
            if (r.bold)
                cf.setFontWeight(QFont::Bold);
            if (r.italic)
                cf.setFontItalic(true);
            if (r.underline)
                cf.setFontUnderline(true);
            if (r.strike)
                cf.setFontStrikeOut(true);
            if (r.protect)
                cf.setProperty(kProtectedProperty, true);
            c.insertText(r.text, cf);
        }
    }
}

} // namespace zem::objects
