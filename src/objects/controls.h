#pragma once
// The widgets behind the standard control types, and the few reads and writes
// that differ per widget class (caption or text, colours).
#include "objecttypes.h"

#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>

class QComboBox;
class QTimer;

namespace zem::objects {

class ZemWindow;

// A new control of [type] inside [container], hidden, with its defaults.
QWidget *makeControlWidget(Type type, QWidget *container);
// A timer of [window]: enabled, but it ticks only once an interval is set.
QTimer *makeTimer(ZemWindow *window);
void setTimerInterval(QTimer *timer, int milliseconds);
void setTimerEnabled(QTimer *timer, bool enabled);
bool timerEnabled(const QTimer *timer);

// 内容 / 名前: the caption or the text, whichever the control shows.
QString controlText(QWidget *w);
void setControlText(QWidget *w, const QString &text);
QColor foreground(QWidget *w);
void setForeground(QWidget *w, const QColor &c);
QColor background(QWidget *w);
void setBackground(QWidget *w, const QColor &c);
void copyBackground(QWidget *from, QWidget *to);
// The drive list's entries: the mounted file systems.
void fillDriveList(QComboBox *combo);

// A shape: draws its outline and fill.
class ShapeWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int shape = 0;
    int borderWidth = 1;
    int borderStyle = 1;
    QColor borderColor = Qt::black;
    QColor fillColor = Qt::black;
    int fillStyle = 1; // transparent

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A picture box: a white box that shows its drawing surface (surface.h).
class PictureWidget : public QFrame {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget *parent);
    // Shows [picture] at the top left; with [autoSize] the box takes its size.
    void setPicture(const QPixmap &picture, bool autoSize);
    void fitPicture();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A check box that a program can keep from changing its own state on a click.
class CheckWidget : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
    bool autoToggle = true;

protected:
    void nextCheckState() override
    {
        if (autoToggle)
            QCheckBox::nextCheckState();
    }
};

} // namespace zem::objects
