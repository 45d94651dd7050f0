// 圧縮 and 解凍: archives made and extracted in-process (services/archiver).
//
// The archiver command lines of the original become the same choices made
// here directly: the base folder, the names below it (wildcards, folders
// taken recursively, "@FILE" lists of names), the extraction with or without
// folders. Nothing goes through a temporary list file.
//
// Error numbers after "エラー番号：" are the run time's own: 1 a file to
// store is missing, 2 a file cannot be read, 3 the archive cannot be written,
// 4 the archive is damaged, 5 the size limit was reached, 6 cancelled.
#include "handlers.h"

#include "core/errors.h"
#include "core/executor.h"
#include "core/routines.h"
#include "core/runtime.h"
#include "core/values.h"
#include "services/archiver.h"
#include "services/items.h"
#include "services/paths.h"
#include "services/runoptions.h"
#include "services/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace zem::commands {
namespace {

enum ArchiveErrorNumber {
    Missing = 1,
    Unreadable = 2,
    Unwritable = 3,
    Damaged = 4,
    Limit = 5,
    Cancelled = 6
};

QString numbered(int number, const QString &detail)
{
    QString text = QStringLiteral("エラー番号：") + QString::number(number);
    if (!detail.isEmpty())
        text += u'\n' + detail;
    return text;
}

// The option text of the で-value: option names of table 202 as constants,
// "＆" read as "＋".
QString optionsOf(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString t = text;
    t.replace(u'＆', u'＋');
    return evaluateWithTable(202, t);
}

bool isAbsolute(const QString &path)
{
    return path.startsWith(u'/') || path.startsWith(u'\\') || (path.size() > 1 && path[1] == u':');
}

bool hasWildcard(const QString &name)
{
    return name.contains(u'*') || name.contains(u'?');
}

// The members a name below [baseNative] stands for: the file or folder, or
// the matches of a wildcard name in its folder.
bool addMatches(QList<archiver::Member> &members, const QString &baseNative, QString relative,
                QString *missing)
{
    relative.replace(u'\\', u'/');
    while (relative.startsWith(u"./"))
        relative.remove(0, 2);
    const QString file = paths::fileNamePart(relative);
    const QString folder = paths::folderPart(relative);
    if (hasWildcard(file)) {
        const QString folderNative =
            folder.isEmpty() ? baseNative : paths::toNative(paths::addBackslash(baseNative) + folder);
        bool any = false;
        for (const paths::FolderEntry &e : paths::folderEntries(folderNative)) {
            const bool all = file == u"*.*" || file == u"*";
            if (all || paths::matchesPattern(e.name, file)) {
                members.append({paths::withTrailingSlash(folderNative) + e.name, folder + e.name});
                any = true;
            }
        }
        if (!any && file != u"*.*" && file != u"*") {
            *missing = relative;
            return false;
        }
        return true;
    }
    const QString native = paths::toNative(paths::addBackslash(baseNative) + relative);
    const QFileInfo info(native);
    if (native.isEmpty() || (!info.exists() && !info.isSymLink())) {
        *missing = relative;
        return false;
    }
    QString name = relative;
    while (name.endsWith(u'/'))
        name.chop(1);
    members.append({native, name});
    return true;
}

// The folder all [paths] share, with its separator: the shortest folder
// part when it holds the others, else as much of it as they have in common
// (a name is never cut in the middle).
QString commonFolder(const QStringList &paths)
{
    QString common = paths::folderPart(paths.value(0));
    for (const QString &p : paths) {
        const QString folder = paths::folderPart(p);
        qsizetype n = 0;
        const qsizetype most = qMin(common.size(), folder.size());
        for (qsizetype i = 0; i < most; ++i) {
            const QChar a = common[i] == u'/' ? u'\\' : common[i];
            const QChar b = folder[i] == u'/' ? u'\\' : folder[i];
            if (a.toLower() != b.toLower())
                break;
            if (a == u'\\')
                n = i + 1;
        }
        common = common.left(n);
    }
    return common;
}

// The archive's format: by its extension, else by what the file holds.
archiver::Format formatOf(const QString &name, const QString &native)
{
    const archiver::Format byName = archiver::formatOfName(name);
    if (byName != archiver::Format::None || native.isEmpty() || !QFileInfo(native).isFile())
        return byName;
    return archiver::probe(native);
}

archiver::Progress progressReporter()
{
    return [](qint64 done, qint64 total) {
        notifyProgress(done, total);
        Runtime &rtm = rt();
        return rtm.stopping() || rtm.downloadAbort;
    };
}

qint64 extractionLimit(const QString &destinationNative)
{
    bool ok = false;
    qint64 limit =
        options::value(QStringLiteral("Archives"), QStringLiteral("MaxExtractBytes")).toLongLong(&ok);
    if (!ok || limit <= 0)
        limit = qint64(4) << 30;
    QString probeAt = destinationNative;
    while (!probeAt.isEmpty() && !QFileInfo::exists(probeAt))
        probeAt =
            QFileInfo(probeAt).absolutePath() == probeAt ? QString() : QFileInfo(probeAt).absolutePath();
    const QStorageInfo storage(probeAt.isEmpty() ? QDir::currentPath() : probeAt);
    if (storage.isValid() && storage.bytesAvailable() > 0)
        limit = qMin(limit, storage.bytesAvailable());
    return limit;
}

void reportRefused(const archiver::Outcome &out)
{
    if (out.refused.isEmpty())
        return;
    QStringList names;
    for (const auto &[name, why] : out.refused) {
        Err reason = Err::ArchiveEntryOutside;
        if (why == archiver::Refusal::Device)
            reason = Err::ArchiveEntryDevice;
        else if (why == archiver::Refusal::LinkOut)
            reason = Err::ArchiveEntryLink;
        names << ownText(reason, name);
    }
    reportAs(Err::ArchiveEntriesRefused, 208, Icon::Warning, names.join(u'\n'));
}

} // namespace

void compressCommand(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("で"), QStringLiteral("から")});
    if (!safetyCheck(Safety::Files))
        return;
    QString base = args[1].isEmpty() ? QString() : evaluate(args[1]);
    QString files = evaluate(r.object);
    const QString archive = evaluate(r.target);
    const QString options = optionsOf(args[0]);
    (void)options; // -n1 -a1 -x1 -jp1 -d1 change nothing in-process

    const QString archiveNative = paths::toNative(archive);
    switch (formatOf(archive, archiveNative)) {
    case archiver::Format::Zip:
    case archiver::Format::Tar:
        break;
    case archiver::Format::None:
        reportError(Err::UnknownArchiveFormat, Icon::Warning);
        return;
    default:
        // No writer for lzh, cab, rar and gca here.
        reportError(Err::CannotCompressFormat, Icon::Warning, archiver::extensionName(archive));
        return;
    }
    if (archiveNative.isEmpty()) {
        reportError(Err::CompressFailed, Icon::Warning, numbered(Unwritable, archive));
        return;
    }

    QStringList names;
    const QStringList several = listToArray(files);
    if (several.size() > 1) {
        base = commonFolder(several);
        for (const QString &p : several)
            names << p.mid(base.size());
    } else if (files.startsWith(u'@')) {
        // A list of names, one a line, relative to the base folder.
        const QString listNative = paths::toNative(files.mid(1));
        QFile list(listNative);
        if (listNative.isEmpty() || !list.open(QIODevice::ReadOnly)) {
            reportError(Err::CompressFailed, Icon::Warning, numbered(Missing, files.mid(1)));
            return;
        }
        for (QString line : decodeText(list.readAll()).split(u'\n')) {
            line = line.trimmed();
            if (line.size() >= 2 && line.startsWith(u'"') && line.endsWith(u'"'))
                line = line.mid(1, line.size() - 2);
            if (!line.isEmpty())
                names << line;
        }
    } else if (!isAbsolute(files)) {
        names << files;
    } else {
        names << (files.endsWith(u'\\') || files.endsWith(u'/') ? QStringLiteral("*.*")
                                                                : paths::fileNamePart(files));
        base = paths::folderPart(files);
    }
    const QString baseNative = base.isEmpty() ? QDir::currentPath() : paths::toNative(base);
    QList<archiver::Member> members;
    for (const QString &n : names) {
        QString missing;
        if (isAbsolute(n) || !addMatches(members, baseNative, n, &missing)) {
            reportError(Err::CompressFailed, Icon::Warning,
                        numbered(Missing, missing.isEmpty() ? n : missing));
            return;
        }
    }
    const archiver::Outcome out = archiver::create(archiveNative, members, progressReporter());
    rt().downloadAbort = false;
    if (!out.ok()) {
        const int number = out.failure == archiver::Failure::Open        ? Unreadable
                           : out.failure == archiver::Failure::Cancelled ? Cancelled
                                                                         : Unwritable;
        reportError(Err::CompressFailed, Icon::Warning, numbered(number, out.detail));
    }
}

void extractCommand(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("で")});
    if (!safetyCheck(Safety::Files))
        return;
    const QString archive = evaluate(r.object);
    const QString destination = evaluate(r.target);
    const QString options = optionsOf(args[0]);
    const QString archiveNative = paths::toNative(archive);
    const archiver::Format format = formatOf(archive, archiveNative);
    if (format == archiver::Format::None) {
        reportError(Err::UnknownArchiveFormat, Icon::Warning);
        return;
    }
    if (archiveNative.isEmpty() || !QFileInfo(archiveNative).isFile()) {
        reportError(Err::ExtractFailed, Icon::Warning, numbered(Missing, archive));
        return;
    }
    const QString destinationNative =
        paths::toNative(destination.isEmpty() ? QStringLiteral(".") : destination);
    if (destinationNative.isEmpty()) {
        reportError(Err::ExtractFailed, Icon::Warning, numbered(Unwritable, destination));
        return;
    }
    // "-j" (the unzip word) or "e" (the lha word) extract without folders.
    const QStringList words = options.split(u' ', Qt::SkipEmptyParts);
    const bool flat = words.contains(QStringLiteral("-j")) || words.contains(QStringLiteral("e"));
    archiver::Limits limits;
    limits.maxBytes = extractionLimit(destinationNative);
    const archiver::Outcome out =
        archiver::extract(archiveNative, destinationNative, flat, limits, progressReporter());
    rt().downloadAbort = false;
    reportRefused(out);
    switch (out.failure) {
    case archiver::Failure::None:
        return;
    case archiver::Failure::TooLarge:
        reportAs(Err::ArchiveTooLarge, 208, Icon::Warning, archive, QString::number(limits.maxBytes));
        return;
    case archiver::Failure::Open:
        reportError(Err::ExtractFailed, Icon::Warning, numbered(Damaged, archive));
        return;
    case archiver::Failure::Corrupt:
        reportError(Err::ExtractFailed, Icon::Warning,
                    numbered(Damaged, out.detail.isEmpty() ? archive : archive + u'\n' + out.detail));
        return;
    case archiver::Failure::Cancelled:
        reportError(Err::ExtractFailed, Icon::Warning, numbered(Cancelled, archive));
        return;
    default:
        reportError(Err::ExtractFailed, Icon::Warning, numbered(Unwritable, out.detail));
    }
}

} // namespace zem::commands
