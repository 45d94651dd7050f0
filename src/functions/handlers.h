/*
 * Declares every built-in handler with the single FunctionHandler shape, grouped under the file
 * that defines it, so that functiontable.cpp can list them in registration order. Three enums name
 * the per-line number that lets one handler serve several table lines; specialFolder uses
 * paths::Special the same way. A handler that is declared here but not listed in kFunctions cannot
 * be reached from scripts.
 */
#pragma once
// Function handlers of every family, gathered for the ordered registration in
// functiontable.cpp. A handler gets the argument text (particles already
// sorted) and its table entry, and returns the function's value.
#include "core/program.h"

namespace zem::functions {

// networkfunctions.cpp
QString httpDownload(const QString &args, const Entry &entry);
// Registered under two names with no declared arguments.
QString interProgramMessage(const QString &args, const Entry &entry);

// dialogfunctions.cpp
QString answer(const QString &args, const Entry &entry);
// Declared with two arguments in the table.
QString question(const QString &args, const Entry &entry);
QString input(const QString &args, const Entry &entry);
// Registered as 改行 and エンター, with no arguments.
QString lineBreak(const QString &args, const Entry &entry);
QString tab(const QString &args, const Entry &entry);

// textfunctions.cpp
QString textLeft(const QString &args, const Entry &entry);
QString textRight(const QString &args, const Entry &entry);
QString textMiddle(const QString &args, const Entry &entry);
QString dropFromRight(const QString &args, const Entry &entry);
QString oneLine(const QString &args, const Entry &entry);
QString cutOut(const QString &args, const Entry &entry);
// Declared with four arguments, the most of any table line.
QString takeOut(const QString &args, const Entry &entry);
// Registered as 置き換え and 置換 with three arguments; patternReplace follows the same alias pattern.
QString replaceText(const QString &args, const Entry &entry);
QString removeText(const QString &args, const Entry &entry);
QString trimSpaces(const QString &args, const Entry &entry);
QString trimLeftSpaces(const QString &args, const Entry &entry);
QString trimRightSpaces(const QString &args, const Entry &entry);
QString asciiCode(const QString &args, const Entry &entry);
QString asciiCharacter(const QString &args, const Entry &entry);
QString unicodeNumber(const QString &args, const Entry &entry);
QString unicodeCharacter(const QString &args, const Entry &entry);
QString upperCase(const QString &args, const Entry &entry);
QString lowerCase(const QString &args, const Entry &entry);
QString fullWidth(const QString &args, const Entry &entry);
QString halfWidth(const QString &args, const Entry &entry);
QString hiragana(const QString &args, const Entry &entry);
QString katakana(const QString &args, const Entry &entry);
QString furigana(const QString &args, const Entry &entry);
QString repeatText(const QString &args, const Entry &entry);
QString spaces(const QString &args, const Entry &entry);
QString compareText(const QString &args, const Entry &entry);
QString occurrences(const QString &args, const Entry &entry);
QString lineCount(const QString &args, const Entry &entry);
QString characterCount(const QString &args, const Entry &entry);
QString byteCount(const QString &args, const Entry &entry);
QString findText(const QString &args, const Entry &entry);
QString findFromRight(const QString &args, const Entry &entry);
QString findAll(const QString &args, const Entry &entry);
QString patternReplace(const QString &args, const Entry &entry);
QString patternExtract(const QString &args, const Entry &entry);

// formatfunctions.cpp
QString formatPattern(const QString &args, const Entry &entry);
// Empty text, not an error, when the argument does not parse as a number.
QString percentText(const QString &args, const Entry &entry);
QString currencyText(const QString &args, const Entry &entry);

// listfunctions.cpp
QString splitText(const QString &args, const Entry &entry);
QString splitLines(const QString &args, const Entry &entry);
QString joinItems(const QString &args, const Entry &entry);
QString itemCount(const QString &args, const Entry &entry);
QString searchItems(const QString &args, const Entry &entry);
QString takeItems(const QString &args, const Entry &entry);
QString deleteItem(const QString &args, const Entry &entry);
QString testItems(const QString &args, const Entry &entry);
QString insertItem(const QString &args, const Entry &entry);
// Declared with three arguments.
QString processItems(const QString &args, const Entry &entry);
QString exchangeItems(const QString &args, const Entry &entry);
QString takeColumn(const QString &args, const Entry &entry);
// Declared with 0 arguments even though it belongs to the list family.
QString searchRows(const QString &args, const Entry &entry);
QString standardScores(const QString &args, const Entry &entry);
QString mean(const QString &args, const Entry &entry);
QString sum(const QString &args, const Entry &entry);
QString maximum(const QString &args, const Entry &entry);
QString minimum(const QString &args, const Entry &entry);

// dictionaryfunctions.cpp
QString dictionaryValue(const QString &args, const Entry &entry);
QString dictionaryWithout(const QString &args, const Entry &entry);
QString dictionaryKeyList(const QString &args, const Entry &entry);

// encodingfunctions.cpp
QString simpleEncoding(const QString &args, const Entry &entry);
QString byteArray(const QString &args, const Entry &entry);
QString urlForm(const QString &args, const Entry &entry);
QString restoreEncoded(const QString &args, const Entry &entry);
QString encodeBase64(const QString &args, const Entry &entry);
QString convertEncoding(const QString &args, const Entry &entry);
QString detectCharacterCode(const QString &args, const Entry &entry);
QString openText(const QString &args, const Entry &entry);
QString openEucText(const QString &args, const Entry &entry);
QString openJisText(const QString &args, const Entry &entry);

// systemfunctions.cpp
QString choose(const QString &args, const Entry &entry);
QString errorMessage(const QString &args, const Entry &entry);
QString errorNumber(const QString &args, const Entry &entry);
QString errorFile(const QString &args, const Entry &entry);
QString errorLine(const QString &args, const Entry &entry);
// Registered under both the Kanvo and Zem spellings, as are runtimeFileDate and one of the folder
// lines.
QString runtimeVersion(const QString &args, const Entry &entry);
QString runtimeFileDate(const QString &args, const Entry &entry);
QString runtimeFolder(const QString &args, const Entry &entry);
QString startModeName(const QString &args, const Entry &entry);
QString programTitle(const QString &args, const Entry &entry);
QString commandLineText(const QString &args, const Entry &entry);
QString alreadyRunning(const QString &args, const Entry &entry);
QString settingValue(const QString &args, const Entry &entry);
QString settingsFile(const QString &args, const Entry &entry);
QString materialFolder(const QString &args, const Entry &entry);
QString programFolder(const QString &args, const Entry &entry);
QString programFileNameOnly(const QString &args, const Entry &entry);
QString commandLineFiles(const QString &args, const Entry &entry);
QString systemVersion(const QString &args, const Entry &entry);
QString systemBuild(const QString &args, const Entry &entry);
QString systemKind(const QString &args, const Entry &entry);
QString systemDetails(const QString &args, const Entry &entry);
QString environmentVariable(const QString &args, const Entry &entry);
QString administrator(const QString &args, const Entry &entry);
// Takes no declared arguments in the table.
QString registrySubKeys(const QString &args, const Entry &entry);
QString registryValueNames(const QString &args, const Entry &entry);

// desktopfunctions.cpp
QString clipboardText(const QString &args, const Entry &entry);
QString screenWidth(const QString &args, const Entry &entry);
QString screenHeight(const QString &args, const Entry &entry);
QString screenMouseX(const QString &args, const Entry &entry);
QString screenMouseY(const QString &args, const Entry &entry);
QString keyState(const QString &args, const Entry &entry);
QString mousePointer(const QString &args, const Entry &entry);
// Declared with three arguments, as is hlsText.
QString rgbText(const QString &args, const Entry &entry);
QString hlsText(const QString &args, const Entry &entry);
QString windowCaptions(const QString &args, const Entry &entry);
QString windowHandles(const QString &args, const Entry &entry);
QString fontList(const QString &args, const Entry &entry);
QString activeWindowName(const QString &args, const Entry &entry);
QString themesActive(const QString &args, const Entry &entry);

// numberfunctions.cpp
QString hexToDecimal(const QString &args, const Entry &entry);
// Registered as １６進数 and １６進.
QString decimalToHex(const QString &args, const Entry &entry);
QString truncateAt(const QString &args, const Entry &entry);
QString floorOf(const QString &args, const Entry &entry);
QString roundHalfAway(const QString &args, const Entry &entry);
QString roundUpAt(const QString &args, const Entry &entry);
QString absoluteValue(const QString &args, const Entry &entry);
QString squareRoot(const QString &args, const Entry &entry);
QString exponential(const QString &args, const Entry &entry);
QString logarithm(const QString &args, const Entry &entry);
// The line's number is a Trigonometric.
enum Trigonometric : int { Sine, Cosine, Tangent };
// Three table lines pass Sine, Cosine or Tangent as the number.
QString trigonometric(const QString &args, const Entry &entry);
QString arcTangent(const QString &args, const Entry &entry);
QString arcSine(const QString &args, const Entry &entry);
QString arcCosine(const QString &args, const Entry &entry);
// The only line whose particle is 度.
QString degreesToRadians(const QString &args, const Entry &entry);
QString piConstant(const QString &args, const Entry &entry);
// Declared with one argument and the particle まで.
QString randomNumber(const QString &args, const Entry &entry);
// The line's number is a BitOperation.
enum BitOperation : int { BitOr, BitAnd, BitXor, BitEquivalence, BitImplication };
// Five table lines pass BitOr through BitImplication. ＯＲ and ＸＯＲ are aliases on their lines, and
// each takes two arguments.
QString bitOperation(const QString &args, const Entry &entry);

// datefunctions.cpp
QString currentMoment(const QString &args, const Entry &entry);
QString dateFromParts(const QString &args, const Entry &entry);
QString timeFromParts(const QString &args, const Entry &entry);
QString secondsSinceMidnight(const QString &args, const Entry &entry);
// The line's number is a DatePart.
enum DatePart : int { PartYear, PartMonth, PartDay, PartHour, PartMinute, PartSecond };
// Six table lines, 年 through 秒, each with no arguments and a DatePart as the number.
QString datePart(const QString &args, const Entry &entry);
QString weekdayNumber(const QString &args, const Entry &entry);
QString weekdayName(const QString &args, const Entry &entry);
QString dateAdd(const QString &args, const Entry &entry);
QString dateDifference(const QString &args, const Entry &entry);
QString dateForm(const QString &args, const Entry &entry);
QString timeForm(const QString &args, const Entry &entry);
QString uptimeSeconds(const QString &args, const Entry &entry);

// eventfunctions.cpp
QString mouseX(const QString &args, const Entry &entry);
QString mouseY(const QString &args, const Entry &entry);
// The last event's button as a decimal number.
QString pressedButton(const QString &args, const Entry &entry);
QString pressedKey(const QString &args, const Entry &entry);
// Gives the key code and the shift value as two decimals joined by a comma.
QString pressedKeyCode(const QString &args, const Entry &entry);
// Empty when the runtime has no drawing objects.
QString drawingTarget(const QString &args, const Entry &entry);
// Registered as アイコンの横 and カメの横. Gives "0" without drawing objects; otherwise the point is rounded
// to seven significant digits.
QString drawingX(const QString &args, const Entry &entry);
QString drawingY(const QString &args, const Entry &entry);
// Reads the runtime's drawing colour and does not need drawing objects.
QString drawingColor(const QString &args, const Entry &entry);
// Gives "-1" when there are no drawing objects or the point lies outside the target. Without
// arguments it uses the current point.
QString pointColor(const QString &args, const Entry &entry);
// Returns the last drop event's text unchanged.
QString droppedFiles(const QString &args, const Entry &entry);

// filefunctions.cpp
QString fileSearch(const QString &args, const Entry &entry);
// Gives "." for any existing folder and empty otherwise.
QString folderSearch(const QString &args, const Entry &entry);
// Declared with 0 arguments, yet it reads a zero-based index from the argument text.
QString driveSearch(const QString &args, const Entry &entry);
QString driveList(const QString &args, const Entry &entry);
// Reports one of two file errors before returning empty.
QString fileSize(const QString &args, const Entry &entry);
QString fileSizeText(const QString &args, const Entry &entry);
QString fileModified(const QString &args, const Entry &entry);
QString fileAttributes(const QString &args, const Entry &entry);
// Registered as フォルダだけ and フォルダ名だけ.
QString folderOnly(const QString &args, const Entry &entry);
QString baseNameOnly(const QString &args, const Entry &entry);
// Registered as 名前だけ and ファイル名だけ.
QString fileNameOnly(const QString &args, const Entry &entry);
QString extensionOnly(const QString &args, const Entry &entry);
QString fileList(const QString &args, const Entry &entry);
QString folderList(const QString &args, const Entry &entry);
QString allFileList(const QString &args, const Entry &entry);
QString allFolderList(const QString &args, const Entry &entry);
QString workingFolder(const QString &args, const Entry &entry);
QString relativePathOf(const QString &args, const Entry &entry);
QString shortcutTargetOf(const QString &args, const Entry &entry);
// The line's number is a paths::Special.
QString specialFolder(const QString &args, const Entry &entry);
// Registered on its own line, with no Special number, because it must pass the System safety check
// first.
QString startupFolder(const QString &args, const Entry &entry);
// Reads the folder from the registry store instead of paths::specialFolder.
QString programFilesFolder(const QString &args, const Entry &entry);

// mediafunctions.cpp
QString mediaQuery(const QString &args, const Entry &entry);

} // namespace zem::functions
