/*
 * Lists every built-in function as one line of aliases, declared argument count, particles,
 * handler and a number. registerFunctions walks that array in order and hands each line to
 * addFunctionEntries to fill the program's KeyedTable, so the array order is the registration
 * order and a new function belongs inside its family's block. Handlers that serve several
 * functions, such as trigonometric, bitOperation, datePart and specialFolder, are told apart only
 * by the line's number. A handler must be declared in handlers.h and listed here before scripts
 * can call it.
 */
#include "functiontable.h"

#include "core/errors.h"
#include "core/model.h"
#include "handlers.h"
#include "services/paths.h"

namespace zem {
namespace {

// One row of the built-in table, held as compile-time UTF-16 literals that are converted to
// QString only while registering.
struct FunctionLine {
    // 改行,エンター registers two names for lineBreak; every alias gets an entry with the same count,
    // particles, handler and number.
    const char16_t *names; // aliases separated by ","
    // The count serves the particle split, not the handler: ファイル検索 and 列検索 are declared with 0,
    // yet their handlers still receive and read the argument text.
    int count;             // declared number of arguments; the particle split reads it
    // Empty on almost every line; only ラジアン (度) and 乱数 (まで) carry one.
    const char16_t *particles;
    // Must match FunctionHandler's signature, which every declaration in handlers.h shares.
    FunctionHandler handler;
    // Handlers read it back as entry.num, as specialFolder does with paths::Special. Sine, BitOr
    // and PartYear are all 0, the same as the default, so a shared handler cannot tell a line that
    // omitted the number from one that chose the first value.
    int number = 0; // tells apart the lines that share [handler]
};

using namespace functions;
using paths::Special;

// Every function whose feature is not built yet: registered all the same, so
// that its name is no variable or procedure by accident, and says so when called.
QString notYet(const QString &, const Entry &entry)
{
    // The warning carries the entry's name. The empty return still gives the calling expression a
    // value, so the script keeps running after the warning.
    reportError(Err::NotYet, Icon::Warning, entry.name);
    return QString();
}

// In registration order; families add their lines in their place.
const FunctionLine kFunctions[] = {
    // Dialog and constant texts
    {u"応答,それ", 0, u"", answer},
    {u"質問", 2, u"", question},
    {u"入力", 1, u"", input},
    {u"改行,エンター", 0, u"", lineBreak},
    {u"タブ", 0, u"", tab},
    // Text cutting, editing and conversion
    {u"左", 2, u"", textLeft},
    {u"右", 2, u"", textRight},
    {u"真ん中", 2, u"", textMiddle},
    {u"後ろから左", 2, u"", dropFromRight},
    {u"置き換え,置換", 3, u"", replaceText},
    {u"削除", 2, u"", removeText},
    {u"取り出せ", 4, u"", takeOut},
    {u"切り取り", 3, u"", cutOut},
    {u"一行だけ", 2, u"", oneLine},
    {u"スペース削除", 1, u"", trimSpaces},
    {u"左のスペース削除", 1, u"", trimLeftSpaces},
    {u"右のスペース削除", 1, u"", trimRightSpaces},
    {u"アスキー", 1, u"", asciiCode},
    {u"キャラクタ", 1, u"", asciiCharacter},
    {u"Unicode番号", 1, u"", unicodeNumber},
    {u"Unicode文字", 1, u"", unicodeCharacter},
    {u"大文字", 1, u"", upperCase},
    {u"小文字", 1, u"", lowerCase},
    {u"全角", 1, u"", fullWidth},
    {u"半角", 1, u"", halfWidth},
    {u"ひらがな", 1, u"", hiragana},
    {u"カタカナ", 1, u"", katakana},
    {u"ふりがな", 1, u"", furigana},
    {u"繰り返せ", 2, u"", repeatText},
    {u"スペース", 1, u"", spaces},
    {u"文字比較", 2, u"", compareText},
    {u"書式", 2, u"", formatPattern},
    {u"パーセント", 1, u"", percentText},
    {u"通貨形式", 1, u"", currencyText},
    // Counting and searching
    {u"いくつ", 1, u"", occurrences},
    {u"行数,何行", 1, u"", lineCount},
    {u"文字数", 1, u"", characterCount},
    {u"バイト文字数", 1, u"", byteCount},
    {u"探せ", 2, u"", findText},
    {u"後ろから探せ", 2, u"", findFromRight},
    {u"一括検索", 2, u"", findAll},
    {u"パターン置き換え,パターン置換", 3, u"", patternReplace},
    {u"パターン取り出し", 2, u"", patternExtract},
    // Lists and tables
    {u"区切れ", 2, u"", splitText},
    {u"行区切り", 1, u"", splitLines},
    {u"繋げろ", 2, u"", joinItems},
    {u"配列数", 1, u"", itemCount},
    {u"配列検索", 2, u"", searchItems},
    {u"配列取り出し", 2, u"", takeItems},
    {u"配列削除", 2, u"", deleteItem},
    {u"配列判別", 2, u"", testItems},
    {u"配列挿入", 3, u"", insertItem},
    {u"配列処理", 3, u"", processItems},
    {u"配列交換", 3, u"", exchangeItems},
    {u"列取り出し", 2, u"", takeColumn},
    {u"列検索", 0, u"", searchRows},
    {u"偏差値", 1, u"", standardScores},
    {u"平均", 1, u"", mean},
    {u"合計", 1, u"", sum},
    {u"最大値", 1, u"", maximum},
    {u"最小値", 1, u"", minimum},
    // Dictionaries
    {u"辞書", 2, u"", dictionaryValue},
    {u"辞書削除", 2, u"", dictionaryWithout},
    {u"辞書一覧", 1, u"", dictionaryKeyList},
    // Encodings and file contents
    {u"簡易符号化", 1, u"", simpleEncoding},
    {u"バイナリ配列", 1, u"", byteArray},
    {u"ＵＲＬ形式", 1, u"", urlForm},
    {u"復元", 1, u"", restoreEncoded},
    {u"符号化", 1, u"", encodeBase64},
    {u"変換", 3, u"", convertEncoding},
    {u"文字コード判別", 1, u"", detectCharacterCode},
    {u"ＨＴＴＰでダウンロード", 1, u"", httpDownload},
    {u"開け", 1, u"", openText},
    {u"ＥＵＣで開け", 1, u"", openEucText},
    {u"ＪＩＳで開け", 1, u"", openJisText},
    // Numbers
    {u"１０進数,１０進", 1, u"", hexToDecimal},
    {u"１６進数,１６進", 1, u"", decimalToHex},
    {u"切り捨て", 1, u"", truncateAt},
    {u"小数切り捨て", 1, u"", floorOf},
    {u"四捨五入", 1, u"", roundHalfAway},
    {u"切り上げ", 1, u"", roundUpAt},
    {u"絶対値", 1, u"", absoluteValue},
    {u"平方根,平方", 1, u"", squareRoot},
    {u"べき乗,ＥＸＰ", 1, u"", exponential},
    {u"ログ,ＬＯＧ", 1, u"", logarithm},
    {u"サイン,ＳＩＮ", 1, u"", trigonometric, Sine},
    {u"コサイン,ＣＯＳ", 1, u"", trigonometric, Cosine},
    {u"タンジェント,ＴＡＮ", 1, u"", trigonometric, Tangent},
    {u"アークタンジェント", 1, u"", arcTangent},
    {u"アークサイン", 1, u"", arcSine},
    {u"アークコサイン", 1, u"", arcCosine},
    {u"ラジアン", 1, u"度", degreesToRadians},
    {u"円周率", 0, u"", piConstant},
    {u"乱数", 1, u"まで", randomNumber},
    {u"論理和,ＯＲ", 2, u"", bitOperation, BitOr},
    {u"論理積", 2, u"", bitOperation, BitAnd},
    {u"排他的論理和,ＸＯＲ", 2, u"", bitOperation, BitXor},
    {u"論理等価", 2, u"", bitOperation, BitEquivalence},
    {u"論理包含", 2, u"", bitOperation, BitImplication},
    // Dates and times
    {u"今", 0, u"", currentMoment},
    {u"日付", 0, u"", dateFromParts},
    {u"時間,時刻", 0, u"", timeFromParts},
    {u"タイマー", 0, u"", secondsSinceMidnight},
    {u"年", 0, u"", datePart, PartYear},
    {u"月", 0, u"", datePart, PartMonth},
    {u"日", 0, u"", datePart, PartDay},
    {u"時", 0, u"", datePart, PartHour},
    {u"分", 0, u"", datePart, PartMinute},
    {u"秒", 0, u"", datePart, PartSecond},
    {u"曜日", 0, u"", weekdayNumber},
    {u"曜日名", 0, u"", weekdayName},
    {u"日付計算", 3, u"", dateAdd},
    {u"日付差", 3, u"", dateDifference},
    {u"日付形式", 1, u"", dateForm},
    {u"時間形式", 1, u"", timeForm},
    {u"起動時間", 0, u"", uptimeSeconds},
    // Screen, mouse, keys and colours
    {u"貼り付け", 0, u"", clipboardText},
    {u"画面の幅", 0, u"", screenWidth},
    {u"画面の高さ", 0, u"", screenHeight},
    {u"マウスの横", 0, u"", mouseX},
    {u"マウスの縦", 0, u"", mouseY},
    {u"画面のマウスの横", 0, u"", screenMouseX},
    {u"画面のマウスの縦", 0, u"", screenMouseY},
    {u"押したボタン", 0, u"", pressedButton},
    {u"押したキー", 0, u"", pressedKey},
    {u"押したキー番号", 0, u"", pressedKeyCode},
    {u"キー状態", 1, u"", keyState},
    {u"マウスカーソル", 0, u"", mousePointer},
    {u"アイコンの横,カメの横", 0, u"", drawingX},
    {u"アイコンの縦,カメの縦", 0, u"", drawingY},
    {u"アイコンの色,カメの色", 0, u"", drawingColor},
    {u"色", 0, u"", pointColor},
    {u"ＲＧＢ", 3, u"", rgbText},
    {u"ＨＬＳ", 3, u"", hlsText},
    {u"場所", 0, u"", drawingTarget},
    {u"判別", 3, u"", choose},
    // Run-time and system information
    {u"プログラム間受信メッセージ,プログラム間メッセージ", 0, u"", interProgramMessage},
    {u"Kanvoのバージョン,Zemのバージョン", 0, u"", runtimeVersion},
    {u"Kanvoの最終更新日,Zemの最終更新日", 0, u"", runtimeFileDate},
    {u"Kanvoのフォルダ", 0, u"", runtimeFolder},
    {u"実行形式", 0, u"", startModeName},
    {u"タイトル", 0, u"", programTitle},
    {u"コマンドライン,起動時設定", 0, u"", commandLineText},
    {u"起動中", 0, u"", alreadyRunning},
    {u"エラーメッセージ", 0, u"", errorMessage},
    {u"エラー番号", 0, u"", errorNumber},
    {u"エラーファイル", 0, u"", errorFile},
    {u"エラー行", 0, u"", errorLine},
    {u"設定", 1, u"", settingValue},
    {u"設定ファイル", 0, u"", settingsFile},
    {u"素材フォルダ", 0, u"", materialFolder},
    {u"今の位置", 0, u"", programFolder},
    {u"アプリのファイル名", 0, u"", programFileNameOnly},
    {u"ドロップされたファイル", 0, u"", droppedFiles},
    {u"選択されたファイル", 0, u"", commandLineFiles},
    {u"ウィンドウズのバージョン", 0, u"", systemVersion},
    {u"ウィンドウズのビルド番号", 0, u"", systemBuild},
    {u"ウィンドウズの種類", 0, u"", systemKind},
    {u"ウィンドウズの詳細情報", 0, u"", systemDetails},
    {u"環境変数", 1, u"", environmentVariable},
    {u"起動中プログラム一覧", 0, u"", windowCaptions},
    {u"ウィンドウハンドル一覧", 0, u"", windowHandles},
    {u"フォント一覧", 0, u"", fontList},
    {u"アクティブウィンドウの名前", 0, u"", activeWindowName},
    {u"ＭＣＩ情報取得,メディア情報取得", 0, u"", mediaQuery},
    {u"デスクトップテーマ有効", 0, u"", themesActive},
    {u"管理者権限", 0, u"", administrator},
    {u"レジストリのサブキー一覧", 0, u"", registrySubKeys},
    {u"レジストリの値一覧", 0, u"", registryValueNames},
    // Files and folders
    {u"ファイル検索", 0, u"", fileSearch},
    {u"フォルダ検索", 0, u"", folderSearch},
    {u"ドライブ検索", 0, u"", driveSearch},
    {u"ファイルサイズ", 1, u"", fileSize},
    {u"ファイルサイズ形式", 1, u"", fileSizeText},
    {u"ファイル更新日", 1, u"", fileModified},
    {u"ファイル属性", 1, u"", fileAttributes},
    {u"フォルダだけ,フォルダ名だけ", 1, u"", folderOnly},
    {u"名称だけ", 1, u"", baseNameOnly},
    {u"名前だけ,ファイル名だけ", 1, u"", fileNameOnly},
    {u"拡張子だけ", 1, u"", extensionOnly},
    {u"ファイル一覧", 1, u"", fileList},
    {u"フォルダ一覧", 1, u"", folderList},
    {u"全ファイル一覧", 1, u"", allFileList},
    {u"全フォルダ一覧", 1, u"", allFolderList},
    {u"ドライブ一覧", 0, u"", driveList},
    {u"作業フォルダ", 0, u"", workingFolder},
    {u"相対パス", 2, u"", relativePathOf},
    {u"ショートカット取得", 1, u"", shortcutTargetOf},
    {u"ウィンドウズフォルダ", 0, u"", specialFolder, int(Special::Windows)},
    {u"システムフォルダ", 0, u"", specialFolder, int(Special::System)},
    {u"テンポラリフォルダ", 0, u"", specialFolder, int(Special::Temp)},
    {u"デスクトップフォルダ,デスクトップ", 0, u"", specialFolder, int(Special::Desktop)},
    {u"マイドキュメントフォルダ,マイドキュメント", 0, u"", specialFolder, int(Special::Documents)},
    {u"お気に入りフォルダ", 0, u"", specialFolder, int(Special::Favorites)},
    {u"スタートメニューフォルダ", 0, u"", specialFolder, int(Special::StartMenu)},
    {u"プログラムフォルダ", 0, u"", specialFolder, int(Special::Programs)},
    {u"スタートアップフォルダ", 0, u"", startupFolder},
    {u"送るフォルダ", 0, u"", specialFolder, int(Special::SendTo)},
    {u"プロファイルフォルダ", 0, u"", specialFolder, int(Special::Profile)},
    {u"アプリケーションデータフォルダ", 0, u"", specialFolder, int(Special::ApplicationData)},
    {u"プログラムファイルフォルダ", 0, u"", programFilesFolder},
};

} // namespace

// One addFunctionEntries call per table line, in array order. The names and particles become
// QString here, and splitting the aliases is left to addFunctionEntries.
void registerFunctions(KeyedTable &table)
{
    for (const FunctionLine &line : kFunctions)
        addFunctionEntries(table, line.handler, QString::fromUtf16(line.names), line.count,
                           QString::fromUtf16(line.particles), line.number);
}

} // namespace zem
