/*
 * Tests the key-name service in both directions. keyCharName names a character code, keyName adds
 * modifier prefixes to a key code, and parseKeyName reads such text back into a code, modifier
 * bits and a known flag. keyCodeFromQt maps Qt key values into the same codes, and shiftBits turns
 * Qt modifiers into the bits 1 (shift), 2 (ctrl) and 4 (alt) that keyName and parseKeyName use.
 * roundTrip ties the writer to the reader, and every test is a stateless table.
 */
#include "services/keynames.h"

#include <QTest>

using namespace zem;

class TestKeyNames : public QObject {
    Q_OBJECT
private slots:
    void charName_data();
    void charName();
    void name_data();
    void name();
    void parse_data();
    void parse();
    void roundTrip_data();
    void roundTrip();
    void fromQt_data();
    void fromQt();
    void modifierBits_data();
    void modifierBits();
};

void TestKeyNames::charName_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    // Control codes such as 8, 9, 13 and 27, as well as 45 and 46, have names; other codes become
    // their own character.
    QTest::newRow("BackSpace") << 8 << u"BackSpace"_qs;
    QTest::newRow("Tab") << 9 << u"Tab"_qs;
    QTest::newRow("Enter") << 13 << u"Enter"_qs;
    QTest::newRow("Esc") << 27 << u"Esc"_qs;
    QTest::newRow("Insert") << 45 << u"Insert"_qs;
    QTest::newRow("Delete") << 46 << u"Delete"_qs;
    QTest::newRow("letter") << 97 << u"a"_qs;
    QTest::newRow("kana") << 0x3042 << u"あ"_qs;
    // A code above 0xFFFF comes out as a surrogate pair, so the name is two UTF-16 units long.
    QTest::newRow("beyond BMP") << 0x2000B << u"𠀋"_qs;
    // Zero, negative codes and codes above 0x10FFFF give empty text.
    QTest::newRow("zero") << 0 << QString();
    QTest::newRow("negative") << -65 << QString();
    QTest::newRow("beyond Unicode") << 0x110000 << QString();
}

void TestKeyNames::charName()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(keyCharName(code), name);
}

void TestKeyNames::name_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("name");
    // Codes 47 to 64 and the letters give their own character, so 47 is "/" and 64 is "@".
    QTest::newRow("letter") << 65 << 0 << u"A"_qs;
    QTest::newRow("digit") << 48 << 0 << u"0"_qs;
    QTest::newRow("47 is its character") << 47 << 0 << u"/"_qs;
    QTest::newRow("between digits and letters") << 64 << 0 << u"@"_qs;
    // Codes 112 to 123 are F1 to F12.
    QTest::newRow("F1") << 112 << 0 << u"F1"_qs;
    QTest::newRow("F12") << 123 << 0 << u"F12"_qs;
    QTest::newRow("Shift") << 16 << 0 << u"Shift"_qs;
    QTest::newRow("Ctrl") << 17 << 0 << u"Ctrl"_qs;
    QTest::newRow("Alt") << 18 << 0 << u"Alt"_qs;
    QTest::newRow("Pause") << 19 << 0 << u"Pause"_qs;
    QTest::newRow("Space") << 32 << 0 << u"Space"_qs;
    QTest::newRow("PageUp") << 33 << 0 << u"PageUp"_qs;
    QTest::newRow("PageDown") << 34 << 0 << u"PageDown"_qs;
    QTest::newRow("End") << 35 << 0 << u"End"_qs;
    QTest::newRow("Home") << 36 << 0 << u"Home"_qs;
    // Codes 37 to 40 are named by arrow symbols.
    QTest::newRow("left") << 37 << 0 << u"←"_qs;
    QTest::newRow("up") << 38 << 0 << u"↑"_qs;
    QTest::newRow("right") << 39 << 0 << u"→"_qs;
    QTest::newRow("down") << 40 << 0 << u"↓"_qs;
    // Codes 96 to 111 are keypad keys, written Num followed by the digit or sign; 108 gives
    // "Num,".
    QTest::newRow("Num0") << 96 << 0 << u"Num0"_qs;
    QTest::newRow("Num9") << 105 << 0 << u"Num9"_qs;
    QTest::newRow("Num*") << 106 << 0 << u"Num*"_qs;
    QTest::newRow("Num separator") << 108 << 0 << u"Num,"_qs;
    QTest::newRow("Num/") << 111 << 0 << u"Num/"_qs;
    // These codes map to the characters listed; 223 and 226 both give "_".
    QTest::newRow("OEM 186") << 186 << 0 << u":"_qs;
    QTest::newRow("OEM 187") << 187 << 0 << u";"_qs;
    QTest::newRow("OEM 188") << 188 << 0 << u","_qs;
    QTest::newRow("OEM 191") << 191 << 0 << u"/"_qs;
    QTest::newRow("OEM 192") << 192 << 0 << u"@"_qs;
    QTest::newRow("OEM 219") << 219 << 0 << u"["_qs;
    QTest::newRow("OEM 220") << 220 << 0 << u"\\"_qs;
    QTest::newRow("OEM 222") << 222 << 0 << u"^"_qs;
    QTest::newRow("OEM 223") << 223 << 0 << u"_"_qs;
    QTest::newRow("OEM 226") << 226 << 0 << u"_"_qs;
    // A code with no name comes out as its decimal number.
    QTest::newRow("91 as number") << 91 << 0 << u"91"_qs;
    QTest::newRow("95 as number") << 95 << 0 << u"95"_qs;
    QTest::newRow("124 as number") << 124 << 0 << u"124"_qs;
    QTest::newRow("126 as number") << 126 << 0 << u"126"_qs;
    QTest::newRow("character names") << 8 << 0 << u"BackSpace"_qs;
    // Code 0 gives empty text whatever the modifiers.
    QTest::newRow("no key") << 0 << 0 << QString();
    // Prefixes are written in the order コントロール, オルト, シフト, whatever the bit values: shift 7 on
    // Enter gives all three before Enter.
    QTest::newRow("shift") << 65 << 1 << u"シフト＋A"_qs;
    QTest::newRow("ctrl") << 65 << 2 << u"コントロール＋A"_qs;
    QTest::newRow("alt") << 65 << 4 << u"オルト＋A"_qs;
    QTest::newRow("ctrl shift") << 65 << 3 << u"コントロール＋シフト＋A"_qs;
    QTest::newRow("alt ctrl") << 112 << 6 << u"コントロール＋オルト＋F1"_qs;
    QTest::newRow("all three") << 13 << 7 << u"コントロール＋オルト＋シフト＋Enter"_qs;
    // The key's own modifier bit is dropped, so 16 with shift 3 writes only コントロール before Shift.
    QTest::newRow("Shift alone") << 16 << 1 << u"Shift"_qs;
    QTest::newRow("Ctrl alone") << 17 << 2 << u"Ctrl"_qs;
    QTest::newRow("Alt alone") << 18 << 4 << u"Alt"_qs;
    QTest::newRow("ctrl on Shift") << 16 << 3 << u"コントロール＋Shift"_qs;
    QTest::newRow("others on Ctrl") << 17 << 7 << u"オルト＋シフト＋Ctrl"_qs;
    QTest::newRow("ctrl on Alt") << 18 << 6 << u"コントロール＋Alt"_qs;
}

void TestKeyNames::name()
{
    QFETCH(int, code);
    QFETCH(int, shift);
    QFETCH(QString, name);
    QCOMPARE(keyName(code, shift), name);
}

void TestKeyNames::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("known");
    // Empty text counts as known, with code 0 and no modifiers.
    QTest::newRow("empty") << QString() << 0 << 0 << true;
    // Modifiers with no key after them are still known, with code 0.
    QTest::newRow("modifier only") << u"SHIFT+"_qs << 0 << 1 << true;
    // F followed by a number is read in either case: f5 is 112 + 4 = 116.
    QTest::newRow("F lower case") << u"f5"_qs << 116 << 0 << true;
    QTest::newRow("F24") << u"F24"_qs << 135 << 0 << true;
    // When F is not followed by a plain number in range, the text falls back to the letter F, code
    // 70.
    QTest::newRow("F alone is the letter") << u"F"_qs << 70 << 0 << true;
    QTest::newRow("F and text is the letter") << u"Fx"_qs << 70 << 0 << true;
    QTest::newRow("F with sign is the letter") << u"F+1"_qs << 70 << 0 << true;
    QTest::newRow("F overflow is the letter") << u"F99999999999"_qs << 70 << 0 << true;
    QTest::newRow("English modifiers") << u"Ctrl+Shift+Z"_qs << 90 << 3 << true;
    // Modifier words are matched in any case, after either a half-width or a full-width plus.
    QTest::newRow("any case, full-width plus") << u"cTrL＋aLt+Delete"_qs << 46 << 6 << true;
    QTest::newRow("Japanese modifiers") << u"コントロール＋オルト＋↓"_qs << 40 << 6 << true;
    QTest::newRow("Japanese, half-width plus") << u"シフト+Tab"_qs << 9 << 1 << true;
    // A modifier word with no plus after it is the key itself, code 17.
    QTest::newRow("modifier word without plus") << u"Ctrl"_qs << 17 << 0 << true;
    QTest::newRow("modifier key with modifier") << u"Ctrl+Ctrl"_qs << 17 << 2 << true;
    // Key names are case-sensitive, so ENTER is not Enter and is read as its first character, E
    // (69).
    QTest::newRow("names are case-sensitive") << u"ENTER"_qs << int('E') << 0 << true;
    // Text that is no name is read as its first character.
    QTest::newRow("first character counts") << u"Num5"_qs << int('N') << 0 << true;
    QTest::newRow("symbol in range") << u":"_qs << 58 << 0 << true;
    // A lower-case letter, a character below ':' or kana gives code 0 and known false.
    QTest::newRow("lower-case letter") << u"a"_qs << 0 << 0 << false;
    QTest::newRow("below range") << u"."_qs << 0 << 0 << false;
    QTest::newRow("kana") << u"あ"_qs << 0 << 0 << false;
    // Modifiers read before an unknown key are kept in shift.
    QTest::newRow("unknown keeps modifiers") << u"ALT+[x]"_qs << 0 << 4 << false;
}

void TestKeyNames::parse()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(int, shift);
    QFETCH(bool, known);
    const ParsedKey key = parseKeyName(text);
    QCOMPARE(key.code, code);
    QCOMPARE(key.shift, shift);
    QCOMPARE(key.known, known);
}

void TestKeyNames::roundTrip_data()
{
    QTest::addColumn<int>("code");
    // The list covers named keys, arrows, the characters 47 and 58, digits, letters and F keys.
    for (int code : {8,  9,  13, 16, 17, 18, 19, 27, 32, 33, 34, 35,  36, 37,
                     38, 39, 40, 45, 46, 47, 48, 57, 58, 65, 90, 112, 123})
        QTest::addRow("%d", code) << code;
}

// Names are read back with modifiers in the order CTRL, SHIFT, ALT but written
// ctrl, alt, shift, so only the combinations both orders agree on round-trip.
void TestKeyNames::roundTrip()
{
    QFETCH(int, code);
    // The key's own modifier bit, which keyName drops, so the parser can never give it back.
    const int own = code == 16 ? 1 : code == 17 ? 2 : code == 18 ? 4 : 0;
    // The list leaves out 5 and 7, the sets that hold both alt and shift.
    for (int shift : {0, 1, 2, 3, 4, 6}) {
        const QString name = keyName(code, shift);
        const ParsedKey key = parseKeyName(name);
        QVERIFY2(key.known, qPrintable(name));
        QCOMPARE(key.code, code);
        // For example, code 16 with shift 3 is written コントロール＋Shift and read back with shift 2.
        QCOMPARE(key.shift, shift & ~own);
    }
}

void TestKeyNames::fromQt_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("code");
    // Letters and top-row digits map to their ASCII codes.
    QTest::newRow("A") << int(Qt::Key_A) << false << 65;
    QTest::newRow("Z") << int(Qt::Key_Z) << false << 90;
    QTest::newRow("top-row 0") << int(Qt::Key_0) << false << 48;
    QTest::newRow("top-row 9") << int(Qt::Key_9) << false << 57;
    // With the keypad flag, digits move to 96 to 105 and operators to 106 to 111.
    QTest::newRow("keypad 0") << int(Qt::Key_0) << true << 96;
    QTest::newRow("keypad 9") << int(Qt::Key_9) << true << 105;
    QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << true << 106;
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << true << 107;
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << true << 109;
    QTest::newRow("keypad .") << int(Qt::Key_Period) << true << 110;
    QTest::newRow("keypad /") << int(Qt::Key_Slash) << true << 111;
    // Keypad Enter and Home keep their ordinary codes.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << 13;
    QTest::newRow("keypad Home") << int(Qt::Key_Home) << true << 36;
    QTest::newRow("F1") << int(Qt::Key_F1) << false << 112;
    QTest::newRow("F12") << int(Qt::Key_F12) << false << 123;
    QTest::newRow("F24") << int(Qt::Key_F24) << false << 135;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << false << 8;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << false << 9;
    // Backtab gives the same code as Tab.
    QTest::newRow("Backtab") << int(Qt::Key_Backtab) << false << 9;
    QTest::newRow("Return") << int(Qt::Key_Return) << false << 13;
    QTest::newRow("Shift") << int(Qt::Key_Shift) << false << 16;
    QTest::newRow("Control") << int(Qt::Key_Control) << false << 17;
    QTest::newRow("Alt") << int(Qt::Key_Alt) << false << 18;
    QTest::newRow("Pause") << int(Qt::Key_Pause) << false << 19;
    QTest::newRow("CapsLock") << int(Qt::Key_CapsLock) << false << 20;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false << 27;
    QTest::newRow("Space") << int(Qt::Key_Space) << false << 32;
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << false << 33;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << false << 34;
    QTest::newRow("End") << int(Qt::Key_End) << false << 35;
    QTest::newRow("Left") << int(Qt::Key_Left) << false << 37;
    QTest::newRow("Up") << int(Qt::Key_Up) << false << 38;
    QTest::newRow("Right") << int(Qt::Key_Right) << false << 39;
    QTest::newRow("Down") << int(Qt::Key_Down) << false << 40;
    QTest::newRow("Print") << int(Qt::Key_Print) << false << 44;
    QTest::newRow("Insert") << int(Qt::Key_Insert) << false << 45;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << false << 46;
    QTest::newRow("Meta") << int(Qt::Key_Meta) << false << 91;
    QTest::newRow("Menu") << int(Qt::Key_Menu) << false << 93;
    QTest::newRow("NumLock") << int(Qt::Key_NumLock) << false << 144;
    QTest::newRow("ScrollLock") << int(Qt::Key_ScrollLock) << false << 145;
    // Shifted digit symbols give the code of the digit key they share: '!' is 49 and ')' is 57.
    QTest::newRow("!") << int(Qt::Key_Exclam) << false << 49;
    QTest::newRow("\"") << int(Qt::Key_QuoteDbl) << false << 50;
    QTest::newRow("#") << int(Qt::Key_NumberSign) << false << 51;
    QTest::newRow("$") << int(Qt::Key_Dollar) << false << 52;
    QTest::newRow("%") << int(Qt::Key_Percent) << false << 53;
    QTest::newRow("&") << int(Qt::Key_Ampersand) << false << 54;
    QTest::newRow("'") << int(Qt::Key_Apostrophe) << false << 55;
    QTest::newRow("(") << int(Qt::Key_ParenLeft) << false << 56;
    QTest::newRow(")") << int(Qt::Key_ParenRight) << false << 57;
    // Each pair of symbols that shares a key gets one code, for example ':' and '*' both give 186.
    QTest::newRow(":") << int(Qt::Key_Colon) << false << 186;
    QTest::newRow("*") << int(Qt::Key_Asterisk) << false << 186;
    QTest::newRow(";") << int(Qt::Key_Semicolon) << false << 187;
    QTest::newRow("+") << int(Qt::Key_Plus) << false << 187;
    QTest::newRow(",") << int(Qt::Key_Comma) << false << 188;
    QTest::newRow("<") << int(Qt::Key_Less) << false << 188;
    QTest::newRow("-") << int(Qt::Key_Minus) << false << 189;
    QTest::newRow("=") << int(Qt::Key_Equal) << false << 189;
    QTest::newRow(".") << int(Qt::Key_Period) << false << 190;
    QTest::newRow(">") << int(Qt::Key_Greater) << false << 190;
    QTest::newRow("/") << int(Qt::Key_Slash) << false << 191;
    QTest::newRow("?") << int(Qt::Key_Question) << false << 191;
    QTest::newRow("@") << int(Qt::Key_At) << false << 192;
    QTest::newRow("`") << int(Qt::Key_QuoteLeft) << false << 192;
    QTest::newRow("[") << int(Qt::Key_BracketLeft) << false << 219;
    QTest::newRow("{") << int(Qt::Key_BraceLeft) << false << 219;
    QTest::newRow("\\") << int(Qt::Key_Backslash) << false << 220;
    QTest::newRow("|") << int(Qt::Key_Bar) << false << 220;
    // Yen shares code 220 with the backslash.
    QTest::newRow("yen") << int(Qt::Key_yen) << false << 220;
    QTest::newRow("]") << int(Qt::Key_BracketRight) << false << 221;
    QTest::newRow("}") << int(Qt::Key_BraceRight) << false << 221;
    QTest::newRow("^") << int(Qt::Key_AsciiCircum) << false << 222;
    QTest::newRow("~") << int(Qt::Key_AsciiTilde) << false << 222;
    QTest::newRow("_") << int(Qt::Key_Underscore) << false << 226;
    // Keys with no code give 0.
    QTest::newRow("Zenkaku_Hankaku") << int(Qt::Key_Zenkaku_Hankaku) << false << 0;
    QTest::newRow("Latin-1 letter") << int(Qt::Key_Eacute) << false << 0;
    QTest::newRow("unknown") << int(Qt::Key_unknown) << false << 0;
}

void TestKeyNames::fromQt()
{
    QFETCH(int, qtKey);
    QFETCH(bool, keypad);
    QFETCH(int, code);
    // Held modifiers other than the keypad flag never change the key.
    const Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    const Qt::KeyboardModifiers pad = keypad ? Qt::KeypadModifier : Qt::NoModifier;
    QCOMPARE(keyCodeFromQt(qtKey, pad), code);
    // The same key is checked with and without shift, ctrl and alt held, and the code must not
    // change.
    QCOMPARE(keyCodeFromQt(qtKey, pad | held), code);
}

void TestKeyNames::modifierBits_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("bits");
    QTest::newRow("none") << Qt::KeyboardModifiers() << 0;
    QTest::newRow("shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << 1;
    QTest::newRow("control") << Qt::KeyboardModifiers(Qt::ControlModifier) << 2;
    QTest::newRow("alt") << Qt::KeyboardModifiers(Qt::AltModifier) << 4;
    QTest::newRow("all three") << (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) << 7;
    // Meta, keypad and group-switch flags give no bits.
    QTest::newRow("others ignored") << (Qt::MetaModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier) << 0;
}

void TestKeyNames::modifierBits()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, bits);
    QCOMPARE(shiftBits(modifiers), bits);
}

// No QApplication is needed; the functions work on plain values.
QTEST_APPLESS_MAIN(TestKeyNames)
#include "tst_keynames.moc"
