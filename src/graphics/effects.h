#pragma once
// Picture effects on QImage: pure functions, no widgets. A region is a
// rectangle inside the picture; an empty region means the whole picture.
#include <QColor>
#include <QImage>
#include <QRect>

namespace zem::graphics {

enum class Filter {
    Grey,     // 白黒
    Sepia,    // セピア
    Emboss,   // エンボス
    Solarise, // ソラリゼーション
    Sharpen,  // 鮮明化
    Blur,     // ぼかし
    Invert,   // ネガポジ, 色反転
};

// The rectangle a region array x1, y1, x2, y2 (corners included) names in a
// picture of [size]: a missing start is the top left, a missing end the
// bottom right; the result is cut to the picture.
QRect regionRect(const QSize &size, const QStringList &items);

void applyFilter(QImage &image, Filter filter, const QRect &region = QRect());
// Each [cell] × [cell] square (from the region's top left) takes its mean
// colour; a cell below 2 changes nothing.
void mosaic(QImage &image, int cell, const QRect &region = QRect());
// Spreads every channel around 128 by (100 + level) %; level −100 makes the
// region flat grey, 0 changes nothing.
void contrast(QImage &image, int level, const QRect &region = QRect());

// Half turn, left-right mirror, top-bottom mirror of the whole picture.
void halfTurn(QImage &image);
void mirrorLeftRight(QImage &image);
void mirrorTopBottom(QImage &image);

// Turned clockwise by [degrees] around the centre, same size; corners that
// nothing covers take [fill].
void rotate(QImage &image, double degrees, const QColor &fill);

// target = first × (100 − ratio) % + second × ratio %, ratio cut to 0…100;
// without a second picture the target's own picture is the second. Pixels a
// source does not cover keep the target's.
void compose(QImage &target, const QImage &first, const QImage &second, int ratio);

// direction 0: top to bottom, 1: left to right, 2: diagonal from the top left.
void gradation(QImage &image, const QColor &from, const QColor &to, int direction);
// The gradation direction a word names (横 1, 斜め左上 2, anything else 0).
int gradationDirection(const QString &word);

// Paints [source] onto [target] at [at], leaving out every pixel of
// [transparent] (alpha ignored).
void paintTransparent(QImage &target, const QImage &source, const QPoint &at, QRgb transparent);

} // namespace zem::graphics
