/*
 * Finds .zem programs under the given paths, runs each one through zemrun in console mode inside a
 * throwaway home holding a copy of its folder, and checks the run against the directive comments
 * parsed from the program's own text. runTests collects programs with programsIn, then calls
 * runOne for each one. runOne calls parseExpectations before the run and compareRun after it. Each
 * outcome becomes one TAP line, with its problems printed as "#" lines beneath it.
 */
#include "testrunner.h"

#include "services/textfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace zem {
namespace {

// What one program's folder may hold to be copied for its run: a program
// kept in a home folder must not copy the whole home.
struct CopyBudget {
    // 256 MB in bytes. Both fields are counted down across the whole recursive copy of one
    // program's folder, not reset per subfolder.
    qint64 bytes = 256LL << 20;
    int entries = 10000;
};

// Copies [from] into [to] recursively, charging every entry against the budget, including entries
// it does not copy. Returns false as soon as either count drops below zero, leaving a partial copy
// behind. Directories reached through a symlink are not entered, and entries that are neither
// folders nor files cost an entry only.
bool copyFolder(const QString &from, const QString &to, CopyBudget &budget)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The decrement comes first, so with 10000 entries the 10001st entry is the first to fail.
        if (--budget.entries < 0)
            return false;
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir() && !entry.isSymLink()) {
            if (!copyFolder(entry.absoluteFilePath(), target, budget))
                return false;
        } else if (entry.isFile()) {
            // The size is charged before copying, so a file that would cross the limit is never
            // copied.
            budget.bytes -= entry.size();
            if (budget.bytes < 0)
                return false;
            QFile::copy(entry.absoluteFilePath(), target);
        }
    }
    return true;
}

// Appends a heading, then each line indented and marked with "|", so empty lines and lines ending
// in spaces stay visible in the report.
void list(QStringList &problems, const char *what, const QStringList &lines)
{
    problems << QString::fromUtf8(what);
    for (const QString &l : lines)
        problems << QStringLiteral("    |") + l;
}

// Expands folders into their .zem files, keeps named files as they are, and adds paths that are
// neither to [missing]; the argument order is kept.
QStringList programsIn(const QStringList &paths, QStringList &missing)
{
    QStringList programs;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            QStringList found;
            QDirIterator it(path, {QStringLiteral("*.zem")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                // Files that other programs include are not tests of their own.
                if (!QDir(path).relativeFilePath(file).split(u'/').contains(QStringLiteral("include")))
                    found << file;
            }
            // Each named folder's programs are sorted on their own, which keeps the run order
            // stable from one run to the next.
            found.sort();
            programs << found;
        } else if (info.isFile()) {
            // A named file is taken whatever its extension, even inside an include folder.
            programs << path;
        } else {
            missing << path;
        }
    }
    return programs;
}

// skipped is set only for a program without directives; otherwise an empty problems list means the
// program passed.
struct Outcome {
    bool skipped = false;
    QStringList problems;
};

Outcome runOne(const QString &zemrun, const QString &path)
{
    Outcome o;
    const QString program = QFileInfo(path).absoluteFilePath();
    QFile f(program);
    if (!f.open(QIODevice::ReadOnly)) {
        o.problems << QStringLiteral("cannot read the program");
        return o;
    }
    Expectations e = parseExpectations(decodeText(f.readAll()));
    // A program with no directive at all is reported as skipped and is never started.
    if (!e.any) {
        o.skipped = true;
        return o;
    }
    // completeBaseName drops only the last extension, so a.b.zem reads a.b.in; its bytes go after
    // any stdin: lines.
    QFile in(QFileInfo(program).path() + u'/' + QFileInfo(program).completeBaseName() +
             QStringLiteral(".in"));
    if (in.open(QIODevice::ReadOnly))
        e.stdinText += in.readAll();

    // A private home, and a copy of the program's folder to run in, so that
    // files a program writes stay out of the folder under test.
    QTemporaryDir home;
    // Every per-user and temporary location points into the temporary home, which is deleted when
    // runOne returns. Removing DISPLAY and WAYLAND_DISPLAY leaves no display to connect to.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("TMPDIR"), home.path());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("ZEM_AUDIO"), QStringLiteral("null")); // checking makes no sound
    // The program runs from a copy of its whole folder, so relative paths to files next to it
    // still resolve.
    const QString runDir = home.path() + QStringLiteral("/run");
    CopyBudget budget;
    if (!copyFolder(QFileInfo(program).absolutePath(), runDir, budget)) {
        o.problems << QStringLiteral(
            "the program's folder is too large to run from a copy (over 256 MB or 10,000 "
            "entries): keep the program in a folder of its own");
        return o;
    }

    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(runDir);
    // For example, "args: -x -y" gives: zemrun --console -x -y RUNDIR/name.zem.
    p.start(zemrun, QStringList{QStringLiteral("--console")} + e.args +
                        QStringList{runDir + u'/' + QFileInfo(program).fileName()});
    if (!p.waitForStarted()) {
        o.problems << QStringLiteral("cannot start ") + zemrun;
        return o;
    }
    // All of standard input is written first; closing the channel then gives the program end of
    // input instead of leaving it blocked on a read.
    p.write(e.stdinText);
    p.closeWriteChannel();
    // After a kill the process is waited for again, so it is reaped before the QProcess is
    // destroyed.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        o.problems << QStringLiteral("did not finish in 120 s");
        return o;
    }
    // A crashed process has no meaningful exit code, so no comparison is made.
    if (p.exitStatus() != QProcess::NormalExit) {
        o.problems << QStringLiteral("zemrun crashed");
        return o;
    }
    o.problems = compareRun(e, QString::fromUtf8(p.readAllStandardOutput()),
                            QString::fromUtf8(p.readAllStandardError()), p.exitCode());
    return o;
}

} // namespace

Expectations parseExpectations(const QString &programText)
{
    Expectations e;
    const QStringList lines = programText.split(QRegularExpression(QStringLiteral("\r?\n")));
    static const QRegularExpression errorRe(QStringLiteral("^expect error:? *(\\d+)(?: line (\\d+))?\\s*$"));
    for (int i = 0; i < lines.size(); ++i) {
        // Every "// " starts a directive, so one line may carry several.
        const QStringList segments = lines[i].split(QStringLiteral("// "));
        for (qsizetype k = 1; k < segments.size(); ++k) {
            QString c = segments[k];
            // Trailing spaces are trimmed from directives but kept in output expectations, where
            // they are part of the expected text.
            while (c.endsWith(u' ') && !c.startsWith(QStringLiteral("expect: ")))
                c.chop(1);
            if (c.startsWith(QStringLiteral("expect: ")) || c == u"expect:") {
                // Only the last segment may be an output line: it runs to the end.
                e.stdoutLines << lines[i].mid(lines[i].lastIndexOf(QStringLiteral("// expect:")) + 11);
                e.any = true;
                // Everything after an output directive is output text, even another "// ".
                break;
            }
            bool directive = true;
            if (auto m = errorRe.match(c.trimmed()); m.hasMatch()) {
                e.errors.append(
                    {m.captured(1).toInt(), m.captured(2).isEmpty() ? i + 1 : m.captured(2).toInt()});
            } else if (c.startsWith(QStringLiteral("expect stderr: "))) {
                e.stderrParts << c.mid(15);
            } else if (c.startsWith(QStringLiteral("exit: "))) {
                e.exitStatus = c.mid(6).trimmed().toInt();
            } else if (c.startsWith(QStringLiteral("args: "))) {
                e.args << c.mid(6).split(u' ', Qt::SkipEmptyParts);
            } else if (c.startsWith(QStringLiteral("stdin: "))) {
                e.stdinText += c.mid(7).toUtf8() + '\n';
            } else {
                directive = false; // an ordinary comment
            }
            // A segment that is only an ordinary comment leaves any as it was.
            e.any = e.any || directive;
        }
    }
    if (e.exitStatus < 0)
        e.exitStatus = e.errors.isEmpty() ? 0 : 1;
    return e;
}

// Checks the output lines, the error reports found in standard error, the required standard-error
// fragments and the exit code, each on its own. Every mismatch is reported, and when anything
// differs the whole of standard error is appended for context.
QStringList compareRun(const Expectations &e, const QString &out, const QString &err, int exitCode)
{
    QStringList problems;
    QStringList outLines = out.split(u'\n');
    // A final newline leaves an empty last element: "a\nb\n" splits to a, b and "", which is
    // compared as a, b.
    if (!outLines.isEmpty() && outLines.last().isEmpty())
        outLines.removeLast();
    if (outLines != e.stdoutLines) {
        problems << QStringLiteral("standard output differs");
        list(problems, "  expected:", e.stdoutLines);
        list(problems, "  got:", outLines);
    }
    // In each bracketed error report, capture 3 is the error number and capture 2 is the line; the
    // optional word before the line number is ignored.
    static const QRegularExpression locRe(QStringLiteral("［(?:(\\S+) )?(\\d+)行目 エラー番号(\\d+)］"));
    QList<ExpectedError> got;
    QStringList gotText;
    for (auto it = locRe.globalMatch(err); it.hasNext();) {
        const auto m = it.next();
        got.append({m.captured(3).toInt(), m.captured(2).toInt()});
        gotText << m.captured(0);
    }
    // Compared by line: registration errors come before the run.
    auto byLine = [](const ExpectedError &a, const ExpectedError &b) {
        return a.line != b.line ? a.line < b.line : a.number < b.number;
    };
    // Both lists are sorted by line, then by number, so report order does not matter. Expected {5
    // at 9, 3 at 2} matches reports of 3 at 2, then 5 at 9. A repeated error must appear as often
    // as expected.
    QList<ExpectedError> want = e.errors;
    std::stable_sort(want.begin(), want.end(), byLine);
    std::stable_sort(got.begin(), got.end(), byLine);
    bool errorsMatch = got.size() == want.size();
    for (int i = 0; errorsMatch && i < got.size(); ++i)
        errorsMatch = got[i].number == want[i].number && got[i].line == want[i].line;
    if (!errorsMatch) {
        // Expected errors are listed in the program's written order, and found reports in
        // standard-error order.
        QStringList wanted;
        for (const ExpectedError &x : e.errors)
            wanted << QStringLiteral("error %1 at line %2").arg(x.number).arg(x.line);
        problems << QStringLiteral("errors differ");
        list(problems, "  expected:", wanted);
        list(problems, "  got:", gotText);
    }
    for (const QString &part : e.stderrParts)
        if (!err.contains(part))
            problems << QStringLiteral("standard error lacks: ") + part;
    if (exitCode != e.exitStatus)
        problems << QStringLiteral("exit status %1, expected %2").arg(exitCode).arg(e.exitStatus);
    if (!problems.isEmpty()) {
        problems << QStringLiteral("standard error:");
        for (const QString &l : err.split(u'\n', Qt::SkipEmptyParts))
            problems << QStringLiteral("    |") + l;
    }
    return problems;
}

// With no paths, the current folder is searched. Missing paths are reported, but the rest still
// run. The result is 1 when any program failed, any path was missing or nothing was found; skipped
// programs do not fail the run.
int runTests(const QString &zemrun, const QStringList &paths)
{
    QStringList missing;
    const QStringList programs =
        programsIn(paths.isEmpty() ? QStringList{QStringLiteral(".")} : paths, missing);
    for (const QString &m : missing)
        std::fprintf(stderr, "zemrun: no such file or folder: %s\n", m.toLocal8Bit().constData());
    // The plan count is exact because every program is collected before any runs.
    std::printf("TAP version 13\n1..%d\n", int(programs.size()));
    int failed = 0, skipped = 0;
    for (int i = 0; i < programs.size(); ++i) {
        const Outcome o = runOne(zemrun, programs[i]);
        // cleanPath turns "./a/../b.zem" into "b.zem" for the report.
        const QByteArray name = QDir::cleanPath(programs[i]).toUtf8();
        if (o.skipped) {
            ++skipped;
            std::printf("ok %d - %s # SKIP no expectations\n", i + 1, name.constData());
        } else if (o.problems.isEmpty()) {
            std::printf("ok %d - %s\n", i + 1, name.constData());
        } else {
            ++failed;
            std::printf("not ok %d - %s\n", i + 1, name.constData());
            for (const QString &l : o.problems)
                std::printf("# %s\n", l.toUtf8().constData());
        }
        // Flushed after each program, so a reader sees results as they arrive.
        std::fflush(stdout);
    }
    // Passed is the total minus failures and skips.
    std::printf("# %d passed, %d failed, %d skipped\n", int(programs.size()) - failed - skipped, failed,
                skipped);
    return failed || !missing.isEmpty() || programs.isEmpty() ? 1 : 0;
}

} // namespace zem
