#include "properties.h"

#include "controls.h"
#include "registry.h"
#include "tray.h"
#include "zemwindow.h"

#include "core/errors.h"
#include "core/routines.h"
#include "core/runtime.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/colors.h"
#include "services/numbers.h"
#include "services/textroutines.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace zem::objects {

namespace {

using Status = PropertyStatus;

// The numbers of a list value ("10,20"), each item evaluated.
QList<int> numbers(const PropertyRequest &q)
{
    QList<int> list;
    for (const QString &item : splitArguments(q.value, true))
        list << wholeNumber(toNumber(item));
    return list;
}

QColor toQColor(int32_t c)
{
    if (isSystemColor(c)) {
        static const QHash<int, QPalette::ColorRole> roles{
            {15, QPalette::Button}, {8, QPalette::WindowText}, {1, QPalette::Window}, {24, QPalette::ToolTipBase},
            {2, QPalette::Highlight}, {3, QPalette::Mid}, {13, QPalette::Highlight}};
        return QApplication::palette().color(roles.value(c & 0xFF, QPalette::Window));
    }
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QString colorText(const QColor &c)
{
    return colorToText(rgbColor(c.red(), c.green(), c.blue()));
}

QSize clientSize(ZemWindow *w)
{
    return w->client()->size();
}

Status anchorProperty(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    ZemWindow *window = o.window;
    if (!window || o.type == Type::Window)
        return Status::NotMine;
    if (!set) {
        auto it = window->anchors.constFind(o.id);
        if (it == window->anchors.constEnd())
            return result.clear(), Status::Handled;
        const int d[] = {it->left, it->top, it->right, it->bottom};
        QStringList parts;
        for (int i = 0; i < 4; ++i)
            parts << ((it->missing & (1 << i)) ? QString() : QString::number(d[i]));
        result = parts.join(u',');
        return Status::Handled;
    }
    if (q.value.isEmpty()) {
        window->anchors.remove(o.id);
        return Status::Handled;
    }
    const QStringList items = q.value.split(u',');
    Anchor a;
    int *d[] = {&a.left, &a.top, &a.right, &a.bottom};
    for (int i = 0; i < 4; ++i) {
        const QString item = i < items.size() ? items[i].trimmed() : QString();
        if (item.isEmpty())
            a.missing |= 1 << i;
        else
            *d[i] = wholeNumber(toNumber(evaluate(item)));
    }
    window->anchors.insert(o.id, a);
    if (window->isVisible())
        window->applyAnchor(o.id);
    return Status::Handled;
}

} // namespace

QCursor cursorFor(int n, const QString &file)
{
    static const QHash<int, Qt::CursorShape> shapes{
        {0, Qt::ArrowCursor}, {1, Qt::ArrowCursor}, {2, Qt::CrossCursor}, {3, Qt::IBeamCursor}, {4, Qt::SizeAllCursor},
        {5, Qt::SizeAllCursor}, {6, Qt::SizeBDiagCursor}, {7, Qt::SizeVerCursor}, {8, Qt::SizeFDiagCursor},
        {9, Qt::SizeHorCursor}, {10, Qt::UpArrowCursor}, {11, Qt::WaitCursor}, {12, Qt::ForbiddenCursor},
        {13, Qt::BusyCursor}, {14, Qt::WhatsThisCursor}, {15, Qt::SizeAllCursor}, {98, Qt::PointingHandCursor}};
    if (n == 99 && !file.isEmpty()) {
        QPixmap picture(file);
        if (!picture.isNull())
            return QCursor(picture);
        return QCursor(Qt::PointingHandCursor);
    }
    return QCursor(shapes.value(n, Qt::ArrowCursor));
}

int mousePointerNumber(ObjectRecord &o, const QString &value)
{
    static const QHash<QString, int> names{
        {QStringLiteral("標準"), 0}, {QStringLiteral("矢印"), 1}, {QStringLiteral("十文字"), 2},
        {QStringLiteral("テキスト選択"), 3}, {QStringLiteral("２重の四角形"), 4}, {QStringLiteral("移動"), 5},
        {QStringLiteral("右上左下"), 6}, {QStringLiteral("上下"), 7}, {QStringLiteral("左上右下"), 8},
        {QStringLiteral("左右"), 9}, {QStringLiteral("上矢印"), 10}, {QStringLiteral("砂時計"), 11},
        {QStringLiteral("禁止"), 12}, {QStringLiteral("矢印と砂時計"), 13}, {QStringLiteral("矢印とヘルプ"), 14},
        {QStringLiteral("サイズ変更"), 15}, {QStringLiteral("リンクの選択"), 98}};
    QWidget *w = o.widget();
    int n = 0;
    if (!value.isEmpty() && QFileInfo(value).isFile()) {
        o.cursorText = value;
        n = 99;
    } else {
        n = names.contains(value) ? names.value(value) : wholeNumber(toNumber(value));
        if (n == 98) {
            o.cursorText = QStringLiteral("リンクの選択");
            n = 99;
        }
    }
    if (w) {
        if (n == 0)
            w->unsetCursor();
        else
            w->setCursor(cursorFor(n, o.cursorText == u"リンクの選択" ? QString() : o.cursorText));
    }
    return n;
}

namespace {

// Font settings: a copy of the widget's font changed and put back.
template <typename Change>
void changeFont(QWidget *w, Change change)
{
    QFont f = w->font();
    change(f);
    w->setFont(f);
    if (auto *label = qobject_cast<QLabel *>(w))
        label->adjustSize();
}

Status commonProperties(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    QWidget *w = o.widget();
    if (!w)
        return Status::NotMine;
    ZemWindow *current = registry().currentWindow();
    const QString &n = q.name;
    auto centreX = [&] { return (clientSize(current).width() - w->width()) / 2; };
    auto centreY = [&] { return (clientSize(current).height() - w->height()) / 2; };
    if (n == u"位置") {
        if (!set)
            return result = QString::number(w->x()) + u',' + QString::number(w->y()), Status::Handled;
        if (q.raw.trimmed() == u"中央") {
            w->move(centreX(), centreY());
        } else {
            const QList<int> v = numbers(q);
            w->move(v.value(0), v.value(1));
        }
        return Status::Handled;
    }
    if (n == u"大きさ") {
        if (!set)
            return result = QString::number(w->width()) + u',' + QString::number(w->height()), Status::Handled;
        const QList<int> v = numbers(q);
        w->resize(std::max(0, v.value(0)), std::max(0, v.value(1)));
        return Status::Handled;
    }
    if (n == u"縦" || n == u"横") {
        const bool vertical = n == u"縦";
        if (!set)
            return result = QString::number(vertical ? w->y() : w->x()), Status::Handled;
        const bool centre = q.raw.trimmed() == u"中央" || q.value == u"中央";
        if (vertical)
            w->move(w->x(), centre ? centreY() : wholeNumber(q.number));
        else
            w->move(centre ? centreX() : wholeNumber(q.number), w->y());
        return Status::Handled;
    }
    if (n == u"幅" || n == u"高さ") {
        const bool width = n == u"幅";
        if (!set)
            return result = QString::number(width ? w->width() : w->height()), Status::Handled;
        const int v = std::max(0, wholeNumber(q.number));
        w->resize(width ? v : w->width(), width ? w->height() : v);
        return Status::Handled;
    }
    if (n == u"名前" || n == u"内容") {
        if (!set)
            return result = controlText(w), Status::Handled;
        setControlText(w, q.value);
        return Status::Handled;
    }
    if (n == u"位置と大きさ") {
        if (!set) {
            result = QStringLiteral("%1,%2,%3,%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
            return Status::Handled;
        }
        const QList<int> v = numbers(q);
        if (qobject_cast<QComboBox *>(w))
            w->setGeometry(v.value(0), v.value(1), std::max(0, v.value(2)), w->height()); // its height is fixed
        else
            w->setGeometry(v.value(0), v.value(1), std::max(0, v.value(2)), std::max(0, v.value(3)));
        return Status::Handled;
    }
    if (n == u"相対位置")
        return anchorProperty(set, o, q, result);
    if (n == u"表示") {
        if (!set)
            return result = truthText(!w->isHidden()), Status::Handled;
        w->setVisible(q.number != 0);
        return Status::Handled;
    }
    if (n == u"有効") {
        if (!set)
            return result = truthText(w->isEnabled()), Status::Handled;
        w->setEnabled(q.number != 0);
        return Status::Handled;
    }
    if (n == u"色") {
        if (!set)
            return result = colorText(foreground(w)), Status::Handled;
        setForeground(w, toQColor(colorFromText(q.raw)));
        return Status::Handled;
    }
    if (n == u"背景") {
        if (!set)
            return result = colorText(background(w)), Status::Handled;
        const QColor c = toQColor(colorFromText(q.raw));
        if (auto *button = qobject_cast<QPushButton *>(w))
            button->setFlat(false); // the graphical look shows the colour
        setBackground(w, c);
        return Status::Handled;
    }
    if (n == u"透明色") {
        if (!set)
            return result = o.transparentColor < 0 ? QStringLiteral("-1") : colorToText(o.transparentColor), Status::Handled;
        o.transparentColor = colorFromText(q.raw);
        return Status::Handled;
    }
    if (n == u"塗りつぶし色") {
        if (auto *shape = qobject_cast<ShapeWidget *>(w)) {
            if (!set)
                return result = colorText(shape->fillColor), Status::Handled;
            shape->fillColor = toQColor(colorFromText(q.raw));
            shape->update();
            return Status::Handled;
        }
        // Kept for the drawing commands; black until set.
        const QString key = QStringLiteral("塗りつぶし色");
        if (!set)
            return result = colorToText(o.settings.value(key, QStringLiteral("0")).toInt()), Status::Handled;
        o.settings.insert(key, QString::number(colorFromText(q.raw)));
        return Status::Handled;
    }
    if (n == u"絵") {
        if (!set)
            return result = o.pictureFile, Status::Handled;
        QPixmap picture(q.value);
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setIcon(QIcon(picture));
        else if (auto *label = qobject_cast<QLabel *>(w))
            label->setPixmap(picture);
        else if (auto *box = qobject_cast<PictureWidget *>(w))
            box->setPicture(picture, o.settings.value(QStringLiteral("自動調整"), QStringLiteral("1")).toInt() != 0);
        o.pictureFile = q.value;
        return Status::Handled;
    }
    if (n == u"イメージ" || n == u"ハンドル" || n == u"ＤＣハンドル" || n == u"コンテキストハンドル") {
        if (set)
            return Status::Refused;
        // Tokens, not system handles: they only identify the object.
        result = QString::number(o.id);
        return Status::Handled;
    }
    if (n == u"タブインデックス") {
        if (!set)
            return result = QString::number(o.tabIndex), Status::Handled;
        o.tabIndex = wholeNumber(q.number);
        return Status::Handled;
    }
    if (n == u"タブ移動") {
        if (!set)
            return result = truthText(w->focusPolicy() & Qt::TabFocus), Status::Handled;
        w->setFocusPolicy(q.number != 0 ? Qt::StrongFocus : Qt::ClickFocus);
        return Status::Handled;
    }
    if (n == u"フォント名") {
        if (!set)
            return result = w->font().family(), Status::Handled;
        changeFont(w, [&](QFont &f) { f.setFamily(q.value); });
        return Status::Handled;
    }
    if (n == u"フォントサイズ") {
        if (!set)
            return result = numberToText(w->font().pointSizeF()), Status::Handled;
        if (q.number > 0)
            changeFont(w, [&](QFont &f) { f.setPointSizeF(q.number); });
        return Status::Handled;
    }
    if (n == u"文字セット") {
        // Character sets mean nothing to Unicode fonts; the number is kept.
        if (!set)
            return result = w->property("zemCharset").toString().isEmpty() ? QStringLiteral("128") : w->property("zemCharset").toString(), Status::Handled;
        w->setProperty("zemCharset", QString::number(wholeNumber(q.number)));
        return Status::Handled;
    }
    if (n == u"太字" || n == u"斜体" || n == u"下線" || n == u"取り消し線") {
        const QFont f = w->font();
        if (!set)
            return result = truthText(n == u"太字" ? f.bold() : n == u"斜体" ? f.italic() : n == u"下線" ? f.underline() : f.strikeOut()),
                   Status::Handled;
        const bool on = q.number != 0;
        changeFont(w, [&](QFont &g) {
            if (n == u"太字")
                g.setBold(on);
            else if (n == u"斜体")
                g.setItalic(on);
            else if (n == u"下線")
                g.setUnderline(on);
            else
                g.setStrikeOut(on);
        });
        return Status::Handled;
    }
    if (n == u"マウスカーソル") {
        if (!set)
            return result = o.cursorNumber == 99 ? o.cursorText : QString::number(o.cursorNumber), Status::Handled;
        o.cursorNumber = mousePointerNumber(o, q.value);
        return Status::Handled;
    }
    if (n == u"ヒント") {
        if (!set)
            return result = w->toolTip(), Status::Handled;
        w->setToolTip(q.value);
        return Status::Handled;
    }
    if (n == u"オブジェクト名") {
        if (set)
            return Status::Refused;
        return result = registry().objectName(o.id), Status::Handled;
    }
    if (n == u"オブジェクト数") {
        if (set)
            return Status::Refused;
        int count = 0;
        const QList<QWidget *> children = current->client()->findChildren<QWidget *>();
        for (QWidget *child : children)
            if (ObjectRecord *rec = registry().recordOf(child); rec && rec->type == o.type && rec->index > 0)
                ++count;
        return result = QString::number(count), Status::Handled;
    }
    if (n == u"オブジェクト番号") {
        if (set)
            return Status::Refused;
        return result = splitTrailingNumber(registry().objectName(o.id)).second, Status::Handled;
    }
    if (n == u"ドラッグ＆ドロップ") {
        if (!set)
            return result = QString::number(o.dropMode), Status::Handled;
        o.dropMode = wholeNumber(q.number);
        w->setAcceptDrops(o.dropMode != 0);
        return Status::Handled;
    }
    if (n == u"配置") {
        static const QStringList words{QStringLiteral("なし"), QStringLiteral("上側"), QStringLiteral("下側"),
                                       QStringLiteral("左側"), QStringLiteral("右側")};
        if (!set)
            return result = optionName(o.dock, words), Status::Handled;
        o.dock = std::clamp(wordIndex(q, words), 0, 4);
        if (QWidget *parent = w->parentWidget(); parent && o.dock != 0) {
            const QRect r = parent->rect();
            switch (o.dock) {
            case 1: w->setGeometry(0, 0, r.width(), w->height()); break;
            case 2: w->setGeometry(0, r.height() - w->height(), r.width(), w->height()); break;
            case 3: w->setGeometry(0, 0, w->width(), r.height()); break;
            case 4: w->setGeometry(r.width() - w->width(), 0, w->width(), r.height()); break;
            default: break;
            }
        }
        return Status::Handled;
    }
    if (n == u"表示場所") {
        if (!set) {
            ObjectRecord *parent = registry().owningRecord(w->parentWidget());
            return result = parent ? registry().objectName(parent->id) : QString(), Status::Handled;
        }
        const quint64 id = registry().findObject(q.raw, false);
        ObjectRecord *container = registry().record(id);
        if (container && container->widget() && o.type != Type::Window) {
            QWidget *into = container->type == Type::Window ? static_cast<ZemWindow *>(container->widget())->client()
                                                            : container->widget();
            if (into != w && !into->isAncestorOf(w) && !w->isAncestorOf(into)) {
                const bool visible = !w->isHidden();
                w->setParent(into);
                w->setVisible(visible);
            }
        }
        return Status::Handled;
    }
    if (n == u"階層") {
        if (!set)
            return Status::Refused;
        if (q.number == 0)
            w->raise();
        else
            w->lower();
        return Status::Handled;
    }
    if (n == u"情報") {
        if (!set)
            return result = o.tag, Status::Handled;
        o.tag = q.value;
        return Status::Handled;
    }
    return Status::NotMine;
}

Status windowProperties(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    auto *w = static_cast<ZemWindow *>(o.widget());
    const QString &n = q.name;
    const QRect frame = w->frameGeometry();
    const QSize extra = frame.size() - w->size(); // the frame around the client area
    auto screenArea = [&] { return w->screen() ? w->screen()->availableGeometry() : QRect(0, 0, 800, 800); };
    if (n == u"名前" || n == u"内容") {
        if (!set)
            return result = w->windowTitle(), Status::Handled;
        w->setWindowTitle(q.value);
        return Status::Handled;
    }
    if (n == u"横" || n == u"縦") {
        const bool vertical = n == u"縦";
        if (!set)
            return result = QString::number(vertical ? frame.y() : frame.x()), Status::Handled;
        const bool centre = q.raw.trimmed() == u"中央" || q.value == u"中央";
        const QRect area = screenArea();
        if (vertical)
            w->move(frame.x(), centre ? area.y() + (area.height() - frame.height()) / 2 : wholeNumber(q.number));
        else
            w->move(centre ? area.x() + (area.width() - frame.width()) / 2 : wholeNumber(q.number), frame.y());
        return Status::Handled;
    }
    if (n == u"幅" || n == u"高さ") {
        const bool width = n == u"幅";
        if (!set)
            return result = QString::number(width ? frame.width() : frame.height()), Status::Handled;
        const int v = std::max(0, wholeNumber(q.number));
        w->resize(width ? std::max(1, v - extra.width()) : w->width(), width ? w->height() : std::max(1, v - extra.height()));
        return Status::Handled;
    }
    if (n == u"中の幅" || n == u"中の高さ") {
        const bool width = n == u"中の幅";
        const QSize inner = clientSize(w);
        if (!set)
            return result = QString::number(width ? inner.width() : inner.height()), Status::Handled;
        const int v = std::max(0, wholeNumber(q.number));
        const QSize outer = w->size();
        w->resize(width ? outer.width() + v - inner.width() : outer.width(), width ? outer.height() : outer.height() + v - inner.height());
        return Status::Handled;
    }
    if (n == u"位置") {
        if (!set)
            return result = QString::number(frame.x()) + u',' + QString::number(frame.y()), Status::Handled;
        if (q.raw.trimmed() == u"中央") {
            const QRect area = screenArea();
            w->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
        } else {
            const QList<int> v = numbers(q);
            w->move(v.value(0), v.value(1));
        }
        return Status::Handled;
    }
    if (n == u"大きさ") {
        if (!set)
            return result = QString::number(frame.width()) + u',' + QString::number(frame.height()), Status::Handled;
        const QString word = q.raw.trimmed();
        if (word == u"最大化")
            w->setWindowState(Qt::WindowMaximized);
        else if (word == u"最小化")
            w->setWindowState(Qt::WindowMinimized);
        else if (word == u"標準")
            w->setWindowState(Qt::WindowNoState);
        else {
            const QList<int> v = numbers(q);
            w->resize(std::max(1, v.value(0) - extra.width()), std::max(1, v.value(1) - extra.height()));
        }
        return Status::Handled;
    }
    if (n == u"中の大きさ") {
        const QSize inner = clientSize(w);
        if (!set)
            return result = QString::number(inner.width()) + u',' + QString::number(inner.height()), Status::Handled;
        const QList<int> v = numbers(q);
        w->resize(w->size() + QSize(v.value(0), v.value(1)) - inner);
        return Status::Handled;
    }
    static const QStringList states{QStringLiteral("標準"), QStringLiteral("最小化"), QStringLiteral("最大化")};
    auto stateNumber = [&] { return (w->windowState() & Qt::WindowMinimized) ? 1 : (w->windowState() & Qt::WindowMaximized) ? 2 : 0; };
    auto applyState = [&](int s) {
        w->setWindowState(s == 1 ? Qt::WindowMinimized : s == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    };
    if (n == u"状態") {
        if (!set)
            return result = optionName(stateNumber(), states), Status::Handled;
        applyState(wordIndex(q, states));
        return Status::Handled;
    }
    if (n == u"位置と大きさ") {
        if (!set) {
            result = QStringLiteral("%1,%2,%3,%4,%5").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()).arg(stateNumber());
            return Status::Handled;
        }
        const QList<int> v = numbers(q);
        w->move(v.value(0), v.value(1));
        w->resize(std::max(1, v.value(2) - extra.width()), std::max(1, v.value(3) - extra.height()));
        applyState(v.value(4));
        return Status::Handled;
    }
    if (n == u"最大サイズ" || n == u"最小サイズ") {
        const bool max = n == u"最大サイズ";
        int &x = max ? w->maxW : w->minW;
        int &y = max ? w->maxH : w->minH;
        if (!set)
            return result = QString::number(x) + u',' + QString::number(y), Status::Handled;
        const QList<int> v = numbers(q);
        x = v.value(0);
        y = v.value(1);
        w->applySizeLimits();
        return Status::Handled;
    }
    static const QStringList kinds{QStringLiteral("標準"), QStringLiteral("固定"), QStringLiteral("縁無し"),
                                   QStringLiteral("ツール"), QStringLiteral("固定ツール"), QStringLiteral("フルスクリーン")};
    if (n == u"種類") {
        if (!set)
            return result = optionName(w->kind, kinds), Status::Handled;
        const int k = wordIndex(q, kinds);
        if (k >= 0 && k <= 5)
            w->setKind(k);
        return Status::Handled;
    }
    if (n == u"アイコン") {
        if (!set)
            return result = w->iconFile, Status::Handled;
        const QString file = splitArguments(q.value, true).value(0);
        w->iconFile = file;
        w->setWindowIcon(file.isEmpty() ? QIcon() : QIcon(file));
        return Status::Handled;
    }
    if (n == u"透明度") {
        if (!set)
            return result = QString::number(w->transparency), Status::Handled;
        w->transparency = std::clamp(wholeNumber(q.number), 0, 100);
        w->prop.insert(QStringLiteral("透明度"), QString::number(w->transparency));
        w->setWindowOpacity(double(255 - std::lround(w->transparency / 100.0 * 255)) / 255.0);
        return Status::Handled;
    }
    if (n == u"最前面") {
        if (!set)
            return result = truthText(w->topmost), Status::Handled;
        w->topmost = q.number != 0;
        w->prop.insert(QStringLiteral("最前面"), truthText(w->topmost));
        const bool visible = w->isVisible();
        w->setWindowFlag(Qt::WindowStaysOnTopHint, w->topmost);
        if (visible)
            w->show();
        return Status::Handled;
    }
    static const QStringList initial{QStringLiteral("標準"), QStringLiteral("中央"), QStringLiteral("最大化"), QStringLiteral("最小化")};
    if (n == u"初期状態") {
        if (!set)
            return result = optionName(w->prop.value(QStringLiteral("初期状態")).toInt(), initial), Status::Handled;
        w->prop.insert(QStringLiteral("初期状態"), QString::number(wordIndex(q, initial)));
        return Status::Handled;
    }
    if (n == u"変形" || n == u"変形画像") {
        if (!set)
            return result = truthText(w->shaped), Status::Handled;
        const QString file = n == u"変形" ? w->iconFile : q.value;
        if (n == u"変形画像" && file.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive)) {
            reportMessage(QStringLiteral("「変形」設定項目を利用する場合は、「絵」設定項目にJPEG形式は指定できません。"), 90, Icon::Information);
            return Status::Handled;
        }
        const bool off = n == u"変形" ? q.number == 0 : q.value.isEmpty();
        if (w->kind != 2)
            w->setKind(2);
        if (off) {
            w->shaped = false;
            w->clearMask();
            return Status::Handled;
        }
        QImage image = n == u"変形画像" ? QImage(file) : w->client()->grab().toImage();
        if (image.isNull())
            return Status::Handled;
        const QRgb leftOut = n == u"変形画像" ? background(w->client()).rgb() : image.pixel(0, 0);
        w->setMask(QBitmap::fromImage(image.createMaskFromColor(leftOut, Qt::MaskInColor)));
        w->shaped = true;
        return Status::Handled;
    }
    if (n == u"タスクバー表示") {
        // A tool window stays off the task bar. Qt::Tool is a window type,
        // not a flag bit: every window has some of its bits.
        const bool on = w->QWidget::windowType() != Qt::Tool;
        if (!set)
            return result = truthText(on), Status::Handled;
        const bool want = q.number != 0;
        if (want != on) {
            const bool visible = w->isVisible();
            w->setWindowFlags((w->windowFlags() & ~Qt::WindowType_Mask) | (want ? Qt::Window : Qt::Tool));
            if (visible)
                w->show();
        }
        return Status::Handled;
    }
    if (n == u"最小化ボタン" || n == u"最大化ボタン" || n == u"システムメニュー") {
        const Qt::WindowType hint = n == u"最小化ボタン"   ? Qt::WindowMinimizeButtonHint
                                    : n == u"最大化ボタン" ? Qt::WindowMaximizeButtonHint
                                                            : Qt::WindowSystemMenuHint;
        const bool on = bool(w->windowFlags() & hint);
        if (!set)
            return result = truthText(on), Status::Handled;
        const bool want = q.number != 0;
        if (want != on) {
            const bool visible = w->isVisible();
            w->setWindowFlag(hint, want);
            if (visible)
                w->show();
        }
        return Status::Handled;
    }
    static const QStringList scales{QStringLiteral("標準"), QStringLiteral("印刷用"), QStringLiteral("ミリメートル"), QStringLiteral("センチメートル")};
    if (n == u"座標") {
        if (!set)
            return result = optionName(w->prop.value(QStringLiteral("座標")).toInt(), scales), Status::Handled;
        const int i = int(scales.indexOf(q.value));
        if (i >= 0)
            w->prop.insert(QStringLiteral("座標"), QString::number(i));
        return Status::Handled;
    }
    // Drawing settings are kept for the drawing commands.
    static const QStringList lineStyles{QStringLiteral("標準"), QStringLiteral("破線"), QStringLiteral("点線"), QStringLiteral("一点破線"), QStringLiteral("二点破線")};
    static const QStringList fillStyles{QStringLiteral("標準"), QStringLiteral("透明"), QStringLiteral("横線"), QStringLiteral("縦線"),
                                        QStringLiteral("右下斜線"), QStringLiteral("右上斜線"), QStringLiteral("交差"), QStringLiteral("網かけ")};
    if (n == u"描画スタイル" || n == u"塗りつぶしスタイル") {
        const QStringList &words = n == u"描画スタイル" ? lineStyles : fillStyles;
        if (!set)
            return result = optionName(w->prop.value(n).toInt(), words), Status::Handled;
        w->prop.insert(n, QString::number(wordIndex(q, words)));
        return Status::Handled;
    }
    if (n == u"描画モード") {
        if (!set)
            return result = w->prop.value(n, QStringLiteral("13")), Status::Handled;
        w->prop.insert(n, QString::number(wholeNumber(q.number)));
        return Status::Handled;
    }
    if (n == u"再描画" || n == u"オブジェクト再描画" || n == u"描画ロック") {
        if (!set)
            return result = w->prop.value(n, n == u"描画ロック" ? QStringLiteral("0") : QStringLiteral("1")), Status::Handled;
        w->prop.insert(n, truthText(q.number != 0));
        return Status::Handled;
    }
    return Status::NotMine;
}

Status timerProperties(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    auto *timer = qobject_cast<QTimer *>(o.handle.data());
    const QString &n = q.name;
    if (n == u"時間" || n == u"間隔") {
        if (!set)
            return result = QString::number(timer->property("zemInterval").toInt()), Status::Handled;
        if (q.number > 60000) {
            reportMessage(QStringLiteral("タイマーの間隔は、１分以下です。"), 90, Icon::Warning);
            return Status::Handled;
        }
        if (q.number < 0) {
            reportMessage(QStringLiteral("間隔の値が正しくありません。"), 90, Icon::Warning);
            return Status::Handled;
        }
        setTimerInterval(timer, wholeNumber(q.number));
        return Status::Handled;
    }
    if (n == u"有効") {
        if (!set)
            return result = truthText(timerEnabled(timer)), Status::Handled;
        setTimerEnabled(timer, q.number != 0);
        return Status::Handled;
    }
    if (n == u"情報") {
        if (!set)
            return result = o.tag, Status::Handled;
        o.tag = q.value;
        return Status::Handled;
    }
    if (n == u"オブジェクト名") {
        if (set)
            return Status::Refused;
        return result = registry().objectName(o.id), Status::Handled;
    }
    return Status::NotMine;
}

Status dispatch(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    switch (o.type) {
    case Type::Timer:
        return timerProperties(set, o, q, result);
    case Type::Line:
        return set ? Status::Handled : (result.clear(), Status::Handled);
    case Type::Window: {
        const Status s = windowProperties(set, o, q, result);
        return s != Status::NotMine ? s : commonProperties(set, o, q, result);
    }
    default:
        if (const Status s = controlProperties(set, o, q, result); s != Status::NotMine)
            return s;
        return commonProperties(set, o, q, result);
    }
}

struct Split {
    quint64 id = 0;
    QString objectText;
    QString name;
};

Split splitReference(const QString &text)
{
    Split s;
    int end = 0;
    s.id = registry().findObject(text, true, &end);
    if (end > 0) {
        s.objectText = text.left(end).trimmed();
        s.name = text.mid(end + 1).trimmed();
    } else if (!s.id) {
        // Not an object: the first "の" after a pseudo object's name, else the
        // last one (property names such as ファイルの詳細設定 hold "の").
        int p = findOutsideBrackets(text, u"の");
        while (p > 0 && !isPseudoObject(text.left(p).trimmed()))
            p = findOutsideBrackets(text, u"の", p + 1);
        if (p < 0)
            p = findLastOutsideBrackets(text, u"の");
        if (p > 0) {
            s.objectText = text.left(p).trimmed();
            s.name = text.mid(p + 1).trimmed();
        } else {
            s.objectText = text.trimmed();
        }
    } else {
        s.objectText = text.trimmed();
    }
    return s;
}

} // namespace

int wholeNumber(double n)
{
    if (!(n >= -2147483648.0 && n <= 2147483647.0))
        return 0;
    return int(std::lround(n));
}

int wordIndex(const PropertyRequest &q, const QStringList &words)
{
    const int i = int(words.indexOf(q.value));
    return i >= 0 ? i : wholeNumber(q.number);
}

PropertyRequest prepareValue(const QString &raw)
{
    PropertyRequest q;
    q.raw = raw;
    const QString trimmed = raw.trimmed();
    if (bracketKind(trimmed, u'（') >= 0 && trimmed.startsWith(u'（') && trimmed.endsWith(u'）')
        && skipBracket(openingKind(u'（'), trimmed, 0) == trimmed.size() - 1) {
        const QString inside = trimmed.mid(1, trimmed.size() - 2);
        if (findSeparator(inside) >= 0) {
            q.value = inside;
            return q;
        }
    }
    if (findSeparator(raw) >= 0) {
        q.value = raw;
        return q;
    }
    q.value = evaluate(raw);
    q.number = toNumber(q.value);
    return q;
}

bool isProperty(const QString &reference)
{
    const Split s = splitReference(reference);
    if (s.name.isEmpty())
        return false;
    return s.id != 0 || isPseudoObject(s.objectText);
}

std::optional<QString> getProperty(const QString &reference, const QString &argument, bool quiet)
{
    (void)argument; // only outside components take arguments
    const Split s = splitReference(reference);
    if (s.name.isEmpty())
        return std::nullopt;
    PropertyRequest q;
    q.name = s.name;
    QString result;
    if (!s.id) {
        if (!isPseudoObject(s.objectText))
            return std::nullopt;
        const Status st = pseudoObjectProperty(false, s.objectText, q, result);
        if (st == Status::NotMine) {
            if (!quiet)
                reportError(Err::NoSuchProperty, Icon::Warning, q.name);
            return QString();
        }
        return result;
    }
    ObjectRecord *o = registry().record(s.id);
    if (!o)
        return std::nullopt;
    const Status st = dispatch(false, *o, q, result);
    if (st == Status::Refused) {
        reportError(Err::WriteOnly, Icon::Warning, q.name);
        return QString();
    }
    if (st == Status::NotMine) {
        if (!quiet && registry().currentWindow()->isVisible())
            reportError(Err::NoSuchProperty, Icon::Warning, q.name);
        return QString();
    }
    return result;
}

void setProperty(const QString &reference, const QString &raw)
{
    const Split s = splitReference(reference);
    if (s.objectText.isEmpty()) {
        reportError(Err::BadTarget, Icon::Warning, QStringLiteral("設定項目"));
        return;
    }
    if (!s.id) {
        if (!isPseudoObject(s.objectText)) {
            reportError(Err::ObjectNotFound, Icon::Warning, s.objectText);
            return;
        }
        PropertyRequest q = prepareValue(raw);
        q.name = s.name;
        QString result;
        const Status st = pseudoObjectProperty(true, s.objectText, q, result);
        if (st == Status::Refused)
            reportError(Err::ReadOnly, Icon::Warning, q.name);
        else if (st == Status::NotMine)
            reportError(Err::NoSuchProperty, Icon::Warning, QStringLiteral("「") + s.objectText + QStringLiteral("」に「") + q.name + QStringLiteral("」"));
        return;
    }
    if (s.name.isEmpty()) {
        reportError(Err::BadTarget, Icon::Warning, QStringLiteral("設定項目"));
        return;
    }
    PropertyRequest q = prepareValue(raw);
    q.name = s.name;
    ObjectRecord *o = registry().record(s.id);
    if (!o)
        return; // an event procedure inside the value destroyed it
    QString result;
    const Status st = dispatch(true, *o, q, result);
    if (st == Status::Refused)
        reportError(Err::ReadOnly, Icon::Warning, q.name);
    else if (st == Status::NotMine)
        reportError(Err::NoSuchProperty, Icon::Warning,
                    QStringLiteral("「") + registry().objectName(s.id) + QStringLiteral("」に「") + q.name + QStringLiteral("」"));
}

} // namespace zem::objects
