/*
 * Keeps the backing picture of a window's client area or a picture box: a Surface is a direct
 * QObject child of its target widget, so `Surface::of` finds the one already made or makes it on
 * first use. Drawing goes into `m_image` through `beginPaint`/`endPaint`, `setPixel` or
 * `backing()`. Each change joins `m_dirty` and schedules one deferred `update`, and the target's
 * paint event calls `paint` to copy the picture out. `ensureImage` grows the picture lazily to the
 * target's size over a base of background colour plus 絵, and refuses sizes beyond the limits.
 * `beginPaint` must be ended by `endPaint` before the next call.
 */
#include "surface.h"

#include "controls.h"
#include "registry.h"
#include "zemwindow.h"

#include "core/errors.h"

#include <QFrame>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace zem::objects {

namespace {

// Premultiplied ARGB: `setPixel` and `floodFill` write raw QRgb values into the scan lines, so
// every colour stored must already be premultiplied.
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;

// Pixels per unit of each 座標 word, at 96 dots per inch.
double pixelsPerUnit(int scale)
{
    // Example: 10 millimetres at scale 2 is 10 × 96 / 25.4 ≈ 37.8 pixels; any scale outside 1–3
    // counts as pixels.
    switch (scale) {
    case 1:
        return 96.0 / 72.0; // points
    case 2:
        return 96.0 / 25.4; // millimetres
    case 3:
        return 96.0 / 2.54; // centimetres
    default:
        return 1.0;
    }
}

// Styles 0, 6 and any unknown value draw solid lines.
Qt::PenStyle penStyle(int drawStyle)
{
    switch (drawStyle) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

Qt::BrushStyle brushStyle(int fillStyle)
{
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,         Qt::HorPattern,
                                            Qt::VerPattern,   Qt::FDiagPattern,    Qt::BDiagPattern,
                                            Qt::CrossPattern, Qt::DiagCrossPattern};
    // The table is indexed by fillStyle, so 1 (the default) gives NoBrush, a transparent fill, and
    // 4 gives FDiagPattern; values outside 0–7 also fill nothing.
    return fillStyle >= 0 && fillStyle <= 7 ? styles[fillStyle] : Qt::NoBrush;
}

} // namespace

// Fills the area of one colour around [seed] with [colour]: a scan-line fill
// with its own stack, so the size of the area never matters.
QRect floodFill(QImage &img, const QPoint &seed, QRgb colour)
{
    // A seed outside the image changes nothing. When the seed already has the target colour, the
    // function also stops: without that, filled pixels would still match `old` and the loop would
    // keep pushing them.
    if (!img.rect().contains(seed))
        return QRect();
    const int w = img.width(), h = img.height();
    const QRgb old = img.pixel(seed);
    if (old == colour)
        return QRect();
    auto row = [&img](int y) { return reinterpret_cast<QRgb *>(img.scanLine(y)); };
    QRect changed;
    std::vector<QPoint> stack{seed};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        QRgb *line = row(p.y());
        // A point may be pushed and then filled by another run before it is popped; this check
        // drops it.
        if (line[p.x()] != old)
            continue;
        int left = p.x(), right = p.x();
        while (left > 0 && line[left - 1] == old)
            --left;
        while (right + 1 < w && line[right + 1] == old)
            ++right;
        for (int x = left; x <= right; ++x)
            line[x] = colour;
        changed |= QRect(left, p.y(), right - left + 1, 1);
        // Each filled span seeds the rows above and below. Example: for the span 2..9, if the row
        // below holds `old` at 3..5 and 8..9, the seeds are (3,y) and (8,y). Each seed then widens
        // both ways, so runs reaching beyond the span are filled too.
        for (const int y : {p.y() - 1, p.y() + 1}) {
            if (y < 0 || y >= h)
                continue;
            const QRgb *next = row(y);
            for (int x = left; x <= right; ++x) {
                // One seed per run of the old colour.
                if (next[x] == old && (x == left || next[x - 1] != old))
                    stack.emplace_back(x, y);
            }
        }
    }
    // The union of every filled span, in image pixels.
    return changed;
}

QString surfaceSizeMessage(const QSize &size)
{
    // The last figure is in units of ten thousand (万): 64 × 1024 × 1024 = 67,108,864 pixels gives
    // 6710 by integer division.
    return QStringLiteral("描画する面（%1×%2ピクセル）が大きすぎます。縦横それぞれ%3ピクセル以下、"
                          "合わせて%4万ピクセル以下にしてください。")
        .arg(size.width())
        .arg(size.height())
        .arg(Surface::kMaxSide)
        .arg(Surface::kMaxPixels / 10000);
}

bool Surface::sizeAllowed(const QSize &size, QString *why)
{
    // The product is taken in qint64 because 32767 × 32767 = 1,073,676,289 would overflow an int;
    // that size passes the side test but fails the pixel test. A zero size passes here;
    // `ensureImage` rejects empty sizes on its own.
    const bool ok = size.width() >= 0 && size.height() >= 0 && size.width() <= kMaxSide &&
                    size.height() <= kMaxSide && qint64(size.width()) * size.height() <= kMaxPixels;
    if (!ok && why)
        *why = surfaceSizeMessage(size);
    return ok;
}

// Parented to the target, so the surface is deleted with it. A window surface starts from the
// window's drawPosition; the scale is still 0 here, so pixels and units are the same.
Surface::Surface(quint64 objectId, QWidget *target, bool window)
    : QObject(target), m_objectId(objectId), m_target(target), m_window(window)
{
    if (auto *w = qobject_cast<ZemWindow *>(target->window()); w && window)
        m_current = w->drawPosition;
}

Surface *Surface::existing(const QWidget *widget)
{
    // Only direct children are searched, so a client area never returns the surface of a picture
    // box placed inside it.
    return widget ? widget->findChild<Surface *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

Surface *Surface::of(quint64 objectId)
{
    return of(registry().record(objectId));
}

// A window draws on its `client()` widget and a picture box on itself; every other type gets
// nullptr. Looking up `existing` before `new` keeps one surface per target.
Surface *Surface::of(ObjectRecord *record)
{
    if (!record || !record->widget())
        return nullptr;
    QWidget *target = nullptr;
    const bool window = record->type == Type::Window;
    if (window)
        target = static_cast<ZemWindow *>(record->widget())->client();
    else if (record->type == Type::Picture)
        target = record->widget();
    if (!target)
        return nullptr;
    if (Surface *s = existing(target))
        return s;
    return new Surface(record->id, target, window);
}

QRect Surface::area() const
{
    if (!m_target)
        return QRect();
    // For a framed target the picture starts inside the frame border; `paint` and `changed` add
    // this offset back.
    if (auto *frame = qobject_cast<QFrame *>(m_target.data()))
        return frame->contentsRect();
    return m_target->rect();
}

QSize Surface::size() const
{
    return area().size();
}

QColor Surface::background() const
{
    return m_target ? objects::background(m_target) : QColor(Qt::white);
}

QColor Surface::foreground() const
{
    return m_target ? objects::foreground(m_target) : QColor(Qt::black);
}

void Surface::setForeground(const QColor &color)
{
    if (m_target)
        objects::setForeground(m_target, color);
}

QFont Surface::font() const
{
    if (!m_target)
        return QFont();
    // A window surface uses the top-level window's font, not the client area's.
    return m_window ? m_target->window()->font() : m_target->font();
}

void Surface::setFont(const QFont &font)
{
    if (!m_target)
        return;
    (m_window ? m_target->window() : m_target.data())->setFont(font);
}

void Surface::setCurrent(const QPointF &units)
{
    m_current = units;
    // The window's drawPosition is kept in pixels. Example: at scale 2, units (10,0) become
    // (37.8,0) and are rounded to (38,0).
    if (m_window && m_target)
        if (auto *w = qobject_cast<ZemWindow *>(m_target->window()))
            w->drawPosition = pixelOf(units).toPoint();
}

QTransform Surface::toPixels() const
{
    const double f = pixelsPerUnit(m_settings.scale);
    return QTransform::fromScale(f, f);
}

void Surface::fillBase(QImage &img, const QRect &r) const
{
    // Source mode makes the background replace the pixels, alpha included. The 絵 is then blended
    // over it at 0,0, clipped to [r].
    QPainter p(&img);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(r, background());
    if (!m_picture.isNull()) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setClipRect(r);
        p.drawImage(0, 0, m_picture);
    }
}

// The picture grows with its target and never shrinks with it, so a window
// made smaller and larger again keeps what was drawn.
bool Surface::ensureImage()
{
    if (!m_target)
        return false;
    // Each dimension is the larger of target and picture, so the picture never shrinks. Example: a
    // 400×300 picture on a 300×500 target grows to 400×500.
    const QSize want = size().expandedTo(m_image.size());
    if (!m_image.isNull() && want == m_image.size())
        return true;
    QString why;
    if (!sizeAllowed(want, &why)) {
        // The refusal is reported only once, until a later successful growth clears the flag.
        if (!m_refusedReported) {
            m_refusedReported = true;
            reportMessage(why, 1040, Icon::Warning);
        }
        return false;
    }
    // A zero-sized target (for example one not laid out yet) gets no picture.
    if (want.isEmpty())
        return false;
    QImage grown(want, kFormat);
    if (grown.isNull()) // out of memory
        return false;
    fillBase(grown, grown.rect());
    // The old drawing is copied over the new base in Source mode, so it replaces the base where
    // they overlap and the base shows only in the grown part.
    if (!m_image.isNull()) {
        QPainter p(&grown);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m_image);
    }
    m_image = grown;
    m_refusedReported = false;
    return true;
}

QImage Surface::image()
{
    if (!ensureImage())
        return QImage();
    const QSize s = size();
    // The backing may be larger than the visible area; only the top-left part of size() is
    // returned.
    return s == m_image.size() ? m_image : m_image.copy(QRect(QPoint(), s));
}

QImage *Surface::backing()
{
    return ensureImage() ? &m_image : nullptr;
}

void Surface::setPixel(const QPoint &pixel, const QColor &color)
{
    // Bounds are checked against the visible size, not the possibly larger backing. The pixel is
    // written directly, so draw mode, pen and brush play no part.
    if (!QRect(QPoint(), size()).contains(pixel) || !ensureImage())
        return;
    reinterpret_cast<QRgb *>(m_image.scanLine(pixel.y()))[pixel.x()] = qPremultiply(color.rgba());
    changed(QRect(pixel, QSize(1, 1)));
}

bool Surface::setImage(const QImage &picture, bool resizeTarget)
{
    QString why;
    if (!sizeAllowed(picture.size(), &why)) {
        reportMessage(why, 1040, Icon::Warning);
        return false;
    }
    if (resizeTarget && m_target) {
        // [extra] is the frame's share of the box size, taken before any resize. A window is
        // resized by the difference between the picture and the current client size, which assumes
        // the window's border keeps its size.
        const QSize extra = m_target->size() - size();
        if (m_window) {
            auto *w = static_cast<QWidget *>(m_target->window());
            w->resize(w->size() + picture.size() - size());
        } else {
            m_target->resize(picture.size() + extra);
        }
    }
    // `ensureImage` then pads the picture up to the target's size with the base; a null picture
    // leaves only the base.
    m_image = picture.isNull() ? QImage() : picture.convertToFormat(kFormat);
    ensureImage();
    changedAll();
    return true;
}

bool Surface::setPicture(const QImage &picture, bool resizeTarget)
{
    QString why;
    if (!sizeAllowed(picture.size(), &why)) {
        reportMessage(why, 1040, Icon::Warning);
        return false;
    }
    // Setting 絵 discards the drawing: the picture is rebuilt from the background and the new 絵.
    m_picture = picture.isNull() ? QImage() : picture.convertToFormat(kFormat);
    if (resizeTarget && !m_picture.isNull() && m_target) {
        if (m_window) {
            auto *w = static_cast<QWidget *>(m_target->window());
            w->resize(w->size() + m_picture.size() - size());
        } else {
            m_target->resize(m_picture.size() + m_target->size() - size());
        }
    }
    m_image = QImage();
    ensureImage();
    changedAll();
    return true;
}

void Surface::keepDrawing()
{
    // The whole backing, possibly larger than size(), becomes the 絵 that `fillBase` repaints.
    if (ensureImage())
        m_picture = m_image;
    changedAll();
}

void Surface::clear()
{
    if (!m_image.isNull())
        fillBase(m_image, m_image.rect());
    // Through `setCurrent`, this also moves a window's drawPosition back to 0,0.
    setCurrent(QPointF(0, 0));
    changedAll();
}

void Surface::setBackground(const QColor &color)
{
    if (m_target)
        objects::setBackground(m_target, color);
    // Refilling the base erases the drawing but keeps the 絵.
    if (!m_image.isNull())
        fillBase(m_image, m_image.rect());
    changedAll();
}

void Surface::changed(const QRect &pixels)
{
    // Empty changes are ignored, so a zero-sized `endPaint` rectangle schedules nothing.
    if (!m_target || pixels.isEmpty())
        return;
    m_dirty |= pixels;
    if (m_updatePending)
        return;
    m_updatePending = true;
    // One repaint for every change made until the event loop runs.
    QTimer::singleShot(0, this, [this] {
        m_updatePending = false;
        if (m_target)
            m_target->update(m_dirty.translated(area().topLeft()).intersected(m_target->rect()));
        m_dirty = QRect();
    });
}

void Surface::changedAll()
{
    // The rectangle covers the whole backing, including any part beyond the target.
    changed(QRect(QPoint(), size().expandedTo(m_image.size())));
}

QPainter *Surface::beginPaint(const QColor &penColor)
{
    // Returns null while another painter is open, so a second `beginPaint` without `endPaint` gets
    // nothing.
    if (m_painter || !ensureImage())
        return nullptr;
    m_painter = new QPainter(&m_image);
    QPainter &p = *m_painter;
    QColor colour = penColor;
    const int mode = m_settings.drawMode;
    QPainter::CompositionMode op = QPainter::CompositionMode_SourceOver;
    // Modes 1 and 16 keep normal blending but force black or white. Mode 11 leaves the picture
    // unchanged. Mode 13 and any value not listed copy with SourceOver. The other modes map to
    // raster operations.
    switch (mode) {
    case 1:
        colour = Qt::black;
        break;
    case 2:
        op = QPainter::RasterOp_NotSourceAndNotDestination;
        break;
    case 3:
        op = QPainter::RasterOp_NotSourceAndDestination;
        break;
    case 4:
        op = QPainter::RasterOp_NotSource;
        break;
    case 5:
        op = QPainter::RasterOp_SourceAndNotDestination;
        break;
    case 6:
        op = QPainter::RasterOp_NotDestination;
        break;
    case 7:
        op = QPainter::RasterOp_SourceXorDestination;
        break;
    case 8:
        op = QPainter::RasterOp_NotSourceOrNotDestination;
        break;
    case 9:
        op = QPainter::RasterOp_SourceAndDestination;
        break;
    case 10:
        op = QPainter::RasterOp_NotSourceXorDestination;
        break;
    case 11:
        op = QPainter::CompositionMode_Destination; // draws nothing
        break;
    case 12:
        op = QPainter::RasterOp_NotSourceOrDestination;
        break;
    case 14:
        op = QPainter::RasterOp_SourceOrNotDestination;
        break;
    case 15:
        op = QPainter::RasterOp_SourceOrDestination;
        break;
    case 16:
        colour = Qt::white;
        break;
    default:
        break;
    }
    p.setCompositionMode(op);
    // Thin lines leave out their last pixel, as the platform's lines did.
    QPen pen(colour, std::max(1.0, m_settings.lineWidth), penStyle(m_settings.drawStyle),
             m_settings.lineWidth <= 1 ? Qt::FlatCap : Qt::RoundCap, Qt::RoundJoin);
    // Wide lines of the dashed styles are drawn solid, as the platform did.
    if (m_settings.lineWidth > 1 && m_settings.drawStyle >= 1 && m_settings.drawStyle <= 4)
        pen.setStyle(Qt::SolidLine);
    // A cosmetic pen stays 1 pixel wide even under the millimetre or centimetre transform.
    if (m_settings.lineWidth <= 1)
        pen.setCosmetic(true);
    p.setPen(pen);
    QColor fill = m_settings.fillColor;
    // The fill colour is forced the same way as the pen colour for modes 1 and 16.
    if (mode == 1)
        fill = Qt::black;
    else if (mode == 16)
        fill = Qt::white;
    p.setBrush(QBrush(fill, brushStyle(m_settings.fillStyle)));
    // Callers draw in target units, but the rectangle they give `endPaint` is in surface pixels.
    p.setTransform(toPixels());
    return m_painter;
}

void Surface::endPaint(const QRect &pixels)
{
    // Deleting the painter ends painting on `m_image` before the repaint is scheduled.
    delete m_painter;
    m_painter = nullptr;
    changed(pixels);
}

void Surface::paint(QPainter &painter, const QRect &exposed)
{
    if (m_image.isNull())
        return;
    const QRect a = area();
    // [exposed] is in target coordinates. Example: with the area at (2,2) and exposed (0,0,10,10),
    // the source is (0,0,8,8) and is drawn at (2,2).
    const QRect source = exposed.intersected(a).translated(-a.topLeft()).intersected(m_image.rect());
    if (!source.isEmpty())
        painter.drawImage(source.topLeft() + a.topLeft(), m_image, source);
}

} // namespace zem::objects
