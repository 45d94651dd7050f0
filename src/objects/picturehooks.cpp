// Picture effects, transitions, 透過処理, 画像コピー, 画像サイズ変更 and saving
// pictures: the pixels of windows, picture boxes and image controls.
#include "hooks.h"
#include "pictures.h"

#include "propertytable.h"
#include "registry.h"
#include "surface.h"
#include "zemwindow.h"

#include "core/errors.h"
#include "core/eventpump.h"
#include "core/runtime.h"
#include "core/values.h"
#include "graphics/effects.h"
#include "graphics/pictures.h"
#include "graphics/transitions.h"
#include "services/items.h"
#include "services/paths.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace zem::objects {
namespace {

using graphics::PictureRead;

QString noPictureObject()
{
    return QStringLiteral("画像を表示できないオブジェクト");
}

void reportUnknown(const QString &why)
{
    reportError(Err::Unknown, Icon::Warning, why);
}

// The surface of the window or picture box [reference] names; errors
// reported unless [quiet].
Surface *surfaceNamed(const QString &reference, bool quiet, ObjectRecord **record = nullptr)
{
    // [record] is set to whatever resolved, even when that object has no surface.
    ObjectRecord *rec = resolveObject(reference, quiet);
    if (record)
        *record = rec;
    if (!rec)
        return nullptr;
    Surface *s = Surface::of(rec);
    if (!s && !quiet)
        reportError(Err::NotSelectable, Icon::Information, noPictureObject());
    return s;
}

bool autoSizes(ObjectRecord *rec)
{
    // Applies only to picture boxes. An unset 自動調整 reads as "1", so auto-sizing is on unless it
    // has been turned off.
    return rec && rec->type == Type::Picture &&
           rec->settings.value(QStringLiteral("自動調整"), QStringLiteral("1")).toInt() != 0;
}

// The picture stays: what the command drew is what クリア returns to.
void keep(Surface *s, const QImage &image, bool resize = false)
{
    // keepDrawing runs only when setImage reports success.
    if (s->setImage(image, resize))
        s->keepDrawing();
}

QList<double> numbersOf(const QString &text)
{
    QList<double> out;
    // Blank items count as 0: ",5" gives [0, 5].
    for (const QString &item : splitItems(text))
        out.append(item.trimmed().isEmpty() ? 0 : evaluateNumber(item.trimmed()));
    return out;
}

// "x,y から w,h" or "x,y" after an object's "の".
struct Placement {
    QPoint at;
    QSize size; // invalid when not given
};
// "10,20から30,40" gives at (10,20) with size 30×40. "10,20" leaves the size invalid. Missing
// numbers read as 0 through value().
Placement placementOf(const QString &rest)
{
    Placement p;
    if (rest.trimmed().isEmpty())
        return p;
    const qsizetype from = rest.indexOf(QStringLiteral("から"));
    const QList<double> xy = numbersOf(from < 0 ? rest : rest.left(from));
    p.at = QPoint(int(std::lround(xy.value(0))), int(std::lround(xy.value(1))));
    if (from >= 0) {
        // mid(from + 2) skips the two characters of から.
        const QList<double> wh = numbersOf(rest.mid(from + 2));
        p.size = QSize(int(std::lround(wh.value(0))), int(std::lround(wh.value(1))));
    }
    return p;
}

// An object reference and what follows its "の".
struct Reference {
    QString objectText;
    QString rest;
};
Reference splitReference(const QString &text)
{
    const QString t = text.trimmed();
    // Falls back to the first "の" when the registry finds no object ending at a "の".
    const qsizetype no = t.indexOf(u'の');
    if (no < 0)
        return {t, QString()};
    // The "の" that ends the object part: the registry knows where it is.
    int end = 0;
    if (registry().findObject(t, true, &end) && end > 0)
        return {t.left(end), t.mid(end + 1)};
    return {t.left(no), t.mid(no + 1)};
}

// The whole screen as this run time can see it: the platform's grab where
// there is one, else our own visible windows on black.
QImage screenPicture()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    // grabWindow(0) grabs the whole screen. It comes back null where the platform cannot grab.
    QImage shot = screen->grabWindow(0).toImage();
    if (!shot.isNull())
        return shot;
    QImage composite(screen->size(), QImage::Format_RGB32);
    composite.fill(Qt::black);
    QPainter p(&composite);
    // Each visible top-level window is painted at its own position. Later windows in the list
    // cover earlier ones.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow())
            p.drawPixmap(w->geometry().topLeft(), w->grab());
    return composite;
}

QImage activeWindowPicture()
{
    // Falls back to the current window when no window of the application is active.
    QWidget *w = QApplication::activeWindow();
    if (!w)
        w = registry().currentWindow();
    return w ? w->grab().toImage() : QImage();
}

// Raster operation codes of 画像コピー's で-value; unknown codes copy.
void setRasterOp(QPainter &p, qint64 rop)
{
    switch (rop) {
    case 0xEE0086: // SRCPAINT
        p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        break;
    case 0x8800C6: // SRCAND
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        break;
    case 0x660046: // SRCINVERT
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    case 0x440328: // SRCERASE
        p.setCompositionMode(QPainter::RasterOp_SourceAndNotDestination);
        break;
    case 0x330008: // NOTSRCCOPY
        p.setCompositionMode(QPainter::RasterOp_NotSource);
        break;
    case 0x1100A6: // NOTSRCERASE
        p.setCompositionMode(QPainter::RasterOp_NotSourceAndNotDestination);
        break;
    case 0xBB0226: // MERGEPAINT
        p.setCompositionMode(QPainter::RasterOp_NotSourceOrDestination);
        break;
    default:
        p.setCompositionMode(QPainter::CompositionMode_Source);
        break;
    }
}

// Paints [source]'s [from] into [target]'s [to] with [rop]: one to one when
// the sizes agree, else stretched smoothly.
void blit(QImage &target, const QRect &to, const QImage &source, const QRect &from, qint64 rop)
{
    // These three operations ignore the source and only fill [to]. For the inversion the fill
    // colour does not matter, because the result is the inverse of each target pixel.
    if (rop == 0x550009 || rop == 0x42 || rop == 0xFF0062) { // DSTINVERT, BLACKNESS, WHITENESS
        QPainter p(&target);
        if (rop == 0x550009) {
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
            p.fillRect(to, Qt::black);
        } else {
            p.fillRect(to, rop == 0x42 ? Qt::black : Qt::white);
        }
        return;
    }
    // Raster operations need an opaque 32-bit target.
    const QImage::Format format = target.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        target.convertTo(QImage::Format_ARGB32_Premultiplied);
    QImage part = source.copy(from);
    if (part.size() != to.size())
        part = part.scaled(to.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(&target);
    setRasterOp(p, rop);
    p.drawImage(to.topLeft(), part);
    p.end();
    if (target.format() != format)
        target.convertTo(format);
}

} // namespace

// A surface gives its image and an image control gives its label's pixmap. Every other object
// gives a null image.
QImage objectPicture(ObjectRecord *record)
{
    if (!record)
        return QImage();
    if (Surface *s = Surface::of(record))
        return s->image();
    if (auto *label = qobject_cast<QLabel *>(record->widget()); label && record->type == Type::Image)
        return label->pixmap().toImage();
    return QImage();
}

// Returns the picture of a named object, or else reads a file. [namedObject] tells the caller that
// an object was used, even when its picture is null. Returns nullopt after any reported failure.
std::optional<QImage> loadPicture(const QString &text, bool *namedObject)
{
    if (namedObject)
        *namedObject = false;
    if (ObjectRecord *rec = resolveObject(text, true)) {
        if (namedObject)
            *namedObject = true;
        return objectPicture(rec);
    }
    const graphics::PictureText parts = graphics::splitPictureText(text);
    // A path of "0" is refused with the UnquotedPath error.
    if (parts.path == u"0") {
        reportError(Err::UnquotedPath, Icon::Information, QString());
        return std::nullopt;
    }
    const PictureRead r = graphics::readPicture(paths::toNative(parts.path), parts.iconIndex, parts.sizeWord);
    switch (r.status) {
    case PictureRead::Ok:
        return r.image;
    case PictureRead::NotFound:
        reportError(Err::FileNotFound, Icon::Critical, parts.path);
        break;
    default:
        reportUnknown(r.detail);
        break;
    }
    return std::nullopt;
}

// With an empty [path], a save dialog chooses the file. A cancelled dialog, or a run time without
// a ui, returns without saving or reporting.
void savePictureFile(const QImage &image, const QString &path)
{
    QString chosen = path;
    if (chosen.isEmpty()) {
        DialogRequest request;
        request.kind = DialogRequest::SaveFile;
        request.filter = QStringLiteral("ビットマップ (*.bmp)|*.bmp|PNG 形式 (*.png)|*.png|JPEG 形式 "
                                        "(*.jpg)|*.jpg;*.jpeg|すべてのファイル|*.*|");
        request.overwritePrompt = true;
        const DialogAnswer answer = rt().ui ? rt().ui->commonDialog(request) : DialogAnswer();
        if (!answer.ok || answer.files.isEmpty())
            return;
        chosen = answer.files.first();
    }
    pumpEvents();
    graphics::JpegOptions jpeg;
    jpeg.progressive = rt().jpegProgressive;
    jpeg.quality = rt().jpegQuality;
    // An empty failure text means the file was written. Otherwise the text is reported after the
    // path.
    const QString failure = graphics::writePicture(image, paths::toNative(chosen), jpeg);
    if (!failure.isEmpty())
        reportError(Err::CannotSave, Icon::Critical, chosen + u'\n' + failure);
}

// Reads the surface's image, changes it, and stores the result with keep. A null image leaves the
// surface untouched. Most effects work inside request.region; rotation, gradation, composing and
// the turns and mirrors act on the whole image.
void QtObjectHooks::applyEffect(const QString &reference, const EffectRequest &request)
{
    Surface *s = surfaceNamed(reference, false);
    if (!s)
        return;
    QImage image = s->image();
    if (image.isNull())
        return;
    const QRect region = graphics::regionRect(image.size(), request.region);
    using graphics::Filter;
    switch (request.effect) {
    case Effect::Grey:
        graphics::applyFilter(image, Filter::Grey, region);
        break;
    case Effect::Sepia:
        graphics::applyFilter(image, Filter::Sepia, region);
        break;
    case Effect::Emboss:
        graphics::applyFilter(image, Filter::Emboss, region);
        break;
    case Effect::Solarise:
        graphics::applyFilter(image, Filter::Solarise, region);
        break;
    case Effect::Sharpen:
        graphics::applyFilter(image, Filter::Sharpen, region);
        break;
    case Effect::Blur:
        graphics::applyFilter(image, Filter::Blur, region);
        break;
    case Effect::Invert:
        graphics::applyFilter(image, Filter::Invert, region);
        break;
    case Effect::Mosaic:
        graphics::mosaic(image, int(request.number), region);
        break;
    case Effect::Contrast:
        graphics::contrast(image, int(request.number), region);
        break;
    case Effect::Rotate:
        graphics::rotate(image, request.number, s->background());
        break;
    // [first] is required and [second] is optional. Any named surface that fails to resolve ends
    // the effect with the picture unchanged.
    case Effect::Compose: {
        Surface *first = surfaceNamed(request.first, false);
        if (!first)
            return;
        QImage second;
        if (!request.second.trimmed().isEmpty()) {
            Surface *other = surfaceNamed(request.second, false);
            if (!other)
                return;
            second = other->image();
        }
        graphics::compose(image, first->image(), second, int(request.number));
        break;
    }
    case Effect::Gradation:
        graphics::gradation(image, toQColor(request.colour1), toQColor(request.colour2), request.direction);
        break;
    case Effect::HalfTurn:
        graphics::halfTurn(image);
        break;
    case Effect::MirrorLeftRight:
        graphics::mirrorLeftRight(image);
        break;
    case Effect::MirrorTopBottom:
        graphics::mirrorTopBottom(image);
        break;
    }
    keep(s, image);
}

void QtObjectHooks::playTransition(const QString &reference, const QString &other, Transition kind, double a,
                                   double b)
{
    Surface *s = surfaceNamed(reference, false);
    if (!s)
        return;
    const QImage shown = s->image();
    if (shown.isNull())
        return;
    QImage next;
    if (!other.trimmed().isEmpty())
        if (Surface *o = surfaceNamed(other, true))
            next = o->image();
    // Without [other], next stays a null image for the player.
    graphics::TransitionPlayer player(graphics::Transition(int(kind)), shown, next, a, b);
    const quint64 id = s->objectId();
    while (player.next()) {
        // An event procedure may close the window between two frames.
        s = Surface::of(id);
        if (!s)
            return;
        s->setImage(player.current(), false);
        if (rt().stopping())
            break;
        waitMilliseconds(graphics::kTransitionFrameMs);
    }
    // The final image is kept even after a stop, converted to the format the surface had at the
    // start.
    if ((s = Surface::of(id)))
        keep(s, player.finalImage().convertToFormat(shown.format()));
}

// items[0] names the base surface. Each later item is a surface name, optionally followed by
// "=x,y". The output defaults to the base, and each layer's top-left pixel is its transparent
// colour.
void QtObjectHooks::layerPictures(const QString &output, const QStringList &items)
{
    ObjectRecord *baseRecord = nullptr;
    Surface *base = surfaceNamed(items.value(0), false, &baseRecord);
    if (!base)
        return;
    Surface *out = output.trimmed().isEmpty() ? nullptr : surfaceNamed(output, true);
    if (!out)
        out = base;
    QImage picture = out->image();
    if (picture.isNull())
        return;
    // A separate output first takes the base's picture at 0,0. The output keeps its own size.
    if (out != base) {
        QPainter p(&picture);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, base->image());
    }
    for (qsizetype i = 1; i < items.size(); ++i) {
        QString item = items[i].trimmed();
        // A full-width ＝ is accepted as the separator.
        item.replace(u'＝', u'=');
        const qsizetype eq = item.indexOf(u'=');
        Surface *layer = surfaceNamed(eq < 0 ? item : item.left(eq), false);
        if (!layer)
            continue;
        const QImage layerPicture = layer->image();
        if (layerPicture.isNull()) {
            reportUnknown(QStringLiteral("透過処理で失敗しました"));
            continue;
        }
        const QRgb key = layerPicture.pixel(0, 0);
        if (eq < 0) {
            graphics::paintTransparent(picture, layerPicture, QPoint(0, 0), key);
            continue;
        }
        // Shifted: the layer on its own colour in a box of the output's size.
        const QList<double> xy = numbersOf(evaluate(item.mid(eq + 1)));
        QImage scratch(picture.size(), QImage::Format_RGB32);
        scratch.fill(key);
        QPainter(&scratch).drawImage(QPoint(int(std::lround(xy.value(0))), int(std::lround(xy.value(1)))),
                                     layerPicture);
        graphics::paintTransparent(picture, scratch, QPoint(0, 0), key);
    }
    keep(out, picture);
}

// Copies a picture between objects, the clipboard, the screen and the active window. The part
// after "の" picks a source rectangle and a target position and size, and [rop] selects how the
// pixels combine.
void QtObjectHooks::copyPicture(const QString &source, const QString &destination, qint64 rop)
{
    const Reference from = splitReference(source);
    const Reference to = splitReference(destination);
    const Placement fromPlace = placementOf(from.rest);
    QClipboard *clipboard = QGuiApplication::clipboard();

    ObjectRecord *toRecord = nullptr;
    const bool toClipboard = to.objectText == u"クリップボード";
    Surface *target = nullptr;
    auto destinationSurface = [&]() -> Surface * {
        target = surfaceNamed(to.objectText, false, &toRecord);
        return target;
    };

    QImage picture;
    bool fromDesktop = false;
    // A clipboard source copies the whole clipboard image, ignoring placements and [rop]. An
    // auto-sizing picture box takes on its size.
    if (from.objectText == u"クリップボード") {
        const QImage clip = clipboard->image();
        if (clip.isNull())
            return;
        ObjectRecord *rec = resolveObject(to.objectText, false);
        if (!rec)
            return;
        if (auto *label = qobject_cast<QLabel *>(rec->widget()); label && rec->type == Type::Image) {
            label->setPixmap(QPixmap::fromImage(clip));
            return;
        }
        if (Surface *s = Surface::of(rec))
            keep(s, clip, autoSizes(rec));
        else
            reportError(Err::NotSelectable, Icon::Information, noPictureObject());
        return;
    } else if (from.objectText == u"画面") {
        picture = screenPicture();
        fromDesktop = true;
    } else if (from.objectText == u"アクティブウィンドウ") {
        picture = activeWindowPicture();
        fromDesktop = true;
    } else {
        ObjectRecord *rec = resolveObject(from.objectText, false);
        if (!rec)
            return;
        picture = objectPicture(rec);
        // An object that has a surface, or is an image control, but holds no picture gets no error
        // here; the null check below ends the call silently.
        if (picture.isNull() && !Surface::of(rec) && rec->type != Type::Image) {
            reportError(Err::NotSelectable, Icon::Information, noPictureObject());
            return;
        }
        if (toClipboard) {
            clipboard->clear();
            clipboard->setImage(picture);
            return;
        }
    }
    if (picture.isNull())
        return;
    if (toClipboard) {
        clipboard->clear();
        clipboard->setImage(picture);
        return;
    }
    // Without a size, the rectangle runs from the start point to the picture's bottom right. A
    // 100×80 picture copied from 10,20 gives 90×60, which is then clipped to the picture.
    QRect fromRect(fromPlace.at, fromPlace.size.isValid() && !fromPlace.size.isEmpty()
                                     ? fromPlace.size
                                     : picture.size() - QSize(fromPlace.at.x(), fromPlace.at.y()));
    fromRect = fromRect.intersected(picture.rect());
    if (fromRect.isEmpty())
        return;

    ObjectRecord *toRec = resolveObject(to.objectText, false);
    if (!toRec)
        return;
    // An image control takes the whole source picture and resizes itself to it.
    if (auto *label = qobject_cast<QLabel *>(toRec->widget()); label && toRec->type == Type::Image) {
        label->setPixmap(QPixmap::fromImage(picture));
        label->adjustSize();
        return;
    }
    if (!destinationSurface())
        return;
    const Placement toPlace = placementOf(to.rest);
    const QSize size = toPlace.size.isValid() && !toPlace.size.isEmpty() ? toPlace.size : fromRect.size();
    if (!graphics::pictureSizeAllowed(size)) {
        reportUnknown(graphics::pictureTooLargeText());
        return;
    }
    QImage canvas = target->image();
    // Only screen and active-window sources grow an auto-sizing picture box. Its canvas becomes
    // the copy's size, filled with the background, with the old picture at the top left.
    if (fromDesktop && autoSizes(toRecord) && canvas.size() != size) {
        QImage grown(size, canvas.isNull() ? QImage::Format_RGB32 : canvas.format());
        grown.fill(target->background());
        if (!canvas.isNull())
            QPainter(&grown).drawImage(0, 0, canvas);
        canvas = grown;
        blit(canvas, QRect(toPlace.at, size), picture, fromRect, rop);
        keep(target, canvas, true);
        return;
    }
    if (canvas.isNull())
        return;
    blit(canvas, QRect(toPlace.at, size), picture, fromRect, rop);
    keep(target, canvas);
}

void QtObjectHooks::resizePicture(const QString &source, const QString &destination, const QString &size)
{
    const std::optional<QImage> loaded = loadPicture(source);
    if (!loaded || loaded->isNull())
        return;
    const QImage &picture = *loaded;
    const Reference to = splitReference(destination);
    ObjectRecord *toRec = resolveObject(to.objectText, true);
    // Image controls are refused as destinations.
    if (toRec && toRec->type == Type::Image) {
        reportError(Err::NotSelectable, Icon::Information, QStringLiteral("イメージ"));
        return;
    }
    const Placement place = placementOf(to.rest);

    // Each side a number or a percentage of the picture's; one side alone
    // serves for both.
    QSize newSize = picture.size();
    const QStringList sides = splitItems(size);
    if (!size.trimmed().isEmpty()) {
        auto side = [](QString text, int old) {
            text = text.trimmed();
            if (text.endsWith(u'%') || text.endsWith(u'％')) {
                text.chop(1);
                return int(std::lround(evaluateNumber(text) * old / 100.0));
            }
            return int(std::lround(evaluateNumber(text)));
        };
        const QString height = sides.size() > 1 && !sides[1].trimmed().isEmpty() ? sides[1] : sides.value(0);
        newSize = QSize(side(sides.value(0), picture.width()), side(height, picture.height()));
    }
    if (newSize.width() <= 0 || newSize.height() <= 0) {
        reportError(Err::BadNumber, Icon::Information, QString());
        return;
    }
    // The canvas needed to hold the result: at (10,10), a 100×50 picture needs 110×60.
    const QSize whole(place.at.x() + newSize.width(), place.at.y() + newSize.height());
    if (!graphics::pictureSizeAllowed(newSize) || !graphics::pictureSizeAllowed(whole)) {
        reportUnknown(graphics::pictureTooLargeText());
        return;
    }
    const QImage stretched = picture.scaled(newSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // When no object resolves, the destination is evaluated as a file path. An empty path opens
    // the save dialog.
    if (!toRec) {
        // A file: the stretched picture on white, at its position.
        QImage file(whole.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        file.fill(Qt::white);
        QPainter(&file).drawImage(place.at, stretched);
        savePictureFile(file, evaluate(destination));
        return;
    }
    Surface *target = Surface::of(toRec);
    if (!target) {
        reportError(Err::NotSelectable, Icon::Information, noPictureObject());
        return;
    }
    QImage canvas = target->image();
    // An auto-sizing picture box's canvas becomes exactly [whole], which can also shrink it. The
    // old picture stays at the top left.
    const bool grow = autoSizes(toRec);
    if (grow) {
        QImage grown(whole, canvas.isNull() ? QImage::Format_RGB32 : canvas.format());
        grown.fill(target->background());
        if (!canvas.isNull())
            QPainter(&grown).drawImage(0, 0, canvas);
        canvas = grown;
    }
    if (canvas.isNull())
        return;
    QPainter p(&canvas);
    // Source mode makes the stretched pixels, alpha included, replace the canvas pixels instead of
    // blending with them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(place.at, stretched);
    p.end();
    keep(target, canvas, grow);
}

// Saves the object's picture. A null picture is reported, and an empty [path] opens the save
// dialog.
void QtObjectHooks::savePicture(const QString &reference, const QString &path)
{
    ObjectRecord *rec = resolveObject(reference, false);
    if (!rec)
        return;
    const QImage picture = objectPicture(rec);
    if (picture.isNull()) {
        reportError(Err::NotSelectable, Icon::Information, noPictureObject());
        return;
    }
    savePictureFile(picture, path);
}

} // namespace zem::objects
