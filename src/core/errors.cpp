#include "errors.h"

#include "executor.h"
#include "resources/resourcetables.h"
#include "runtime.h"
#include "ui.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace zem {
namespace {

QString fileNamePart(const QString &path)
{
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
    if (r.ui)
        answer = r.ui->errorBox(message, r.title, int(icon) + (withCancel ? 1 : 0));
    if (answer == AnswerCancel) {
        r.stopFlag = true;
        r.runStatus = StatusCancelled;
    }
    return answer;
}

} // namespace

int reportMessage(const QString &templ, int number, Icon icon, const QString &argument,
                  const QString &extra, int line)
{
    Runtime &r = rt();
    if (r.runStatus == StatusCancelled)
        return 0;
    QString message = messageLines(templ);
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
        message += QStringLiteral("\r\n［") + location + QStringLiteral("行目 エラー番号")
                   + QString::number(number) + u'］';
    }
    if (r.runStatus == StatusRunning && r.stopping())
        return 0;
    switch (r.error.mode) {
    case 0:
        r.error.word = extra.isEmpty() ? argument : extra;
        return showReport(message, icon, true);
    case 3:
        return showReport(message, icon, false);
    case 1: {
        r.error.mode = 3;
        callUserProcedure(r.error.procedure, QString(), CallForm::Command, nullptr);
        r.error.mode = 1;
        return 0;
    }
    default: // 2 ignore; 4 report goes to an editor only
        return 0;
    }
}

int reportError(Err number, Icon icon, const QString &argument, const QString &extra, int line)
{
    return reportMessage(messageTemplate(int(number)), int(number), icon, argument, extra, line);
}

bool safetyCheck(int category)
{
    Runtime &r = rt();
    if (r.safetyBypass)
        return true;
    bool refused = false;
    if (category >= 0 && category <= 2)
        refused = r.protection[category];
    else if (category == 3)
        refused = r.protection[2] || r.protection[3];
    const QString statement = withoutMarks(r.currentStatement.text);
    if (r.protection[4] && r.ui) {
        const QString text = QStringLiteral("システムに影響を及ぼす可能性がある命令を実行しようとしています。\r"
                                            "この命令を実行しますか？\r")
                             + statement;
        if (r.ui->messageBox(text, r.title, int(Icon::Warning) + 4) == AnswerNo)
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
    for (QChar c : digitsAfterCheck)
        if (c.isDigit())
            sum += c.digitValue();
    return sum % 10;
}

void readProtectionSettings()
{
    Runtime &r = rt();
    for (bool &f : r.protection)
        f = false;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings store(dir + QStringLiteral("/Zemrun/protection.ini"), QSettings::IniFormat);
    const QString key = store.value(QStringLiteral("Secure/Key")).toString().trimmed();
    if (key.isEmpty())
        return;
    for (qsizetype i = 1; i + 1 < key.size(); ++i) {
        const int flag = key[i].digitValue();
        if (flag >= 0 && flag < 5)
            r.protection[flag] = true;
    }
    // The check digit guards against a hand-edited value, not against an
    // attacker: it is a parity, not a signature.
    if (key.size() < 2 || key[0].digitValue() != protectionCheckDigit(key.mid(1)))
        reportMessage(QStringLiteral("保護機能の設定が壊れています。"), 0, Icon::Information);
}

} // namespace zem
