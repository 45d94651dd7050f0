#pragma once
// The turtle: a small picture that walks over a drawing surface. Each window
// has one (its カメ template); it follows the current point of the drawing
// target it was moved into.
#include <QImage>

class QLabel;
class QWidget;

namespace zem::objects {

class ZemWindow;

namespace turtle {

constexpr int kFrames = 24;
constexpr int kSide = 32;

// Frame [i] (0-23): the turtle facing 向き 15 × i, drawn by code, with a
// transparent background.
const QImage &frame(int i);
// The turtle of [window] (made on first use, hidden), or nullptr.
QLabel *of(ZemWindow *window);
// The turtle of the current window.
QLabel *current();
// Moves [t] into [container] (keeping whether it shows) and centres it on
// [pixel], a point of that container.
void centreOn(QLabel *t, QWidget *container, const QPointF &pixel);
// The picture the turtle shows now.
QImage picture(QLabel *t);
void setPicture(QLabel *t, const QImage &picture);

} // namespace turtle
} // namespace zem::objects
