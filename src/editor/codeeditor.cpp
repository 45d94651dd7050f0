/*
 * Draws a line-number margin beside a plain-text editor, keeps a set of breakpoint lines that
 * clicks in that margin toggle, and marks one paused line with a full-width background and an
 * arrow. LineMargin is a child widget that hands its painting and clicks back to the editor. The
 * editor places it in resizeEvent, reserves room for it with viewport margins whenever the block
 * count changes, and scrolls or repaints it when the text view reports an update. Lines are
 * counted from 1 throughout, and 0 means no line.
 */
#include "codeeditor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>

class LineMargin : public QWidget {
public:
    explicit LineMargin(CodeEditor *editor) : QWidget(editor), m_editor(editor) {}
    QSize sizeHint() const override { return QSize(m_editor->marginWidth(), 0); }

protected:
    void paintEvent(QPaintEvent *event) override { m_editor->paintMargin(event); }
    void mousePressEvent(QMouseEvent *event) override
    {
        // lineAtY gives 0 below the last line, so a click on empty margin toggles nothing.
        if (const int line = m_editor->lineAtY(int(event->position().y())))
            m_editor->toggleBreakpoint(line);
    }

private:
    CodeEditor *m_editor;
};

CodeEditor::CodeEditor(QWidget *parent) : QPlainTextEdit(parent), m_margin(new LineMargin(this))
{
    m_margin->setObjectName(QStringLiteral("margin"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    setFont(mono);
    // The width is recomputed as the line count changes, because going from 999 to 1000 lines adds
    // a digit.
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this] { setViewportMargins(marginWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::updateMargin);
    setViewportMargins(marginWidth(), 0, 0, 0);
}

int CodeEditor::marginWidth() const
{
    const int digits = QString::number(std::max(1, blockCount())).size();
    // The width is 22 pixels of padding plus room for at least three digits. For 1500 lines it is
    // 22 plus four advances of '9'.
    return 22 + fontMetrics().horizontalAdvance(u'9') * std::max(3, digits);
}

void CodeEditor::resizeEvent(QResizeEvent *event)
{
    // The base class resizes first, so contentsRect already has the new size when the margin is
    // laid over the left viewport margin.
    QPlainTextEdit::resizeEvent(event);
    const QRect r = contentsRect();
    m_margin->setGeometry(QRect(r.left(), r.top(), marginWidth(), r.height()));
}

void CodeEditor::updateMargin(const QRect &rect, int dy)
{
    // A nonzero dy means the text scrolled, so the margin's pixels move by the same amount;
    // otherwise only the reported band is repainted.
    if (dy)
        m_margin->scroll(0, dy);
    else
        m_margin->update(0, rect.y(), m_margin->width(), rect.height());
}

int CodeEditor::lineAtY(int y) const
{
    QTextBlock block = firstVisibleBlock();
    while (block.isValid()) {
        // Block geometry is in document coordinates, and contentOffset turns it into viewport
        // coordinates to match y.
        const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
        if (y >= box.top() && y < box.bottom())
            return block.blockNumber() + 1;
        // Blocks further on lie lower, so the search stops at the first block that starts below y.
        if (box.top() > y)
            break;
        block = block.next();
    }
    return 0;
}

int CodeEditor::lineCenterY(int line) const
{
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    return int(blockBoundingGeometry(block).translated(contentOffset()).center().y());
}

void CodeEditor::toggleBreakpoint(int line)
{
    // erase returns how many it removed; 0 means the line had no breakpoint, so one is inserted
    // instead.
    if (!m_breakpoints.erase(line))
        m_breakpoints.insert(line);
    m_margin->update();
    emit breakpointsChanged();
}

void CodeEditor::goToLine(int line)
{
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    setTextCursor(cursor);
    centerCursor();
    setFocus();
}

void CodeEditor::setPausedLine(int line)
{
    m_pausedLine = line;
    markLines();
    if (line)
        goToLine(line);
    m_margin->update();
}

void CodeEditor::markLines()
{
    QList<QTextEdit::ExtraSelection> marks;
    if (m_pausedLine) {
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(QColor(0xFF, 0xF1, 0x76));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.cursor = QTextCursor(document()->findBlockByNumber(m_pausedLine - 1));
        marks << mark;
    }
    // The whole list of extra selections is replaced, so at most one line is ever highlighted.
    setExtraSelections(marks);
}

void CodeEditor::paintMargin(QPaintEvent *event)
{
    QPainter painter(m_margin);
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    painter.setRenderHint(QPainter::Antialiasing);
    QTextBlock block = firstVisibleBlock();
    while (block.isValid()) {
        const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
        // Painting stops at the first block below the area being repainted.
        if (box.top() > event->rect().bottom())
            break;
        const int line = block.blockNumber() + 1;
        const int h = fontMetrics().height();
        if (m_breakpoints.count(line)) {
            painter.setBrush(QColor(0xD3, 0x2F, 0x2F));
            painter.setPen(Qt::NoPen);
            // The 12-pixel circle is centred on the first text line, using the font height rather
            // than the block height. With h = 16 its top is 2 pixels below the block top.
            painter.drawEllipse(QRectF(4, box.top() + (h - 12) / 2.0, 12, 12));
        }
        if (line == m_pausedLine) {
            painter.setBrush(QColor(0xF9, 0xA8, 0x25));
            painter.setPen(Qt::NoPen);
            const qreal mid = box.top() + h / 2.0;
            painter.drawPolygon(QPolygonF({QPointF(5, mid - 5), QPointF(15, mid), QPointF(5, mid + 5)}));
        }
        painter.setPen(palette().color(QPalette::PlaceholderText));
        // The number fills the space from x 18 to 4 pixels before the right edge, clear of the
        // breakpoint circle and the arrow.
        painter.drawText(QRectF(18, box.top(), m_margin->width() - 22, h), Qt::AlignRight,
                         QString::number(line));
        block = block.next();
    }
}
