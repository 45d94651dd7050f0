#pragma once
// The ANSI code page of the run time (CP932, as Windows encodes it). One codec
// serves the whole run time.
#include <QByteArray>
#include <QString>

namespace zem {

// Bytes in the ANSI code page -> text; invalid bytes become U+FFFD.
QString fromAnsi(const QByteArray &bytes);
// Text -> bytes in the ANSI code page; characters it cannot hold become "?".
QByteArray toAnsi(QStringView text);

} // namespace zem
