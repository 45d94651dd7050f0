#pragma once
// Conditions written as sentences (Ａが５以上, Ａ＞＝５, kind tests, patterns).
#include <QString>

namespace zem {

// Comparison codes of conditions.
enum Comparison : int {
    CmpEqual = 0,
    CmpNotEqual = 1,
    CmpGreater = 2,
    CmpLess = 3,
    CmpGreaterOrEqual = 4,
    CmpLessOrEqual = 5,
    CmpRange = 6,
    CmpEither = 7,
};

// Evaluates a condition text; groups in ［］ must all hold, or one of them
// with [anyOf] (のどれか). Unreadable conditions report error 3 and are false.
bool evaluateCondition(const QString &text, bool anyOf = false);
// One condition without groups, starting from comparison [code].
bool evaluateSimpleCondition(const QString &text, int code = CmpEqual);
// Compares the value [subject] with the object text [object] (evaluated here
// unless it is a quoted kind word) by [code]. A quoted pattern the engine
// refuses reports error 38 and gives false.
bool compareValues(const QString &subject, const QString &object, int code);
// The code of a trailing predicate word (より上, より下, 以上, 以下, でない ...)
// of [text], which loses the word; CmpEqual when there is none.
int takePredicateWord(QString &text);

} // namespace zem
