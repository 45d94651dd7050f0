/*
 * Builds and drives the bar controls. makeBarWidget creates the widget for a bar type,
 * attachBarEvents docks toolbars and status bars and connects tab and slider signals to script
 * events, and addBarItem evaluates the arguments of an add request and inserts a button, tab or
 * panel. The toolbar and status bar place their children by hand in relayout, which runs again
 * after insertion, resizing, font changes and docking. Buttons, panels and tabs are numbered from
 * 1, and every index lookup returns 0 when nothing matches. All status bars share one file-wide
 * array of lock-key states, which a single application-wide key filter toggles.
 */
#include "bars.h"

#include "events.h"
#include "registry.h"
#include "zemwindow.h"

#include "core/errors.h"
#include "core/runtime.h"
#include "core/values.h"
#include "graphics/pictures.h"
#include "services/brackets.h"
#include "services/numbers.h"
#include "services/paths.h"
#include "services/width.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionSlider>
#include <QTime>
#include <QTimer>

#include <algorithm>

namespace zem::objects {

namespace {

constexpr Err kNoItem = Err(108);
// Reported as a warning when a key is already taken. The item is then not added, except for a "-"
// placeholder, which is still added with its key cleared.
constexpr Err kAlreadyAdded = Err(111);

// Lock states indexed by status panel style; the watcher toggles only 1–4 and 7. They start off
// and are flipped by key presses, not read from the keyboard.
bool g_locks[8] = {false, false, false, false, false, false, false, false};

// Follows the parent's size for a docked control.
class DockFollower : public QObject {
public:
    // Parented to the docked control, so the filter is destroyed with it and Qt then drops it from
    // the parent's filter list.
    DockFollower(QWidget *w) : QObject(w), m_w(w) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The record is looked up on every resize because its dock value can change, or become 0,
        // after the filter is installed.
        if (event->type() == QEvent::Resize)
            if (ObjectRecord *rec = registry().recordOf(m_w); rec && rec->dock)
                applyDock(m_w, rec->dock);
        // Never consumes the event, so the parent still handles its own resize.
        return false;
    }

private:
    QWidget *m_w;
};

// Called only for toolbars and status bars; a control created without a parent gets no follower
// and does not track resizes.
void followParent(QWidget *w)
{
    if (w->parentWidget())
        w->parentWidget()->installEventFilter(new DockFollower(w));
}

// Trims, then removes one pair of 「」 around the text: "「保存」" becomes "保存", while "「保存" stays
// whole.
QString stripOuterBrackets(QString s)
{
    s = s.trimmed();
    if (s.startsWith(u'「') && s.endsWith(u'」') && s.size() >= 2)
        s = s.mid(1, s.size() - 2);
    return s;
}

} // namespace

QIcon loadIcon(const QString &file)
{
    // Read as every picture is (program paths, icon indices, size limits);
    // a picture that does not load leaves no icon.
    if (file.trimmed().isEmpty())
        return QIcon();
    // splitPictureText separates the path from an optional icon index and size word, and
    // readPicture uses all three.
    const graphics::PictureText parts = graphics::splitPictureText(file.trimmed());
    const graphics::PictureRead read =
        graphics::readPicture(paths::toNative(parts.path), parts.iconIndex, parts.sizeWord);
    // A failed read and an empty image both give a null icon, which callers test with isNull.
    if (read.status != graphics::PictureRead::Ok || read.image.isNull())
        return QIcon();
    return QIcon(QPixmap::fromImage(read.image));
}

// Dock 0 and a missing parent do nothing; values above 4 only relayout a toolbar and leave the
// geometry alone.
void applyDock(QWidget *w, int dock)
{
    QWidget *parent = w->parentWidget();
    if (!parent || dock == 0)
        return;
    const QRect r = parent->rect();
    // A top or bottom toolbar is widened first, so relayout wraps its buttons at the parent's
    // width and sets the height that the geometry below uses.
    if (auto *bar = qobject_cast<ToolbarWidget *>(w)) {
        // A docked toolbar takes the height of its rows.
        if (dock <= 2)
            w->resize(r.width(), w->height());
        bar->relayout();
    }
    // Example: with a 400×300 parent and a 28-high bar, dock 2 places it at y = 272 and 400 wide,
    // while docks 3 and 4 keep the control's width and stretch it to 300 high.
    switch (dock) {
    case 1:
        w->setGeometry(0, 0, r.width(), w->height());
        break;
    case 2:
        w->setGeometry(0, r.height() - w->height(), r.width(), w->height());
        break;
    case 3:
        w->setGeometry(0, 0, w->width(), r.height());
        break;
    case 4:
        w->setGeometry(r.width() - w->width(), 0, w->width(), r.height());
        break;
    default:
        break;
    }
}

// --- Toolbar ---

void BarButton::setStyleNumber(int s)
{
    // Out-of-range numbers are clamped, so 9 acts as a drop-down (5) and -1 as a normal button.
    style = std::clamp(s, 0, 5);
    setCheckable(style == 1 || style == 2);
    setPopupMode(style == 5 ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    // A drop-down gets an empty menu the first time, so its arrow has something to open; the menu
    // is kept if the style changes again.
    if (style == 5 && !menu()) {
        auto *m = new QMenu(this);
        setMenu(m);
    }
    // Separators and placeholders are disabled so they take no clicks; every other style keeps
    // whatever enabled state it had.
    setEnabled(style != 3 && style != 4 ? isEnabled() : false);
    // The size hint depends on the style, so layouts must ask for it again.
    updateGeometry();
    update();
}

QSize BarButton::sizeHint() const
{
    const QSize s = QToolButton::sizeHint();
    // Separators and placeholders are a fixed 8 pixels wide; every other button is at least 24×22.
    if (style == 3 || style == 4)
        return {8, s.height()};
    return s.expandedTo(QSize(24, 22));
}

void BarButton::paintEvent(QPaintEvent *event)
{
    if (style == 4)
        return;
    if (style == 3) {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(width() / 2, 3, width() / 2, height() - 4);
        return;
    }
    QToolButton::paintEvent(event);
}

ToolbarWidget::ToolbarWidget(QWidget *parent) : QFrame(parent)
{
    setAcceptDrops(true);
    // The starting size holds until a dock or relayout replaces it.
    resize(200, 28);
}

BarButton *ToolbarWidget::insertButton(int position, const QString &caption)
{
    auto *b = new BarButton(this);
    b->setText(caption);
    b->setAutoRaise(flat);
    b->setToolButtonStyle(textPlace == 1 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
    b->setFont(font());
    // The lambda captures the button, not its index, so clicks still resolve after later inserts;
    // clicked() looks up the button's current position.
    connect(b, &QToolButton::clicked, this, [this, b] { clicked(b); });
    // Positions count from 1, and 0, negatives and anything past the end append. Example: with 3
    // buttons, position 2 inserts at index 1 and position 9 at index 3.
    const size_t at =
        position <= 0 || size_t(position) > buttons.size() ? buttons.size() : size_t(position - 1);
    buttons.insert(buttons.begin() + qsizetype(at), b);
    b->show();
    relayout();
    return b;
}

int ToolbarWidget::indexOf(const QString &key) const
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->key == key)
            return int(i) + 1;
    return 0;
}

void ToolbarWidget::relayout()
{
    const int margin = 2 + (border ? 1 : 0);
    int x = margin, y = margin, rowHeight = 0;
    for (BarButton *b : buttons) {
        // The text style is chosen again on every layout from what the button has now: text only
        // without an icon, icon only without text. Hidden buttons are updated too.
        b->setToolButtonStyle(b->icon().isNull()    ? Qt::ToolButtonTextOnly
                              : b->text().isEmpty() ? Qt::ToolButtonIconOnly
                                                    : (textPlace == 1 ? Qt::ToolButtonTextBesideIcon
                                                                      : Qt::ToolButtonTextUnderIcon));
        if (b->isHidden())
            continue;
        const QSize s = b->sizeHint();
        // Requiring x > margin means a button wider than the bar stays in its row instead of
        // leaving an empty row above it.
        if (wrap && x > margin && x + s.width() > width() - margin) {
            x = margin;
            y += rowHeight;
            rowHeight = 0;
        }
        b->setGeometry(x, y, s.width(), s.height());
        x += s.width();
        rowHeight = std::max(rowHeight, s.height());
    }
    // Each row is at least 22 high. Example: with no border (margin 2) and two 22-high rows, y
    // ends at 24 and h = 24 + 22 + 2 = 48.
    const int h = y + std::max(rowHeight, 22) + margin;
    // Only a change in height moves the bar. A bottom-docked bar grows upward to stay on the
    // parent's bottom edge, an undocked or top-docked bar just resizes, and left or right docks
    // keep their full height.
    if (height() != h) {
        ObjectRecord *rec = registry().recordOf(this);
        const int dock = rec ? rec->dock : 0;
        if (dock == 2 && parentWidget())
            setGeometry(x - x, parentWidget()->height() - h, width(), h);
        else if (dock == 0 || dock == 1 || dock == 2)
            resize(width(), h);
    }
}

void ToolbarWidget::clicked(BarButton *b)
{
    const auto it = std::find(buttons.begin(), buttons.end(), b);
    if (it == buttons.end())
        return;
    const int index = int(it - buttons.begin()) + 1;
    // Exclusion walks outward from the clicked button while neighbours are also group buttons,
    // stopping at the first other style; index - 2 is the left neighbour counted from 0.
    if (b->style == 2) {
        // Group buttons next to each other exclude one another.
        for (int i = index - 2; i >= 0 && buttons[size_t(i)]->style == 2; --i)
            buttons[size_t(i)]->setChecked(false);
        for (size_t i = size_t(index); i < buttons.size() && buttons[i]->style == 2; ++i)
            buttons[i]->setChecked(false);
        b->setChecked(true);
    }
    // Set even while the runtime is stopping, before the early return.
    lastClicked = index;
    // The record is fetched by id rather than held. It is fetched again after the first event
    // because a handler can delete the object, and the second event is skipped if it did.
    const quint64 id = registry().idOf(this);
    ObjectRecord *rec = registry().record(id);
    if (!rec || rt().stopping())
        return;
    // The tag carries the clicked number as text for the handlers.
    rec->tag = QString::number(index);
    // The numbered-button event runs first, with the number in full-width digits, then the plain
    // click event.
    runEvent(rec->window, *rec,
             QStringLiteral("の") + toFullWidth(QString::number(index)) +
                 QStringLiteral("番目のボタンをクリック"));
    if ((rec = registry().record(id)))
        runEvent(rec->window, *rec, QStringLiteral("をクリック"));
}

void ToolbarWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Only a width change can change wrapping. Ignoring height changes also keeps the height
    // resize made by relayout itself from triggering another relayout.
    if (event->size().width() != event->oldSize().width())
        relayout();
}

bool ToolbarWidget::event(QEvent *event)
{
    // insertButton copies the font only at creation, so later font changes are pushed to every
    // button here.
    if (event->type() == QEvent::FontChange)
        for (BarButton *b : buttons)
            b->setFont(font());
    return QFrame::event(event);
}

namespace {

// Lock keys are counted once for the whole application.
class LockKeyWatcher : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only presses delivered to the focus widget count, so an event passed along several
        // widgets toggles once. Auto-repeat is ignored, so holding a key flips the state only
        // once.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
            static_cast<QWidget *>(watched) != QApplication::focusWidget())
            return false;
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->isAutoRepeat())
            return false;
        int style = 0;
        switch (k->key()) {
        case Qt::Key_CapsLock:
            style = 1;
            break;
        case Qt::Key_NumLock:
            style = 2;
            break;
        case Qt::Key_Insert:
            style = 3;
            break;
        case Qt::Key_ScrollLock:
            style = 4;
            break;
        case Qt::Key_Kana_Lock:
        case Qt::Key_Katakana:
            style = 7;
            break;
        default:
            return false;
        }
        // The shared state flips first; then every status bar in every top-level window redraws
        // its lock panels.
        StatusBarWidget::toggleLock(style);
        for (QWidget *top : QApplication::topLevelWidgets())
            for (StatusBarWidget *bar : top->findChildren<StatusBarWidget *>())
                bar->refresh();
        // Returns false so the key still reaches its widget.
        return false;
    }
};

} // namespace

// --- Status bar ---

StatusBarWidget::StatusBarWidget(QWidget *parent) : QFrame(parent), m_clock(new QTimer(this))
{
    setAcceptDrops(true);
    resize(200, 22);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &StatusBarWidget::refresh);
    // A single watcher for the whole application, created and installed with the first status bar.
    static LockKeyWatcher *watcher = nullptr;
    if (!watcher) {
        watcher = new LockKeyWatcher;
        qApp->installEventFilter(watcher);
    }
}

bool StatusBarWidget::lockState(int style)
{
    // Styles out of range read as off.
    return style >= 0 && style < 8 && g_locks[style];
}

void StatusBarWidget::toggleLock(int style)
{
    // Style 0, plain text, has no lock state and is never toggled.
    if (style > 0 && style < 8)
        g_locks[style] = !g_locks[style];
}

int StatusBarWidget::panelAt(const QPoint &p) const
{
    for (size_t i = 0; i < panels.size(); ++i)
        if (panels[i].label->geometry().contains(p))
            return int(i) + 1;
    return 0;
}

void StatusBarWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // A release outside every panel leaves lastClicked as the press set it, and the click event
    // still runs.
    if (const int i = panelAt(event->position().toPoint()))
        lastClicked = i;
    if (ObjectRecord *rec = registry().recordOf(this); rec && !rt().stopping())
        runEvent(rec->window, *rec, QStringLiteral("をクリック"));
}

void StatusBarWidget::mousePressEvent(QMouseEvent *event)
{
    // The panel is known before any event of the click runs.
    if (const int i = panelAt(event->position().toPoint()))
        lastClicked = i;
    QFrame::mousePressEvent(event);
}

StatusPanel &StatusBarWidget::insertPanel(int position)
{
    StatusPanel p;
    p.label = new QLabel(this);
    p.label->setFont(font());
    p.label->show();
    const size_t at =
        position <= 0 || size_t(position) > panels.size() ? panels.size() : size_t(position - 1);
    panels.insert(panels.begin() + qsizetype(at), p);
    refresh();
    // The reference points into the vector, so the next insert or removeAll invalidates it.
    return panels[at];
}

void StatusBarWidget::removeAll()
{
    // deleteLater waits for the event loop, so emptying the bar from inside a panel's own event
    // does not destroy a label that is still handling that event.
    for (StatusPanel &p : panels)
        p.label->deleteLater();
    panels.clear();
    lastClicked = 0;
    refresh();
}

int StatusBarWidget::indexOf(const QString &key) const
{
    for (size_t i = 0; i < panels.size(); ++i)
        if (panels[i].key == key)
            return int(i) + 1;
    return 0;
}

void StatusBarWidget::refresh()
{
    static const char *lockNames[] = {"", "CAPS", "NUM", "INS", "SCRL", "", "", "KANA"};
    bool clock = false;
    for (StatusPanel &p : panels) {
        QString text = p.text;
        switch (p.style) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 7:
            // Lock panels always show their fixed name and are greyed out while their lock is off.
            text = QString::fromLatin1(lockNames[p.style]);
            p.label->setEnabled(lockState(p.style));
            break;
        case 5:
            text = QTime::currentTime().toString(QStringLiteral("H:mm"));
            clock = true;
            break;
        case 6:
            text = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
            clock = true;
            break;
        default:
            p.label->setEnabled(true);
        }
        // Text is set only when it changed, so a clock tick does not relabel panels that stay the
        // same.
        if (p.label->text() != text)
            p.label->setText(text);
        p.label->setFrameShape(p.bevel ? QFrame::Panel : QFrame::NoFrame);
        p.label->setFrameShadow(p.bevel == 2 ? QFrame::Raised : QFrame::Sunken);
        // Clamped, so alignments above 2 align right and negatives align left.
        static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        p.label->setAlignment(aligns[std::clamp(p.alignment, 0, 2)] | Qt::AlignVCenter);
    }
    // The one-second timer runs only while some panel shows the time or date, and stops as soon as
    // none does.
    if (clock && !m_clock->isActive())
        m_clock->start();
    else if (!clock)
        m_clock->stop();
    relayout();
}

void StatusBarWidget::relayout()
{
    // Fixed panels first; shared panels split what is left.
    int fixed = 0, shares = 0;
    // autoSize 1 shares the leftover space, 2 fits the label's content plus 6, and any other value
    // uses the fixed width; each respects minWidth.
    for (StatusPanel &p : panels) {
        if (p.autoSize == 1)
            ++shares;
        else
            fixed += p.autoSize == 2 ? std::max(p.minWidth, p.label->sizeHint().width() + 6)
                                     : std::max(p.width, p.minWidth);
    }
    // Example: a 400-wide bar with a 96 panel, a content panel of hint 50 and one shared panel
    // gives fixed = 96 + 56 = 152 and free = 400 − 4 − 152 − 6 = 238, all of which goes to the
    // shared panel.
    const int free = std::max(0, width() - 4 - fixed - 2 * int(panels.size()));
    int x = 2;
    for (StatusPanel &p : panels) {
        int w = p.autoSize == 1   ? std::max(p.minWidth, shares ? free / shares : 0)
                : p.autoSize == 2 ? std::max(p.minWidth, p.label->sizeHint().width() + 6)
                                  : std::max(p.width, p.minWidth);
        // A shared panel's computed width is written back, so its width field shows the last
        // layout.
        if (p.autoSize == 1)
            p.width = w;
        // Each label fills the bar's height less a 2-pixel inset top and bottom, with at least 1
        // pixel.
        p.label->setGeometry(x, 2, w, std::max(1, height() - 4));
        x += w + 2;
    }
}

void StatusBarWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    relayout();
}

// --- Tab strip ---

TabStripWidget::TabStripWidget(QWidget *parent) : QFrame(parent), bar(new QTabBar(this))
{
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    bar->setDrawBase(false);
    bar->setExpanding(false);
    // Keys go to the strip itself, where its events and the window's menu
    // shortcuts see them.
    bar->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    resize(200, 150);
    relayout();
}

int TabStripWidget::insertTab(int position, const QString &caption, const QString &key)
{
    const int count = bar->count();
    // 1-based like the other bars; the returned number is where the tab actually landed.
    const int at = position <= 0 || position > count ? count : position - 1;
    const QSignalBlocker block(bar); // adding is no change of the user's
    bar->insertTab(at, caption);
    // keys, highlighted and images are parallel to the tab bar and must always change at the same
    // index as its tabs.
    keys.insert(at, key);
    highlighted.insert(at, false);
    images.insert(at, QString());
    relayout();
    return at + 1;
}

int TabStripWidget::indexOf(const QString &key) const
{
    // QStringList::indexOf gives -1 for a missing key, which the +1 turns into 0.
    return int(keys.indexOf(key)) + 1;
}

void TabStripWidget::removeAll()
{
    // Blocked so emptying the strip fires no currentChanged and so no tab click events.
    const QSignalBlocker block(bar);
    while (bar->count())
        bar->removeTab(0);
    keys.clear();
    highlighted.clear();
    images.clear();
    relayout();
}

void TabStripWidget::setPlacement(int p)
{
    // Clamped, so any value above 3 puts the tabs on the right.
    placement = std::clamp(p, 0, 3);
    static const QTabBar::Shape shapes[] = {QTabBar::RoundedNorth, QTabBar::RoundedSouth,
                                            QTabBar::RoundedWest, QTabBar::RoundedEast};
    bar->setShape(shapes[placement]);
    relayout();
}

// The page area is the strip inset by 2 on each side, minus the tab bar's size hint on the tab
// side. Example: a 200×150 strip with 24-high top tabs gives a rect from (2, 26) to (197, 147).
QRect TabStripWidget::clientArea() const
{
    const QSize s = bar->sizeHint();
    const int f = 2;
    QRect r = rect().adjusted(f, f, -f, -f);
    switch (placement) {
    case 1:
        r.setBottom(r.bottom() - s.height());
        break;
    case 2:
        r.setLeft(r.left() + s.width());
        break;
    case 3:
        r.setRight(r.right() - s.width());
        break;
    default:
        r.setTop(r.top() + s.height());
    }
    return r;
}

// The tab bar keeps the thickness of its size hint and is cut to the strip's length but never
// stretched.
void TabStripWidget::relayout()
{
    const QSize s = bar->sizeHint();
    switch (placement) {
    case 1:
        bar->setGeometry(0, height() - s.height(), std::min(width(), s.width()), s.height());
        break;
    case 2:
        bar->setGeometry(0, 0, s.width(), std::min(height(), s.height()));
        break;
    case 3:
        bar->setGeometry(width() - s.width(), 0, s.width(), std::min(height(), s.height()));
        break;
    default:
        bar->setGeometry(0, 0, std::min(width(), s.width()), s.height());
    }
    bar->show();
}

void TabStripWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    relayout();
}

// --- Slider and progress bar ---

SliderWidget::SliderWidget(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    // Ranges from 0 to 10 with a tick at every step.
    setRange(0, 10);
    setPageStep(5);
    setSingleStep(1);
    setTickInterval(1);
    setTickPosition(QSlider::TicksBelow);
    setAcceptDrops(true);
    resize(150, 45);
}

void SliderWidget::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    // No band is drawn when range selection is off, the selection is empty, or the slider's range
    // has no width.
    if (!rangeSelection || selLength <= 0 || maximum() <= minimum())
        return;
    // The selected range as a band beside the groove.
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool horizontal = orientation() == Qt::Horizontal;
    // span is the distance the handle's leading edge can travel; adding half the handle length in
    // at() centres each end of the band on a handle position.
    const int span = (horizontal ? groove.width() - handle.width() : groove.height() - handle.height());
    // Values are clamped first, so a selection running past the maximum ends at the end of the
    // groove.
    auto at = [&](int v) {
        return QStyle::sliderPositionFromValue(minimum(), maximum(), std::clamp(v, minimum(), maximum()),
                                               span, option.upsideDown) +
               (horizontal ? handle.width() : handle.height()) / 2;
    };
    const int a = at(selStart), b = at(selStart + selLength);
    QPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::Highlight));
    // The band is 4 pixels thick, centred across the groove.
    if (horizontal)
        p.drawRect(QRect(groove.left() + a, groove.center().y() - 2, b - a, 4));
    else
        p.drawRect(QRect(groove.center().x() - 2, groove.top() + a, 4, b - a));
}

ProgressWidget::ProgressWidget(QWidget *parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    resize(150, 20);
    setLook(0);
}

void ProgressWidget::setLook(int l)
{
    // Only looks 0 and 1 exist. The style sheet is replaced whole each time, so any other style
    // sheet on the bar is lost.
    look = std::clamp(l, 0, 1);
    // Segments are chunks with a gap between them.
    setStyleSheet(look == 0 ? QStringLiteral("QProgressBar{border:1px solid gray;background:white;}"
                                             "QProgressBar::chunk{background:#0078d7;width:8px;margin:1px;}")
                            : QStringLiteral("QProgressBar{border:1px solid gray;background:white;}"
                                             "QProgressBar::chunk{background:#0078d7;}"));
}

void setBarOrientation(QWidget *w, Qt::Orientation o)
{
    auto *slider = qobject_cast<QSlider *>(w);
    auto *progress = qobject_cast<QProgressBar *>(w);
    // For a widget that is neither a slider nor a progress bar, now equals o and nothing changes.
    const Qt::Orientation now = slider ? slider->orientation() : progress ? progress->orientation() : o;
    if (now == o)
        return;
    const QRect g = w->geometry();
    if (slider)
        slider->setOrientation(o);
    if (progress)
        progress->setOrientation(o);
    // Width and height swap at the same top-left corner: a 150×45 slider turned vertical becomes
    // 45×150.
    w->setGeometry(g.x(), g.y(), g.height(), g.width());
}

QWidget *makeBarWidget(Type type, QWidget *container)
{
    // Only toolbars and status bars follow their parent's resizes; tab strips, sliders and
    // progress bars stay where they are put.
    switch (type) {
    case Type::Toolbar: {
        auto *w = new ToolbarWidget(container);
        followParent(w);
        return w;
    }
    case Type::StatusBar: {
        auto *w = new StatusBarWidget(container);
        followParent(w);
        return w;
    }
    case Type::Tab:
        return new TabStripWidget(container);
    case Type::Slider:
        return new SliderWidget(container);
    case Type::Progress:
        return new ProgressWidget(container);
    default:
        return nullptr;
    }
}

void attachBarEvents(ObjectRecord &rec)
{
    // The lambdas capture the id, not the record, and look it up on each signal because the object
    // may have been deleted in between.
    const quint64 id = rec.id;
    switch (rec.type) {
    case Type::Toolbar:
        // A docked bar starts at the top of the client area.
        rec.dock = 1;
        // The dock is stored in the record before applying it, so the follower and relayout read
        // the same value.
        applyDock(rec.widget(), 1);
        break;
    case Type::StatusBar: {
        rec.dock = 2;
        applyDock(rec.widget(), 2);
        break;
    }
    case Type::Tab: {
        auto *strip = static_cast<TabStripWidget *>(rec.widget());
        // Inserting tabs and removeAll block this signal, so it fires for user changes and for
        // changes made outside those calls. An index of -1 means no tab is current and runs
        // nothing.
        QObject::connect(strip->bar, &QTabBar::currentChanged, strip, [id](int index) {
            ObjectRecord *r = registry().record(id);
            if (!r || index < 0 || rt().stopping())
                return;
            runEvent(r->window, *r,
                     QStringLiteral("の") + toFullWidth(QString::number(index + 1)) +
                         QStringLiteral("番目のタブをクリック"));
            if ((r = registry().record(id)))
                runEvent(r->window, *r, QStringLiteral("をクリック"));
        });
        break;
    }
    case Type::Slider: {
        auto *slider = static_cast<SliderWidget *>(rec.widget());
        // valueChanged fires for every change, including ones made by code, while sliderMoved
        // fires only while the user drags; the drag also shows the value as a tooltip.
        QObject::connect(slider, &QSlider::valueChanged, slider, [id](int) {
            ObjectRecord *r = registry().record(id);
            if (r && !rt().stopping())
                runEvent(r->window, *r, QStringLiteral("が変化"));
        });
        QObject::connect(slider, &QSlider::sliderMoved, slider, [id, slider](int value) {
            slider->setToolTip(QString::number(value));
            ObjectRecord *r = registry().record(id);
            if (r && !rt().stopping())
                runEvent(r->window, *r, QStringLiteral("を移動"));
        });
        break;
    }
    default:
        break;
    }
}

bool addBarItem(ObjectRecord &rec, const QString &what, const QString &picture, const QString &keyText,
                const QString &position)
{
    QWidget *w = rec.widget();
    // Each argument is an expression and is evaluated here; an empty position appends, and blank
    // picture and key texts are not evaluated at all.
    const int at = position.isEmpty() ? 0 : int(toNumber(evaluate(position)));
    const QString value = evaluate(what);
    const QString pictureFile = picture.trimmed().isEmpty() ? QString() : evaluate(picture);
    QString key = keyText.trimmed().isEmpty() ? QString() : stripOuterBrackets(evaluate(keyText));
    if (auto *bar = qobject_cast<ToolbarWidget *>(w)) {
        // "-" adds a placeholder button (style 4). A duplicate key on it is warned about and
        // dropped, but the placeholder is still added.
        if (value == u"-") {
            if (!key.isEmpty() && bar->indexOf(key)) {
                reportError(kAlreadyAdded, Icon::Warning, key);
                key.clear();
            }
            BarButton *b = bar->insertButton(at, QString());
            b->setStyleNumber(4);
            b->key = key;
            bar->relayout();
            return true;
        }
        // Without a key, the caption without outer brackets becomes the key, so adding the same
        // caption twice is refused with a warning.
        if (key.isEmpty())
            key = stripOuterBrackets(value);
        if (bar->indexOf(key)) {
            reportError(kAlreadyAdded, Icon::Warning, key);
            return true;
        }
        BarButton *b = bar->insertButton(at, value);
        if (!pictureFile.isEmpty()) {
            const QIcon icon = loadIcon(pictureFile);
            if (icon.isNull()) {
                bar->relayout();
                return true;
            }
            b->setIcon(icon);
            // image keeps the picture text so it can be read back later.
            b->image = pictureFile;
        }
        b->key = key;
        b->setToolTip(value);
        bar->relayout();
        return true;
    }
    if (auto *strip = qobject_cast<TabStripWidget *>(w)) {
        // A duplicate still returns true: the request was handled with a warning, not refused as
        // the wrong kind of object.
        if (!key.isEmpty() && strip->indexOf(key)) {
            reportError(kAlreadyAdded, Icon::Warning, key);
            return true;
        }
        // Unlike the toolbar, the caption becomes the key as it is, brackets included.
        if (key.isEmpty())
            key = value;
        const int index = strip->insertTab(at, value, key);
        if (!pictureFile.isEmpty()) {
            const QIcon icon = loadIcon(pictureFile);
            if (!icon.isNull()) {
                strip->bar->setTabIcon(index - 1, icon);
                strip->images[index - 1] = pictureFile;
            }
        }
        strip->relayout();
        return true;
    }
    if (auto *status = qobject_cast<StatusBarWidget *>(w)) {
        if (!key.isEmpty() && status->indexOf(key)) {
            reportError(kAlreadyAdded, Icon::Warning, key);
            return true;
        }
        if (key.isEmpty())
            key = value;
        StatusPanel &p = status->insertPanel(at);
        static const QStringList styleWords{QString(),
                                            QStringLiteral("大文字ロック"),
                                            QStringLiteral("テンキーロック"),
                                            QStringLiteral("インサートキー"),
                                            QStringLiteral("スクロールロック"),
                                            QStringLiteral("時間"),
                                            QStringLiteral("日付"),
                                            QStringLiteral("カナロック")};
        // A value matching a style word makes a lock, time or date panel; anything else, including
        // empty text, is shown as plain text. indexOf gives -1 for no match, which the style > 0
        // test sends to plain text.
        const int style = value.isEmpty() ? 0 : int(styleWords.indexOf(value));
        if (style > 0)
            p.style = style;
        else
            p.text = value;
        if (!pictureFile.isEmpty())
            p.label->setPixmap(loadIcon(pictureFile).pixmap(16, 16));
        p.key = key;
        status->refresh();
        return true;
    }
    // Returns false for objects that are not toolbars, tab strips or status bars, leaving them to
    // the caller.
    return false;
}

} // namespace zem::objects
