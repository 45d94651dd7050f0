/*
 * Builds the hidden widget behind each control type and reads or writes the caption, text and
 * colours in whichever way the widget's Qt class needs. Picture boxes and shapes paint themselves:
 * a picture box draws the surface tied to its registry record, and a shape draws from its public
 * fields. Timers keep their enabled flag and interval as properties on the QTimer, and every
 * change goes through one restart step. The colour calls first send a window to its client widget,
 * then pick a palette role from the widget's class.
 */
#include "controls.h"

#include "bars.h"
#include "browser.h"
#include "exttext.h"

#include "registry.h"
#include "surface.h"
#include "views.h"
#include "zemwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

namespace zem::objects {

namespace {

// Property names on each QTimer. Keeping the flag and the interval on the timer itself means a
// timer can be disabled without losing its interval.
const char kEnabled[] = "zemEnabled";
const char kInterval[] = "zemInterval";

// Starts the timer (QTimer::start restarts a running countdown) only when it is enabled and the
// interval is positive, and stops it otherwise. For example, enabled with 0 stops it, and enabled
// with 250 ticks every 250 ms.
void restartTimer(QTimer *timer)
{
    const int interval = timer->property(kInterval).toInt();
    // An interval of 0 would tick without pause.
    if (timer->property(kEnabled).toBool() && interval > 0)
        timer->start(interval);
    else
        timer->stop();
}

} // namespace

// A white window background painted by Qt itself, so the parts the surface does not cover show
// white.
PictureWidget::PictureWidget(QWidget *parent) : QFrame(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

// Works through the surface found for this widget's registry record; when none is found, the call
// does nothing.
void PictureWidget::setPicture(const QPixmap &picture, bool autoSize)
{
    if (Surface *s = Surface::of(registry().recordOf(this)))
        s->setPicture(picture.toImage(), autoSize);
}

// Grows the box to the picture plus the frame on both sides: a 100×50 picture with a 1-pixel frame
// gives 102×52. Nothing happens without a surface or with an empty picture.
void PictureWidget::fitPicture()
{
    Surface *s = Surface::existing(this);
    if (s && !s->picture().isNull())
        resize(s->picture().size() + QSize(2 * frameWidth(), 2 * frameWidth()));
}

void PictureWidget::paintEvent(QPaintEvent *event)
{
    // The frame is drawn first, so the surface paints over it, clipped to the area being
    // repainted.
    QFrame::paintEvent(event);
    if (Surface *s = Surface::existing(this)) {
        QPainter painter(this);
        s->paint(painter, event->rect());
    }
}

// The shape codes are 0 and 1 for rectangle or square, 2 and 3 for ellipse or circle, 4 and 5 for
// rounded rectangle or rounded square. Codes above 5 draw a rectangle. Only the rectangle forms
// skip antialiasing.
void ShapeWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, shape >= 2);
    QPen pen(borderColor, borderWidth);
    static const Qt::PenStyle styles[] = {Qt::NoPen,   Qt::SolidLine,   Qt::DashLine,
                                          Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    // The clamp keeps an out-of-range style inside the table. 0 gives no outline, and anything
    // above 5 uses the last style.
    pen.setStyle(styles[std::clamp(borderStyle, 0, 5)]);
    painter.setPen(pen);
    static const Qt::BrushStyle fills[] = {Qt::SolidPattern, Qt::NoBrush,         Qt::HorPattern,
                                           Qt::VerPattern,   Qt::FDiagPattern,    Qt::BDiagPattern,
                                           Qt::CrossPattern, Qt::DiagCrossPattern};
    // Fill style 1 is NoBrush, which is the header's transparent default. Out-of-range values
    // clamp to 0 or 7.
    painter.setBrush(QBrush(fillColor, fills[std::clamp(fillStyle, 0, 7)]));
    // Insets the rectangle by half the pen on each side, so a centred stroke stays inside the
    // widget. With a border width of 3, the left and top move in by 1 and the right and bottom by
    // 2.
    QRect r =
        rect().adjusted(borderWidth / 2, borderWidth / 2, -(borderWidth + 1) / 2, -(borderWidth + 1) / 2);
    if (shape == 1 || shape == 3 || shape == 5) { // square forms
        const int side = std::min(r.width(), r.height());
        // Centres the largest square. For a 100×60 area, the side is 60 and x moves right by 20.
        r = QRect(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2, side, side);
    }
    switch (shape) {
    case 2:
    case 3:
        painter.drawEllipse(r);
        break;
    case 4:
    case 5:
        painter.drawRoundedRect(r, 25, 25, Qt::RelativeSize);
        break;
    default:
        painter.drawRect(r);
    }
}

// Every widget starts hidden, and the caller must show it. A type with no case gets a plain
// QWidget.
QWidget *makeControlWidget(Type type, QWidget *container)
{
    QWidget *w = nullptr;
    switch (type) {
    case Type::Button:
        w = new QPushButton(QStringLiteral("ボタン"), container);
        break;
    case Type::Text:
        w = new QLineEdit(container);
        break;
    case Type::MultiText: {
        auto *edit = new QPlainTextEdit(container);
        // No wrapping and permanent scroll bars, so lines stay as typed and the bars never appear
        // or disappear as the text changes.
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        w = edit;
        break;
    }
    case Type::Picture:
        w = new PictureWidget(container);
        w->setAcceptDrops(true);
        break;
    case Type::Image: {
        auto *label = new QLabel(container);
        label->setAcceptDrops(true);
        w = label;
        break;
    }
    case Type::Label: {
        auto *label = new QLabel(QStringLiteral("ラベル"), container);
        label->setAcceptDrops(true);
        // Sizes the label to its caption, which the type's default size from typeInfo below may
        // then override.
        label->adjustSize();
        w = label;
        break;
    }
    case Type::Combo:
        w = new QComboBox(container);
        break;
    case Type::ComboEdit: {
        auto *combo = new QComboBox(container);
        combo->setEditable(true);
        // Typed text stays in the edit field and is never added as a new list entry.
        combo->setInsertPolicy(QComboBox::NoInsert);
        w = combo;
        break;
    }
    case Type::VScroll:
    case Type::HScroll: {
        auto *bar = new QScrollBar(type == Type::VScroll ? Qt::Vertical : Qt::Horizontal, container);
        // The bars start with values 0 to 100, and a page click moves by 10.
        bar->setRange(0, 100);
        bar->setPageStep(10);
        w = bar;
        break;
    }
    case Type::Check:
        w = new CheckWidget(QStringLiteral("チェック"), container);
        break;
    case Type::Option:
        w = new QRadioButton(QStringLiteral("オプション"), container);
        break;
    case Type::List: {
        auto *list = new QListWidget(container);
        list->setAcceptDrops(true);
        w = list;
        break;
    }
    case Type::Frame:
        w = new QGroupBox(QStringLiteral("フレーム"), container);
        break;
    case Type::Shape:
        w = new ShapeWidget(container);
        break;
    case Type::Line: {
        auto *line = new QFrame(container);
        line->setFrameShape(QFrame::VLine);
        w = line;
        break;
    }
    case Type::DirList: {
        auto *list = new QListWidget(container);
        // A snapshot of the current directory's subfolders, sorted by name ignoring case and
        // without . and ..; it does not follow later directory changes.
        list->addItems(
            QDir::current().entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
        w = list;
        break;
    }
    case Type::DriveList: {
        auto *combo = new QComboBox(container);
        fillDriveList(combo);
        w = combo;
        break;
    }
    case Type::Turtle:
        w = new QLabel(container);
        break;
    case Type::Toolbar:
    case Type::StatusBar:
    case Type::Tab:
    case Type::Slider:
    case Type::Progress:
        w = makeBarWidget(type, container);
        break;
    case Type::ListView:
    case Type::TreeView:
    case Type::Grid:
        w = makeViewWidget(type, container);
        break;
    case Type::ExtText:
        w = new ExtTextWidget(container);
        break;
    case Type::Browser:
        w = new BrowserWidget(container);
        break;
    default:
        w = new QWidget(container);
        break;
    }
    // Types whose info has a width of 0 or less, or no info at all, keep the size Qt or the case
    // above gave them.
    if (const TypeInfo *info = typeInfo(type); info && info->width > 0)
        w->resize(info->width, info->height);
    w->hide();
    return w;
}

QTimer *makeTimer(ZemWindow *window)
{
    // Enabled but with interval 0, so restartTimer keeps it stopped until setTimerInterval gives a
    // positive value.
    auto *timer = new QTimer(window);
    timer->setProperty(kEnabled, true);
    timer->setProperty(kInterval, 0);
    return timer;
}

void setTimerInterval(QTimer *timer, int milliseconds)
{
    timer->setProperty(kInterval, milliseconds);
    restartTimer(timer);
}

void setTimerEnabled(QTimer *timer, bool enabled)
{
    timer->setProperty(kEnabled, enabled);
    restartTimer(timer);
}

bool timerEnabled(const QTimer *timer)
{
    return timer->property(kEnabled).toBool();
}

// Order matters: a ZemWindow answers with its title before any other cast is tried, and every
// QAbstractButton, check and option boxes included, answers with its caption.
QString controlText(QWidget *w)
{
    if (auto *win = qobject_cast<ZemWindow *>(w))
        return win->windowTitle();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    // Line breaks are given as CR LF, and setControlText turns them back into LF. Writing back
    // what was read leaves the text unchanged.
    if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
        return edit->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    if (auto *rich = qobject_cast<QTextEdit *>(w))
        return rich->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    // A list with no current item reads as empty.
    if (auto *list = qobject_cast<QListWidget *>(w))
        return list->currentItem() ? list->currentItem()->text() : QString();
    return QString();
}

void setControlText(QWidget *w, const QString &text)
{
    if (auto *win = qobject_cast<ZemWindow *>(w)) {
        win->setWindowTitle(text);
    } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        b->setText(text);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(text);
        // A label with no zemAutoSize property set counts as auto-sizing. Only an explicit false
        // keeps its size.
        if (l->property("zemAutoSize").toBool() || !l->property("zemAutoSize").isValid())
            l->adjustSize();
    } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
        line->setText(text);
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) {
        QString plain = text;
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        edit->setPlainText(plain);
    } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
        g->setTitle(text);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->isEditable()) {
            c->setEditText(text);
        } else {
            // A fixed list can only select an existing entry. findText matches exactly and
            // case-sensitively by default, and unknown text leaves the selection as it was.
            const int i = c->findText(text);
            if (i >= 0)
                c->setCurrentIndex(i);
        }
    } else if (auto *list = qobject_cast<QListWidget *>(w)) {
        // When several items match, the first is selected. No match leaves the selection alone.
        const auto items = list->findItems(text, Qt::MatchExactly);
        if (!items.isEmpty())
            list->setCurrentItem(items.first());
    }
}

namespace {
// Buttons draw their text in ButtonText, edit and list widgets draw in Text, and all others draw
// in WindowText.
QPalette::ColorRole foregroundRole(QWidget *w)
{
    if (qobject_cast<QAbstractButton *>(w))
        return QPalette::ButtonText;
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QListWidget *>(w))
        return QPalette::Text;
    return QPalette::WindowText;
}
// Only push buttons use the Button role. Check and option boxes fall through to Window like
// labels.
QPalette::ColorRole backgroundRole(QWidget *w)
{
    if (qobject_cast<QPushButton *>(w))
        return QPalette::Button;
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QListWidget *>(w))
        return QPalette::Base;
    return QPalette::Window;
}
// A window's colours live on its client widget, so every colour call goes there instead of the
// frame.
QWidget *colourTarget(QWidget *w)
{
    if (auto *win = qobject_cast<ZemWindow *>(w))
        return win->client();
    return w;
}
} // namespace

QColor foreground(QWidget *w)
{
    w = colourTarget(w);
    // For a shape, the fill colour is what a program sees as its colour.
    if (auto *s = qobject_cast<ShapeWidget *>(w))
        return s->fillColor;
    return w->palette().color(foregroundRole(w));
}

void setForeground(QWidget *w, const QColor &c)
{
    w = colourTarget(w);
    QPalette p = w->palette();
    p.setColor(foregroundRole(w), c);
    w->setPalette(p);
}

QColor background(QWidget *w)
{
    w = colourTarget(w);
    if (auto *s = qobject_cast<ShapeWidget *>(w))
        return s->fillColor;
    return w->palette().color(backgroundRole(w));
}

// A shape stores the colour as its fill and repaints. Other widgets also get autoFillBackground,
// because without it many of them, labels among them, never paint the Window role.
void setBackground(QWidget *w, const QColor &c)
{
    w = colourTarget(w);
    if (auto *s = qobject_cast<ShapeWidget *>(w)) {
        s->fillColor = c;
        s->update();
        return;
    }
    QPalette p = w->palette();
    p.setColor(backgroundRole(w), c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void copyBackground(QWidget *from, QWidget *to)
{
    // Reads the Window role of `from` directly, without redirecting a window to its client. The
    // target goes through setBackground's usual redirection.
    setBackground(to, from->palette().color(QPalette::Window));
}

} // namespace zem::objects
