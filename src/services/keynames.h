#pragma once
// Key codes as programs see them: Windows virtual-key numbers, their display
// names, and the Qt key events they come from (Japanese 106-key layout).
// Shift bits throughout: 1 shift, 2 ctrl, 4 alt.
#include <QString>
#include <Qt>

namespace zem {

// The name of a typed character: BackSpace, Tab, Enter, Esc, Insert and
// Delete by name, any other code as the character itself, empty for code <= 0.
QString keyCharName(int code);

// The name of virtual key [code] with its modifiers in front, e.g.
// "コントロール＋シフト＋A"; a modifier key does not name itself twice.
QString keyName(int code, int shift);

struct ParsedKey {
    int code = 0;
    int shift = 0;
    // False when the text after the modifiers names no key; [code] is then 0
    // and the caller keeps the code it had.
    bool known = false;
};

// Reads a key name back: modifiers in the order CTRL, SHIFT, ALT, English
// (any case, "+" or "＋") or Japanese, then the key.
ParsedKey parseKeyName(const QString &text);

// The virtual-key number of a Qt::Key, 0 when the key has none.
int keyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

int shiftBits(Qt::KeyboardModifiers modifiers);

} // namespace zem
