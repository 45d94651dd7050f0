#pragma once
// The bar controls: toolbar, status bar, tab strip, slider and progress bar.
// Buttons, panels and tabs are addressed by number (from 1) or by key.
#include "objecttypes.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>

#include <vector>

class QTimer;

namespace zem::objects {

struct ObjectRecord;

// Keeps a control docked to an edge of its parent while the parent resizes
// (dock: 0 none, 1 top, 2 bottom, 3 left, 4 right).
void applyDock(QWidget *w, int dock);

// --- Toolbar ---

// One button; separators (style 3) draw a line, placeholders (4) nothing.
class BarButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;
    QString key, description, tag, image;
    int style = 0; // 0 normal, 1 check, 2 group, 3 separator, 4 placeholder, 5 drop-down
    void setStyleNumber(int s);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Buttons in rows of its own: they wrap to a new row when the bar is too
// narrow (QToolBar cannot wrap).
class ToolbarWidget : public QFrame {
    Q_OBJECT
public:
    explicit ToolbarWidget(QWidget *parent);
    std::vector<BarButton *> buttons;
    int lastClicked = 0; // the button clicked last (1-based)
    bool wrap = true;
    bool flat = false;
    int textPlace = 0; // 0 under the picture, 1 beside it
    int border = 0;
    int transparentColor = -1;

    BarButton *insertButton(int position, const QString &caption); // position 0: at the end
    int indexOf(const QString &key) const;                         // 1-based, 0 when none
    void relayout();
    void clicked(BarButton *b);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
};

// --- Status bar ---

struct StatusPanel {
    QLabel *label = nullptr;
    QString key;
    int style = 0; // 0 text, 1 caps, 2 num, 3 insert, 4 scroll, 5 time, 6 date, 7 kana
    int width = 96;
    int minWidth = 10;
    int bevel = 1;
    int autoSize = 0;
    int alignment = 0;
    QString text;
};

class StatusBarWidget : public QFrame {
    Q_OBJECT
public:
    explicit StatusBarWidget(QWidget *parent);
    std::vector<StatusPanel> panels;
    int lastClicked = 0; // 1-based

    StatusPanel &insertPanel(int position); // 0: at the end
    void removeAll();
    int indexOf(const QString &key) const;
    void refresh(); // texts, bevels and widths
    void relayout();
    // The lock keys are tracked by the run time itself.
    static bool lockState(int style);
    static void toggleLock(int style);

    int panelAt(const QPoint &p) const; // 1-based, 0 when none

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QTimer *m_clock;
};

// --- Tab strip ---

class TabStripWidget : public QFrame {
    Q_OBJECT
public:
    explicit TabStripWidget(QWidget *parent);
    QTabBar *bar;
    QStringList keys;
    QList<bool> highlighted;
    QStringList images;
    int placement = 0; // 0 top, 1 bottom, 2 left, 3 right
    int look = 0;      // 0 tabs, 1 buttons, 2 flat buttons
    bool separators = false;

    int insertTab(int position, const QString &caption, const QString &key); // 1-based result
    int indexOf(const QString &key) const;
    void removeAll();
    void setPlacement(int p);
    QRect clientArea() const;
    void relayout();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// --- Slider ---

class SliderWidget : public QSlider {
    Q_OBJECT
public:
    explicit SliderWidget(QWidget *parent);
    bool rangeSelection = false;
    int selStart = 0;
    int selLength = 0;
    int tipPlace = 0;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// --- Progress bar ---

class ProgressWidget : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressWidget(QWidget *parent);
    int look = 0; // 0 segmented, 1 smooth
    void setLook(int l);
};

// The widget of a bar kind (nullptr for other types).
QWidget *makeBarWidget(Type type, QWidget *container);
// Click, change and tab events of a bar kind.
void attachBarEvents(ObjectRecord &rec);
// 追加 to a toolbar, status bar or tab strip: false for other objects.
bool addBarItem(ObjectRecord &rec, const QString &what, const QString &picture, const QString &key,
                const QString &position);
// Swaps width and height when a slider or a progress bar turns.
void setBarOrientation(QWidget *w, Qt::Orientation o);
// An icon from a picture file, read with a size limit; null when none.
QIcon loadIcon(const QString &file);

} // namespace zem::objects
