/*
 * Pixel effects on QImage: per-pixel colour filters, 3 × 3 kernel filters, mosaic, contrast,
 * mirrors, rotation, blending, gradients and colour-keyed painting. Effects that edit pixels
 * directly hold a Pixels guard. The guard puts the picture into a 32-bit format for the run and
 * restores its format afterwards. They then walk, through eachPixel or eachNeighbourhood, a region
 * already cut to the picture by whole. Kernel filters read their neighbours from a copy, so
 * earlier results never feed later ones. Rotation and gradients draw with QPainter instead, as
 * does keyed painting after it clears the key colour in a copy of its source.
 */
#include "effects.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace zem::graphics {
namespace {

// The filters read and write 32-bit pixels; the picture keeps its format.
class Pixels {
public:
    // Any format other than the two 32-bit ones is converted in place, so scanLine can be read as
    // QRgb while the guard lives; it must be created before any pixel loop.
    explicit Pixels(QImage &image) : m_image(image), m_format(image.format())
    {
        if (m_format != QImage::Format_ARGB32 && m_format != QImage::Format_RGB32)
            m_image.convertTo(QImage::Format_ARGB32);
    }
    // Restores the format recorded at construction, so the caller's format is kept; a picture
    // already in a 32-bit format is converted neither way.
    ~Pixels()
    {
        if (m_image.format() != m_format)
            m_image.convertTo(m_format);
    }
    Pixels(const Pixels &) = delete;
    Pixels &operator=(const Pixels &) = delete;

private:
    // Held by reference: the guard must not outlive the picture it converts.
    QImage &m_image;
    QImage::Format m_format;
};

// An empty region means the whole picture; any other region is cut to the picture and may come out
// empty, which callers treat as nothing to do.
QRect whole(const QImage &image, const QRect &region)
{
    return region.isEmpty() ? image.rect() : region.intersected(image.rect());
}

// Rounds to the nearest integer before cutting to 0…255, so 255.6 gives 255 and −3.2 gives 0.
int clamp255(double v)
{
    return std::clamp(int(std::lround(v)), 0, 255);
}

// Weights in thousandths; the +500 rounds to nearest, so white gives (255 × 1000 + 500) / 1000 =
// 255.
int grey(QRgb p)
{
    return (299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p) + 500) / 1000;
}

// Replaces every pixel of [r], right and bottom edges included, with f's result; the picture must
// already be 32-bit and r inside it.
template <typename F> void eachPixel(QImage &image, const QRect &r, F f)
{
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            line[x] = f(line[x]);
    }
}

// A 3 × 3 kernel read from an untouched copy; neighbours beyond the picture's
// edge repeat the edge pixel.
template <typename F> void eachNeighbourhood(QImage &image, const QRect &r, F f)
{
    // Copied once so every kernel reads the original pixels, not ones already rewritten earlier in
    // the walk.
    const QImage source = image.copy();
    const int w = image.width(), h = image.height();
    // Neighbourhood in row order: n[0] is the top left, n[4] the centre, n[8] the bottom right.
    QRgb n[9];
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            for (int dy = -1; dy <= 1; ++dy) {
                const auto *in =
                    reinterpret_cast<const QRgb *>(source.constScanLine(std::clamp(y + dy, 0, h - 1)));
                for (int dx = -1; dx <= 1; ++dx)
                    n[(dy + 1) * 3 + dx + 1] = in[std::clamp(x + dx, 0, w - 1)];
            }
            out[x] = f(n);
        }
    }
}

// Weights one channel of the nine pixels, divides with rounding half away from zero, adds [offset]
// and cuts to 0…255; for the blur a sum of 13 gives (13 + 4) / 9 = 1.
template <typename Channel>
QRgb kernel(const QRgb n[9], const int k[9], int divisor, int offset, Channel channel)
{
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += k[i] * channel(n[i]);
    return std::clamp((sum + (sum >= 0 ? divisor / 2 : -divisor / 2)) / divisor + offset, 0, 255);
}

// The kernel on red, green and blue separately; alpha is the centre pixel's, so kernels leave
// transparency unchanged.
QRgb kernelRgb(const QRgb n[9], const int k[9], int divisor)
{
    const auto red = [](QRgb p) { return qRed(p); };
    const auto green = [](QRgb p) { return qGreen(p); };
    const auto blue = [](QRgb p) { return qBlue(p); };
    return qRgba(kernel(n, k, divisor, 0, red), kernel(n, k, divisor, 0, green),
                 kernel(n, k, divisor, 0, blue), qAlpha(n[4]));
}

} // namespace

// Each item is trimmed, parsed and rounded; an absent, blank or non-numeric item counts as
// missing. For a 100 × 50 picture, {10, 20} gives (10, 20) to (99, 49), and {80, 40, 5, 5} gives
// (5, 5) to (80, 40) because the corners are sorted.
QRect regionRect(const QSize &size, const QStringList &items)
{
    auto at = [&](int i, bool *ok) {
        const QString s = items.value(i).trimmed();
        return s.isEmpty() ? (*ok = false, 0) : int(std::lround(s.toDouble(ok)));
    };
    bool okX1 = true, okY1 = true, okX2 = true, okY2 = true;
    const int x1 = at(0, &okX1), y1 = at(1, &okY1), x2 = at(2, &okX2), y2 = at(3, &okY2);
    const QPoint start(okX1 ? x1 : 0, okY1 ? y1 : 0);
    const QPoint end(okX2 ? x2 : size.width() - 1, okY2 ? y2 : size.height() - 1);
    const QRect r(QPoint(std::min(start.x(), end.x()), std::min(start.y(), end.y())),
                  QPoint(std::max(start.x(), end.x()), std::max(start.y(), end.y())));
    // Corners are inclusive; a region wholly outside the picture comes out empty.
    return r.intersected(QRect(QPoint(0, 0), size));
}

// Null pictures and regions that miss the picture change nothing, and the guard is only created
// once there is work to do.
void applyFilter(QImage &image, Filter filter, const QRect &region)
{
    if (image.isNull())
        return;
    const QRect r = whole(image, region);
    if (r.isEmpty())
        return;
    Pixels guard(image);
    // Every filter keeps each pixel's alpha and changes only the colour channels.
    switch (filter) {
    case Filter::Grey:
        eachPixel(image, r, [](QRgb p) {
            const int g = grey(p);
            return qRgba(g, g, g, qAlpha(p));
        });
        break;
    case Filter::Sepia:
        eachPixel(image, r, [](QRgb p) {
            const double red = qRed(p), green = qGreen(p), blue = qBlue(p);
            // Each output channel mixes all three inputs; sums above 255, as for light colours,
            // are cut by clamp255.
            return qRgba(clamp255(0.393 * red + 0.769 * green + 0.189 * blue),
                         clamp255(0.349 * red + 0.686 * green + 0.168 * blue),
                         clamp255(0.272 * red + 0.534 * green + 0.131 * blue), qAlpha(p));
        });
        break;
    case Filter::Solarise:
        eachPixel(image, r, [](QRgb p) {
            // Channels from 128 up become 255 − c, so 200 becomes 55 and 100 stays 100; no channel
            // ends above 127.
            auto s = [](int c) { return c >= 128 ? 255 - c : c; };
            return qRgba(s(qRed(p)), s(qGreen(p)), s(qBlue(p)), qAlpha(p));
        });
        break;
    case Filter::Invert:
        eachPixel(image, r,
                  [](QRgb p) { return qRgba(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p), qAlpha(p)); });
        break;
    case Filter::Blur: {
        // Nine equal weights divided by 9: the rounded mean of the neighbourhood.
        static const int k[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
        eachNeighbourhood(image, r, [](const QRgb n[9]) { return kernelRgb(n, k, 9); });
        break;
    }
    case Filter::Sharpen: {
        // The weights add up to 1, so flat areas stay as they are while differences from the
        // neighbours are amplified; results are cut to 0…255.
        static const int k[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
        eachNeighbourhood(image, r, [](const QRgb n[9]) { return kernelRgb(n, k, 1); });
        break;
    }
    case Filter::Emboss: {
        // Light from the top left on the grey relief, flat areas mid-grey.
        static const int k[9] = {-1, -1, 0, -1, 0, 1, 0, 1, 1};
        eachNeighbourhood(image, r, [](const QRgb n[9]) {
            const int g = kernel(n, k, 1, 128, [](QRgb p) { return grey(p); });
            return qRgba(g, g, g, qAlpha(n[4]));
        });
        break;
    }
    }
}

// Cells step by [cell] from the region's top left and are cut to the region, so a region 10 pixels
// wide with cell 4 gets columns of 4, 4 and 2 pixels.
void mosaic(QImage &image, int cell, const QRect &region)
{
    const QRect r = image.isNull() ? QRect() : whole(image, region);
    if (cell < 2 || r.isEmpty())
        return;
    Pixels guard(image);
    for (int top = r.top(); top <= r.bottom(); top += cell)
        for (int left = r.left(); left <= r.right(); left += cell) {
            const QRect c = QRect(left, top, cell, cell).intersected(r);
            // 64-bit sums so large cells cannot overflow while channel values are added.
            qint64 sum[4] = {0, 0, 0, 0};
            // Returns each pixel unchanged: this pass only adds up the channels, alpha included.
            eachPixel(image, c, [&](QRgb p) {
                sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), sum[3] += qAlpha(p);
                return p;
            });
            // Never zero, since every cell starts inside the region.
            const qint64 n = qint64(c.width()) * c.height();
            // Rounded mean per channel; alpha is averaged too, unlike in the filters.
            const QRgb mean = qRgba(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n),
                                    int((sum[2] + n / 2) / n), int((sum[3] + n / 2) / n));
            eachPixel(image, c, [&](QRgb) { return mean; });
        }
}

void contrast(QImage &image, int level, const QRect &region)
{
    const QRect r = image.isNull() ? QRect() : whole(image, region);
    if (level == 0 || r.isEmpty())
        return;
    // Level −100 or below gives factor 0 and flat 128; level 50 gives 1.5, so 200 becomes (200 −
    // 128) × 1.5 + 128 = 236.
    const double factor = std::max(0, 100 + level) / 100.0;
    Pixels guard(image);
    eachPixel(image, r, [&](QRgb p) {
        auto c = [&](int v) { return clamp255((v - 128) * factor + 128); };
        return qRgba(c(qRed(p)), c(qGreen(p)), c(qBlue(p)), qAlpha(p));
    });
}

// Mirroring both ways is a half turn.
void halfTurn(QImage &image)
{
    image = image.mirrored(true, true);
}

void mirrorLeftRight(QImage &image)
{
    image = image.mirrored(true, false);
}

void mirrorTopBottom(QImage &image)
{
    image = image.mirrored(false, true);
}

void rotate(QImage &image, double degrees, const QColor &fill)
{
    if (image.isNull())
        return;
    // The copy is what gets drawn, since the picture itself is cleared to [fill] first.
    const QImage source = image.copy();
    image.fill(fill);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moves the origin to the centre, turns and moves back, so the turn is about the centre; with
    // the y axis pointing down, positive degrees turn clockwise.
    p.translate(image.width() / 2.0, image.height() / 2.0);
    p.rotate(degrees);
    p.translate(-image.width() / 2.0, -image.height() / 2.0);
    p.drawImage(0, 0, source);
}

void compose(QImage &target, const QImage &first, const QImage &second, int ratio)
{
    if (target.isNull() || first.isNull())
        return;
    ratio = std::clamp(ratio, 0, 100);
    // Both sources are converted copies taken before the guard converts the target, so a target
    // used as its own second picture is read as it was before any write.
    const QImage other = (second.isNull() ? target : second).convertToFormat(QImage::Format_ARGB32);
    const QImage one = first.convertToFormat(QImage::Format_ARGB32);
    Pixels guard(target);
    // Only the area all three pictures cover is written; the rest of the target keeps its pixels.
    const QRect covered = one.rect().intersected(other.rect()).intersected(target.rect());
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        auto *out = reinterpret_cast<QRgb *>(target.scanLine(y));
        const auto *a = reinterpret_cast<const QRgb *>(one.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(other.constScanLine(y));
        for (int x = covered.left(); x <= covered.right(); ++x) {
            // Integer blend with rounding: ratio 30 mixes 200 and 100 as (200 × 70 + 100 × 30 +
            // 50) / 100 = 170; the target's alpha is kept.
            auto mix = [&](int ca, int cb) { return (ca * (100 - ratio) + cb * ratio + 50) / 100; };
            out[x] = qRgba(mix(qRed(a[x]), qRed(b[x])), mix(qGreen(a[x]), qGreen(b[x])),
                           mix(qBlue(a[x]), qBlue(b[x])), qAlpha(out[x]));
        }
    }
}

void gradation(QImage &image, const QColor &from, const QColor &to, int direction)
{
    if (image.isNull())
        return;
    // From the centre of the first pixel to the centre of the last one, so
    // both ends show the two colours exactly.
    const double w = image.width(), h = image.height();
    // Any direction other than 1 or 2 gives the top-to-bottom gradient.
    QLinearGradient g = direction == 1   ? QLinearGradient(0.5, 0, w - 0.5, 0)
                        : direction == 2 ? QLinearGradient(0.5, 0.5, w - 0.5, h - 0.5)
                                         : QLinearGradient(0, 0.5, 0, h - 0.5);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    QPainter p(&image);
    // Source mode replaces the pixels, alpha included, instead of blending the gradient over them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(image.rect(), g);
}

int gradationDirection(const QString &word)
{
    // Trims the word before comparing; any other word yields 0, the top-to-bottom direction.
    const QString w = word.trimmed();
    if (w == u"横")
        return 1;
    if (w == u"斜め左上")
        return 2;
    return 0;
}

void paintTransparent(QImage &target, const QImage &source, const QPoint &at, QRgb transparent)
{
    if (target.isNull() || source.isNull())
        return;
    // Works on a converted copy, so [source] itself is left as it was.
    QImage layer = source.convertToFormat(QImage::Format_ARGB32);
    // Only red, green and blue are compared; matching pixels become fully transparent and the
    // others keep their alpha.
    const QRgb key = transparent & 0xFFFFFF;
    for (int y = 0; y < layer.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    // Drawn with the painter's default blending, so the cleared pixels leave the target as it was.
    QPainter p(&target);
    p.drawImage(at, layer);
}

} // namespace zem::graphics
