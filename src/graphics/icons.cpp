/*
 * Builds icons and masks from QImage: colour-keyed transparency, either everywhere or only in
 * areas reached from the border, black and grey versions of an icon, a checkerboard fill and a
 * window region taken from a picture. All colour comparisons go through sameColour, which ignores
 * alpha. Every function that returns a picture works on an ARGB32 copy, leaving its input
 * unchanged.
 */
#include "icons.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace zem::graphics {
namespace {

bool sameColour(QRgb a, QRgb b)
{
    // Compares red, green and blue only; alpha is masked off.
    return (a & 0xFFFFFF) == (b & 0xFFFFFF);
}

// Marks the pixels of [key] reachable from the border through pixels of
// [key] (four neighbours), with an explicit stack.
std::vector<bool> borderArea(const QImage &image, QRgb key)
{
    const int w = image.width(), h = image.height();
    // One flag per pixel, row by row; a pixel is marked when pushed, so each one enters the stack
    // at most once and the fill ends.
    std::vector<bool> seen(size_t(w) * size_t(h), false);
    std::vector<QPoint> stack;
    auto push = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        const size_t i = size_t(y) * size_t(w) + size_t(x);
        if (seen[i] || !sameColour(image.pixel(x, y), key))
            return;
        seen[i] = true;
        stack.emplace_back(x, y);
    };
    // Seeds from all four edges; corner pixels are tried twice but marked once.
    for (int x = 0; x < w; ++x)
        push(x, 0), push(x, h - 1);
    for (int y = 0; y < h; ++y)
        push(0, y), push(w - 1, y);
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        // Four neighbours only, so key-coloured areas meeting at a corner stay separate.
        push(p.x() + 1, p.y()), push(p.x() - 1, p.y()), push(p.x(), p.y() + 1), push(p.x(), p.y() - 1);
    }
    return seen;
}

} // namespace

// A null picture gives a null icon. The key is the top-left pixel in the two top-left modes and
// [colour] otherwise; the border modes clear only the pixels the fill reached.
QImage iconFromImage(const QImage &picture, QRgb colour, IconMask mode)
{
    if (picture.isNull())
        return QImage();
    QImage icon = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key =
        (mode == IconMask::TopLeft || mode == IconMask::TopLeftBorder) ? icon.pixel(0, 0) : colour;
    const bool border = mode == IconMask::ColourBorder || mode == IconMask::TopLeftBorder;
    // The area is only built, and only indexed, in the border modes.
    const std::vector<bool> area = border ? borderArea(icon, key) : std::vector<bool>();
    for (int y = 0; y < icon.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(icon.scanLine(y));
        for (int x = 0; x < icon.width(); ++x) {
            const bool clear =
                border ? area[size_t(y) * size_t(icon.width()) + size_t(x)] : sameColour(line[x], key);
            // Cleared pixels become transparent black, the mask's clear part.
            if (clear)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return icon;
}

// Alpha is kept, so partly transparent pixels stay partly transparent; only their colour turns
// black.
QImage silhouetteIcon(const QImage &icon)
{
    QImage out = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (qAlpha(line[x]) != 0)
                line[x] = qRgba(0, 0, 0, qAlpha(line[x]));
    }
    return out;
}

QImage greyIcon(const QImage &icon)
{
    QImage out = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            // The weights add up to 1.0, so white stays 255; the min only guards rounding above
            // 255.
            const int g = int(std::lround(std::min(255.0, 0.1 * qBlue(p) + 0.6 * qGreen(p) + 0.3 * qRed(p))));
            line[x] = qRgba(g, g, g, qAlpha(p));
        }
    }
    return out;
}

QImage transparentPicture(const QImage &picture, QRgb colour)
{
    // The Colour mode, so every pixel of that colour becomes transparent wherever it lies.
    return picture.isNull() ? QImage() : iconFromImage(picture, colour, IconMask::Colour);
}

void ditherFill(QImage &image, const QRect &area, const QColor &colour)
{
    const QRect r = area.intersected(image.rect());
    if (r.isEmpty())
        return;
    QPainter p(&image);
    // Rows at even offsets start one pixel in, odd ones at the left edge: in row offset 0 the
    // filled columns are 1, 3, 5, so every filled pixel's offsets add up to an odd number.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left() + ((y - r.top() + 1) % 2); x <= r.right(); x += 2)
            p.fillRect(x, y, 1, 1, colour);
}

QRegion regionFromPicture(const QImage &picture, QRgb background, const QSize &window)
{
    QRegion region;
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // Only the part inside both the picture and the window is scanned; each run of non-background
    // pixels becomes one rectangle a pixel high, added top to bottom and left to right.
    const int w = std::min(image.width(), window.width()), h = std::min(image.height(), window.height());
    std::vector<QRect> rows;
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w;) {
            if (sameColour(line[x], background)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && !sameColour(line[x], background))
                ++x;
            rows.emplace_back(start, y, x - start, 1);
        }
    }
    region.setRects(rows.data(), int(rows.size()));
    return region;
}

} // namespace zem::graphics
