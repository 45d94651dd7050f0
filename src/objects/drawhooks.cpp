// Drawing commands and the turtle, as the language core calls them.
#include "hooks.h"

#include "pictures.h"
#include "propertytable.h"
#include "registry.h"
#include "surface.h"
#include "turtle.h"
#include "zemwindow.h"

#include "graphics/pictures.h"
#include "services/colors.h"
#include "services/paths.h"

#include <QLabel>
#include <QPainter>

#include <cmath>
#include <vector>

namespace zem::objects {

namespace {

// The surface drawing commands paint on, or null when there is none; every hook below does
// nothing, or returns an empty answer, when this is null.
Surface *targetSurface()
{
    return Surface::ofDrawingTarget();
}

// Coordinates beyond this are held here, so that painting never sees numbers
// it cannot take (NaN counts as 0).
constexpr double kFar = 1e6;

// Rounds half up to an int: 2.5 gives 3 and -2.5 gives -2 (floor of -2.0). Infinities go to plus
// or minus 1000000 and NaN to 0, since NaN compares false both ways.
int toPixel(double v)
{
    if (!std::isfinite(v))
        return v > 0 ? int(kFar) : v < 0 ? -int(kFar) : 0;
    return int(std::floor(std::clamp(v, -kFar, kFar) + 0.5));
}

// Maps a point in the surface's units to pixels through the surface, then rounds each axis with
// toPixel.
QPoint pixelAt(Surface *s, const QPointF &units)
{
    const QPointF p = s->pixelOf(units);
    return QPoint(toPixel(p.x()), toPixel(p.y()));
}

// The rectangle reported as changed after drawing between a and b: their normalized box grown on
// every side by the width rounded up (at least 1) plus one, so a width of 3 adds 4 pixels each
// side.
QRect around(const QPoint &a, const QPoint &b, double width)
{
    const int m = int(std::ceil(std::max(1.0, width))) + 1;
    return QRect(a, b).normalized().adjusted(-m, -m, m, m);
}

// Moves the turtle of the current window into [s]'s target, centred on the
// current point.
void turtleFollows(Surface *s)
{
    QLabel *t = turtle::current();
    if (!t || !s || !s->target())
        return;
    // The turtle is placed in the target widget's coordinates, so the current point's pixel is
    // offset by where the surface's area starts inside that widget.
    turtle::centreOn(t, s->target(), s->pixelOf(s->current()) + s->area().topLeft());
}

} // namespace

// Text without の cannot start with an object reference and comes back whole. Otherwise, when the
// leading reference names a record with a widget, that record becomes the current container (and
// current window when it is a window), the turtle moves into it, and the rest of the text is
// returned; any failed lookup returns the text unchanged.
QString QtObjectHooks::takeDrawingTarget(const QString &text)
{
    if (!text.contains(u'の'))
        return text;
    Registry &reg = registry();
    int end = 0;
    const quint64 id = reg.findObject(text.trimmed(), true, &end);
    ObjectRecord *rec = reg.record(id);
    if (!rec || end <= 0 || !rec->widget())
        return text;
    reg.setCurrentContainer(id);
    if (rec->type == Type::Window)
        reg.setCurrentWindow(static_cast<ZemWindow *>(rec->widget()));
    turtleFollows(Surface::of(rec));
    // end is measured in the trimmed text, so that text is cut, one character past end.
    return text.trimmed().mid(end + 1);
}

QPointF QtObjectHooks::drawingPoint()
{
    Surface *s = targetSurface();
    return s ? s->current() : QPointF();
}

void QtObjectHooks::setDrawingPoint(const QPointF &point, bool follows)
{
    Surface *s = targetSurface();
    if (!s)
        return;
    s->setCurrent(point);
    if (follows)
        turtleFollows(s);
}

QSizeF QtObjectHooks::drawingSize()
{
    Surface *s = targetSurface();
    if (!s)
        return QSizeF();
    // The surface's pixel size converted back into its units; with a scale in force this differs
    // from the pixel size.
    const QPointF far = s->unitsOf(QPointF(s->size().width(), s->size().height()));
    return QSizeF(far.x(), far.y());
}

// The current point moves to [to] even when beginPaint gives no painter.
void QtObjectHooks::drawLine(const QPointF &to, qint32 color)
{
    Surface *s = targetSurface();
    if (!s)
        return;
    const QPoint a = pixelAt(s, s->current()), b = pixelAt(s, to);
    if (QPainter *p = s->beginPaint(toQColor(color))) {
        // Points are already in pixels, so any transform the painter carries is cleared before
        // drawing; the other hooks do the same.
        p->resetTransform();
        p->drawLine(a, b);
        s->endPaint(around(a, b, s->settings().lineWidth));
    }
    s->setCurrent(to);
}

void QtObjectHooks::drawEllipse(const QRectF &box, qint32 color, bool filled)
{
    Surface *s = targetSurface();
    if (!s)
        return;
    DrawSettings &set = s->settings();
    // A filled ellipse switches a fill style of 1 to 0 for this drawing and takes the colour as
    // fill colour; an unfilled one forces style 1. The colour also stays as the foreground.
    if (filled) {
        if (set.fillStyle == 1)
            set.fillStyle = 0;
        set.fillColor = toQColor(color);
    } else {
        set.fillStyle = 1;
    }
    s->setForeground(toQColor(color));
    const QPoint a = pixelAt(s, box.topLeft()), b = pixelAt(s, box.bottomRight());
    if (QPainter *p = s->beginPaint(toQColor(color))) {
        p->resetTransform();
        // The box's right and bottom edges are outside it, as the platform drew.
        const QRect r = QRect(a, b - QPoint(1, 1)).normalized();
        // The drawn rectangle is one pixel smaller again: corners (0,0) and (10,10) give r as 0,0
        // 10x10, and the ellipse goes in 0,0 9x9.
        p->drawEllipse(QRectF(r.x(), r.y(), r.width() - 1, r.height() - 1));
        s->endPaint(around(a, b, set.lineWidth));
    }
    // A filled draw always leaves the fill style at 1, whatever it was before.
    if (filled)
        set.fillStyle = 1;
}

// Draws the rectangle between the current point and [corner], whose pixels are both inside it,
// then makes corner the current point.
void QtObjectHooks::drawBox(const QPointF &corner, qint32 color, bool filled)
{
    Surface *s = targetSurface();
    if (!s)
        return;
    const QPoint a = pixelAt(s, s->current()), b = pixelAt(s, corner);
    const QRect r = QRect(a, b).normalized();
    if (QPainter *p = s->beginPaint(toQColor(color))) {
        p->resetTransform();
        if (filled) {
            const QColor c = p->pen().color(); // the draw mode may have changed it
            p->setPen(Qt::NoPen);
            p->setBrush(c);
            p->drawRect(r);
        } else {
            p->setBrush(Qt::NoBrush);
            // With a one-pixel pen an outlined rectangle covers one pixel past its width and
            // height, so width-1 and height-1 keep it on r: corners (0,0) and (9,9) give r 10x10,
            // drawn as 0,0 9x9 over pixels 0 to 9.
            p->drawRect(QRectF(r.x(), r.y(), r.width() - 1, r.height() - 1));
        }
        s->endPaint(around(a, b, s->settings().lineWidth));
    }
    s->setCurrent(corner);
}

void QtObjectHooks::drawPoint(qint32 color)
{
    Surface *s = targetSurface();
    if (!s)
        return;
    const QPoint at = pixelAt(s, s->current());
    // The line width truncated, at least 1; a width of 2.9 gives 2.
    const int width = int(std::max(1.0, s->settings().lineWidth));
    if (s->settings().drawMode == 13 && width == 1) {
        // The common case without a painter, so a loop of points stays cheap.
        s->setPixel(at, toQColor(color));
        return;
    }
    if (QPainter *p = s->beginPaint(toQColor(color))) {
        p->resetTransform();
        // Wider points are filled circles of diameter width centred on the pixel's middle: width 4
        // at (10,10) is a circle of radius 2 around (10.5,10.5). The current point does not move.
        if (width == 1) {
            p->setPen(QPen(p->pen().color(), 1));
            p->drawPoint(at);
        } else {
            p->setPen(Qt::NoPen);
            p->setBrush(p->pen().color());
            p->drawEllipse(QPointF(at) + QPointF(0.5, 0.5), width / 2.0, width / 2.0);
        }
        s->endPaint(around(at, at, width));
    }
}

// Fills from the current point only when its pixel lies inside the surface and a backing image
// exists; the fill colour is set and the fill style left at 1 either way.
void QtObjectHooks::floodFill(qint32 color)
{
    Surface *s = targetSurface();
    if (!s)
        return;
    DrawSettings &set = s->settings();
    set.fillColor = toQColor(color);
    const QPoint at = pixelAt(s, s->current());
    if (QImage *img = s->backing(); img && QRect(QPoint(), s->size()).contains(at))
        s->changed(objects::floodFill(*img, at, qPremultiply(set.fillColor.rgba())));
    set.fillStyle = 1;
}

void QtObjectHooks::drawText(const QString &text, qint32 color)
{
    Surface *s = targetSurface();
    if (!s)
        return;
    // The foreground is saved and put back at the end, so whatever this painting does to it does
    // not outlast the call.
    const QColor before = s->foreground();
    const QFont font = s->font();
    const QFontMetrics metrics(font);
    const QPointF start = s->pixelOf(s->current());
    // Line feeds are dropped and carriage returns split lines, so both CR LF and a lone CR end a
    // line.
    const QStringList lines = QString(text).remove(u'\n').split(u'\r');
    double x = start.x(), y = start.y();
    if (QPainter *p = s->beginPaint(toQColor(color))) {
        p->resetTransform();
        p->setFont(font);
        QRectF changed;
        // The first line starts at the current point, later lines at x 0 one font height lower.
        // Empty lines and lines starting at or beyond kFar are not painted but still advance x;
        // the changed area adds maxWidth for glyphs reaching past their advance.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                x = 0; // a new line starts at the left edge
                y += metrics.height();
            }
            const double advance = metrics.horizontalAdvance(lines[i]);
            if (!lines[i].isEmpty() && std::abs(x) < kFar && std::abs(y) < kFar) {
                p->drawText(QPointF(x, y + metrics.ascent()), lines[i]);
                changed |= QRectF(x, y, advance + metrics.maxWidth(), metrics.height());
            }
            x += advance;
        }
        s->endPaint(changed.toAlignedRect());
    }
    if (lines.size() > 1)
        y += metrics.height(); // the next text starts below the last line
    // One line leaves the current point after its text on the same line; several leave it at the
    // left edge below the last. With "AB\rC" from (5,0) and height 16, C is drawn at (0,16) and
    // the point ends at (0,32), in pixels before unitsOf.
    s->setCurrent(s->unitsOf(lines.size() > 1 ? QPointF(0, y) : QPointF(x, y)));
    s->setForeground(before);
}

// Draws the current turtle's picture at [topLeft] when given, else centred on the current point.
// Scales are clamped to plus or minus 64 and a negative one mirrors that axis: a 32x32 picture
// with sx -2 fills a 64-pixel-wide box, flipped. Source-over keeps transparent parts of the
// picture from covering the drawing, and the current point does not move.
void QtObjectHooks::stamp(const std::optional<QPointF> &topLeft, double sx, double sy)
{
    Surface *s = targetSurface();
    const QImage picture = turtle::picture(turtle::current());
    if (!s || picture.isNull())
        return;
    QPointF at = topLeft ? s->pixelOf(*topLeft)
                         : s->pixelOf(s->current()) - QPointF(picture.width() / 2.0, picture.height() / 2.0);
    if (!std::isfinite(sx) || !std::isfinite(sy))
        return;
    const QSizeF size(picture.width() * std::clamp(sx, -64.0, 64.0),
                      picture.height() * std::clamp(sy, -64.0, 64.0));
    const QRectF box = QRectF(QPointF(toPixel(at.x()), toPixel(at.y())), size).normalized();
    if (QPainter *p = s->beginPaint(Qt::black)) {
        p->resetTransform();
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->drawImage(box, picture.mirrored(sx < 0, sy < 0));
        s->endPaint(box.toAlignedRect());
    }
}

// Reads from the backing image at [point], or at the current point; none outside the surface or
// without a backing image.
std::optional<qint32> QtObjectHooks::pointColor(const std::optional<QPointF> &point)
{
    Surface *s = targetSurface();
    if (!s)
        return std::nullopt;
    const QPoint at = pixelAt(s, point ? *point : s->current());
    if (!QRect(QPoint(), s->size()).contains(at))
        return std::nullopt;
    const QImage *img = s->backing();
    if (!img)
        return std::nullopt;
    const QRgb c = qUnpremultiply(img->pixel(at));
    return rgbColor(qRed(c), qGreen(c), qBlue(c));
}

void QtObjectHooks::setDrawingForeground(qint32 color)
{
    if (Surface *s = targetSurface())
        s->setForeground(toQColor(color));
}

void QtObjectHooks::setDrawingBackground(qint32 color)
{
    if (Surface *s = targetSurface())
        s->setBackground(toQColor(color));
}

void QtObjectHooks::setLineWidth(double width)
{
    if (Surface *s = targetSurface(); s && std::isfinite(width))
        s->settings().lineWidth = std::clamp(std::nearbyint(width), 1.0, 32767.0);
}

void QtObjectHooks::setFontSize(double size)
{
    Surface *s = targetSurface();
    // Sizes of zero or less and non-finite ones are ignored; larger ones are capped at 2048
    // points.
    if (!s || !std::isfinite(size) || size <= 0)
        return;
    QFont f = s->font();
    f.setPointSizeF(std::min(size, 2048.0));
    s->setFont(f);
}

void QtObjectHooks::setFontName(const QString &name)
{
    Surface *s = targetSurface();
    if (!s || name.isEmpty())
        return;
    QFont f = s->font();
    f.setFamily(name);
    s->setFont(f);
}

void QtObjectHooks::setTurtleFrame(int frame)
{
    turtle::setPicture(turtle::current(), turtle::frame(frame));
}

// False without a turtle or when no image could be had; an empty name is accepted and changes
// nothing.
bool QtObjectHooks::setTurtleShape(const QString &picture)
{
    QLabel *t = turtle::current();
    if (!t)
        return false;
    if (picture.isEmpty())
        return true;
    // An object's picture, else a picture file read as 絵 reads it; a
    // failure is no error here and leaves the shape as it was.
    QImage img;
    if (ObjectRecord *rec = resolveObject(picture, true)) {
        img = objectPicture(rec);
    } else {
        const graphics::PictureText parts = graphics::splitPictureText(picture);
        const graphics::PictureRead read =
            graphics::readPicture(paths::toNative(parts.path), parts.iconIndex, parts.sizeWord);
        if (read.status == graphics::PictureRead::Ok)
            img = read.image;
    }
    if (img.isNull())
        return false;
    turtle::setPicture(t, img);
    return true;
}

void QtObjectHooks::showTurtle(bool visible)
{
    QLabel *t = turtle::current();
    if (!t)
        return;
    if (visible) {
        Surface *s = targetSurface();
        // When the target is the current window itself the turtle is not moved; it is raised so
        // that it stays above sibling widgets.
        if (s && s->objectId() != registry().currentWindow()->id())
            turtleFollows(s);
        t->raise();
    }
    t->setVisible(visible);
}

bool QtObjectHooks::keepDrawing(const QString &reference)
{
    ObjectRecord *rec = resolveObject(reference, false);
    if (!rec)
        return false;
    // An object without a surface is just repainted; an unresolved reference gives false.
    if (Surface *s = Surface::of(rec))
        s->keepDrawing();
    else if (QWidget *w = rec->widget())
        w->update();
    return true;
}

void QtObjectHooks::clearDrawing()
{
    if (Surface *s = targetSurface())
        s->clear();
}

bool QtObjectHooks::moveObjectBy(const QString &reference, double dx, double dy)
{
    ObjectRecord *rec = resolveObject(reference, false);
    if (!rec)
        return false;
    // Offsets are rounded by toPixel; non-finite ones leave the widget in place but the call still
    // succeeds, since the object was found.
    if (QWidget *w = rec->widget(); w && std::isfinite(dx) && std::isfinite(dy))
        w->move(w->pos() + QPoint(toPixel(dx), toPixel(dy)));
    return true;
}

} // namespace zem::objects
