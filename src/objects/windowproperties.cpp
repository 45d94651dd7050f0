// The properties of windows. Positions and sizes of a window count its frame
// on the screen; 中の… count its client area.
#include "propertytable.h"

#include "controls.h"
#include "pictures.h"
#include "zemwindow.h"

#include "core/errors.h"
#include "core/routines.h"
#include "core/values.h"
#include "graphics/icons.h"
#include "services/numbers.h"
#include "services/textroutines.h"

#include <QBitmap>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace zem::objects {

namespace {

// Each getter and setter below reaches its window through this cast of the property target.
ZemWindow *windowOf(PropertyTarget &t)
{
    return t.as<ZemWindow>();
}

// The frame around the client area.
QSize frameExtra(const ZemWindow *w)
{
    // QWidget::size leaves the frame out and frameGeometry takes it in, so the difference is what
    // the frame adds. For example, a frame of 328x252 around a size of 312x213 gives 16x39.
    // Setters subtract it to turn the frame sizes given to them into resize() sizes.
    return w->frameGeometry().size() - w->size();
}

QRect screenArea(const ZemWindow *w)
{
    // A window not yet on a screen centres against a fixed 800x800 area at the origin instead.
    return w->screen() ? w->screen()->availableGeometry() : QRect(0, 0, 800, 800);
}

QSize clientSize(const ZemWindow *w)
{
    // The client area is the central widget, so its size leaves out the frame and anything else
    // the main window lays around it.
    return w->client()->size();
}

const QStringList &stateWords()
{
    // The index order matters: 0, 1 and 2 are the numbers stateNumber returns and applyState
    // takes, and sizeSet looks words up here to get them.
    static const QStringList words{QStringLiteral("標準"), QStringLiteral("最小化"),
                                   QStringLiteral("最大化")};
    return words;
}

const QStringList &kindWords()
{
    // The index of each word is the kind number that ZemWindow::setKind switches on; for example 2
    // is frameless and 4 a fixed tool window.
    static const QStringList words{QStringLiteral("標準"),       QStringLiteral("固定"),
                                   QStringLiteral("縁無し"),     QStringLiteral("ツール"),
                                   QStringLiteral("固定ツール"), QStringLiteral("フルスクリーン")};
    return words;
}

const QStringList &initialStateWords()
{
    // The indexes 0 to 3 are the numbers stored under 初期状態 and read back by
    // ZemWindow::applyInitialState.
    static const QStringList words{QStringLiteral("標準"), QStringLiteral("中央"), QStringLiteral("最大化"),
                                   QStringLiteral("最小化")};
    return words;
}

int stateNumber(const ZemWindow *w)
{
    // Minimized is tested first, so a state with both bits set reports 1.
    return (w->windowState() & Qt::WindowMinimized) ? 1 : (w->windowState() & Qt::WindowMaximized) ? 2 : 0;
}

void applyState(ZemWindow *w, int state)
{
    // Any number other than 1 or 2, negative ones included, gives the normal state. The whole
    // state is replaced, so a full-screen bit is cleared too.
    w->setWindowState(state == 1   ? Qt::WindowMinimized
                      : state == 2 ? Qt::WindowMaximized
                                   : Qt::WindowNoState);
}

// Changing a window's flags hides it; a shown window is shown again.
template <typename Change> void changeFlags(ZemWindow *w, Change change)
{
    // Visibility is read before the change because setting window flags hides the window; read
    // afterwards it would always be false.
    const bool visible = w->isVisible();
    change();
    if (visible)
        w->show();
}

void moveSet(PropertyTarget &t)
{
    ZemWindow *w = windowOf(t);
    const QRect frame = w->frameGeometry();
    // 中央 centres the frame on the screen's available area. For example, an area of 0,0,1920,1040
    // with a 400x300 frame moves it to 760,370.
    if (t.raw().trimmed() == u"中央") {
        const QRect area = screenArea(w);
        w->move(area.x() + (area.width() - frame.width()) / 2,
                area.y() + (area.height() - frame.height()) / 2);
        return;
    }
    // Anything else is read as x,y. A missing number counts as 0, because QList::value gives 0
    // past the end.
    const QList<int> v = valueNumbers(t.request);
    w->move(v.value(0), v.value(1));
}

void sizeSet(PropertyTarget &t)
{
    ZemWindow *w = windowOf(t);
    const QString word = t.raw().trimmed();
    // A state word sets the state instead of a size, and its index in stateWords is the state
    // number.
    if (word == u"最大化" || word == u"最小化" || word == u"標準") {
        applyState(w, int(stateWords().indexOf(word)));
        return;
    }
    const QList<int> v = valueNumbers(t.request);
    const QSize extra = frameExtra(w);
    // The numbers are the frame's width and height, so the frame's extra is taken off and each
    // side is kept at 1 at least. For example, 400,300 with an extra of 16x39 resizes the window
    // to 384x261.
    w->resize(std::max(1, v.value(0) - extra.width()), std::max(1, v.value(1) - extra.height()));
}

// 横 and 縦: one edge of the frame, or 中央 of the screen.
void edgeSet(PropertyTarget &t)
{
    ZemWindow *w = windowOf(t);
    const QRect frame = w->frameGeometry();
    const QRect area = screenArea(w);
    // 中央 is accepted either as the raw request text or as its value.
    const bool centre = t.raw().trimmed() == u"中央" || t.value() == u"中央";
    // 縦 moves only y and 横 only x; the other coordinate stays where the frame is.
    if (t.name() == u"縦")
        w->move(frame.x(), centre ? area.y() + (area.height() - frame.height()) / 2 : t.whole());
    else
        w->move(centre ? area.x() + (area.width() - frame.width()) / 2 : t.whole(), frame.y());
}

void outerLengthSet(PropertyTarget &t)
{
    ZemWindow *w = windowOf(t);
    // Negative lengths become 0 first, and after the frame is taken off the side is kept at 1, so
    // 幅 10 on a frame 16 wider than the window gives a width of 1.
    const int v = std::max(0, t.whole());
    const QSize extra = frameExtra(w);
    if (t.name() == u"幅")
        w->resize(std::max(1, v - extra.width()), w->height());
    else
        w->resize(w->width(), std::max(1, v - extra.height()));
}

void innerLengthSet(PropertyTarget &t)
{
    ZemWindow *w = windowOf(t);
    const int v = std::max(0, t.whole());
    const QSize inner = clientSize(w);
    // The window grows or shrinks by exactly what the client area must change. For example, a
    // 312-wide window with a 300-wide client, set to 中の幅 500, becomes 512 wide.
    const QSize outer = w->size();
    if (t.name() == u"中の幅")
        w->resize(outer.width() + v - inner.width(), outer.height());
    else
        w->resize(outer.width(), outer.height() + v - inner.height());
}

void geometrySet(PropertyTarget &t)
{
    ZemWindow *w = windowOf(t);
    // There are five numbers: x, y, frame width, frame height and a state number, in the same
    // order the 位置と大きさ getter writes. Missing ones count as 0, so a bare x,y,w,h also sets the
    // normal state.
    const QList<int> v = valueNumbers(t.request);
    const QSize extra = frameExtra(w);
    w->move(v.value(0), v.value(1));
    w->resize(std::max(1, v.value(2) - extra.width()), std::max(1, v.value(3) - extra.height()));
    applyState(w, v.value(4));
}

QString sizeLimitGet(PropertyTarget &t)
{
    const ZemWindow *w = windowOf(t);
    // One getter serves both rows, and the property name picks the maximum or the minimum pair.
    const bool max = t.name() == u"最大サイズ";
    return QString::number(max ? w->maxW : w->minW) + u',' + QString::number(max ? w->maxH : w->minH);
}

void sizeLimitSet(PropertyTarget &t)
{
    ZemWindow *w = windowOf(t);
    const bool max = t.name() == u"最大サイズ";
    // Both numbers are stored even when they are 0. applySizeLimits passes a pair on to Qt only
    // when both of its numbers are positive.
    const QList<int> v = valueNumbers(t.request);
    (max ? w->maxW : w->minW) = v.value(0);
    (max ? w->maxH : w->minH) = v.value(1);
    w->applySizeLimits();
}

void transparencySet(PropertyTarget &t)
{
    ZemWindow *w = windowOf(t);
    // The value is kept as a percentage clamped to 0..100 and mirrored in prop. Opacity is rounded
    // to 256 steps: 40 gives 40/100*255 = 102, so the opacity is (255-102)/255 = 0.6.
    w->transparency = std::clamp(t.whole(), 0, 100);
    w->prop.insert(QStringLiteral("透明度"), QString::number(w->transparency));
    w->setWindowOpacity(double(255 - std::lround(w->transparency / 100.0 * 255)) / 255.0);
}

void topmostSet(PropertyTarget &t)
{
    ZemWindow *w = windowOf(t);
    // The setting is kept in topmost so that setKind, which rebuilds every flag, puts it back.
    w->topmost = t.on();
    w->prop.insert(QStringLiteral("最前面"), truthText(w->topmost));
    changeFlags(w, [&] { w->setWindowFlag(Qt::WindowStaysOnTopHint, w->topmost); });
}

// 変形 shapes the window by its own picture (the colour of its top left
// pixel left out), 変形画像 by a picture file (its background left out).
void shapeSet(PropertyTarget &t)
{
    ZemWindow *w = windowOf(t);
    const bool byFile = t.name() == u"変形画像";
    // Only 変形画像 reads a file; 変形 grabs the client area further down.
    const QString file = byFile ? t.value() : w->iconFile;
    // A .jpg name is reported and nothing about the window changes.
    if (byFile && file.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive)) {
        reportAs(Err::ShapeNotJpeg, 90, Icon::Information);
        return;
    }
    // 変形画像 with an empty name, or 変形 with the number 0, turns shaping off.
    const bool off = byFile ? t.value().isEmpty() : t.number() == 0;
    // Either way the window is made kind 2 first, which is frameless, so turning shaping off still
    // leaves it without a frame.
    if (w->kind != 2)
        w->setKind(2);
    if (off) {
        w->shaped = false;
        w->clearMask();
        return;
    }
    QImage image;
    if (byFile) {
        const std::optional<QImage> loaded = loadPicture(file);
        // A picture that fails to load, or a null image, returns with the kind already changed and
        // the mask as it was.
        if (!loaded)
            return;
        image = *loaded;
    } else {
        image = w->client()->grab().toImage();
    }
    if (image.isNull())
        return;
    // This is the colour left out of the mask: the client's background colour for a file, or the
    // top-left pixel for the window's own picture.
    const QRgb leftOut = byFile ? background(w->client()).rgb() : image.pixel(0, 0);
    w->setMask(graphics::regionFromPicture(image, leftOut, w->size()));
    w->shaped = true;
}

// A tool window stays off the task bar. Qt::Tool is a window type, not a
// flag bit: every window has some of its bits.
QString taskbarGet(PropertyTarget &t)
{
    // QWidget:: is written out because ZemWindow has a QString field named windowType that hides
    // the method.
    return truthText(windowOf(t)->QWidget::windowType() != Qt::Tool);
}

void taskbarSet(PropertyTarget &t)
{
    ZemWindow *w = windowOf(t);
    // Nothing happens when the window already is what is asked, which spares the hide and show
    // that changing flags causes.
    if (t.on() == (w->QWidget::windowType() != Qt::Tool))
        return;
    changeFlags(w, [&] {
        // Only the type bits are replaced; every hint bit set before is kept.
        w->setWindowFlags((w->windowFlags() & ~Qt::WindowType_Mask) | (t.on() ? Qt::Window : Qt::Tool));
    });
}

Qt::WindowType titleBarHint(const QString &name)
{
    // Any other name maps to the system menu hint; the table gives this setter just three names.
    return name == u"最小化ボタン"   ? Qt::WindowMinimizeButtonHint
           : name == u"最大化ボタン" ? Qt::WindowMaximizeButtonHint
                                     : Qt::WindowSystemMenuHint;
}

void titleBarSet(PropertyTarget &t)
{
    ZemWindow *w = windowOf(t);
    const Qt::WindowType hint = titleBarHint(t.name());
    // The flag is compared first, so the window is hidden and shown only when the hint really
    // changes.
    if (bool(w->windowFlags() & hint) != t.on())
        changeFlags(w, [&] { w->setWindowFlag(hint, t.on()); });
}

// Settings kept in the window's own table (drawing settings among them).
QString keptGet(PropertyTarget &t, const QString &initial)
{
    // A name never stored yet gives [initial]; 描画ロック passes "0".
    return windowOf(t)->prop.value(t.name(), initial);
}

} // namespace

const PropertyTable &windowPropertyTable()
{
    // The table is built once, on the first call. A row's name may list alternatives split by |,
    // and the shared getter or setter tells them apart with t.name(), as sizeLimitGet does.
    static const PropertyTable table{
        {
            {u"名前|内容", [](PropertyTarget &t) { return windowOf(t)->windowTitle(); },
             [](PropertyTarget &t) { windowOf(t)->setWindowTitle(t.value()); }},
            {u"横", [](PropertyTarget &t) { return QString::number(windowOf(t)->frameGeometry().x()); },
             edgeSet},
            {u"縦", [](PropertyTarget &t) { return QString::number(windowOf(t)->frameGeometry().y()); },
             edgeSet},
            {u"幅", [](PropertyTarget &t) { return QString::number(windowOf(t)->frameGeometry().width()); },
             outerLengthSet},
            {u"高さ",
             [](PropertyTarget &t) { return QString::number(windowOf(t)->frameGeometry().height()); },
             outerLengthSet},
            {u"中の幅", [](PropertyTarget &t) { return QString::number(clientSize(windowOf(t)).width()); },
             innerLengthSet},
            {u"中の高さ", [](PropertyTarget &t) { return QString::number(clientSize(windowOf(t)).height()); },
             innerLengthSet},
            {u"位置",
             [](PropertyTarget &t) {
                 const QRect frame = windowOf(t)->frameGeometry();
                 return QString::number(frame.x()) + u',' + QString::number(frame.y());
             },
             moveSet},
            {u"大きさ",
             [](PropertyTarget &t) {
                 const QRect frame = windowOf(t)->frameGeometry();
                 return QString::number(frame.width()) + u',' + QString::number(frame.height());
             },
             sizeSet},
            {u"中の大きさ",
             [](PropertyTarget &t) {
                 const QSize inner = clientSize(windowOf(t));
                 return QString::number(inner.width()) + u',' + QString::number(inner.height());
             },
             [](PropertyTarget &t) {
                 ZemWindow *w = windowOf(t);
                 const QList<int> v = valueNumbers(t.request);
                 // Grows the window by what the client lacks: a 300x200 client set to 400,250 adds
                 // 100x50 to the window.
                 w->resize(w->size() + QSize(v.value(0), v.value(1)) - clientSize(w));
             }},
            {u"状態", [](PropertyTarget &t) { return optionName(stateNumber(windowOf(t)), stateWords()); },
             [](PropertyTarget &t) { applyState(windowOf(t), wordIndex(t.request, stateWords())); }},
            {u"位置と大きさ",
             [](PropertyTarget &t) {
                 const QRect f = windowOf(t)->frameGeometry();
                 // Writes x, y, width and height of the frame, then the state number, in the order
                 // geometrySet reads.
                 return QStringLiteral("%1,%2,%3,%4,%5")
                     .arg(f.x())
                     .arg(f.y())
                     .arg(f.width())
                     .arg(f.height())
                     .arg(stateNumber(windowOf(t)));
             },
             geometrySet},
            {u"最大サイズ|最小サイズ", sizeLimitGet, sizeLimitSet},
            {u"種類", [](PropertyTarget &t) { return optionName(windowOf(t)->kind, kindWords()); },
             [](PropertyTarget &t) {
                 const int k = wordIndex(t.request, kindWords());
                 // Indexes outside 0..5 are ignored, so the kind stays as it was.
                 if (k >= 0 && k <= 5)
                     windowOf(t)->setKind(k);
             }},
            {u"アイコン", [](PropertyTarget &t) { return windowOf(t)->iconFile; },
             [](PropertyTarget &t) {
                 ZemWindow *w = windowOf(t);
                 // Only the first argument of the value is kept as the file name; an empty one
                 // clears the icon.
                 w->iconFile = splitArguments(t.value(), true).value(0);
                 w->setWindowIcon(w->iconFile.isEmpty() ? QIcon() : QIcon(w->iconFile));
             }},
            {u"透明度", [](PropertyTarget &t) { return QString::number(windowOf(t)->transparency); },
             transparencySet},
            {u"最前面", [](PropertyTarget &t) { return truthText(windowOf(t)->topmost); }, topmostSet},
            {u"初期状態",
             [](PropertyTarget &t) {
                 return optionName(windowOf(t)->prop.value(QStringLiteral("初期状態")).toInt(),
                                   initialStateWords());
             },
             [](PropertyTarget &t) {
                 // Only the number is stored here; ZemWindow::applyInitialState reads it and acts
                 // on it.
                 windowOf(t)->prop.insert(QStringLiteral("初期状態"),
                                          QString::number(wordIndex(t.request, initialStateWords())));
             }},
            {u"変形|変形画像", [](PropertyTarget &t) { return truthText(windowOf(t)->shaped); }, shapeSet},
            {u"タスクバー表示", taskbarGet, taskbarSet},
            {u"最小化ボタン|最大化ボタン|システムメニュー",
             [](PropertyTarget &t) { return truthText(windowOf(t)->windowFlags() & titleBarHint(t.name())); },
             titleBarSet},
            // Drawing settings, kept by the window's surface.
            scaleRow(),
            drawStyleRow(),
            fillStyleRow(),
            drawModeRow(),
            persistentRow(u"再描画|オブジェクト再描画"),
            {u"描画ロック", [](PropertyTarget &t) { return keptGet(t, QStringLiteral("0")); },
             [](PropertyTarget &t) { windowOf(t)->prop.insert(t.name(), truthText(t.on())); }},
        },
        &commonPropertyTable(),
        {u"相対位置"}};
    return table;
}

} // namespace zem::objects
