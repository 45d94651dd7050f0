#pragma once
// The drawing surface of a window's client area or a picture box: a backing
// picture that every drawing goes into and that the widget shows. Pictures,
// effects and saving work on the same surface.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QTransform>

class QPainter;
class QWidget;

namespace zem::objects {

struct ObjectRecord;

// The drawing settings of one target (each window and picture box its own).
struct DrawSettings {
    int drawMode = 13;            // 1-16: black, ..., 13 copy, ..., 16 white
    int drawStyle = 0;            // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 inside
    int fillStyle = 1;            // 0 solid, 1 transparent, 2-7 hatches
    QColor fillColor = Qt::black; // fills of boxes and ellipses
    double lineWidth = 1;         // pixels
    int scale = 0;                // the word of 座標: 0 pixels, 1 points, 2 millimetres, 3 centimetres
    bool persistent = true;       // 再描画: the drawing survives being covered (always kept here)
};

class Surface : public QObject {
    Q_OBJECT
public:
    // A surface larger than this is refused with a message (the widget may
    // still be that large; nothing is drawn on it).
    static constexpr int kMaxSide = 32767;
    static constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;

    // The surface of a window (its client area) or a picture box, made on
    // first use; nullptr for other objects and for objects that are gone.
    static Surface *of(quint64 objectId);
    static Surface *of(ObjectRecord *record);
    // The surface whose target is [widget] (a client area or picture box),
    // nullptr when it has none yet.
    static Surface *existing(const QWidget *widget);
    // True when a picture of [size] may be made; else [why] holds the message.
    static bool sizeAllowed(const QSize &size, QString *why = nullptr);

    quint64 objectId() const { return m_objectId; }
    // The widget that shows the picture (client area or picture box).
    QWidget *target() const { return m_target; }
    // Where the picture sits in the target (inside a picture box's frame).
    QRect area() const;
    // The size of the drawing area in pixels.
    QSize size() const;

    // The picture as it shows now, of size(): background, 絵 and everything
    // drawn. A null image when the size is refused.
    QImage image();
    // Replaces the whole picture. With [resizeTarget] the target takes the
    // picture's size (picture boxes that size themselves; a window's client
    // area); else the picture keeps its size and the target shows what fits.
    // False, with the message reported, when the picture is too large.
    bool setImage(const QImage &picture, bool resizeTarget);
    // 絵: the picture that クリア returns to. A null picture removes it.
    bool setPicture(const QImage &picture, bool resizeTarget);
    const QImage &picture() const { return m_picture; }
    // 再描画: what is drawn now becomes the picture クリア returns to.
    void keepDrawing();
    // クリア: the background colour and the picture; drawings go, the current
    // point goes to 0,0.
    void clear();
    QColor background() const;
    // The background colour; the drawing is erased, as the platform did.
    void setBackground(const QColor &color);

    // The picture itself for changes in place (at least size(), possibly
    // larger); call changed() afterwards. Null when the size is refused.
    QImage *backing();
    // One pixel in [color], draw mode aside; outside the picture nothing.
    void setPixel(const QPoint &pixel, const QColor &color);

    // Marks [pixels] (surface coordinates) changed: the target repaints once
    // when the event loop next runs, however many changes came before.
    void changed(const QRect &pixels);
    void changedAll();

    // The current point (CurrentX, CurrentY) in the target's units; a
    // window's is also where its next control is placed.
    QPointF current() const { return m_current; }
    void setCurrent(const QPointF &units);
    // The target's foreground colour (its 色).
    QColor foreground() const;
    void setForeground(const QColor &color);

    DrawSettings &settings() { return m_settings; }
    const DrawSettings &settings() const { return m_settings; }
    // The target's font for text (書体, 文字サイズ).
    QFont font() const;
    void setFont(const QFont &font);
    // Target units (座標) to pixels, and back.
    QTransform toPixels() const;
    QPointF pixelOf(const QPointF &units) const { return toPixels().map(units); }
    QPointF unitsOf(const QPointF &pixel) const { return toPixels().inverted().map(pixel); }

    // A painter on the picture with the target's pen (colour, width, style),
    // brush (fill style and colour), draw mode and scale set up. Null when the
    // picture is refused; end it before the next call.
    QPainter *beginPaint(const QColor &pen);
    // Ends the painter and marks [pixels] changed.
    void endPaint(const QRect &pixels);

    // Paints the surface into its target (from the target's paintEvent).
    void paint(QPainter &painter, const QRect &exposed);

private:
    Surface(quint64 objectId, QWidget *target, bool window);
    bool ensureImage();
    void fillBase(QImage &img, const QRect &r) const;

    quint64 m_objectId;
    QPointer<QWidget> m_target;
    bool m_window;
    QImage m_image;
    QImage m_picture;
    DrawSettings m_settings;
    QPointF m_current;
    QPainter *m_painter = nullptr;
    bool m_refusedReported = false;
    bool m_updatePending = false;
    QRect m_dirty;
};

// Fills the area of the colour at [seed] (4-connected, bounded by every
// other colour) with [colour], a premultiplied pixel value; the rectangle
// changed, empty when nothing was.
QRect floodFill(QImage &img, const QPoint &seed, QRgb colour);

// The message for a refused picture size (own text, reported by callers
// that have no surface yet).
QString surfaceSizeMessage(const QSize &size);

} // namespace zem::objects
