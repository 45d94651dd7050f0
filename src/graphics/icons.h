#pragma once
// Icons and their masks on QImage: an icon is an ARGB32 image whose fully
// transparent pixels are its mask's clear part (black in its colour image).
#include <QColor>
#include <QImage>
#include <QRegion>

namespace zem::graphics {

// How a picture's colour becomes transparent in an icon.
enum class IconMask {
    Colour = 0,        // every pixel of the given colour
    TopLeft = 1,       // every pixel of the top-left pixel's colour
    ColourBorder = 2,  // as 0, only areas of it that touch the border
    TopLeftBorder = 3, // as 1, only areas of it that touch the border
};

QImage iconFromImage(const QImage &picture, QRgb colour, IconMask mode);
// The visible part black, the mask kept.
QImage silhouetteIcon(const QImage &icon);
// grey = 0.1 × blue + 0.6 × green + 0.3 × red, rounded, in all three
// components; the mask kept.
QImage greyIcon(const QImage &icon);
// A copy with every pixel of [colour] transparent.
QImage transparentPicture(const QImage &picture, QRgb colour);
// A 50 % checkerboard of [colour] over [area]: the pixels whose offsets from
// the area's top left add up to an odd number take the colour.
void ditherFill(QImage &image, const QRect &area, const QColor &colour);
// Rows of pixels not of [background], cut to [window], as one region.
QRegion regionFromPicture(const QImage &picture, QRgb background, const QSize &window);

} // namespace zem::graphics
