#pragma once
// Comma- and tab-separated text to and from tables (rows joined by CR LF,
// items by ",", items escaped as list items).
#include <QString>

namespace zem {

enum class Delimiter { Comma, Tab };

// Rows split at line breaks (CR LF, or a bare LF as Linux files write them),
// fields at the delimiter. A field in double quotes loses them; one that opens
// a quote without closing it takes the following fields up to the one that
// closes it, joined by an escaped comma; without a closing field it runs to the
// end of its row and keeps everything it took. Fields are trimmed of blanks.
// Doubled quotes stay as they are.
QString delimitedToTable(const QString &text, Delimiter delimiter);

// Items unescaped and joined by the delimiter, rows by CR LF. With commas every
// item that is no number goes in double quotes (quotes inside it are not
// doubled); with tabs nothing is quoted. An empty row stays an empty line.
QString tableToDelimited(const QString &table, Delimiter delimiter);

} // namespace zem
