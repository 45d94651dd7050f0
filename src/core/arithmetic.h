#pragma once
// Arithmetic expressions over doubles, parsed once per distinct text.
#include <QString>

#include <vector>

namespace zem {

struct ValuePlan;

struct Token {
    enum Type : quint8 { Number, Operand, Operator };
    Type type = Number;
    int op = 0; // 1 + 2 - 3 * 4 / 5 ^ 6 % 7 '\'
    double number = 0;
    QString operand;
    mutable const ValuePlan *plan = nullptr; // Operand: its value plan, found on first use
};

struct Postfix {
    std::vector<Token> tokens;
};

// Tokenises and orders [expression] (full-width operators allowed).
Postfix parseExpression(const QString &expression);
// Computes [expression]; failed steps keep their left operand, an expression
// that cannot be computed gives 0; the result is rounded to 15 places.
double compute(const QString &expression);
// Computes a parsed expression.
double computePostfix(const Postfix &postfix);
// The number an operand stands for (defined with the evaluator).
double operandNumber(const Token &operand);

} // namespace zem
