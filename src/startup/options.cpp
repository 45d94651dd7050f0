/*
 * Parses the run time's own options, then decides which program file to run. parseOptions stops at
 * the first word not starting with "--", or just after a lone "--", and leaves the remaining words
 * in rest. chooseProgram, called later, reads only that rest. An error stops parsing at once and
 * is left for the caller to report.
 */
#include "options.h"

#include <QFileInfo>

namespace zem {

Options parseOptions(const QStringList &arguments)
{
    Options o;
    int i = 0;
    for (; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // A single-dash word such as -x is not an option and begins the rest.
        if (!a.startsWith(QStringLiteral("--")))
            break;
        if (a == u"--") {
            ++i;
            break;
        }
        if (a == u"--console") {
            o.console = true;
        } else if (a == u"--trusted") {
            o.trusted = true;
        } else if (a == u"--help") {
            o.help = true;
        } else if (a == u"--version") {
            o.version = true;
        } else if (a == u"--test") {
            o.test = true;
        } else if (a == u"--timeout" || a.startsWith(QStringLiteral("--timeout="))) {
            QString value;
            if (a == u"--timeout") {
                if (i + 1 >= arguments.size()) {
                    o.error = QStringLiteral("--timeout needs a number of seconds");
                    return o;
                }
                value = arguments[++i];
            } else {
                // Skips the ten characters of "--timeout=", so "--timeout=2.5" gives 2.5.
                value = a.mid(10);
            }
            bool ok = false;
            o.timeout = value.toDouble(&ok);
            if (!ok || o.timeout <= 0) {
                o.error = QStringLiteral("--timeout needs a positive number of seconds: ") + value;
                return o;
            }
        } else {
            o.error = QStringLiteral("unknown option: ") + a;
            return o;
        }
    }
    o.rest = arguments.mid(i);
    return o;
}

ProgramChoice chooseProgram(const QStringList &rest)
{
    ProgramChoice c;
    if (rest.isEmpty())
        return c;
    const QString whole = rest.join(u' ');
    // ["/RUN", "a.zem", "x"] gives file a.zem and command line x. A single word "/run a b" makes
    // the file "a b" with no command line.
    if (whole.left(5).toLower() == u"/run ") {
        if (rest.size() > 1 && rest[0].toLower() == u"/run") {
            c.file = rest[1];
            c.commandLine = rest.mid(2).join(u' ');
        } else {
            c.file = whole.mid(5);
        }
        return c;
    }
    if (rest.size() == 1) {
        c.file = whole;
        return c;
    }
    // A file name with blanks typed without quotes is still one name.
    QString unquoted = whole;
    if (unquoted.size() >= 2 && unquoted.startsWith(u'"') && unquoted.endsWith(u'"'))
        unquoted = unquoted.mid(1, unquoted.size() - 2);
    // ["my", "prog.zem"] names one file when "my prog.zem" exists. The joined text, quotes kept,
    // then becomes the file, with no command line.
    if (QFileInfo(unquoted).isFile()) {
        c.file = whole;
        return c;
    }
    c.file = rest[0];
    c.commandLine = rest.mid(1).join(u' ');
    return c;
}

} // namespace zem
