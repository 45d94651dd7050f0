/*
 * Builds the table of built-in verbs from three static arrays of CommandLine. It hands every line
 * to addTableEntries: the main list first, then the hiragana spellings, then the drawing and
 * picture-effect verbs, each array in its written order. Registration order settles which verb
 * wins a partial match, so a longer verb is listed before a shorter verb it contains, as 起動して待
 * before 起動 and 待, or 追加保存 before 保存. Several lines share one handler, such as powerCommand under
 * five verbs, put under both 入 and いれ, and notYet under いんさつ.
 */
#include "commandtable.h"

#include "core/controlflow.h"
#include "core/errors.h"
#include "core/executor.h"
#include "core/model.h"
#include "core/runtime.h"
#include "drawing.h"
#include "handlers.h"

namespace zem {
namespace {

// One registration line. names holds the spellings of a verb separated by commas ("閉じる,閉"),
// particles holds the comma-separated particles the verb takes (empty when it takes none), and
// handler is the function that runs the statement. Both texts are string literals, so the arrays
// own no memory.
struct CommandLine {
    const char16_t *names;
    const char16_t *particles;
    CommandHandler handler;
};

using namespace commands;

// Every verb whose feature is not built yet: it is registered all the same, so
// that the verb never falls to a shorter one it contains (起動して待 to 待),
// and tells which verb it is instead of acting.
void notYet(StatementRecord &r, RunContext &, int, int)
{
    // Looks the verb up again among the registered commands, so the report names the registered
    // entry rather than the verb as it was written; when the lookup finds nothing, the raw verb
    // text is reported instead.
    const Entry *entry = findCommand(r.verb);
    reportError(Err::NotYet, Icon::Warning, entry ? entry->name : r.verb);
}

// The main list, in registration order; verbs arrive here with their handlers.
const CommandLine kMainList[] = {
    {u"宣言", u"", declare},
    {u"抜,ぬける", u"", exitCommand},
    {u"表示", u"", show},
    {u"繰り返", u"", loopCommand},
    {u"作", u"", make},
    {u"起動して待", u"", launchAndWaitCommand},
    {u"起動", u"", launchCommand},
    {u"待", u"", wait},
    {u"休憩", u"", rest},
    {u"変", u"", change},
    {u"使", u"として", use},
    {u"終了", u"", endProgram},
    {u"待機", u"", waitForEvents},
    {u"飛", u"", jumpCommand},
    {u"辞書保存", u"", saveToDictionary},
    {u"辞書初期化", u"", dictionaryInit},
    {u"開始", u"", startCommand},
    {u"送信", u"", sendCommand},
    {u"追加保存", u"", appendSaveCommand},
    {u"保存", u"", saveCommand},
    {u"すべて選択", u"", selectAll},
    {u"選択", u"", choose},
    {u"開", u"", openCommand},
    {u"追加", u"", addCommand},
    {u"閉じる,閉", u"", closeCommand},
    {u"入力", u"", sendKeys},
    {u"入力２", u"", typeKeys},
    {u"印刷", u"", printCommand},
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
    {u"外部呼び出し", u"", externalCall},
    {u"並び替", u"", sortCommand},
    {u"報告", u"", report},
    {u"パターン検索,パターンマッチ", u"", patternSearch},
    {u"パターンサブマッチ", u"", patternSubmatch},
    {u"検索", u"", searchCommand},
    {u"置き換,置換", u"", replaceCommand},
    {u"交換", u"", swap},
    {u"分岐", u"", branchCommand},
    {u"利用", u"", useComponent},
    {u"復元", u"", restoreCommand},
    {u"入", u"", put},
    {u"焦点,フォーカス", u"", focus},
    {u"最前面", u"", toFront},
    {u"最背面", u"", toBack},
    {u"再描画", u"", redraw},
    {u"ついて", u"", about},
    {u"ついておわり,ついて終", u"", aboutEnd},
    {u"ポップアップメニュー", u"", popupMenuCommand},
    {u"移動開始", u"", startMove},
    {u"挿入", u"", insert},
    {u"手前,しない", u"", inFront},
    {u"戻", u"", goBack},
    {u"編集", u"", editLabel},
    {u"再起動", u"", powerCommand},
    {u"ログオフ", u"", powerCommand},
    {u"強制終了", u"", powerCommand},
    {u"スタンバイ", u"", powerCommand},
    {u"休止状態", u"", powerCommand},
    {u"関連,関連付", u"", associateCommand},
    {u"移動", u"", moveCommand},
    {u"画像コピー", u"で", copyPictureCommand},
    {u"コピー", u"", copyCommand},
    {u"貼り付", u"", paste},
    {u"切り取", u"", cut},
    {u"削除", u"", deleteCommand},
    {u"ファイル属性変更", u"", changeAttributes},
    {u"画像サイズ変更", u"", resizePictureCommand},
    {u"変更", u"", renameCommand},
    {u"圧縮", u"", compressCommand},
    {u"解凍", u"", extractCommand},
    {u"ダウンロード", u"", downloadCommand},
    {u"アップロード", u"", uploadCommand},
    {u"バックアップ", u"", backupCommand},
    {u"リピート再生", u"", repeatPlayCommand},
    {u"再生", u"", playCommand},
    {u"一時停止", u"", pauseCommand},
    {u"再開", u"", resumeCommand},
    {u"停止", u"", stopCommand},
    {u"演奏", u"", musicCommand},
    {u"クリア", u"", clear},
    {u"いれ", u"", put},
    {u"隠", u"", hide},
};

// The hiragana lines, registered after the main list in this order.
const CommandLine kHiraganaList[] = {
    {u"ひょうじ", u"", show},
    {u"くりかえ", u"", loopCommand},
    {u"つく", u"", make},
    {u"きどう", u"", launchCommand},
    {u"きどうしてまて", u"", launchAndWaitCommand},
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
    {u"ひらけ,ひら", u"", openCommand},
    {u"ついか", u"", addCommand},
    {u"とじる,とじ", u"", closeCommand},
    {u"にゅうりょく", u"", sendKeys},
    {u"いんさつ", u"", notYet},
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
    {u"さいびょうが", u"", redraw},
    {u"いどうかいし", u"", startMove},
    {u"そうにゅう", u"", insert},
    {u"てまえ", u"", inFront},
    {u"さいきどう", u"", powerCommand},
    {u"きょうせいしゅうりょう", u"", powerCommand},
    {u"かんれんづけ", u"", associateCommand},
    {u"いどう", u"", moveCommand},
    {u"さくじょ", u"", deleteCommand},
    {u"へんこう", u"", renameCommand},
    {u"あっしゅく", u"", compressCommand},
    {u"かいとう", u"", extractCommand},
    {u"さいせい", u"", playCommand},
    {u"リピートさいせい", u"", repeatPlayCommand},
    {u"いちじていし", u"", pauseCommand},
    {u"ていし", u"", stopCommand},
    {u"えんそう", u"", musicCommand},
};

// The drawing and picture-effect verbs, after both lists above. "^" lines
// match only as the whole verb phrase.
const CommandLine kGraphicsList[] = {
    {u"進", u"", goCommand},
    {u"右へ", u"", turtleRight},
    {u"左へ", u"", turtleLeft},
    {u"前へ", u"", turtleForward},
    {u"後ろへ", u"", turtleBackward},
    {u"枝", u"", turtleBranch},
    {u"円", u"で,から,して", drawEllipse},
    {u"線", u"で,から", drawLineCommand},
    {u"四角形", u"で,から,して", drawBox},
    {u"書", u"", writeText},
    {u"大きくスタンプ", u"", bigStamp},
    {u"スタンプ", u"", stampCommand},
    {u"点", u"", drawPoint},
    {u"塗", u"", fillCommand},
    {u"^出てこい", u"", turtleAppear},
    {u"^上げろ,上げる", u"", penUp},
    {u"^下げろ,下げる,下ろせ", u"", penDown},
    {u"透過処理", u"", layerCommand},
    {u"フェードイン", u"", fadeInCommand},
    {u"フェードアウト", u"", fadeOutCommand},
    {u"右回転", u"", halfTurnCommand},
    {u"左右回転", u"", mirrorLeftRightCommand},
    {u"上下回転", u"", mirrorTopBottomCommand},
    {u"色反転", u"", invertCommand},
    {u"ネガポジ", u"", invertCommand},
    {u"ストライプイン", u"", stripeInCommand},
    {u"ストライプアウト", u"", stripeOutCommand},
    {u"スライドイン", u"", slideInCommand},
    {u"スライドアウト", u"", slideOutCommand},
    {u"ランダムライン", u"", randomLinesCommand},
    {u"ランダムドット", u"", randomDotsCommand},
    {u"白黒", u"", whiteAndBlack},
    {u"モザイク", u"", mosaicCommand},
    {u"コントラスト", u"", contrastCommand},
    {u"セピア", u"", sepiaCommand},
    {u"ぼかし,ぼかす,ぼかせ", u"", blurCommand},
    {u"エンボス", u"", embossCommand},
    {u"ソラリゼーション", u"", solariseCommand},
    {u"鮮明化", u"", sharpenCommand},
    {u"合成", u"", composeCommand},
    {u"回転", u"", rotateCommand},
    {u"グラデーション", u"", gradationCommand},
    {u"すす", u"", goCommand},
    {u"みぎへ", u"", turtleRight},
    {u"ひだりへ", u"", turtleLeft},
    {u"まえへ", u"", turtleForward},
    {u"うしろへ", u"", turtleBackward},
    {u"えだ", u"", turtleBranch},
    {u"えん", u"で,から,して", drawEllipse},
    {u"せん", u"で,から", drawLineCommand},
    {u"しかっけい", u"で,から,して", drawBox},
    {u"かけ,かき,かく,かいて", u"", writeText},
    {u"おおきくスタンプ", u"", bigStamp},
    {u"てん", u"", drawPoint},
    {u"ぬれ,ぬり", u"", fillCommand},
    {u"でて", u"", turtleAppear},
    {u"あげろ,あげる", u"", penUp},
    {u"さげろ,おろせ,さげる", u"", penDown},
};

// Registers lines[0] to lines[n-1] in array order, converting each UTF-16 literal to a QString;
// the particles text goes to addTableEntries unsplit, and 0 is passed for every line.
void addLines(KeyedTable &table, const CommandLine *lines, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        addTableEntries(table, lines[i].handler, QString::fromUtf16(lines[i].names), 0,
                        QString::fromUtf16(lines[i].particles));
}

} // namespace

// Fills [table] in three passes whose order matters: every main-list verb is registered before
// every hiragana and graphics line, and that order is what decides partial matches.
void registerCommands(KeyedTable &table)
{
    // std::size gives each array's element count at compile time, so adding a line to an array
    // needs no count kept by hand.
    addLines(table, kMainList, std::size(kMainList));
    // The hiragana spellings map to the same handlers as their kanji verbs (ひょうじ to show, あっしゅく to
    // compressCommand) and all come after the whole main list.
    addLines(table, kHiraganaList, std::size(kHiraganaList));
    // Graphics lines come last, so their hiragana spellings (すす, えん, せん and others) follow every
    // main and hiragana verb; a leading "^" stays part of the names text passed on.
    addLines(table, kGraphicsList, std::size(kGraphicsList));
    // Set after the verbs, so filling the table also connects the runtime's conditionStatement
    // hook; a table filled without this function leaves rt().conditionStatement as it was.
    rt().conditionStatement = conditionStatement;
}

} // namespace zem
