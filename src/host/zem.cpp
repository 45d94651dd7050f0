/*
 * Puts the Kanvo run time behind the Zem and ZemEvents interface. Every Zem shares one
 * process-wide Host, UI and object hooks, made by processHost(). Each Zem's Private registers as
 * the run time's HostEvents. It forwards item reads, assignments and notices to the caller's
 * ZemEvents. Before each line it handles stop lines, steps and pauses by pumping the Qt event
 * loop. Run calls register their Private again, so the Zem that ran last receives the events.
 * Queries read zem::rt() directly, and GetSetInfo dispatches on an item name to evaluation,
 * parsing helpers and run-time flags.
 */
#include "kanvo/zem.h"

#include "startup/consoleui.h"
#include "startup/host.h"
#include "startup/widgetui.h"

#include "commands/commandtable.h"
#include "core/arguments.h"
#include "core/errors.h"
#include "core/executor.h"
#include "core/hostevents.h"
#include "core/model.h"
#include "core/normalise.h"
#include "core/routines.h"
#include "core/run.h"
#include "core/runtime.h"
#include "core/values.h"
#include "objects/hooks.h"
#include "objects/registry.h"
#include "resources/resourcetables.h"
#include "services/ansicodec.h"
#include "services/brackets.h"
#include "services/colors.h"
#include "services/items.h"
#include "services/package.h"
#include "services/paths.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringDecoder>
#include <QThread>
#include <QWidget>

namespace kanvo {

// The stateless decoder flags any invalid sequence, and then all the bytes are decoded as ANSI
// instead. [utf8] is written unconditionally, so it must not be null.
QString ProgramTextFromBytes(const QByteArray &bytes, bool *utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    *utf8 = !decoder.hasError();
    return *utf8 ? text : zem::fromAnsi(bytes);
}

QByteArray ProgramTextToBytes(const QString &text, bool utf8, bool *ok)
{
    *ok = true;
    if (utf8)
        return text.toUtf8();
    // Converting back and comparing exposes characters that had no ANSI form, which sets [ok]
    // false. [ok] must not be null.
    const QByteArray bytes = zem::toAnsi(text);
    *ok = zem::fromAnsi(bytes) == text;
    return bytes;
}

ZemEvents::~ZemEvents() = default;
// These defaults leave every answer as the caller set it: an empty result and NotFound false.
void ZemEvents::ItemRequested(QString &, QString &) {}
void ZemEvents::ItemAssigned(QString &, QString &, double &, QString &, bool &) {}
void ZemEvents::Notified(QString &, QString &, bool &) {}

namespace {

// The run time's tables and platform side, made once per process.
zem::Host &processHost()
{
    // These objects are made on the first call and kept for the life of the process. Later calls
    // keep any UI or object hooks already set.
    static zem::WidgetUi widgetUi;
    static zem::ConsoleUi consoleUi;
    static zem::objects::QtObjectHooks objects;
    zem::Runtime &r = zem::rt();
    if (!r.ui) {
        // Without a screen nobody could answer a message box: messages go
        // to standard output as zemrun's console mode writes them.
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        // The choice is made once, from the environment at the first call.
        r.consoleMode = platform.startsWith("offscreen") || platform.startsWith("minimal");
        r.ui = r.consoleMode ? static_cast<zem::Ui *>(&consoleUi) : &widgetUi;
    }
    if (!r.objects)
        r.objects = &objects;
    static zem::Host host;
    return host;
}

// A bool is taken as it is; anything else counts as true only when its text is "True", ignoring
// case and surrounding spaces, so "1" gives false.
bool isTrue(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return v.toString().trimmed().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

// Copies of the statement being run.
zem::StatementRecord currentStatement()
{
    zem::Runtime &r = zem::rt();
    // An empty record comes back when no valid file or line is being run, for example before the
    // first run.
    if (r.currentFile < 0 || r.currentFile >= int(r.context.files.size()))
        return {};
    const auto &lines = r.file(r.currentFile).statements;
    if (r.currentLine < 0 || r.currentLine >= int(lines->size()))
        return {};
    return (*lines)[size_t(r.currentLine)];
}

// Removing tabs and line breaks keeps each variable on one line of GetForEditor's tab-separated
// list.
QString oneLine(QString text)
{
    text.remove(u'\t');
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

} // namespace

struct Zem::Private : zem::HostEvents {
    ZemEvents *events = nullptr;
    QPointer<QWidget> editorWindow;
    // Starts with one unset flag; SetStopLine keeps the list from being empty.
    std::vector<bool> stopLines{false};
    bool stepping = false;

    // The handlers get copies they may overwrite. Without an events object the result is empty.
    QString itemRequested(const QString &item) override
    {
        QString koumoku = item;
        QString result;
        if (events)
            events->ItemRequested(koumoku, result);
        return result;
    }
    bool itemAssigned(const QString &item, const QString &normal, double number,
                      const QString &plain) override
    {
        QString koumoku = item, setNormal = normal, setPlain = plain;
        double setNum = number;
        bool notFound = false;
        if (events)
            events->ItemAssigned(koumoku, setNormal, setNum, setPlain, notFound);
        // True means the assignment was handled. With no events object, NotFound stays false and
        // the assignment counts as handled.
        return !notFound;
    }
    bool notified(const QString &kind, const QString &text) override
    {
        QString koumoku = kind, prg = text;
        bool notFound = false;
        if (events)
            events->Notified(koumoku, prg, notFound);
        return !notFound;
    }
    // Stop lines apply only to file 0. Index 0 of stopLines is the first line. A step is used up
    // at the first line it reaches, so it pauses exactly once.
    void beforeLine(int file, int line) override
    {
        zem::Runtime &r = zem::rt();
        const bool breakpoint =
            file == 0 && line >= 0 && size_t(line) < stopLines.size() && stopLines[size_t(line)];
        if (stepping || breakpoint) {
            stepping = false;
            // Skips a second pause, and with it a second 中断 notice, when the program is already
            // paused.
            if (r.runStatus != zem::StatusPaused)
                pause();
        }
        // A pause holds the program here while the host's events run.
        while (r.runStatus == zem::StatusPaused && !r.stopping()) {
            // Runs events for up to 50 ms per turn, with short sleeps between turns. DoPause,
            // StepNext or a stop ends the wait.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(5);
        }
    }
    void pause()
    {
        zem::Runtime &r = zem::rt();
        r.runStatus = zem::StatusPaused;
        r.error.word.clear();
        // GetErrLine then gives the line the program waits at.
        r.error.line = 0;
        QString file;
        if (r.currentFile < int(r.context.files.size()))
            file = r.currentFileRecord().sourceName;
        r.error.file = file.isEmpty() ? zem::paths::fileNamePart(r.programFileName) : file;
        notified(QStringLiteral("中断"), QString());
        // QPointer is null once the editor window is deleted. The window is raised only while it
        // is still visible.
        if (editorWindow && editorWindow->isVisible()) {
            editorWindow->raise();
            editorWindow->activateWindow();
        }
    }
    // Called by every Run method, so events go to the Zem that started the latest run.
    void prepareRun() { zem::hostLink().events = this; }
};

Zem::Zem(ZemEvents *events) : d(std::make_unique<Private>())
{
    processHost();
    d->events = events;
    zem::hostLink().events = d.get();
}

// Clears the hook only when it is still this object's, so destroying an older Zem leaves a newer
// one's events in place.
Zem::~Zem()
{
    if (zem::hostLink().events == d.get())
        zem::hostLink().events = nullptr;
}

int Zem::GuardNumber()
{
    return zem::guardNumber();
}

void Zem::Run(const QString &Program, int Flag, const QString &FileName, bool bPreserve)
{
    d->prepareRun();
    processHost().run(Program, Flag, FileName, bPreserve);
}

void Zem::RunFile(const QString &FileName, int Flag, bool bPreserve)
{
    d->prepareRun();
    (void)Flag;
    const zem::ReadStatus status = zem::runProgramFile(FileName, bPreserve);
    // A read failure reports the scrambled-package message or file-not-found, with the file name
    // standing for %1.
    if (status != zem::ReadStatus::Ok) {
        const int text = status == zem::ReadStatus::BadScrambled ? int(zem::PackageMessage::ProgramScrambled)
                                                                 : int(zem::Err::FileNotFound);
        zem::reportMessage(zem::messageTemplate(text), text, zem::Icon::Critical, FileName);
    }
}

void Zem::RunComnd(const QString &ZemComnd)
{
    d->prepareRun();
    processHost().runCommand(ZemComnd);
}

QString Zem::GetFunc(const QString &Text)
{
    return processHost().evaluateText(Text);
}

void Zem::DoStop()
{
    processHost().stop();
}

void Zem::DoPause()
{
    zem::Runtime &r = zem::rt();
    // A second DoPause resumes the program; beforeLine's wait loop then lets it continue.
    if (r.runStatus == zem::StatusPaused) {
        r.runStatus = zem::StatusRunning;
        return;
    }
    d->pause();
}

void Zem::StepNext()
{
    // If nothing is paused, the step waits for the next line that runs. If the program is paused,
    // it resumes for one line and beforeLine pauses it again.
    d->stepping = true;
    zem::Runtime &r = zem::rt();
    if (r.runStatus == zem::StatusPaused)
        r.runStatus = zem::StatusRunning;
}

short Zem::GetStatus() const
{
    return short(processHost().status());
}

short Zem::GetErrLine() const
{
    return short(processHost().errorLine());
}

QString Zem::GetErrWord() const
{
    return processHost().errorWord();
}

QString Zem::GetObjName(QObject *ObhWnd) const
{
    auto &registry = zem::objects::registry();
    // A null or unregistered object gives id 0 and an empty name.
    const quint64 id = ObhWnd ? registry.idOf(ObhWnd) : 0;
    return id ? registry.objectName(id) : QString();
}

QString Zem::GetForEditor(short Flag) const
{
    zem::Runtime &r = zem::rt();
    if (Flag == 1) {
        QString out;
        for (int i = 0; i < r.globals.size(); ++i)
            out += QStringLiteral("◆") + r.globals.keyAt(i) + QStringLiteral("\r\n") +
                   r.globals.at(i)->value.text() + QStringLiteral("\r\n");
        return zem::unescapeItem(out);
    }
    if (Flag != 3)
        return QString();
    QStringList lines;
    auto list = [&lines](const zem::KeyedTable &table, const QString &scope) {
        for (int i = 0; i < table.size(); ++i)
            lines << table.keyAt(i) + u'\t' + oneLine(table.at(i)->value.text()) + u'\t' + scope;
    };
    // The variables come in this order: the current procedure's locals, each file's variables,
    // then the globals.
    if (r.locals)
        list(*r.locals, QStringLiteral("手順内のみ"));
    for (const auto &file : r.context.files)
        if (file && file->fileVariables)
            list(*file->fileVariables, QStringLiteral("ファイル内のみ ") + file->sourceName);
    list(r.globals, QStringLiteral("全体"));
    QString out = lines.join(QStringLiteral("\r\n"));
    if (r.globals.size() > 0)
        out += QStringLiteral("\r\n");
    return out;
}

void Zem::SetObj(QWidget *Ob)
{
    d->editorWindow = Ob;
}

void Zem::SetDebugObj(QObject *Ob)
{
    zem::rt().startMode = Ob ? zem::StartEditor : zem::StartComponent;
}

void Zem::SetStopLine(const std::vector<bool> &Stoplines)
{
    d->stopLines = Stoplines;
    // An empty list is replaced by a single unset flag.
    if (d->stopLines.empty())
        d->stopLines.push_back(false);
}

QVariant Zem::ErrMessage(const QString &Msg, int ErrNum, int Icon, const QString &Prg)
{
    zem::reportMessage(Msg, ErrNum, zem::Icon(Icon), Prg);
    return QVariant();
}

QVariant Zem::GetSetInfo(const QString &Syurui, const QVariant &Naiyou)
{
    zem::Runtime &r = zem::rt();
    const QString text = Naiyou.toString();
    const QString item = Syurui.trimmed();
    // Character code 1 separates the entries of the lists returned below. An unknown item gives a
    // null QVariant.
    const QChar one(1);
    if (item == u"変数")
        return zem::evaluate(text);
    if (item == u"手順") {
        zem::callUserProcedure(text, QString(), zem::CallForm::Command, nullptr);
        return QVariant();
    }
    if (item == u"オブジェクトの設定")
        return r.objects ? r.objects->readProperty(text, QString()).value_or(QString()) : QString();
    if (item == u"オブジェクト") {
        auto &registry = zem::objects::registry();
        const quint64 id = registry.findObject(text, true);
        zem::objects::ObjectRecord *o = id ? registry.record(id) : nullptr;
        return o ? QVariant::fromValue<QObject *>(o->handle.data()) : QVariant();
    }
    if (item == u"エラー") {
        QString message = text;
        // {ch} becomes a line break before the message is reported as warning 699.
        message.replace(QStringLiteral("{ch}"), QStringLiteral("\r\n"));
        zem::reportMessage(message, 699, zem::Icon::Warning);
        return QVariant();
    }
    if (item == u"色")
        return zem::colorFromText(text);
    if (item == u"色変換")
        return zem::colorToText(int32_t(text.toLongLong()));
    if (item == u"命令解析" || item == u"動詞" || item == u"引数") {
        zem::StatementRecord s = currentStatement();
        if (item == u"動詞")
            return s.verb;
        if (item == u"引数")
            return zem::lookUpParticles(s, text.split(u'\t')).join(u'\t');
        // Gives the part of the statement's object after the first の outside brackets (the whole
        // object when there is none), then a tab and the verb.
        const int of = zem::findOutsideBrackets(s.object, u"の");
        return (of >= 0 ? s.object.mid(of + 1) : s.object) + u'\t' + s.verb;
    }
    if (item == u"引数２") {
        // The text before the first tab is split, using the comma-separated particles after it.
        // Without a tab, left(−1) keeps the whole text and there are no particles.
        const qsizetype tab = text.indexOf(u'\t');
        const QStringList particles =
            tab < 0 ? QStringList() : text.mid(tab + 1).split(u',', Qt::SkipEmptyParts);
        return zem::functionFormSplit(text.left(tab), particles, int(particles.size())).join(one);
    }
    if (item == u"分割")
        return zem::splitOutsideBrackets(text, QStringLiteral("の"), zem::Binding::Raw).join(u'\t');
    if (item == u"カンマ")
        return zem::unescapeItem(zem::splitArguments(text, true).join(one));
    if (item == u"配列")
        return zem::listToArray(text).join(one);
    if (item == u"コマンドライン") {
        r.commandLine = text;
        return QVariant();
    }
    if (item == u"プログラム") {
        zem::FileRecord &main = r.file(0);
        // Replaces the main file's statements and registers its procedures again, without running
        // anything.
        main.statements = std::make_shared<zem::Statements>(zem::normaliseProgram(zem::programText(text)));
        zem::computeBlockStructure(main);
        zem::registerProcedures(main, 0);
        return QVariant();
    }
    if (item == u"ファイル名") {
        // A name is stored only while none is set; otherwise the stored name comes back and [text]
        // is ignored.
        if (!r.programFileName.isEmpty())
            return r.programFileName;
        r.programFileName = text;
        return QVariant();
    }
    if (item == u"状態") {
        r.stopFlag = isTrue(Naiyou);
        return QVariant();
    }
    if (item == u"処理状況")
        return r.progressOn && !r.progressProcedure.isEmpty() ? 1 : 0;
    if (item == u"処理状況通知") {
        const QStringList parts = text.split(u',');
        // Anything other than exactly two comma-separated numbers is ignored.
        if (parts.size() == 2)
            zem::notifyProgress(parts[0].trimmed().toLongLong(), parts[1].trimmed().toLongLong());
        return QVariant();
    }
    if (item == u"バージョン")
        return QStringLiteral("1.82.") + QStringLiteral(ZEM_REVISION);
    if (item == u"チェック")
        return true;
    if (item == u"起動中") {
        r.runningFlag = isTrue(Naiyou);
        return QVariant();
    }
    if (item == u"高度エラーメッセージ") {
        zem::hostLink().advancedErrors = isTrue(Naiyou);
        return QVariant();
    }
    return QVariant();
}

} // namespace kanvo
