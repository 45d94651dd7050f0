#include "commandtable.h"

#include "handlers.h"
#include "core/controlflow.h"
#include "core/model.h"
#include "core/runtime.h"

namespace zem {
namespace {

struct CommandLine {
    const char16_t *names;
    const char16_t *particles;
    CommandHandler handler;
};

using namespace commands;

// The main list, in registration order; verbs arrive here with their handlers.
const CommandLine kMainList[] = {
    {u"宣言", u"", declare},
    {u"抜,ぬける", u"", exitCommand},
    {u"表示", u"", show},
    {u"繰り返", u"", loopCommand},
    {u"作", u"", make},
    {u"待", u"", wait},
    {u"休憩", u"", rest},
    {u"変", u"", change},
    {u"使", u"として", use},
    {u"終了", u"", endProgram},
    {u"待機", u"", waitForEvents},
    {u"飛", u"", jumpCommand},
    {u"辞書保存", u"", saveToDictionary},
    {u"追加保存", u"", appendSaveCommand},
    {u"保存", u"", saveCommand},
    {u"すべて選択", u"", selectAll},
    {u"選択", u"", choose},
    {u"追加", u"", addCommand},
    {u"閉じる,閉", u"", closeCommand},
    {u"入力", u"", sendKeys},
    {u"入力２", u"", typeKeys},
    {u"アクティブ", u"", activate},
    {u"消", u"", remove},
    {u"計算", u"", calculate},
    {u"足", u"", add},
    {u"引", u"", subtract},
    {u"命令", u"", order},
    {u"閉じない", u"", keepOpen},
    {u"中止", u"", abortCommand},
    {u"設定", u"", settingsCommand},
    {u"日本語処理", u"", runText},
    {u"実行", u"", runFile},
    {u"参照", u"", include},
    {u"並び替", u"", sortCommand},
    {u"報告", u"", report},
    {u"パターン検索,パターンマッチ", u"", patternSearch},
    {u"パターンサブマッチ", u"", patternSubmatch},
    {u"検索", u"", searchCommand},
    {u"交換", u"", swap},
    {u"分岐", u"", branchCommand},
    {u"復元", u"", restoreCommand},
    {u"入", u"", put},
    {u"焦点,フォーカス", u"", focus},
    {u"最前面", u"", toFront},
    {u"最背面", u"", toBack},
    {u"ついて", u"", about},
    {u"ついておわり,ついて終", u"", aboutEnd},
    {u"移動開始", u"", startMove},
    {u"挿入", u"", insert},
    {u"手前,しない", u"", inFront},
    {u"戻", u"", goBack},
    {u"編集", u"", editLabel},
    {u"移動", u"", moveCommand},
    {u"コピー", u"", copyCommand},
    {u"貼り付", u"", paste},
    {u"切り取", u"", cut},
    {u"削除", u"", deleteCommand},
    {u"ファイル属性変更", u"", changeAttributes},
    {u"変更", u"", renameCommand},
    {u"バックアップ", u"", backupCommand},
    {u"クリア", u"", clear},
    {u"いれ", u"", put},
    {u"隠", u"", hide},
};

// The hiragana lines, registered after the main list in this order.
const CommandLine kHiraganaList[] = {
    {u"ひょうじ", u"", show},
    {u"くりかえ", u"", loopCommand},
    {u"つく", u"", make},
    {u"まて", u"", wait},
    {u"きゅうけい", u"", rest},
    {u"かえ", u"", change},
    {u"つかう", u"として", use},
    {u"しゅうりょう", u"", endProgram},
    {u"たいき", u"", waitForEvents},
    {u"とべ,とび", u"", jumpCommand},
    {u"ついかほぞん", u"", appendSaveCommand},
    {u"ほぞん", u"", saveCommand},
    {u"せんたく", u"", choose},
    {u"ついか", u"", addCommand},
    {u"とじる,とじ", u"", closeCommand},
    {u"にゅうりょく", u"", sendKeys},
    {u"けせ", u"", remove},
    {u"けいさん", u"", calculate},
    {u"たせ", u"", add},
    {u"ひけ", u"", subtract},
    {u"めいれい", u"", order},
    {u"とじない", u"", keepOpen},
    {u"せってい", u"", settingsCommand},
    {u"じしょほぞん", u"", saveToDictionary},
    {u"にほんごしょり", u"", runText},
    {u"せんげん", u"", declare},
    {u"じっこう", u"", runFile},
    {u"さんしょう", u"", include},
    {u"しょうてん", u"", focus},
    {u"さいぜんめん", u"", toFront},
    {u"さいはいめん", u"", toBack},
    {u"いどうかいし", u"", startMove},
    {u"そうにゅう", u"", insert},
    {u"てまえ", u"", inFront},
    {u"いどう", u"", moveCommand},
    {u"さくじょ", u"", deleteCommand},
    {u"へんこう", u"", renameCommand},
};

void addLines(KeyedTable &table, const CommandLine *lines, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        addTableEntries(table, lines[i].handler, QString::fromUtf16(lines[i].names), 0,
                        QString::fromUtf16(lines[i].particles));
}

} // namespace

void registerCommands(KeyedTable &table)
{
    addLines(table, kMainList, std::size(kMainList));
    addLines(table, kHiraganaList, std::size(kHiraganaList));
    rt().conditionStatement = conditionStatement;
}

} // namespace zem
