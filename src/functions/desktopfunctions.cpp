// The desktop: clipboard, screen, pointer, keyboard, colours, fonts and the
// run time's own windows. What needs the toolkit sits behind ObjectHooks.
#include "handlers.h"
#include "systeminfo.h"

#include "core/arguments.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/colors.h"
#include "services/items.h"
#include "services/keys.h"
#include "services/numbers.h"
#include "services/textroutines.h"

namespace zem::functions {
namespace {

constexpr int kShiftKey = 16;
constexpr int kControlKey = 17;
constexpr int kAltKey = 18;
constexpr int kEnterKey = 13;

ObjectHooks *desktop()
{
    // Can be null, and every caller in this file checks it before use.
    return rt().objects;
}

// The virtual key a キー状態 key text names.
int keyCodeOf(const QString &key)
{
    // Any of the three line-break forms means Enter.
    if (key == u"\r\n" || key == u"\r" || key == u"\n")
        return kEnterKey;
    if (key.size() == 1) {
        // Full-width letters are the letters programs usually write.
        const QString upper = foldWidth(key).toUpper();
        // A single character maps to the UTF-16 code of its width-folded upper case: "a" becomes
        // "A", which is 65. An empty result gives 0.
        return upper.isEmpty() ? 0 : upper[0].unicode();
    }
    // Longer texts are read as a number, and anything that is not a 32-bit integer gives 0, which
    // keyState treats as not pressed.
    return toInt32(toNumber(key)).value_or(0);
}

// The virtual keys of the modifier words of [text] ("シフト＋コントロール").
QList<int> modifierKeys(const QString &text)
{
    QString words = trimBlanks(text);
    // One pair of 「」 and then any quotes are removed, the words are split on the full-width ＋, and
    // unknown words are skipped.
    if (words.size() >= 2 && words.startsWith(u'「') && words.endsWith(u'」'))
        words = words.mid(1, words.size() - 2);
    words = stripQuotes(words);
    QList<int> keys;
    for (const QString &raw : words.split(u'＋')) {
        const QString word = trimBlanks(raw);
        if (word == u"シフト")
            keys << kShiftKey;
        else if (word == u"コントロール")
            keys << kControlKey;
        else if (word == u"オルト")
            keys << kAltKey;
    }
    return keys;
}

} // namespace

QString clipboardText(const QString &, const Entry &)
{
    return desktop() ? desktop()->clipboardText() : QString();
}

QString screenWidth(const QString &, const Entry &)
{
    // A negative size reports as 0.
    return QString::number(desktop() ? std::max(desktop()->screenSize().width(), 0) : 0);
}

QString screenHeight(const QString &, const Entry &)
{
    return QString::number(desktop() ? std::max(desktop()->screenSize().height(), 0) : 0);
}

QString screenMouseX(const QString &, const Entry &)
{
    return QString::number(desktop() ? desktop()->cursorPosition().x() : 0);
}

QString screenMouseY(const QString &, const Entry &)
{
    return QString::number(desktop() ? desktop()->cursorPosition().y() : 0);
}

QString keyState(const QString &args, const Entry &)
{
    QString keyText, modifierText;
    bindArguments(args, Binding::Raw, {keyText, modifierText});
    const int code = keyCodeOf(evaluate(keyText));
    ObjectHooks *d = desktop();
    // No desktop, key code 0 or an unpressed main key gives false before any modifier is looked
    // at. Every named modifier must also be down, and keys not named are ignored.
    if (!d || code == 0 || !d->keyDown(code))
        return truthText(false);
    for (int modifier : modifierKeys(modifierText))
        if (!d->keyDown(modifier))
            return truthText(false);
    return truthText(true);
}

QString mousePointer(const QString &, const Entry &)
{
    return QString::number(desktop() ? desktop()->applicationCursor() : 0);
}

QString rgbText(const QString &args, const Entry &)
{
    int16_t red = 0, green = 0, blue = 0;
    bindArguments(args, Binding::Evaluated, {red, green, blue});
    const std::optional<int32_t> color = systeminfo::rgbOf(red, green, blue);
    // When rgbOf gives no colour, the result is empty text.
    return color ? colorToText(*color) : QString();
}

QString hlsText(const QString &args, const Entry &)
{
    int16_t hue = 0, luminance = 0, saturation = 0;
    bindArguments(args, Binding::Evaluated, {hue, luminance, saturation});
    return colorToText(systeminfo::hlsToRgb(hue, luminance, saturation));
}

QString windowCaptions(const QString &, const Entry &)
{
    if (!safetyCheck(Safety::System) || !desktop())
        return QString();
    QStringList captions;
    for (const ObjectHooks::TopWindow &w : desktop()->topLevelWindows())
        if (w.visible && !w.owned && !w.caption.isEmpty())
            captions << w.caption;
    return arrayToList(captions);
}

QString windowHandles(const QString &args, const Entry &)
{
    // args are evaluated before the safety check, so the evaluation runs even when the check
    // fails.
    const bool shownOnly = evaluate(args) == u"表示中";
    if (!safetyCheck(Safety::System) || !desktop())
        return QString();
    QStringList rows;
    for (const ObjectHooks::TopWindow &w : desktop()->topLevelWindows())
        if (!shownOnly || (w.visible && !w.owned))
            rows << arrayToList({QString::number(w.handle), w.className.left(199), w.caption});
    return rows.join(QStringLiteral("\r\n"));
}

QString fontList(const QString &, const Entry &)
{
    if (!desktop())
        return QString();
    QStringList names;
    for (const QString &family : desktop()->fontFamilies())
        if (!family.startsWith(u'@'))
            names << family;
    return arrayToList(names);
}

QString activeWindowName(const QString &, const Entry &)
{
    return desktop() ? desktop()->activeWindowCaption().left(255) : QString();
}

// Every window of the run time is drawn by the toolkit's styles.
QString themesActive(const QString &, const Entry &)
{
    return truthText(true);
}

} // namespace zem::functions
