/*
 * Builds numbered error messages from text templates, adds the file and line where the run stands,
 * and acts on them according to the runtime's error mode. Depending on that mode, a message is
 * shown in a box, handed to the program's error procedure, dropped, or passed to the host editor.
 * A console run also gets a hint line with the statement and, for an unknown verb, up to three
 * nearby names. The safety check uses protection flags that readProtectionSettings loads from a
 * per-user INI key, may ask the user first, and reports a refusal. All of these share the
 * runtime's error record, run status and stop flag.
 */
#include "errors.h"

#include "executor.h"
#include "hostevents.h"
#include "resources/resourcetables.h"
#include "runtime.h"
#include "ui.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

namespace zem {
namespace {

// An index into r.protection, like the Safety values, so a key digit 4 sets it.
constexpr int kAskFirst = 4; // the protection flag after the categories

QString fileNamePart(const QString &path)
{
    // With no separator both searches give -1, so mid(0) returns the whole path; for "a\\b/c.txt"
    // the later '/' wins and "c.txt" is returned.
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

QString withoutMarks(QString text)
{
    return text.remove(QChar(3));
}

// The table writes a line break as backslash and "n"; texts of our own may
// hold a real line feed. A message breaks its lines with CR LF either way, so
// that 行数 and 一行だけ see them. The argument is put in afterwards and keeps
// its own breaks.
QString messageLines(const QString &templ)
{
    QString out;
    out.reserve(templ.size() + 8);
    for (qsizetype i = 0; i < templ.size(); ++i) {
        // A lone LF gets a CR in front of it, so "a\nb" becomes "a\r\nb"; an existing CR LF is
        // left alone.
        if (templ[i] == u'\n' && (i == 0 || templ[i - 1] != u'\r'))
            out += u'\r';
        out += templ[i];
    }
    return out.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
}

// Mode 0 and 3: show the message; Cancel stops the program.
int showReport(const QString &message, Icon icon, bool withCancel)
{
    Runtime &r = rt();
    r.anyErrorReported = true;
    int answer = AnswerOk;
    HostEvents *host = hostEvents();
    // The editor answers with the text "2" for Cancel; any other reply counts as OK.
    if (host && r.startMode == StartEditor && hostLink().advancedErrors) {
        // The editor shows the message itself and says which button was chosen.
        host->notified(QStringLiteral("エラー"), message);
        answer = host->itemRequested(QStringLiteral("エラー")).trimmed() == u"2" ? AnswerCancel : AnswerOk;
    } else if (r.ui) {
        answer = r.ui->errorBox(message, r.title, int(icon) + (withCancel ? ButtonsOkCancel : ButtonsOk));
    }
    // Once cancelled, reportMessage returns at once for every later report.
    if (answer == AnswerCancel) {
        r.stopFlag = true;
        r.runStatus = StatusCancelled;
    }
    return answer;
}

// Levenshtein distance kept in one row: row[j] is the distance of a's first i characters to b's
// first j, and diagonal carries the previous row's j-1 cell; "abc" against "abd" gives 1.
int editDistance(QStringView a, QStringView b)
{
    std::vector<int> row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

void addNearest(const KeyedTable &table, QStringView word, int &best, QStringList &names)
{
    for (int i = 0; i < table.size(); ++i) {
        QStringView name = table.keyAt(i);
        if (name.startsWith(u'!'))
            name = name.mid(1);
        // A distance can never be smaller than the length difference, so names whose lengths are
        // too far apart are skipped before the costly comparison.
        if (name.isEmpty() || std::abs(name.size() - word.size()) > best)
            continue;
        const int d = editDistance(word, name);
        // A closer name restarts the list; equal ones are added up to three distinct names.
        if (d < best) {
            best = d;
            names.clear();
        }
        if (d == best && names.size() < 3 && !names.contains(name))
            names << name.toString();
    }
}

// One more line for a person reading a console report: the statement, and
// for a verb nobody knows the nearest ones that exist.
QString consoleHint(int number, const QString &argument)
{
    const Runtime &r = rt();
    QString statement = withoutMarks(r.currentStatement.text).trimmed();
    if (statement.isEmpty())
        return QString();
    if (statement.size() > 120)
        statement = statement.left(120) + u'…';
    QString hint = QStringLiteral("　→ ") + statement;
    const QString word = withoutMarks(argument).trimmed();
    if (number == int(Err::UnknownCommand) && !word.isEmpty() && word.size() <= 24) {
        // A loop that repeats one unknown verb asks for the same names again.
        static QString lastWord, lastNames;
        static quint64 lastVersions = 0;
        // Either table changing changes this product, so the kept suggestions are worked out
        // again.
        const quint64 versions = r.procedures.version() * 1000003u + r.commands.version();
        if (word != lastWord || versions != lastVersions) {
            // The limit grows with the word: six characters give 3, and a distance equal to the
            // limit is still accepted, so names up to 3 edits away are offered.
            int best = std::max<int>(1, int(word.size()) / 3) + 1;
            QStringList names;
            addNearest(r.procedures, word, best, names);
            addNearest(r.commands, word, best, names);
            lastWord = word;
            lastVersions = versions;
            lastNames = names.join(u'、');
        }
        if (!lastNames.isEmpty())
            hint += QStringLiteral("　もしかして：") + lastNames;
    }
    return hint;
}

} // namespace

int reportMessage(const QString &templ, int number, Icon icon, const QString &argument, const QString &extra,
                  int line)
{
    Runtime &r = rt();
    if (r.runStatus == StatusCancelled)
        return 0;
    QString message = messageLines(templ);
    // The argument goes in after the line breaks are converted, so its own breaks stay as they
    // are.
    message.replace(QStringLiteral("%1"), argument);
    message.replace(QStringLiteral("%d"), QString());
    r.error.message = message;
    r.error.number = number;
    if (r.startMode != StartPackaged) {
        QString location;
        if (line == -1) {
            line = r.currentLine + 1;
            QString file;
            if (r.currentFile < int(r.context.files.size()))
                file = r.currentFileRecord().sourceName;
            if (file.isEmpty())
                file = fileNamePart(r.programFileName);
            r.error.file = file;
            location = file + u' ' + QString::number(line);
        } else {
            location = QString::number(line);
        }
        r.error.line = line;
        message += QStringLiteral("\r\n［") + location + QStringLiteral("行目 エラー番号") +
                   QString::number(number) + u'］';
    }
    // While a stop is pending, the error is recorded above but nothing is shown and no procedure
    // runs.
    if (r.runStatus == StatusRunning && r.stopping())
        return 0;
    if (r.consoleMode && (r.error.mode == ErrorMode::Show || r.error.mode == ErrorMode::Continue)) {
        if (const QString hint = consoleHint(number, argument); !hint.isEmpty())
            message += QStringLiteral("\r\n") + hint;
    }
    switch (r.error.mode) {
    case ErrorMode::Show:
        r.error.word = extra.isEmpty() ? argument : extra;
        return showReport(message, icon, true);
    case ErrorMode::Continue:
        return showReport(message, icon, false);
    case ErrorMode::Procedure: {
        // During the error procedure the mode is Continue, so an error inside it shows a box
        // instead of calling the procedure again.
        r.error.mode = ErrorMode::Continue;
        callUserProcedure(r.error.procedure, QString(), CallForm::Command, nullptr);
        r.error.mode = ErrorMode::Procedure;
        return 0;
    }
    case ErrorMode::Ignore:
        return 0;
    case ErrorMode::Report:
        // Without a host, the report only leaves its trace in r.error.
        if (HostEvents *host = hostEvents())
            host->notified(QStringLiteral("エラー"), message);
        return 0;
    }
    return 0;
}

int reportError(Err number, Icon icon, const QString &argument, const QString &extra, int line)
{
    return reportMessage(messageTemplate(int(number)), int(number), icon, argument, extra, line);
}

int reportAs(Err text, int shownAs, Icon icon, const QString &argument, const QString &extra, int line)
{
    return reportMessage(messageTemplate(int(text)), shownAs, icon, argument, extra, line);
}

QString ownText(Err text, const QString &subject)
{
    return messageTemplate(int(text)).replace(QStringLiteral("%2"), subject);
}

QString ownQuestion(Err text, const QString &subject)
{
    // Breaks first: a Windows path in [subject] may hold a backslash and "n".
    return messageTemplate(int(text))
        .replace(QStringLiteral("\\n"), QStringLiteral("\r"))
        .replace(QStringLiteral("%1"), subject);
}

bool safetyCheck(Safety category)
{
    Runtime &r = rt();
    if (r.safetyBypass)
        return true;
    bool refused = false;
    // Outside code is refused when either the system flag or its own flag is set; a category
    // outside the flag range is never refused by the flags.
    if (category == Safety::OutsideCode)
        refused = r.protection[int(Safety::System)] || r.protection[int(Safety::OutsideCode)];
    else if (int(category) >= 0 && int(category) < int(Safety::OutsideCode))
        refused = r.protection[int(category)];
    const QString statement = withoutMarks(r.currentStatement.text);
    // The question is asked even when a flag has already refused; answering No turns an allowed
    // command into a refusal.
    if (r.protection[kAskFirst] && r.ui) {
        const QString text = ownQuestion(Err::AskSystemCommand) + statement;
        if (r.ui->messageBox(text, r.title, int(Icon::Warning) + ButtonsYesNo) == AnswerNo)
            refused = true;
    }
    if (!refused)
        return true;
    reportError(Err::Protected, Icon::Critical, statement);
    return false;
}

int protectionCheckDigit(const QString &digitsAfterCheck)
{
    int sum = 0;
    // Characters that are not digits are skipped; "0241" sums to 7.
    for (QChar c : digitsAfterCheck)
        if (c.isDigit())
            sum += c.digitValue();
    return sum % 10;
}

void readProtectionSettings()
{
    Runtime &r = rt();
    // All flags are cleared first, so a missing key leaves every command allowed.
    for (bool &f : r.protection)
        f = false;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings store(dir + QStringLiteral("/Zemrun/protection.ini"), QSettings::IniFormat);
    const QString key = store.value(QStringLiteral("Secure/Key")).toString().trimmed();
    if (key.isEmpty())
        return;
    // Character 0 is the check digit and the last character is skipped by the bound; in "70241",
    // positions 1 to 3 set flags 0, 2 and 4, and 0+2+4+1 = 7 matches the check.
    for (qsizetype i = 1; i + 1 < key.size(); ++i) {
        const int flag = key[i].digitValue();
        if (flag >= 0 && flag < 5)
            r.protection[flag] = true;
    }
    // The check digit guards against a hand-edited value, not against an
    // attacker: it is a parity, not a signature.
    if (key.size() < 2 || key[0].digitValue() != protectionCheckDigit(key.mid(1)))
        reportAs(Err::ProtectionBroken, 0, Icon::Information);
}

} // namespace zem
