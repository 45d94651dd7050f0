/*
 * Turns numeric key codes into display names and back, and turns Qt key events into those codes.
 * baseName builds the bare name from code ranges and two name tables, which parseKeyName also
 * searches. keyName then prefixes Japanese modifier words according to a bit set like the one
 * shiftBits builds. parseKeyName strips English or Japanese modifier prefixes, then matches the
 * rest against the tables, F plus digits, or a first character. keyCodeFromQt maps Qt keys, with
 * the keypad flag, to the same codes.
 */
#include "keynames.h"

#include <climits>
#include <iterator>

namespace zem {
namespace {

// shiftBits, keyName and parseKeyName share these bits, so all three agree on a modifier set.
enum ShiftBit { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

constexpr int kShift = 16;
constexpr int kCtrl = 17;
constexpr int kAlt = 18;

struct NamedKey {
    int code;
    const char16_t *name;
};

// Both keyName and parseKeyName use these names, so one table keeps them in step.
constexpr NamedKey kNamedKeys[] = {
    {kShift, u"Shift"}, {kCtrl, u"Ctrl"},  {kAlt, u"Alt"}, {19, u"Pause"}, {32, u"Space"},
    {33, u"PageUp"},    {34, u"PageDown"}, {35, u"End"},   {36, u"Home"},  {37, u"←"},
    {38, u"↑"},         {39, u"→"},        {40, u"↓"},
};

// These are the codes keyCharName names and parseKeyName accepts; baseName reaches them only
// through its keyCharName fallback.
constexpr NamedKey kCharNames[] = {
    {8, u"BackSpace"}, {9, u"Tab"}, {13, u"Enter"}, {27, u"Esc"}, {45, u"Insert"}, {46, u"Delete"},
};

const char16_t *findName(const NamedKey *begin, const NamedKey *end, int code)
{
    for (auto k = begin; k != end; ++k) {
        if (k->code == code)
            return k->name;
    }
    return nullptr;
}

QString charOf(int code)
{
    return QString(QChar(code));
}

QString baseName(int code)
{
    // Codes 47 to 90 show as the character with that code, so 65 is "A"; 112 to 123 are "F1" to
    // "F12".
    if (code >= 47 && code <= 90)
        return charOf(code);
    if (code >= 112 && code <= 123)
        return u'F' + QString::number(code - 111);
    if (auto name = findName(std::begin(kNamedKeys), std::end(kNamedKeys), code))
        return QString::fromUtf16(name);
    // 96 to 105 become "Num0" to "Num9", and 106 to 111 become "Num*", "Num+", "Num,", "Num-",
    // "Num." and "Num/".
    if (code >= 96 && code <= 105)
        return u"Num"_qs + charOf(code - 48);
    if (code >= 106 && code <= 111)
        return u"Num"_qs + charOf(code - 64);
    // The OEM keys: 186..223 show the ASCII symbol printed on a JP106 keycap.
    if (code == 186 || code == 187 || (code >= 192 && code <= 223))
        return charOf(code - 128);
    if (code >= 188 && code <= 191)
        return charOf(code - 144);
    if (code == 226)
        return u"_"_qs;
    // These codes have no symbol and show as their decimal number, so 91 gives "91".
    if ((code >= 91 && code <= 95) || (code >= 124 && code <= 126))
        return QString::number(code);
    // Anything else takes its character name, so 13 gives "Enter" and 8 gives "BackSpace".
    return keyCharName(code);
}

// Program texts mix widths freely, so either plus follows either word.
bool takePrefix(QStringView &text, QStringView word, Qt::CaseSensitivity cs)
{
    // The word must be followed by at least one more character, the plus. "Ctrl+A" leaves "A" in
    // text, while "Ctrl" alone is not taken.
    if (text.size() <= word.size() || !text.startsWith(word, cs))
        return false;
    const QChar plus = text[word.size()];
    if (plus != u'+' && plus != u'＋')
        return false;
    text = text.mid(word.size() + 1);
    return true;
}

bool takeModifier(QStringView &text, QStringView english, QStringView japanese)
{
    return takePrefix(text, english, Qt::CaseInsensitive) || takePrefix(text, japanese, Qt::CaseSensitive);
}

bool isAsciiDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

QString keyCharName(int code)
{
    // Zero, negative codes and codes past the last Unicode code point give an empty name.
    if (code <= 0 || code > 0x10FFFF)
        return {};
    if (auto name = findName(std::begin(kCharNames), std::end(kCharNames), code))
        return QString::fromUtf16(name);
    // A code above 0xFFFF needs a surrogate pair, which a single QChar cannot hold.
    if (code > 0xFFFF) {
        const char32_t ucs4 = char32_t(code);
        return QString::fromUcs4(&ucs4, 1);
    }
    return charOf(code);
}

QString keyName(int code, int shift)
{
    QString name = baseName(code);
    // A modifier key gets no prefix for its own bit, so code 16 with the Shift bit stays "Shift".
    // Since each prefix is prepended, Ctrl ends up first and Shift last.
    if ((shift & ShiftKey) && code != kShift)
        name.prepend(u"シフト＋");
    if ((shift & AltKey) && code != kAlt)
        name.prepend(u"オルト＋");
    if ((shift & CtrlKey) && code != kCtrl)
        name.prepend(u"コントロール＋");
    return name;
}

ParsedKey parseKeyName(const QString &text)
{
    ParsedKey key;
    QStringView rest(text);
    // Modifiers are only taken in the order Ctrl, Shift, Alt, each at most once.
    if (takeModifier(rest, u"CTRL", u"コントロール"))
        key.shift |= CtrlKey;
    if (takeModifier(rest, u"SHIFT", u"シフト"))
        key.shift |= ShiftKey;
    if (takeModifier(rest, u"ALT", u"オルト"))
        key.shift |= AltKey;

    key.known = true;
    if (rest.isEmpty())
        return key;
    for (const auto &named : kCharNames) {
        if (rest == QStringView(named.name)) {
            key.code = named.code;
            return key;
        }
    }
    for (const auto &named : kNamedKeys) {
        if (rest == QStringView(named.name)) {
            key.code = named.code;
            return key;
        }
    }
    // An F followed only by ASCII digits gives 111 plus the number, so "F12" is 123; the INT_MAX
    // test keeps the sum from overflowing. "F" alone falls through to the character test and
    // becomes 70.
    if ((rest[0] == u'F' || rest[0] == u'f') && isAsciiDigits(rest.mid(1))) {
        bool ok = false;
        const int n = rest.mid(1).toInt(&ok);
        if (ok && n <= INT_MAX - 111) {
            key.code = n + 111;
            return key;
        }
    }
    const char16_t first = rest[0].unicode();
    // Only the first character is read, and only in the range 47 to 90, so "A" and "Abc" both give
    // 65; any other text leaves known false.
    if (first >= 47 && first <= 90) {
        key.code = first;
        return key;
    }
    key.known = false;
    return key;
}

int keyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Qt's codes for A to Z and 0 to 9 equal the ASCII codes used here, so they pass through
    // unchanged; keypad digits move to 96 to 105.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? qtKey - Qt::Key_0 + 96 : qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return qtKey - Qt::Key_F1 + 112;
    // This is checked before the main switch, which maps the same Qt keys to the main-keyboard
    // codes 186 to 191 instead.
    if (keypad) {
        switch (qtKey) {
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Period:
            return 110;
        case Qt::Key_Slash:
            return 111;
        default:
            break;
        }
    }
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Print:
        return 44;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Meta:
        return 91;
    case Qt::Key_Menu:
        return 93;
    case Qt::Key_NumLock:
        return 144;
    case Qt::Key_ScrollLock:
        return 145;
    // Qt reports the shifted symbol; JP106 puts these on the digit row.
    case Qt::Key_Exclam:
        return 49;
    case Qt::Key_QuoteDbl:
        return 50;
    case Qt::Key_NumberSign:
        return 51;
    case Qt::Key_Dollar:
        return 52;
    case Qt::Key_Percent:
        return 53;
    case Qt::Key_Ampersand:
        return 54;
    case Qt::Key_Apostrophe:
        return 55;
    case Qt::Key_ParenLeft:
        return 56;
    case Qt::Key_ParenRight:
        return 57;
    case Qt::Key_Colon:
    case Qt::Key_Asterisk:
        return 186;
    case Qt::Key_Semicolon:
    case Qt::Key_Plus:
        return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return 188;
    case Qt::Key_Minus:
    case Qt::Key_Equal:
        return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return 191;
    case Qt::Key_At:
    case Qt::Key_QuoteLeft:
        return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
    case Qt::Key_yen:
        return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return 221;
    case Qt::Key_AsciiCircum:
    case Qt::Key_AsciiTilde:
        return 222;
    case Qt::Key_Underscore:
        return 226;
    default:
        return 0;
    }
}

int shiftBits(Qt::KeyboardModifiers modifiers)
{
    // Uses the same bit values as keyName, so the result can be passed to keyName as it is.
    int bits = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        bits |= ShiftKey;
    if (modifiers.testFlag(Qt::ControlModifier))
        bits |= CtrlKey;
    if (modifiers.testFlag(Qt::AltModifier))
        bits |= AltKey;
    return bits;
}

} // namespace zem
