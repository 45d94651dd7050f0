/*
 * Implements the program window: a QMainWindow whose central widget paints the window's drawing
 * surface. setKind turns a kind number into window flags while keeping the client area's size, and
 * applySizeLimits turns frame-size limits into widget limits. Anchored controls are laid out again
 * from the anchors hash on every visible resize and on show, and anchors whose objects have left
 * the registry are dropped. Closing runs the program's を閉じる event for windows other than the main
 * one, and that event can refuse the close through the registry. Each accepted close tells the
 * registry and deletes the window later.
 */
#include "zemwindow.h"

#include "events.h"
#include "surface.h"

#include "core/runtime.h"

#include <QCloseEvent>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace zem::objects {

namespace {
// The client area shows the window's drawing surface.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Nothing is painted when the widget has no surface; the white autofilled background still
        // shows.
        if (Surface *s = Surface::existing(this)) {
            QPainter painter(this);
            s->paint(painter, event->rect());
        }
    }
};
} // namespace

ZemWindow::ZemWindow(bool isMain) : m_isMain(isMain)
{
    m_client = new ClientArea(this);
    // The client fills itself white before the surface paints over it.
    m_client->setAutoFillBackground(true);
    QPalette p = m_client->palette();
    p.setColor(QPalette::Window, Qt::white);
    m_client->setPalette(p);
    m_client->setAcceptDrops(true);
    setCentralWidget(m_client);
    setWindowTitle(QStringLiteral("Kanvo"));
    setAcceptDrops(true);
    resize(312, 213);
    // The layout settles the client area only when asked; controls are placed
    // at its centre from the start.
    if (layout())
        layout()->activate();
    drawPosition = QPoint(m_client->width() / 2, m_client->height() / 2);
}

ZemWindow::~ZemWindow() = default;

void ZemWindow::setKind(int newKind)
{
    // The client size is read before the flags change and restored by the resize below, so a
    // change of frame, such as going frameless, keeps the client area as it was.
    const QSize inner = m_client->size();
    const bool wasVisible = isVisible();
    Qt::WindowFlags flags = Qt::Window;
    switch (newKind) {
    case 1:
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint;
        break;
    case 2:
    case 5:
        flags |= Qt::FramelessWindowHint;
        break;
    case 3:
    case 4:
        // The tool kinds replace the whole set, putting Qt::Tool in place of Qt::Window.
        flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    default:
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint;
        break;
    }
    // topmost is added back because setWindowFlags replaces every flag.
    if (topmost)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    kind = newKind;
    prop.insert(QStringLiteral("種類"), QString::number(newKind));
    resize(size() + inner - m_client->size());
    // Kinds 1 and 4 are fixed at the current size. Other kinds drop any fixed size and then get
    // the stored limits back.
    if (newKind == 1 || newKind == 4)
        setFixedSize(size());
    else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        applySizeLimits();
    }
    // Kind 5 adds full screen, and any other kind takes it off; the other state bits are kept.
    if (newKind == 5)
        setWindowState(windowState() | Qt::WindowFullScreen);
    else
        setWindowState(windowState() & ~Qt::WindowFullScreen);
    if (wasVisible)
        show(); // changing the flags hides a window
}

void ZemWindow::applyInitialState()
{
    // 1 centres the frame on the screen's available area, 2 maximizes and 3 minimizes, keeping the
    // other state bits. Any other number, 0 included, leaves the window as it is.
    switch (prop.value(QStringLiteral("初期状態")).toInt()) {
    case 1:
        if (QScreen *s = screen()) {
            const QRect area = s->availableGeometry();
            const QRect frame = frameGeometry();
            move(area.x() + (area.width() - frame.width()) / 2,
                 area.y() + (area.height() - frame.height()) / 2);
        }
        break;
    case 2:
        setWindowState(windowState() | Qt::WindowMaximized);
        break;
    case 3:
        setWindowState(windowState() | Qt::WindowMinimized);
        break;
    default:
        break;
    }
}

void ZemWindow::applySizeLimits()
{
    // Fixed kinds keep the size that setKind fixed.
    if (kind == 1 || kind == 4)
        return;
    // The stored limits are frame sizes and Qt's are widget sizes, so the frame's extra is taken
    // off. For example, a minimum of 200,150 with an extra of 16x39 gives 184x111.
    const QSize frameExtra = frameGeometry().size() - size();
    // A pair applies only when both of its numbers are positive; otherwise Qt's current limit
    // stays.
    if (minW > 0 && minH > 0)
        setMinimumSize(std::max(0, minW - frameExtra.width()), std::max(0, minH - frameExtra.height()));
    if (maxW > 0 && maxH > 0)
        setMaximumSize(std::max(1, maxW - frameExtra.width()), std::max(1, maxH - frameExtra.height()));
}

void ZemWindow::applyAnchor(quint64 id)
{
    // An anchor whose object is gone from the registry is removed. One whose object exists without
    // a widget is kept.
    ObjectRecord *rec = registry().record(id);
    auto it = anchors.find(id);
    if (!rec || it == anchors.end() || !rec->widget()) {
        if (it != anchors.end() && !rec)
            anchors.erase(it);
        return;
    }
    QWidget *w = rec->widget();
    QWidget *parent = w->parentWidget();
    if (!parent)
        return;
    const Anchor &a = *it;
    const int W = parent->width();
    const int H = parent->height();
    // Bit 1 of missing means no left anchor and bit 2 no top anchor; that edge then follows the
    // right or bottom distance. For example, a parent 500 wide, a widget 100 wide and a right
    // distance of 20 give left 380.
    int left = (a.missing & 1) ? W - w->width() - a.right : a.left;
    int top = (a.missing & 2) ? H - w->height() - a.bottom : a.top;
    int width = w->width();
    int height = w->height();
    // Bit 4 (no right anchor) and bit 8 (no bottom anchor) keep the size, and with both opposite
    // edges free the widget stays where it is. With both edges anchored it stretches: left 10 and
    // right 20 in a 500-wide parent give width 470.
    if (a.missing & 4) {
        if (a.missing & 1)
            left = w->x();
    } else {
        width = W - left - a.right;
    }
    if (a.missing & 8) {
        if (a.missing & 2)
            top = w->y();
    } else {
        height = H - top - a.bottom;
    }
    // A parent smaller than the margins would give negative sizes; they become 0.
    w->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

void ZemWindow::applyAnchors()
{
    // The keys are copied because applyAnchor can erase entries while the loop runs.
    const QList<quint64> ids = anchors.keys();
    for (quint64 id : ids)
        applyAnchor(id);
}

void ZemWindow::applyAnchorsIn(const QWidget *container)
{
    // The keys are copied for the same reason as in applyAnchors.
    const QList<quint64> ids = anchors.keys();
    for (quint64 id : ids) {
        const ObjectRecord *rec = registry().record(id);
        if (rec && rec->widget() && rec->widget()->parentWidget() == container)
            applyAnchor(id);
    }
}

void ZemWindow::closeQuietly()
{
    // m_quiet makes closeEvent accept at once, skipping the program's event and the refusal check,
    // so this method tells the registry itself.
    m_quiet = true;
    close();
    registry().windowClosed(this);
    deleteLater();
}

void ZemWindow::closeEvent(QCloseEvent *event)
{
    if (m_quiet) {
        event->accept();
        return;
    }
    if (m_closing) {
        // A close asked for by its own を閉じる procedure: the sequence
        // already running decides.
        event->ignore();
        return;
    }
    // m_closing is true only while the を閉じる event runs, so a close that event asks for is ignored
    // and closing() reports it.
    m_closing = true;
    Runtime &r = rt();
    Registry &reg = registry();
    if (!m_isMain)
        runWindowEvent(this, QStringLiteral("を閉じる"));
    m_closing = false;
    // A refusal recorded during the event keeps the window open unless the runtime is stopping.
    // The flag is cleared so that it refuses only this close.
    if (reg.closeRefused() && !r.stopping()) {
        reg.closeRefused() = false;
        event->ignore();
        return;
    }
    event->accept();
    // When a non-main window closes while the program runs and at most one program window is
    // counted, the runtime is asked to stop.
    if (!m_isMain && r.runStatus != StatusIdle && reg.programWindows().size() <= 1)
        r.stopFlag = true;
    hide();
    reg.windowClosed(this);
    deleteLater();
}

void ZemWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Hidden windows neither move anchored controls nor run events; showEvent applies the anchors
    // once the window is shown.
    if (!isVisible())
        return;
    applyAnchors();
    // Maximizing fires が最大化 and then the size event. Minimizing fires the size event only when
    // が最小化 returns false.
    if (windowState() & Qt::WindowMaximized) {
        runWindowEvent(this, QStringLiteral("が最大化"));
        runWindowEvent(this, QStringLiteral("の大きさが変わる"));
    } else if (windowState() & Qt::WindowMinimized) {
        if (!runWindowEvent(this, QStringLiteral("が最小化")))
            runWindowEvent(this, QStringLiteral("の大きさが変わる"));
    } else {
        runWindowEvent(this, QStringLiteral("の大きさが変わる"));
    }
}

void ZemWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Anchors set while the window was hidden take effect now.
    applyAnchors();
}

void ZemWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Only non-main windows become the registry's current window when activated.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_isMain)
        registry().setCurrentWindow(this);
}

} // namespace zem::objects
