#pragma once
// Typed argument slots: a handler points each slot at one of its own variables
// (text, 16-bit, 32-bit or double) and the binding routines store pieces of
// the argument text into them.
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <variant>

namespace zem {

class ArgumentSlot {
public:
    // Implicit on purpose: handlers write their variables in a brace list,
    // bindArguments(args, Binding::Evaluated, {text, count}).
    ArgumentSlot(QString &text) : m_target(&text) {}
    ArgumentSlot(int16_t &number) : m_target(&number) {}
    ArgumentSlot(int32_t &number) : m_target(&number) {}
    ArgumentSlot(double &number) : m_target(&number) {}

    // Stores [piece] converted to the slot's type by the language's numeric
    // test. Returns false, leaving the variable as it was, when the piece is
    // no number or does not fit the type (whole types round half to even).
    bool store(const QString &piece) const;

private:
    std::variant<QString *, int16_t *, int32_t *, double *> m_target;
};

using ArgumentSlots = std::initializer_list<ArgumentSlot>;

} // namespace zem
