// Runs one .zem program in console mode and checks what it printed against
// the expectations written in it:
//   // expect: TEXT            the next line of standard output
//   // expect error N          error N reported at this line (errors are
//                              compared in line order)
//   // expect error N line M   error N reported at line M
//   // expect stderr: TEXT     standard error contains TEXT
//   // exit: N                 the exit status (default 0, or 1 with errors)
//   // args: ...               options for zemrun before the program
//   // stdin: TEXT             a line of standard input (NAME.in is read too)
#include "services/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

struct ExpectedError {
    int number;
    int line;
};

struct Expectations {
    QStringList stdoutLines;
    QList<ExpectedError> errors;
    QStringList stderrParts;
    QStringList args;
    QByteArray stdinText;
    int exitStatus = -1;
};

Expectations readExpectations(const QString &path)
{
    Expectations e;
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QString text = zem::decodeText(f.readAll());
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
    static const QRegularExpression errorRe(QStringLiteral("^expect error (\\d+)(?: line (\\d+))?\\s*$"));
    for (int i = 0; i < lines.size(); ++i) {
        // Every "// " starts a directive, so one line may carry several.
        const QStringList segments = lines[i].split(QStringLiteral("// "));
        for (qsizetype k = 1; k < segments.size(); ++k) {
            QString c = segments[k];
            while (c.endsWith(u' ') && !c.startsWith(QStringLiteral("expect: ")))
                c.chop(1);
            if (c.startsWith(QStringLiteral("expect: ")) || c == u"expect:") {
                // Only the last segment may be an output line: it runs to the end.
                e.stdoutLines << lines[i].mid(lines[i].lastIndexOf(QStringLiteral("// expect:")) + 11);
                break;
            } else if (auto m = errorRe.match(c.trimmed()); m.hasMatch()) {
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
            }
        }
    }
    QFile in(QFileInfo(path).path() + u'/' + QFileInfo(path).completeBaseName() + QStringLiteral(".in"));
    if (in.open(QIODevice::ReadOnly))
        e.stdinText += in.readAll();
    if (e.exitStatus < 0)
        e.exitStatus = e.errors.isEmpty() ? 0 : 1;
    return e;
}

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir())
            copyFolder(entry.absoluteFilePath(), target);
        else
            QFile::copy(entry.absoluteFilePath(), target);
    }
}

void show(const char *what, const QStringList &lines)
{
    std::fprintf(stderr, "%s\n", what);
    for (const QString &l : lines)
        std::fprintf(stderr, "    |%s\n", l.toUtf8().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: zemtest ZEMRUN PROGRAM.zem\n");
        return 2;
    }
    const QString zemrun = QString::fromLocal8Bit(argv[1]);
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const Expectations e = readExpectations(program);

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("TMPDIR"), home.path());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("ZEM_AUDIO"), QStringLiteral("null")); // tests stay silent

    // The program runs from a copy of its folder, so files it writes stay
    // out of the source tree.
    const QString runDir = home.path() + QStringLiteral("/run");
    copyFolder(QFileInfo(program).absolutePath(), runDir);
    const QString copy = runDir + u'/' + QFileInfo(program).fileName();

    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(runDir);
    p.start(zemrun, QStringList{QStringLiteral("--console")} + e.args + QStringList{copy});
    if (!p.waitForStarted()) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(zemrun));
        return 1;
    }
    p.write(e.stdinText);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        std::fprintf(stderr, "FAIL: did not finish in 120 s\n");
        return 1;
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QStringList outLines = out.split(u'\n');
    if (!outLines.isEmpty() && outLines.last().isEmpty())
        outLines.removeLast();

    bool ok = true;
    if (outLines != e.stdoutLines) {
        ok = false;
        std::fprintf(stderr, "FAIL: standard output differs\n");
        show("  expected:", e.stdoutLines);
        show("  got:", outLines);
    }
    static const QRegularExpression locRe(QStringLiteral("［(?:(\\S+) )?(\\d+)行目 エラー番号(\\d+)］"));
    QList<ExpectedError> got;
    QStringList gotText;
    const QString programName = QFileInfo(program).fileName();
    for (auto it = locRe.globalMatch(err); it.hasNext();) {
        const auto m = it.next();
        got.append({m.captured(3).toInt(), m.captured(2).toInt()});
        gotText << m.captured(0);
    }
    // Reports are compared by line: registration errors come before the run.
    auto byLine = [](const ExpectedError &a, const ExpectedError &b) {
        return a.line != b.line ? a.line < b.line : a.number < b.number;
    };
    QList<ExpectedError> want = e.errors;
    std::stable_sort(want.begin(), want.end(), byLine);
    std::stable_sort(got.begin(), got.end(), byLine);
    bool errorsMatch = got.size() == want.size();
    for (int i = 0; errorsMatch && i < got.size(); ++i)
        errorsMatch = got[i].number == want[i].number && got[i].line == want[i].line;
    if (!errorsMatch) {
        ok = false;
        QStringList wanted;
        for (const ExpectedError &x : e.errors)
            wanted << QStringLiteral("error %1 at line %2").arg(x.number).arg(x.line);
        std::fprintf(stderr, "FAIL: errors differ (program %s)\n", qPrintable(programName));
        show("  expected:", wanted);
        show("  got:", gotText);
    }
    for (const QString &part : e.stderrParts) {
        if (!err.contains(part)) {
            ok = false;
            std::fprintf(stderr, "FAIL: standard error lacks: %s\n", part.toUtf8().constData());
        }
    }
    if (p.exitCode() != e.exitStatus || p.exitStatus() != QProcess::NormalExit) {
        ok = false;
        std::fprintf(stderr, "FAIL: exit status %d, expected %d\n", p.exitCode(), e.exitStatus);
    }
    if (!ok)
        std::fprintf(stderr, "--- standard error ---\n%s\n", err.toUtf8().constData());
    return ok ? 0 : 1;
}
