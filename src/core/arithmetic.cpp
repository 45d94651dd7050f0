/*
 * Evaluates arithmetic text by converting it once into postfix tokens and running them on a small
 * number stack. Full-width operators are folded to ASCII, and tokenise spaces the operators out
 * while keeping function-style parentheses inside their operand. parseExpression orders the tokens
 * by precedence, and compute caches each parsed text in the runtime before computePostfix
 * evaluates it.
 */
#include "arithmetic.h"

#include "runtime.h"
#include "services/numbers.h"
#include "values.h"

#include <QVarLengthArray>

#include <cmath>

namespace zem {
namespace {

// Once the cache holds this many texts, new ones are parsed on every call instead of stored.
constexpr int kCacheLimit = 200000;

int opCode(QChar c)
{
    switch (c.unicode()) {
    case u'+':
        return 1;
    case u'-':
        return 2;
    case u'*':
        return 3;
    case u'/':
        return 4;
    case u'^':
        return 5;
    case u'%':
        return 6;
    case u'\\':
        return 7;
    default:
        return 0;
    }
}

// + and - rank lowest and ^ highest. With the >= test in parseExpression, equal ranks group left,
// so 2^3^2 is (2^3)^2 = 64.
int precedence(int op)
{
    return op <= 2 ? 1 : op == 5 ? 3 : 2;
}

QString toHalfWidthOperators(const QString &e)
{
    QString s = e;
    for (QChar &c : s) {
        switch (c.unicode()) {
        case u'＋':
            c = u'+';
            break;
        case u'－':
            c = u'-';
            break;
        case u'＊':
        case u'×':
            c = u'*';
            break;
        case u'／':
        case u'÷':
            c = u'/';
            break;
        case u'￥':
            c = u'\\';
            break;
        case u'％':
            c = u'%';
            break;
        case u'＾':
            c = u'^';
            break;
        case u'（':
            c = u'(';
            break;
        case u'）':
            c = u')';
            break;
        default:
            break;
        }
    }
    return s;
}

QStringList tokenise(const QString &e)
{
    QString out;
    out.reserve(e.size() * 2);
    int operandParens = 0;
    for (QChar c : e) {
        const bool isOp = opCode(c) || c == u'(' || c == u')';
        if (!isOp) {
            out += c;
            continue;
        }
        // Inside operand parentheses every character joins the operand, and the parentheses become
        // full-width so they are not read as grouping later.
        if (operandParens > 0) {
            if (c == u'(') {
                out += u'（';
                ++operandParens;
            } else if (c == u')') {
                out += u'）';
                --operandParens;
            } else {
                out += c;
            }
            continue;
        }
        // A minus at the start or right after an opening parenthesis becomes "-1 * ", so "-3+4"
        // computes as -1 * 3 + 4 = 1.
        if (c == u'-' && (out.isEmpty() || out.endsWith(QStringLiteral("( ")))) {
            out += QStringLiteral("-1 * ");
            continue;
        }
        // A parenthesis glued to preceding text opens an operand, e.g. "f(1+2)*3" gives the tokens
        // "f（1+2）", "*" and "3".
        if (c == u'(' && !out.isEmpty() && !out.endsWith(u' ')) {
            out += u'（';
            ++operandParens;
            continue;
        }
        if (!out.isEmpty() && !out.endsWith(u' '))
            out += u' ';
        out += c;
        out += u' ';
    }
    return out.trimmed().split(u' ', Qt::SkipEmptyParts);
}

} // namespace

Postfix parseExpression(const QString &expression)
{
    Postfix p;
    std::vector<int> pending; // operator codes, 0 for "("
    auto emitOp = [&](int op) {
        Token t;
        t.type = Token::Operator;
        t.op = op;
        p.tokens.push_back(t);
    };
    for (const QString &tok : tokenise(toHalfWidthOperators(expression))) {
        const int op = tok.size() == 1 ? opCode(tok[0]) : 0;
        if (tok == u"(") {
            pending.push_back(0);
        } else if (tok == u")") {
            while (!pending.empty() && pending.back() != 0) {
                emitOp(pending.back());
                pending.pop_back();
            }
            if (!pending.empty())
                pending.pop_back();
        } else if (op) {
            while (!pending.empty() && pending.back() != 0 && precedence(pending.back()) >= precedence(op)) {
                emitOp(pending.back());
                pending.pop_back();
            }
            pending.push_back(op);
        } else {
            Token t;
            if (auto v = parseNumber(tok)) {
                t.type = Token::Number;
                t.number = *v;
            } else {
                t.type = Token::Operand;
                t.operand = tok;
            }
            p.tokens.push_back(std::move(t));
        }
    }
    while (!pending.empty()) {
        if (pending.back() != 0)
            emitOp(pending.back());
        pending.pop_back();
    }
    return p;
}

namespace {

double apply(int op, double left, double right)
{
    double r = left;
    switch (op) {
    case 1:
        r = left + right;
        break;
    case 2:
        r = left - right;
        break;
    case 3:
        r = left * right;
        break;
    case 4:
        // Division by zero keeps the left value, so 5/0 gives 5.
        if (right == 0)
            return left;
        r = left / right;
        break;
    case 5:
        r = std::pow(left, right);
        break;
    case 6:
    case 7: {
        const auto a = toInt32(left), b = toInt32(right);
        if (!a || !b || *b == 0)
            return left;
        if (op == 6)
            return double(qint64(*a) % qint64(*b));
        return double(qint64(*a) / qint64(*b));
    }
    default:
        return left;
    }
    // An overflowing or undefined result, such as 10^400, keeps the left value.
    return std::isfinite(r) ? r : left;
}

} // namespace

double compute(const QString &expression)
{
    Runtime &r = rt();
    // Parsed plans are shared, so an expression parsed once is reused from the cache on later
    // calls with the same text.
    std::shared_ptr<Postfix> parsed = r.expressionCache.value(expression);
    if (!parsed) {
        parsed = std::make_shared<Postfix>(parseExpression(expression));
        if (r.expressionCache.size() < kCacheLimit)
            r.expressionCache.insert(expression, parsed);
    }
    return computePostfix(*parsed);
}

double computePostfix(const Postfix &parsed)
{
    // On the stack: an expression is computed on every pass of a loop.
    QVarLengthArray<double, 16> stack;
    stack.reserve(qsizetype(parsed.tokens.size()));
    for (const Token &t : parsed.tokens) {
        switch (t.type) {
        case Token::Number:
            stack.push_back(t.number);
            break;
        case Token::Operand:
            stack.push_back(operandNumber(t));
            break;
        case Token::Operator: {
            // An operator without two values makes the whole expression 0.
            if (stack.size() < 2)
                return 0;
            const double right = stack.back();
            stack.removeLast();
            stack.back() = apply(t.op, stack.back(), right);
            break;
        }
        }
    }
    if (stack.empty())
        return 0;
    // The bottom of the stack is the result when surplus operands remain.
    return roundTo15Places(stack.front());
}

} // namespace zem
