#pragma once
// Scrambled program files (".zmx"): a program text stored in a reversible
// scrambled form.
#include <QByteArray>
#include <QString>

#include <optional>

namespace zem {

// The file bytes of [program] (lines separated by CR LF); nullopt when the
// text holds a character that has no CP932 form or one of the control
// characters the form uses itself.
std::optional<QByteArray> scrambleProgram(const QString &program);
// The program text of a scrambled file; nullopt when the bytes are not one
// (junk, or a file written with another table of words).
std::optional<QString> unscrambleProgram(const QByteArray &bytes);

bool isScrambledName(const QString &fileName);

} // namespace zem
