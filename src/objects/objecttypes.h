#pragma once
// The kinds of object a program can make, in the order their type words are
// matched (a longer word that begins with a shorter one comes first).
#include <QString>

#include <span>

namespace zem::objects {

enum class Type : int {
    None = 0,
    Window,
    Button,
    Text,
    MultiText,
    Picture,
    Image,
    Label,
    Combo,     // drop-down list without typing
    ComboEdit, // drop-down list with an edit field
    VScroll,
    HScroll,
    Check,
    Option,
    ListView,
    List,
    Frame,
    Shape,
    Line,
    DirList,
    DriveList,
    Toolbar,
    Progress,
    TreeView,
    StatusBar,
    Tab,
    Slider,
    ExtText,
    Browser,
    Grid,
    Turtle,
    Timer,
    MenuItem, // a menu, sub-menu, item or separator (menus.cpp)
};

struct TypeInfo {
    const char16_t *word;
    Type type;
    // Types whose control is built; the others are known words that cannot
    // be made yet, so that their names never fall to a shorter word.
    bool built;
    int width;
    int height;
};

// The control types in matching order.
std::span<const TypeInfo> controlTypes();
const TypeInfo *typeInfo(Type type);
// The type word of [type] as used in event names (シェイプ for shapes).
QString eventTypeWord(Type type);
// The control type whose word begins [text], or nullptr.
const TypeInfo *controlTypeOf(QStringView text);

// The six window kinds, in the order names are looked up.
struct WindowKind {
    const char16_t *word;
    int kind; // 0 standard … 5 full screen
};
std::span<const WindowKind> windowKinds();
// The longest window kind word that begins [text], or nullptr.
const WindowKind *windowKindOf(QStringView text);

// Digits at the end of [text] (half- or full-width): {text before, digits}.
std::pair<QString, QString> splitTrailingNumber(const QString &text);

} // namespace zem::objects
