#pragma once
// Numbered error reports and the safety check.
#include <QString>

namespace zem {

enum class Icon : int { None = 0, Critical = 16, Question = 32, Warning = 48, Information = 64 };

// Message numbers of the program's faults (the table holds their texts).
enum class Err : int {
    None = 0,
    UnknownCommand = 1,
    AssignToCommand = 12,
    BadIf = 2,
    BadCondition = 3,
    NegativeNumber = 5,
    NotFunctionOrArray = 6,
    BadNumber = 8,
    NoRow = 9,
    NoColumn = 10,
    NoQuotes = 22,
    NoClosingParen = 23,
    NoBlockEnd = 24,
    NotVariable = 25,
    ReadingUnavailable = 27,
    RegexUnavailable = 28,
    NoLabel = 29,
    RegistryWrite = 26,
    BadKey = 32,
    MissingParticle = 35,
    NumberMissing = 36,
    NegativeIndex = 37,
    BadPattern = 38,
    SettingsFileWrite = 39,
    NeedArgument = 40,
    BadTarget = 41,
    NoBranchEnd = 42,
    Overflow = 43,
    NoArguments = 48,
    BadParameters = 90,
    BadName = 91,
    Protected = 99,
    DeclareBuiltin = 605,
    DllNotFound = 601,
    DllFunctionNotFound = 602,
    PluginUnavailable = 603,
    CallFailed = 604,
    PluginMissing = 606,
    NotPlugin = 607,
    NotControlPlugin = 608,
    MciFailed = 499,
    Mp3PlayFailed = 402,
    Mp3SettingFailed = 403,
    ObjectNotFound = 104,
    NumberTooLarge = 11,
    OutOfRange = 31,
    NoSuchProperty = 102,
    ObjectCannotMake = 103,
    NoObject = 105,
    NotSelectable = 106,
    WriteOnly = 109,
    ReadOnly = 110,
    ModalShow = 112,
    FileNotFound = 201,
    BadFileName = 202,
    CannotSave = 203,
    UnquotedPath = 204,
    CannotOpen = 210,
    BadFolderName = 211,
    ShortcutFailed = 212,
    CannotCompressFormat = 205,
    UnknownArchiveFormat = 206,
    CompressFailed = 207,
    ExtractFailed = 208,
    NotAProgram = 209,
    ConnectFailed = 801,
    ContentNotFound = 802,
    RequestFailed = 803,
    RegistryDelete = 30,
    Unknown = 999,
    // The run time's own messages.
    TooDeep = 1001,
    TooLarge = 1002,
    ProgramMissing = 1003,
    ProgramUnreadable = 1004,
    ProgramBinary = 1005,
    ProgramTooLarge = 1006,
    ProgramFormat = 1007,
    IncludeCycle = 1008,
    PowerDisabled = 1009,
    NestingTooDeep = 1010,
    ObjectNotSupported = 1011,
    NotYet = 1012,
    SameFile = 1021,
    IntoItself = 1022,
    AlreadyExists = 1023,
    ProtectedFolder = 1024,
    // Our own texts that programs see under another number (reportAs), or as
    // questions, reasons and titles.
    CommentNotClosed = 1101,
    MissingCloseParen = 1102,
    MissingOpenParen = 1103,
    BadProcedureName = 1104,
    ForbiddenCharacters = 1105,
    NegativeLoopCount = 1106,
    BadIfOrLoop = 1107,
    AskSystemCommand = 1108,
    ProtectionBroken = 1109,
    EmptyVariable = 1110,
    EmptyDictionaryName = 1111,
    BadProcedureBrackets = 1112,
    NoParticleNo = 1113,
    SoonForm = 1114,
    AskOverwrite = 1115,
    SystemFileWrite = 1116,
    CannotDelete = 1117,
    CannotTrash = 1118,
    FolderMissing = 1119,
    FolderProtected = 1120,
    FolderNotEmpty = 1121,
    BadByteList = 1122,
    SystemKey = 1123,
    NameInUse = 1124,
    InsertTargetMissing = 1125,
    NoSuchApplication = 1126,
    NoSubmatch = 1127,
    NoAbout = 1128,
    RegexSyntax = 1129,
    RegexTooComplex = 1130,
    MixedDirections = 1131,
    NotShortcut = 1132,
    TimerTooLong = 1133,
    BadInterval = 1134,
    UnknownSono = 1135,
    UnknownKono = 1136,
    ShapeNotJpeg = 1137,
    PrintTitle = 1141,
    AskPrinter = 1142,
    AskPageSetup = 1143,
    OpenProgramTitle = 1144,
    OpenProgramFilter = 1145,
    ArchiveEntriesRefused = 1201,
    ArchiveEntryOutside = 1202,
    ArchiveEntryDevice = 1203,
    ArchiveEntryLink = 1204,
    ArchiveTooLarge = 1205,
    MessagesInactive = 1206,
    AccessDenied = 1207,
    OutOfMemoryOrSharing = 1208,
    BrokenExecutable = 1209,
    NotAssociated = 1210,
    ExcelOpen = 1211,
    NoElevation = 1212,
    DownloadCancelled = 1213,
    InsecureRedirect = 1214,
    // Outside calls, plug-ins and components.
    NotStructure = 1381,
    StructureSize = 1382,
    StructureTooDeep = 1383,
    ArgumentType = 1384,
    BadSignature = 1385,
    ArgumentCount = 1386,
    NullText = 1387,
    WindowsLibrary = 1388,
    ComponentInUse = 1389,
    WindowsComponent = 1390,
    PluginFailed = 1391,
    PluginInFrame = 1392,
};

// Reports message [number] of the table with [argument]; [extra] is the error
// word shown to an editor; [line] -1 means the current line. Acts by the
// error mode and returns the answer (0 when nothing was asked).
int reportError(Err number, Icon icon, const QString &argument = QString(), const QString &extra = QString(),
                int line = -1);
// Reports our own text [text] under [shownAs], the number the program sees
// (エラー番号): texts that were written where they are reported.
int reportAs(Err text, int shownAs, Icon icon, const QString &argument = QString(),
             const QString &extra = QString(), int line = -1);
// Our own text [text] with [subject] put in for "%2": a name the sentence is
// built around, which is part of the template (the argument %1 comes later).
QString ownText(Err text, const QString &subject = QString());
// Our own question [text] for a message box, its line breaks a lone CR, with
// [subject] put in for "%1".
QString ownQuestion(Err text, const QString &subject = QString());
// Same with a message template of the caller's own, stored under [number].
// In either template a line break, written as backslash and "n" or as a line
// feed, becomes CR LF; [argument] is put in unchanged.
int reportMessage(const QString &message, int number, Icon icon, const QString &argument = QString(),
                  const QString &extra = QString(), int line = -1);

// What a command may touch, for the protection flags and the safety check.
enum class Safety : int { Registry = 0, Files = 1, System = 2, OutsideCode = 3 };

// How a report acts (the setting item エラー chooses).
enum class ErrorMode : int {
    Show = 0,      // message box; Cancel stops the program
    Procedure = 1, // the program's error procedure runs
    Ignore = 2,
    Continue = 3, // message box without Cancel
    Report = 4,   // to an editor only
};

// The safety check of [category] (system: other programs too): true when the
// command may act. A refusal is reported (error 99).
bool safetyCheck(Safety category);

// Reads the protection flags from the per-user store.
void readProtectionSettings();
// The check digit of a protection key made of [flags] digits and a closing digit.
int protectionCheckDigit(const QString &digitsAfterCheck);

} // namespace zem
