/*
 * Holds the table of control types and the table of window kinds, and looks entries up by type or
 * by the word that begins a text. controlTypeOf takes the first entry whose word begins the text,
 * so the order of the table decides between words that start alike: リストビュー comes before リスト, or
 * "リストビュー1" would be read as a list. windowKindOf checks every kind and keeps the longest match,
 * so order does not matter there. splitTrailingNumber separates a name's trailing digits from the
 * text before them.
 */
#include "objecttypes.h"

#include <array>

namespace zem::objects {

namespace {

// Sizes are the defaults of a new control in pixels (0: the widget's own).
constexpr std::array<TypeInfo, 30> kTypes{{
    {u"ボタン", Type::Button, true, 65, 25},
    {u"テキスト", Type::Text, true, 65, 18},
    {u"文章テキスト", Type::MultiText, true, 65, 57},
    {u"ピクチャー", Type::Picture, true, 65, 49},
    {u"イメージ", Type::Image, true, 73, 49},
    {u"ラベル", Type::Label, true, 0, 0},
    {u"選択リスト", Type::Combo, true, 65, 20},
    {u"入力選択リスト", Type::ComboEdit, true, 65, 20},
    {u"縦スクロールバー", Type::VScroll, true, 17, 65},
    {u"横スクロールバー", Type::HScroll, true, 73, 17},
    {u"チェック", Type::Check, true, 65, 17},
    {u"オプション", Type::Option, true, 73, 17},
    {u"リストビュー", Type::ListView, true, 200, 150},
    {u"リスト", Type::List, true, 65, 18},
    {u"フレーム", Type::Frame, true, 73, 33},
    {u"形", Type::Shape, true, 17, 17},
    {u"ライン", Type::Line, true, 1, 16},
    {u"フォルダリスト", Type::DirList, true, 49, 20},
    {u"ドライブリスト", Type::DriveList, true, 49, 20},
    {u"ツールバー", Type::Toolbar, true, 200, 28},
    {u"プログレスバー", Type::Progress, true, 150, 20},
    {u"ツリービュー", Type::TreeView, true, 150, 150},
    {u"ステータスバー", Type::StatusBar, true, 200, 22},
    {u"タブ", Type::Tab, true, 200, 150},
    {u"スライダ", Type::Slider, true, 150, 45},
    {u"拡張テキスト", Type::ExtText, true, 200, 100},
    {u"ブラウザ", Type::Browser, true, 300, 200},
    {u"表", Type::Grid, true, 200, 150},
    {u"カメ", Type::Turtle, true, 32, 32},
    {u"タイマー", Type::Timer, true, 0, 0},
}};

// The kind numbers run from 0 to 5 in table order.
constexpr std::array<WindowKind, 6> kKinds{{
    {u"ウィンドウ", 0},
    {u"固定ウィンドウ", 1},
    {u"縁無しウィンドウ", 2},
    {u"ツールウィンドウ", 3},
    {u"固定ツールウィンドウ", 4},
    {u"フルスクリーン", 5},
}};

bool isDigit(QChar c)
{
    // Full-width digits count as digits as well.
    return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９');
}

} // namespace

std::span<const TypeInfo> controlTypes()
{
    return kTypes;
}

// Returns nullptr for None, Window and MenuItem, which have no entry in the table.
const TypeInfo *typeInfo(Type type)
{
    for (const TypeInfo &t : kTypes)
        if (t.type == type)
            return &t;
    return nullptr;
}

QString eventTypeWord(Type type)
{
    // Shapes use an event word that differs from their table word 形. Windows have no table entry.
    if (type == Type::Shape)
        return QStringLiteral("シェイプ");
    if (type == Type::Window)
        return QStringLiteral("ウィンドウ");
    const TypeInfo *t = typeInfo(type);
    return t ? QString::fromUtf16(t->word) : QString();
}

const TypeInfo *controlTypeOf(QStringView text)
{
    for (const TypeInfo &t : kTypes)
        if (text.startsWith(QStringView(t.word)))
            return &t;
    return nullptr;
}

std::span<const WindowKind> windowKinds()
{
    return kKinds;
}

const WindowKind *windowKindOf(QStringView text)
{
    const WindowKind *best = nullptr;
    for (const WindowKind &k : kKinds)
        if (text.startsWith(QStringView(k.word)) &&
            (!best || QStringView(k.word).size() > QStringView(best->word).size()))
            best = &k;
    return best;
}

// Example: "ボタン12" gives {"ボタン", "12"}, "ボタン" gives {"ボタン", ""}, and "１２" gives {"", "１２"}.
std::pair<QString, QString> splitTrailingNumber(const QString &text)
{
    qsizetype i = text.size();
    while (i > 0 && isDigit(text[i - 1]))
        --i;
    return {text.left(i), text.mid(i)};
}

} // namespace zem::objects
