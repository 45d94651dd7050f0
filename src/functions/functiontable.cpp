#include "functiontable.h"

#include "core/model.h"
#include "handlers.h"

namespace zem {
namespace {

struct FunctionLine {
    const char16_t *names; // aliases separated by ","
    int count;             // declared number of arguments; the particle split reads it
    const char16_t *particles;
    FunctionHandler handler;
};

using namespace functions;

// In registration order; families add their lines in their place.
const FunctionLine kFunctions[] = {
    // Dialog and constant texts
    {u"応答,それ", 0, u"", answer},
    {u"質問", 2, u"", question},
    {u"入力", 1, u"", input},
    {u"改行,エンター", 0, u"", lineBreak},
    {u"タブ", 0, u"", tab},
    // Counting and searching
    {u"文字数", 1, u"", characterCount},
    // Screen, mouse, keys and colours
    {u"マウスの横", 0, u"", mouseX},
    {u"マウスの縦", 0, u"", mouseY},
    {u"押したボタン", 0, u"", pressedButton},
    {u"押したキー", 0, u"", pressedKey},
    {u"押したキー番号", 0, u"", pressedKeyCode},
    {u"場所", 0, u"", drawingTarget},
    {u"判別", 3, u"", choose},
    // Run-time and system information
    {u"エラーメッセージ", 0, u"", errorMessage},
    {u"エラー番号", 0, u"", errorNumber},
    {u"エラーファイル", 0, u"", errorFile},
    {u"エラー行", 0, u"", errorLine},
    {u"ドロップされたファイル", 0, u"", droppedFiles},
};

} // namespace

void registerFunctions(KeyedTable &table)
{
    for (const FunctionLine &line : kFunctions)
        addFunctionEntries(table, line.handler, QString::fromUtf16(line.names), line.count,
                           QString::fromUtf16(line.particles));
}

} // namespace zem
