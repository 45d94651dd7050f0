/*
 * Builds the turtle's pictures by painting and places a window's turtle label on a drawing
 * surface. `frame` paints all 24 rotations once into a static array and hands out references to
 * them. `of` looks up the window's turtle template in the registry. The first time that label has
 * no pixmap, `of` gives it frame 0, a 32-pixel size and a spot in the middle of the client area.
 * `centreOn` moves the label into a container and centres it on a point. `setPicture` swaps the
 * image while keeping the label's centre where it was.
 */
#include "turtle.h"

#include "registry.h"
#include "zemwindow.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace zem::objects::turtle {

namespace {

// One turtle seen from above, head up, centred on a 32 × 32 cell.
void drawTurtle(QPainter &p)
{
    // Without antialiasing, the ellipses and thin lines of a 32-pixel figure would show jagged
    // edges once rotated.
    p.setRenderHint(QPainter::Antialiasing);
    const QColor skin(70, 150, 60), shell(40, 100, 40), line(20, 60, 20);
    p.setPen(QPen(line, 1));
    p.setBrush(skin);
    // Legs, then tail, then head.
    for (const QPointF &leg : {QPointF(-8, -6), QPointF(8, -6), QPointF(-8, 7), QPointF(8, 7)})
        p.drawEllipse(leg, 3.2, 3.2);
    QPainterPath tail;
    tail.moveTo(-2, 10);
    tail.lineTo(0, 14);
    tail.lineTo(2, 10);
    p.drawPath(tail);
    p.drawEllipse(QPointF(0, -12), 3.6, 4.2);
    // The shell is drawn after the legs, tail and head, so it covers their inner halves and only
    // their outer parts stick out.
    p.setBrush(shell);
    p.drawEllipse(QPointF(0, 0.5), 8, 10);
    p.setPen(QPen(skin.lighter(130), 1));
    p.drawLine(QPointF(0, -7), QPointF(0, 8));
    p.drawLine(QPointF(-6, 0.5), QPointF(6, 0.5));
    // Eyes show which way it faces.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(-1.6, -13.5), 0.9, 0.9);
    p.drawEllipse(QPointF(1.6, -13.5), 0.9, 0.9);
}

} // namespace

const QImage &frame(int i)
{
    // The lambda runs once, on the first call, and fills the static array. Every later call
    // returns a reference into that same array, so callers must not expect a fresh copy.
    static const std::array<QImage, kFrames> frames = [] {
        std::array<QImage, kFrames> made;
        for (int n = 0; n < kFrames; ++n) {
            QImage img(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            // Translating before rotating makes each rotation turn about the cell centre. Turning
            // about the corner would swing the figure out of the 32 × 32 image.
            p.translate(kSide / 2.0, kSide / 2.0);
            // Frame n is turned 15·n degrees, so 24 frames cover the full 360°. For example, frame
            // 6 faces 90°.
            p.rotate(15.0 * n); // clockwise on screen, as 向き counts
            drawTurtle(p);
            made[size_t(n)] = img;
        }
        return made;
    }();
    // The double modulo folds any index, negative ones included, into 0..23. For example, i = -1
    // gives ((-1 % 24) + 24) % 24 = 23, and i = 25 gives 1.
    return frames[size_t(((i % kFrames) + kFrames) % kFrames)];
}

QLabel *of(ZemWindow *window)
{
    Registry &reg = registry();
    // A window without a turtle record yields nullptr. So does a record whose widget is not a
    // QLabel, because the qobject_cast fails.
    ObjectRecord *rec = reg.record(reg.templateOf(window, Type::Turtle));
    auto *label = rec ? qobject_cast<QLabel *>(rec->widget()) : nullptr;
    // A null pixmap marks a label that was never set up, so this block runs only once per label;
    // later calls return the label untouched.
    if (label && label->pixmap().isNull()) {
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setPixmap(QPixmap::fromImage(frame(0)));
        label->resize(kSide, kSide);
        // The turtle starts in the middle of the client area.
        QWidget *client = window->client();
        // The label's top-left corner is offset by half its side. For example, a 400 × 300 client
        // puts it at (184, 134), so its centre sits at (200, 150).
        label->move(client->width() / 2 - kSide / 2, client->height() / 2 - kSide / 2);
    }
    return label;
}

QLabel *current()
{
    return of(registry().currentWindow());
}

void centreOn(QLabel *t, QWidget *container, const QPointF &pixel)
{
    if (!t)
        return;
    // In Qt a widget becomes hidden when it is given a new parent. Its shown state is therefore
    // read first and put back after `setParent`.
    if (container && t->parentWidget() != container) {
        const bool shown = !t->isHidden();
        t->setParent(container);
        t->setVisible(shown);
    }
    const double x = pixel.x() - t->width() / 2.0, y = pixel.y() - t->height() / 2.0;
    // Positions that are NaN, infinite or a million pixels or more away leave the label where it
    // was, so the int conversion cannot overflow. It is still raised.
    if (std::isfinite(x) && std::isfinite(y) && std::abs(x) < 1e6 && std::abs(y) < 1e6)
        t->move(int(std::floor(x)), int(std::floor(y)));
    // Raising keeps the turtle above the drawing and the other children of the container.
    t->raise();
}

QImage picture(QLabel *t)
{
    return t ? t->pixmap().toImage() : QImage();
}

void setPicture(QLabel *t, const QImage &picture)
{
    if (!t)
        return;
    // The old centre is kept so a picture of another size grows or shrinks around the same point.
    // For example, centre (100, 100) with a 40 × 20 picture moves the label to (80, 90).
    const QPoint centre = t->geometry().center();
    t->setPixmap(QPixmap::fromImage(picture));
    t->resize(picture.size());
    t->move(centre - QPoint(picture.width() / 2, picture.height() / 2));
}

} // namespace zem::objects::turtle
