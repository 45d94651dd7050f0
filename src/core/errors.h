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
    MciFailed = 499,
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
};

// Reports message [number] of the table with [argument]; [extra] is the error
// word shown to an editor; [line] -1 means the current line. Acts by the
// error mode and returns the answer (0 when nothing was asked).
int reportError(Err number, Icon icon, const QString &argument = QString(),
                const QString &extra = QString(), int line = -1);
// Same with a message template of the caller's own, stored under [number].
// In either template a line break, written as backslash and "n" or as a line
// feed, becomes CR LF; [argument] is put in unchanged.
int reportMessage(const QString &message, int number, Icon icon, const QString &argument = QString(),
                  const QString &extra = QString(), int line = -1);

// The safety check of [category] (0 registry, 1 files, 2 system and other
// programs, 3 outside code): true when the command may act. A refusal is
// reported (error 99).
bool safetyCheck(int category);

// Reads the protection flags from the per-user store.
void readProtectionSettings();
// The check digit of a protection key made of [flags] digits and a closing digit.
int protectionCheckDigit(const QString &digitsAfterCheck);

} // namespace zem
