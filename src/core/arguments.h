#pragma once
// Binding the argument text of a function, a command or a property into the
// typed variables of its handler, and the numeric overflow of a handler.
#include "services/argumentslots.h"

#include <QStringList>

#include <optional>

namespace zem {

enum class Binding { Raw, Evaluated };

// BindArguments: [argument] loses one enclosing pair of parentheses, is cut at
// its top-level separators, and piece i (evaluated when asked) is stored into
// [targets][i]. Pieces that do not convert leave their variable unchanged;
// pieces beyond the last target are neither stored nor evaluated.
void bindArguments(const QString &argument, Binding binding, ArgumentSlots targets);
// The pieces bindArguments would store, unevaluated and untrimmed.
QStringList argumentPieces(const QString &argument);
// A property or command value: with a top-level separator in [rawValue], binds
// it evaluated; otherwise binds [valueText] raw.
void bindCommandArguments(const QString &rawValue, const QString &valueText, ArgumentSlots targets);
// [text] cut at every [word] outside brackets, each part evaluated when asked.
QStringList splitOutsideBrackets(const QString &text, const QString &word, Binding binding);

// Marks the running function call as failed by numeric overflow: the call
// reports error 43 when its handler returns, and the handler should return at
// once. Outside a function call the report is made here and now.
void signalOverflow();
// [value] rounded into 32 bits; nullopt after signalOverflow when it does not fit.
std::optional<int32_t> checkedInt32(double value);

// Runs one function handler: collects the overflow its handler signals and
// reports it (error 43, critical icon) when the call ends.
class FunctionCallScope {
public:
    FunctionCallScope();
    ~FunctionCallScope();
    FunctionCallScope(const FunctionCallScope &) = delete;
    FunctionCallScope &operator=(const FunctionCallScope &) = delete;

private:
    bool *m_outer;
    bool m_overflow = false;
};

} // namespace zem
