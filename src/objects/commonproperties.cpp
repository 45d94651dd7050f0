// The properties every control shares (windows extend them too).
#include "propertytable.h"

#include "bars.h"
#include "controls.h"
#include "objecttypes.h"
#include "pictures.h"
#include "surface.h"
#include "zemwindow.h"

#include "core/routines.h"
#include "core/values.h"
#include "graphics/icons.h"
#include "services/colors.h"
#include "services/numbers.h"
#include "services/textroutines.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace zem::objects {

namespace {

// Size of the client area of the window the registry currently treats as current; centring and
// object counting measure against it, not against the control's own window.
QSize currentClientSize()
{
    return registry().currentWindow()->client()->size();
}

// Where a control is centred in the current window's client area.
int centreX(const QWidget *w)
{
    // Offset that centres the control horizontally, e.g. client width 400 and control width 100
    // give (400 - 100) / 2 = 150; a control wider than the client gets a negative offset.
    return (currentClientSize().width() - w->width()) / 2;
}

int centreY(const QWidget *w)
{
    return (currentClientSize().height() - w->height()) / 2;
}

// Accepts 中央 either as the literal text written or as the evaluated value, so an expression that
// yields 中央 centres as well.
bool asksCentre(const PropertyTarget &t)
{
    return t.raw().trimmed() == u"中央" || t.value() == u"中央";
}

// Font settings: a copy of the widget's font changed and put back.
template <typename Change> void changeFont(QWidget *w, Change change)
{
    // QWidget::font returns a copy, so the copy is changed and set back; a label is resized
    // afterwards so its new text size still fits.
    QFont f = w->font();
    change(f);
    w->setFont(f);
    if (auto *label = qobject_cast<QLabel *>(w))
        label->adjustSize();
}

// 太字, 斜体, 下線 and 取り消し線 share one getter and setter through the name.
bool fontFlag(const QFont &f, const QString &name)
{
    // Any name other than the first three is read as 取り消し線, so callers must pass only the four
    // names the table entry lists.
    return name == u"太字"   ? f.bold()
           : name == u"斜体" ? f.italic()
           : name == u"下線" ? f.underline()
                             : f.strikeOut();
}

void setFontFlag(QFont &f, const QString &name, bool on)
{
    if (name == u"太字")
        f.setBold(on);
    else if (name == u"斜体")
        f.setItalic(on);
    else if (name == u"下線")
        f.setUnderline(on);
    else
        f.setStrikeOut(on);
}

// Gives an empty text when the control has no window or no anchor; otherwise left, top, right and
// bottom joined by commas, with an empty field for each side whose bit is set in missing (bit 0
// left to bit 3 bottom), e.g. missing 0b0100 with left 10, top 20 and bottom 5 gives "10,20,,5".
QString anchorGet(PropertyTarget &t)
{
    ZemWindow *window = t.object.window;
    auto it = window ? window->anchors.constFind(t.object.id) : QHash<quint64, Anchor>::const_iterator();
    if (!window || it == window->anchors.constEnd())
        return QString();
    const int d[] = {it->left, it->top, it->right, it->bottom};
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << ((it->missing & (1 << i)) ? QString() : QString::number(d[i]));
    return parts.join(u',');
}

// Distances to the container's sides; a side left empty is not held.
void anchorSet(PropertyTarget &t)
{
    // An empty value drops the anchor. Items past the fourth are ignored and absent ones count as
    // missing, e.g. "10,,5" holds left 10 and right 5 and marks top and bottom missing; each
    // present item is evaluated as an expression and made whole.
    ZemWindow *window = t.object.window;
    if (!window)
        return;
    if (t.value().isEmpty()) {
        window->anchors.remove(t.object.id);
        return;
    }
    const QStringList items = t.value().split(u',');
    Anchor a;
    int *d[] = {&a.left, &a.top, &a.right, &a.bottom};
    for (int i = 0; i < 4; ++i) {
        const QString item = i < items.size() ? items[i].trimmed() : QString();
        if (item.isEmpty())
            a.missing |= 1 << i;
        else
            *d[i] = wholeNumber(toNumber(evaluate(item)));
    }
    // Replaces any earlier anchor of the same control; it is applied at once only while the window
    // is shown.
    window->anchors.insert(t.object.id, a);
    if (window->isVisible())
        window->applyAnchor(t.object.id);
}

const QStringList &dockWords()
{
    static const QStringList words{QStringLiteral("なし"), QStringLiteral("上側"), QStringLiteral("下側"),
                                   QStringLiteral("左側"), QStringLiteral("右側")};
    return words;
}

void dockSet(PropertyTarget &t)
{
    // The index is clamped to the five dock words, 0 (なし) to 4 (右側), before it is kept and
    // applied.
    t.object.dock = std::clamp(wordIndex(t.request, dockWords()), 0, 4);
    applyDock(t.widget(), t.object.dock);
}

// Moves a control into another container (window, frame, picture box).
void containerSet(PropertyTarget &t)
{
    QWidget *w = t.widget();
    // The container is named by the raw text. Nothing moves when no object of that name has a
    // widget, or when the control being moved is itself a window; a window as container takes the
    // control into its client area.
    ObjectRecord *container = registry().record(registry().findObject(t.raw(), false));
    if (!container || !container->widget() || t.object.type == Type::Window)
        return;
    QWidget *into = container->type == Type::Window ? static_cast<ZemWindow *>(container->widget())->client()
                                                    : container->widget();
    // Refuses a move into the control itself, into a container that already holds it at any depth,
    // or into one of its own descendants, which would make a parent loop.
    if (into == w || into->isAncestorOf(w) || w->isAncestorOf(into))
        return;
    // Qt hides a widget when its parent changes, so the earlier visibility is read first and
    // restored after the move.
    const bool visible = !w->isHidden();
    w->setParent(into);
    w->setVisible(visible);
}

// Pictures, image controls and windows show their picture with the colour of
// 透明色 left out.
bool takesTransparentColour(Type type)
{
    return type == Type::Window || type == Type::Picture || type == Type::Image;
}

// Loads the picture [text] names (nothing for an empty text) and shows it;
// false when it could not be loaded (the failure is reported).
bool showPicture(PropertyTarget &t, const QString &text)
{
    // An empty or blank text clears the picture with an empty image. The transparent colour is
    // applied only when one is set (not negative) and the type is a window, picture or image.
    QImage picture;
    if (!text.trimmed().isEmpty()) {
        const std::optional<QImage> loaded = loadPicture(text);
        if (!loaded)
            return false;
        picture = *loaded;
        if (t.object.transparentColor >= 0 && takesTransparentColour(t.object.type))
            picture = graphics::transparentPicture(picture, toQColor(t.object.transparentColor).rgb());
    }
    QWidget *w = t.widget();
    if (t.object.type == Type::Window) {
        // A window shows its picture at the top left of its drawing surface.
        if (Surface *s = Surface::of(&t.object))
            s->setPicture(picture, false);
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        button->setIcon(QIcon(QPixmap::fromImage(picture)));
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        label->setPixmap(QPixmap::fromImage(picture));
    } else if (auto *box = qobject_cast<PictureWidget *>(w)) {
        // The picture box scales to the picture unless its 自動調整 setting is 0; an unset setting
        // counts as on.
        box->setPicture(QPixmap::fromImage(picture),
                        t.object.settings.value(QStringLiteral("自動調整"), QStringLiteral("1")).toInt() !=
                            0);
    }
    return true;
}

// The file name is kept only after a successful load, so a failed load leaves the earlier name and
// picture in place.
void pictureSet(PropertyTarget &t)
{
    if (showPicture(t, t.value()))
        t.object.pictureFile = t.value();
}

// Reloads the kept picture so that the new colour is taken out of it; for -1 or when no picture
// file is held, the picture is not reloaded.
void transparentColourSet(PropertyTarget &t)
{
    t.object.transparentColor = colorFromText(t.raw());
    if (takesTransparentColour(t.object.type) && t.object.transparentColor != -1 &&
        !t.object.pictureFile.isEmpty())
        showPicture(t, t.object.pictureFile);
}

// Three sources are tried in order: a shape widget's own fill colour, then the drawing surface via
// drawingFillColor, then the value kept in settings.
QString fillColorGet(PropertyTarget &t)
{
    if (auto *shape = qobject_cast<ShapeWidget *>(t.widget()))
        return colorText(shape->fillColor);
    if (QString kept; drawingFillColor(t, &kept, nullptr))
        return kept;
    // Kept for the drawing commands; black until set.
    return colorToText(t.object.settings.value(QStringLiteral("塗りつぶし色"), QStringLiteral("0")).toInt());
}

// Stores into the same source the getter reads first, so a value set here is the one read back.
void fillColorSet(PropertyTarget &t)
{
    if (auto *shape = qobject_cast<ShapeWidget *>(t.widget())) {
        shape->fillColor = valueColor(t.request);
        shape->update();
        return;
    }
    if (const QColor c = valueColor(t.request); drawingFillColor(t, nullptr, &c))
        return;
    t.object.settings.insert(QStringLiteral("塗りつぶし色"), QString::number(colorFromText(t.raw())));
}

// findChildren searches at every depth, so controls inside frames or picture boxes of the current
// window count too; only those of the same type with an index above 0 are counted.
QString objectCount(PropertyTarget &t)
{
    int count = 0;
    const QList<QWidget *> children = registry().currentWindow()->client()->findChildren<QWidget *>();
    for (QWidget *child : children)
        if (ObjectRecord *rec = registry().recordOf(child);
            rec && rec->type == t.object.type && rec->index > 0)
            ++count;
    return QString::number(count);
}

} // namespace

// The table is built once, on first use. A name with | gives one entry for several property names;
// an entry with only a getter is read-only and one with a null getter (階層) can only be set.
const PropertyTable &commonPropertyTable()
{
    static const PropertyTable table{{
        {u"位置",
         [](PropertyTarget &t) {
             return QString::number(t.widget()->x()) + u',' + QString::number(t.widget()->y());
         },
         [](PropertyTarget &t) {
             QWidget *w = t.widget();
             // Only the literal raw text 中央 centres here, unlike 横 and 縦, which also accept an
             // evaluated 中央; numbers missing from the value default to 0 through QList::value.
             if (t.raw().trimmed() == u"中央") {
                 w->move(centreX(w), centreY(w));
                 return;
             }
             const QList<int> v = valueNumbers(t.request);
             w->move(v.value(0), v.value(1));
         }},
        {u"大きさ",
         [](PropertyTarget &t) {
             return QString::number(t.widget()->width()) + u',' + QString::number(t.widget()->height());
         },
         [](PropertyTarget &t) {
             const QList<int> v = valueNumbers(t.request);
             // Negative sizes are clamped to 0, e.g. "-5,30" gives a size of 0 by 30.
             t.widget()->resize(std::max(0, v.value(0)), std::max(0, v.value(1)));
         }},
        {u"横", [](PropertyTarget &t) { return QString::number(t.widget()->x()); },
         [](PropertyTarget &t) {
             QWidget *w = t.widget();
             w->move(asksCentre(t) ? centreX(w) : t.whole(), w->y());
         }},
        {u"縦", [](PropertyTarget &t) { return QString::number(t.widget()->y()); },
         [](PropertyTarget &t) {
             QWidget *w = t.widget();
             w->move(w->x(), asksCentre(t) ? centreY(w) : t.whole());
         }},
        {u"幅", [](PropertyTarget &t) { return QString::number(t.widget()->width()); },
         [](PropertyTarget &t) { t.widget()->resize(std::max(0, t.whole()), t.widget()->height()); }},
        {u"高さ", [](PropertyTarget &t) { return QString::number(t.widget()->height()); },
         [](PropertyTarget &t) { t.widget()->resize(t.widget()->width(), std::max(0, t.whole())); }},
        {u"名前|内容", [](PropertyTarget &t) { return controlText(t.widget()); },
         [](PropertyTarget &t) { setControlText(t.widget(), t.value()); }},
        {u"位置と大きさ",
         [](PropertyTarget &t) {
             const QWidget *w = t.widget();
             return QStringLiteral("%1,%2,%3,%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
         },
         [](PropertyTarget &t) {
             QWidget *w = t.widget();
             const QList<int> v = valueNumbers(t.request);
             // A combo box's height is fixed.
             const int height = qobject_cast<QComboBox *>(w) ? w->height() : std::max(0, v.value(3));
             w->setGeometry(v.value(0), v.value(1), std::max(0, v.value(2)), height);
         }},
        {u"相対位置", anchorGet, anchorSet},
        {u"表示", [](PropertyTarget &t) { return truthText(!t.widget()->isHidden()); },
         [](PropertyTarget &t) { t.widget()->setVisible(t.on()); }},
        {u"有効", [](PropertyTarget &t) { return truthText(t.widget()->isEnabled()); },
         [](PropertyTarget &t) { t.widget()->setEnabled(t.on()); }},
        {u"色", [](PropertyTarget &t) { return colorText(foreground(t.widget())); },
         [](PropertyTarget &t) { setForeground(t.widget(), valueColor(t.request)); }},
        {u"背景", [](PropertyTarget &t) { return colorText(background(t.widget())); },
         [](PropertyTarget &t) {
             // A flat push button would not show the background colour, so it is made raised
             // first.
             if (auto *button = qobject_cast<QPushButton *>(t.widget()))
                 button->setFlat(false); // the graphical look shows the colour
             // A drawing surface takes the colour and loses its drawing.
             if (Surface *s = Surface::of(&t.object))
                 s->setBackground(valueColor(t.request));
             else
                 setBackground(t.widget(), valueColor(t.request));
         }},
        {u"透明色",
         [](PropertyTarget &t) {
             // -1 stands for no transparent colour, matching the negative value kept while it is
             // unset.
             return t.object.transparentColor < 0 ? QStringLiteral("-1")
                                                  : colorToText(t.object.transparentColor);
         },
         transparentColourSet},
        {u"塗りつぶし色", fillColorGet, fillColorSet},
        {u"絵", [](PropertyTarget &t) { return t.object.pictureFile; }, pictureSet},
        // Tokens, not system handles: they only identify the object.
        {u"イメージ|ハンドル|ＤＣハンドル|コンテキストハンドル",
         [](PropertyTarget &t) { return QString::number(t.object.id); }},
        {u"タブインデックス", [](PropertyTarget &t) { return QString::number(t.object.tabIndex); },
         [](PropertyTarget &t) { t.object.tabIndex = t.whole(); }},
        {u"タブ移動", [](PropertyTarget &t) { return truthText(t.widget()->focusPolicy() & Qt::TabFocus); },
         [](PropertyTarget &t) { t.widget()->setFocusPolicy(t.on() ? Qt::StrongFocus : Qt::ClickFocus); }},
        {u"フォント名", [](PropertyTarget &t) { return t.widget()->font().family(); },
         [](PropertyTarget &t) { changeFont(t.widget(), [&](QFont &f) { f.setFamily(t.value()); }); }},
        {u"フォントサイズ", [](PropertyTarget &t) { return numberToText(t.widget()->font().pointSizeF()); },
         [](PropertyTarget &t) {
             // A size that is zero or negative is ignored and the font stays as it was.
             if (t.number() > 0)
                 changeFont(t.widget(), [&](QFont &f) { f.setPointSizeF(t.number()); });
         }},
        // Character sets mean nothing to Unicode fonts; the number is kept.
        {u"文字セット",
         [](PropertyTarget &t) {
             // 128 is reported until a number has been set; the number is stored as a widget
             // property and has no effect on the font.
             const QString kept = t.widget()->property("zemCharset").toString();
             return kept.isEmpty() ? QStringLiteral("128") : kept;
         },
         [](PropertyTarget &t) { t.widget()->setProperty("zemCharset", QString::number(t.whole())); }},
        {u"太字|斜体|下線|取り消し線",
         [](PropertyTarget &t) { return truthText(fontFlag(t.widget()->font(), t.name())); },
         [](PropertyTarget &t) {
             changeFont(t.widget(), [&](QFont &f) { setFontFlag(f, t.name(), t.on()); });
         }},
        {u"マウスカーソル",
         [](PropertyTarget &t) {
             // Cursor number 99 means a cursor given by text, so the kept text is reported instead
             // of the number.
             return t.object.cursorNumber == 99 ? t.object.cursorText
                                                : QString::number(t.object.cursorNumber);
         },
         [](PropertyTarget &t) { t.object.cursorNumber = mousePointerNumber(t.object, t.value()); }},
        {u"ヒント", [](PropertyTarget &t) { return t.widget()->toolTip(); },
         [](PropertyTarget &t) { t.widget()->setToolTip(t.value()); }},
        {u"オブジェクト名", [](PropertyTarget &t) { return registry().objectName(t.object.id); }},
        {u"オブジェクト数", objectCount},
        {u"オブジェクト番号",
         [](PropertyTarget &t) { return splitTrailingNumber(registry().objectName(t.object.id)).second; }},
        {u"ドラッグ＆ドロップ", [](PropertyTarget &t) { return QString::number(t.object.dropMode); },
         [](PropertyTarget &t) {
             // Any nonzero mode lets the widget accept drops; 0 turns drops off.
             t.object.dropMode = t.whole();
             t.widget()->setAcceptDrops(t.object.dropMode != 0);
         }},
        {u"配置", [](PropertyTarget &t) { return optionName(t.object.dock, dockWords()); }, dockSet},
        {u"表示場所",
         [](PropertyTarget &t) {
             // Gives the name of the nearest object that owns the parent widget, or an empty text
             // when there is none.
             ObjectRecord *parent = registry().owningRecord(t.widget()->parentWidget());
             return parent ? registry().objectName(parent->id) : QString();
         },
         containerSet},
        {u"階層", nullptr,
         [](PropertyTarget &t) {
             // A number of 0 brings the control to the front among its siblings; any other number
             // sends it to the back.
             if (t.number() == 0)
                 t.widget()->raise();
             else
                 t.widget()->lower();
         }},
        {u"情報", [](PropertyTarget &t) { return t.object.tag; },
         [](PropertyTarget &t) { t.object.tag = t.value(); }},
    }};
    return table;
}

} // namespace zem::objects
