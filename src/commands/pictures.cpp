// Picture effects, transitions, 透過処理, 画像コピー and 画像サイズ変更: the
// arguments are read here, the pixels are the objects layer's.
#include "handlers.h"

#include "core/errors.h"
#include "core/executor.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "core/values.h"
#include "services/colors.h"
#include "services/items.h"
#include "services/numbers.h"

#include <algorithm>
#include <optional>

namespace zem::commands {
namespace {

ObjectHooks &objects()
{
    // When the runtime has no objects layer, a default ObjectHooks stands in, so every command
    // below has something to call.
    static ObjectHooks none;
    return rt().objects ? *rt().objects : none;
}

using Effect = PictureHooks::Effect;
using Transition = PictureHooks::Transition;

QString evaluated(const QString &text)
{
    // An empty argument stays empty without being evaluated, so a particle that was not written
    // never runs evaluate.
    return text.isEmpty() ? QString() : evaluate(text);
}

// A number the effect needs, from its evaluated text; a text that is no
// number is the type mismatch the filters report as error 36.
std::optional<double> effectNumber(const QString &text)
{
    const auto n = parseNumber(evaluated(text).trimmed());
    if (!n) {
        reportError(Err::NumberMissing, Icon::Warning);
        return std::nullopt;
    }
    return n;
}

std::optional<qint16> shortNumber(const QString &text)
{
    // The number must be a whole 32-bit value that fits in 16 bits. 40000 or a non-integral value
    // reports the same error as a missing number.
    const auto n = effectNumber(text);
    if (!n)
        return std::nullopt;
    const auto v = toInt32(*n);
    if (!v || *v < -32768 || *v > 32767) {
        reportError(Err::NumberMissing, Icon::Warning);
        return std::nullopt;
    }
    return qint16(*v);
}

qint32 colourOf(const QString &text)
{
    // A text that is not a colour becomes 0.
    return colorFromValue(evaluated(text)).value_or(0);
}

template <Effect E> void effectCommand(StatementRecord &r, RunContext &, int, int)
{
    // Only the particles the verb uses: a "で" looked up where none is
    // written would be taken out of "まで".
    QStringList particles{QStringLiteral("まで"), QStringLiteral("から")};
    if constexpr (E == Effect::Mosaic || E == Effect::Contrast || E == Effect::Rotate ||
                  E == Effect::Compose || E == Effect::Gradation)
        particles << QStringLiteral("で");
    if constexpr (E == Effect::Compose)
        particles << QStringLiteral("と");
    // args follows the particle list: まで, から, then で and と when requested.
    const QStringList args = lookUpParticles(r, particles);
    PictureHooks::EffectRequest request;
    request.effect = E;
    // Gradation takes its first colour from で and its second from から. The target word picks the
    // direction: 横 gives 1, 斜め左上 gives 2, and anything else gives 0.
    if constexpr (E == Effect::Gradation) {
        request.colour1 = colourOf(args[2]);
        request.colour2 = colourOf(args[1]);
        const QString word = r.target.trimmed();
        request.direction = word == u"横" ? 1 : word == u"斜め左上" ? 2 : 0;
    } else if constexpr (E == Effect::Compose) {
        const auto ratio = effectNumber(args[2]);
        if (!ratio)
            return;
        // A ratio that is not a whole 32-bit number becomes 0 rather than an error. The picture
        // after と is the first source and the target is the second.
        const auto whole = toInt32(*ratio);
        request.number = whole ? *whole : 0;
        request.first = args.value(3);
        request.second = r.target;
    } else if constexpr (E == Effect::Rotate) {
        const auto angle = effectNumber(args[2]);
        if (!angle)
            return;
        request.number = float(*angle);
    } else {
        if constexpr (E == Effect::Mosaic || E == Effect::Contrast) {
            const auto n = shortNumber(args[2]);
            if (!n)
                return;
            request.number = *n;
        }
        // The region is the から coordinates followed by the まで ones. から "0,0" まで "100,50" becomes
        // the items 0, 0, 100, 50.
        request.region = splitItems(evaluated(args[1]) + u',' + evaluated(args[0]));
    }
    objects().applyEffect(r.object, request);
}

// Mirrors and the half turn need nothing but the picture.
template <Effect E> void turnCommand(StatementRecord &r, RunContext &, int, int)
{
    PictureHooks::EffectRequest request;
    request.effect = E;
    objects().applyEffect(r.object, request);
}

template <Transition T> void transitionCommand(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("で")});
    double a = 0, b = 0;
    // Fades require a speed after で and clamp it to the 16-bit range. Other transitions read an
    // "x,y" pair from で, where a missing or non-integral item becomes 0: "10" gives a=10, b=0.
    if constexpr (T == Transition::FadeIn || T == Transition::FadeOut) {
        if (args[0].isEmpty()) {
            reportError(Err::NeedArgument, Icon::Information, QStringLiteral("速度"));
            return;
        }
        const auto speed = toInt32(evaluateNumber(args[0]));
        a = speed ? std::clamp(*speed, -32768, 32767) : 0;
    } else {
        const QStringList numbers = splitItems(evaluated(args[0]));
        a = toInt32(toNumber(numbers.value(0))).value_or(0);
        b = toInt32(toNumber(numbers.value(1))).value_or(0);
    }
    objects().playTransition(r.object, r.target, T, a, b);
}

} // namespace

// Each handler below only fixes its effect or transition as a template argument. All parsing is in
// the shared templates.
void whiteAndBlack(StatementRecord &r, RunContext &c, int a, int b)
{
    effectCommand<Effect::Grey>(r, c, a, b);
}
void mosaicCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    effectCommand<Effect::Mosaic>(r, c, a, b);
}
void contrastCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    effectCommand<Effect::Contrast>(r, c, a, b);
}
void sepiaCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    effectCommand<Effect::Sepia>(r, c, a, b);
}
void blurCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    effectCommand<Effect::Blur>(r, c, a, b);
}
void embossCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    effectCommand<Effect::Emboss>(r, c, a, b);
}
void solariseCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    effectCommand<Effect::Solarise>(r, c, a, b);
}
void sharpenCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    effectCommand<Effect::Sharpen>(r, c, a, b);
}
void composeCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    effectCommand<Effect::Compose>(r, c, a, b);
}
void rotateCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    effectCommand<Effect::Rotate>(r, c, a, b);
}
void gradationCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    effectCommand<Effect::Gradation>(r, c, a, b);
}
void invertCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    effectCommand<Effect::Invert>(r, c, a, b);
}
void halfTurnCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    turnCommand<Effect::HalfTurn>(r, c, a, b);
}
void mirrorLeftRightCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    turnCommand<Effect::MirrorLeftRight>(r, c, a, b);
}
void mirrorTopBottomCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    turnCommand<Effect::MirrorTopBottom>(r, c, a, b);
}
void fadeInCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    transitionCommand<Transition::FadeIn>(r, c, a, b);
}
void fadeOutCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    transitionCommand<Transition::FadeOut>(r, c, a, b);
}
void slideInCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    transitionCommand<Transition::SlideIn>(r, c, a, b);
}
void slideOutCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    transitionCommand<Transition::SlideOut>(r, c, a, b);
}
void randomLinesCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    transitionCommand<Transition::RandomLines>(r, c, a, b);
}
void randomDotsCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    transitionCommand<Transition::RandomDots>(r, c, a, b);
}
void stripeInCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    transitionCommand<Transition::StripeIn>(r, c, a, b);
}
void stripeOutCommand(StatementRecord &r, RunContext &c, int a, int b)
{
    transitionCommand<Transition::StripeOut>(r, c, a, b);
}

void layerCommand(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("で")});
    // Every name joined by と in the object becomes one picture in the list. The で argument is
    // passed unevaluated.
    objects().layerPictures(args[0], r.object.split(u'と'));
}

void copyPictureCommand(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("で")});
    // Without a で argument the operation is -1. An "&H" prefix is read as hexadecimal, so "&H00FF"
    // gives 255. A hex text that fails to parse falls back to toNumber.
    qint64 rop = -1;
    if (!args[0].isEmpty()) {
        // Raster operation codes are usually written in hexadecimal.
        const QString code = evaluated(args[0]).trimmed();
        bool hex = false;
        if (code.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive))
            rop = code.mid(2).toLongLong(&hex, 16);
        if (!hex)
            rop = qint64(toNumber(code));
    }
    objects().copyPicture(r.object, r.target, rop);
}

void resizePictureCommand(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("で")});
    // An object's name stays a name; anything else is a value.
    const QString source = objects().isObject(r.object) ? r.object : evaluated(r.object);
    if (source.isEmpty()) {
        reportError(Err::NeedArgument, Icon::Warning, QStringLiteral("元の画像"));
        return;
    }
    if (r.target.isEmpty()) {
        reportError(Err::NeedArgument, Icon::Warning, QStringLiteral("出力先"));
        return;
    }
    // Each side is evaluated on its own: "％" is no operator here.
    objects().resizePicture(source, r.target, args[0]);
}

} // namespace zem::commands
