// File commands: copy, move, rename and delete files and folders, change
// their attributes, back them up, save and append texts, make folders and
// shortcuts, write decoded data; delete registry keys, settings and
// associations.
//
// Paths reach the file system through paths::toNative only, and names never
// pass through a shell. Nothing is overwritten in place: a file is written to
// a temporary file renamed over the old one, so a failure leaves the old file
// whole. Copying or moving a file onto itself or a folder into itself, and
// deleting the root, the home folder, a drive or the current folder, are
// refused. Without "すぐ" deletions go to the trash and an existing target is
// replaced only after the user agrees, as the shell's own dialogs asked.
//
// Attributes: read-only is the owner's write permission; hidden is a name
// beginning with "." (it is read, never set: setting it would rename the
// file under the program); system and archive have no place on Linux, so
// setting them does nothing.
#include "handlers.h"

#include "core/errors.h"
#include "core/executor.h"
#include "core/filereports.h"
#include "core/routines.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "core/values.h"
#include "services/ansicodec.h"
#include "services/brackets.h"
#include "services/delimited.h"
#include "services/encodings.h"
#include "services/inifile.h"
#include "services/items.h"
#include "services/numbers.h"
#include "services/paths.h"
#include "services/registry.h"
#include "services/shortcuts.h"
#include "services/textfile.h"
#include "services/textroutines.h"
#include "services/width.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <filesystem>
#include <functional>
#include <system_error>

namespace zem::commands {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxDepth = 128;

ObjectHooks &objects()
{
    static ObjectHooks none;
    return rt().objects ? *rt().objects : none;
}

fs::path fsPath(const QString &native)
{
    return fs::path(QFile::encodeName(native).toStdString());
}

bool entryExists(const QString &native)
{
    const QFileInfo info(native);
    return info.exists() || info.isSymLink();
}

bool isFolder(const QString &native)
{
    const QFileInfo info(native);
    return info.isDir() && !info.isSymLink();
}

bool sameEntry(const QString &a, const QString &b)
{
    std::error_code ec;
    return fs::equivalent(fsPath(a), fsPath(b), ec) && !ec;
}

// The canonical form of [native], which need not exist yet: its nearest
// existing folder canonical, the rest as written.
QString canonicalOf(const QString &native)
{
    QString head = native;
    QString tail;
    while (!head.isEmpty() && head != u"/") {
        const QFileInfo info(head);
        if (info.exists())
            return QDir::cleanPath(info.canonicalFilePath() + tail);
        const qsizetype slash = head.lastIndexOf(u'/');
        tail = head.mid(slash) + tail;
        head = slash <= 0 ? QStringLiteral("/") : head.left(slash);
    }
    return QDir::cleanPath(head + tail);
}

bool isInside(const QString &inner, const QString &outer)
{
    const QString a = canonicalOf(inner);
    const QString b = canonicalOf(outer);
    return a == b || a.startsWith(b == u"/" ? b : b + u'/');
}

bool isReadOnly(const QString &native)
{
    const QFileInfo info(native);
    return info.exists() && !info.isSymLink() && !(info.permissions() & QFileDevice::WriteOwner);
}

// The verb of a shell operation as the program wrote it, for messages.
struct Operation {
    QString verb;
    bool silent = false; // すぐ: no questions, no trash
};

Operation operationOf(const StatementRecord &r, const QString &verb)
{
    return {verb, r.verb.contains(u"すぐ")};
}

// すぐに削除 reads its すぐ as the へ-argument.
bool refusedSoonForm(const StatementRecord &r, const QString &verb)
{
    if (r.target != u"すぐ")
        return false;
    reportAs(Err::SoonForm, int(Err::NoArguments), Icon::Information, verb);
    return true;
}

bool confirmReplace(const QString &shownPath)
{
    Ui *ui = rt().ui;
    if (!ui)
        return true;
    return ui->messageBox(ownQuestion(Err::AskOverwrite, shownPath), rt().title,
                          int(Icon::Question) + ButtonsYesNo) == AnswerYes;
}

bool hasWildcard(const QString &name)
{
    return name.contains(u'*') || name.contains(u'?');
}

// The directory search's reading of a pattern: "*.*" any name, "*." a name
// without an extension.
bool directoryMatch(const QString &name, const QString &pattern)
{
    if (pattern == u"*.*" || pattern == u"*")
        return true;
    if (pattern == u"*.")
        return !name.contains(u'.');
    return paths::matchesPattern(name, pattern);
}

// The entries a source names: one path, or the matches of a wildcard name
// in its folder. Reports error 201 when there are none.
std::optional<QStringList> sourceEntries(const QString &source)
{
    QStringList natives;
    const QString name = paths::fileNamePart(source);
    if (hasWildcard(name)) {
        const QString folder = paths::folderPart(source);
        const QString native = folder.isEmpty() ? QDir::currentPath() : paths::toNative(folder);
        const QString pattern = name.toLower();
        if (!native.isEmpty())
            for (const paths::FolderEntry &e : paths::folderEntries(native))
                if (directoryMatch(e.name, pattern))
                    natives << paths::withTrailingSlash(native) + e.name;
    } else {
        const QString native = paths::toNative(source);
        if (!native.isEmpty() && entryExists(native))
            natives << native;
    }
    if (natives.isEmpty()) {
        reportError(Err::FileNotFound, Icon::Critical, source);
        return std::nullopt;
    }
    return natives;
}

QString childOf(const QString &folder, const QString &name)
{
    return paths::withTrailingSlash(folder) + name;
}

// Where [source] goes for the destination text [destination]: into it when it
// is a folder (or must be one: it ends with a separator, or several sources
// go there), else to that name. A missing folder is made when [makeFolders],
// else reported (error 211). Empty after a report.
QString targetFor(const QString &source, const QString &destination, bool several, bool makeFolders)
{
    const QString native = paths::toNative(destination);
    if (native.isEmpty()) {
        reportError(Err::BadFolderName, Icon::Critical, destination);
        return QString();
    }
    const QString name = QFileInfo(source).fileName();
    if (isFolder(native))
        return childOf(native, name);
    const bool intoFolder = several || destination.endsWith(u'\\') || destination.endsWith(u'/');
    const QString folder = intoFolder ? native : QFileInfo(native).absolutePath();
    if (!isFolder(folder)) {
        if (!makeFolders || entryExists(folder) || !QDir().mkpath(folder)) {
            reportError(Err::BadFolderName, Icon::Critical, destination);
            return QString();
        }
    }
    return intoFolder ? childOf(native, name) : native;
}

// One file copied through a temporary file beside the target, with the
// source's permissions and modification time.
FileStatus copyFile(const QString &from, const QString &to, QString &reason)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        reason = in.errorString();
        return FileStatus::Denied;
    }
    if (isKernelFileSystem(QFileInfo(to).absolutePath())) {
        reason = ownText(Err::SystemFileWrite);
        return FileStatus::Denied;
    }
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) {
        reason = out.errorString();
        return FileStatus::Denied;
    }
    for (;;) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            break;
        if (out.write(chunk) != chunk.size()) {
            reason = out.errorString();
            out.cancelWriting();
            out.commit();
            return FileStatus::Failed;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        reason = in.errorString();
        out.cancelWriting();
        out.commit();
        return FileStatus::Failed;
    }
    if (!out.commit()) {
        reason = out.errorString();
        return FileStatus::Failed;
    }
    QFile target(to);
    if (target.open(QIODevice::ReadWrite))
        target.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
    target.close();
    QFile::setPermissions(to, in.permissions());
    return FileStatus::Ok;
}

// Copies the file or folder [from] to [to]; false after a report. Reports
// name the paths as the program wrote them ([fromText], [toText]) when they
// are given, else natively (entries found inside folders).
bool copyEntry(const QString &from, const QString &to, const Operation &op,
               const QString &fromText = QString(), const QString &toText = QString(), int depth = 0)
{
    const QString shownFrom = fromText.isEmpty() ? from : fromText;
    const QString shownTo = toText.isEmpty() ? to : toText;
    if (rt().stopping())
        return false;
    const QFileInfo source(from);
    if (source.isSymLink()) {
        std::error_code ec;
        if (entryExists(to))
            return true; // a link never replaces what is there
        fs::copy_symlink(fsPath(from), fsPath(to), ec);
        return true;
    }
    if (source.isDir()) {
        if (isInside(to, from)) {
            reportError(Err::IntoItself, Icon::Critical, shownFrom);
            return false;
        }
        if (entryExists(to) && !isFolder(to)) {
            reportError(Err::AlreadyExists, Icon::Critical, shownTo);
            return false;
        }
        if (!QDir().mkpath(to)) {
            reportError(Err::BadFolderName, Icon::Critical, shownTo);
            return false;
        }
        if (depth >= kMaxDepth)
            return true;
        for (const paths::FolderEntry &e : paths::folderEntries(from))
            if (!copyEntry(childOf(from, e.name), childOf(to, e.name), op, QString(), QString(), depth + 1))
                return false;
        return true;
    }
    if (entryExists(to)) {
        if (sameEntry(from, to)) {
            reportError(Err::SameFile, Icon::Critical, shownFrom);
            return false;
        }
        if (isFolder(to)) {
            reportError(Err::AlreadyExists, Icon::Critical, shownTo);
            return false;
        }
        if (isReadOnly(to)) {
            reportError(Err::BadFileName, Icon::Critical, shownTo);
            return false;
        }
        if (!op.silent && !confirmReplace(shownTo))
            return true;
    }
    QString reason;
    const FileStatus status = copyFile(from, to, reason);
    if (status != FileStatus::Ok) {
        reportSaveError(status, shownTo, reason);
        return false;
    }
    return true;
}

bool removeEntry(const QString &native)
{
    if (isFolder(native))
        return QDir(native).removeRecursively();
    return QFile::remove(native);
}

// Moves [from] to [to]: a rename, or across file systems a copy and then the
// removal of what was copied. Reports as copyEntry's.
bool moveEntry(const QString &from, const QString &to, const Operation &op,
               const QString &fromText = QString(), const QString &toText = QString())
{
    const QString shownFrom = fromText.isEmpty() ? from : fromText;
    const QString shownTo = toText.isEmpty() ? to : toText;
    if (entryExists(to)) {
        if (sameEntry(from, to)) {
            // A new spelling of the same name is a rename; anything else is
            // the same place.
            if (QFileInfo(from).absoluteFilePath() == QFileInfo(to).absoluteFilePath()) {
                reportError(Err::SameFile, Icon::Critical, shownFrom);
                return false;
            }
        } else if (isFolder(from) && isFolder(to)) {
            // Folders merge, as the shell merges them.
            for (const paths::FolderEntry &e : paths::folderEntries(from))
                if (!moveEntry(childOf(from, e.name), childOf(to, e.name), op))
                    return false;
            QDir().rmdir(from);
            return true;
        } else if (isFolder(from) || isFolder(to)) {
            reportError(Err::AlreadyExists, Icon::Critical, shownTo);
            return false;
        } else if (isReadOnly(to)) {
            reportError(Err::BadFileName, Icon::Critical, shownTo);
            return false;
        } else if (!op.silent && !confirmReplace(shownTo)) {
            return true;
        }
    }
    if (isFolder(from) && isInside(to, from)) {
        reportError(Err::IntoItself, Icon::Critical, shownFrom);
        return false;
    }
    if (isKernelFileSystem(QFileInfo(to).absolutePath())) {
        reportError(Err::BadFileName, Icon::Critical, shownTo);
        return false;
    }
    std::error_code ec;
    fs::rename(fsPath(from), fsPath(to), ec);
    if (!ec)
        return true;
    if (ec != std::errc::cross_device_link) {
        reportMessage(QString::fromStdString(ec.message()) + QStringLiteral("\n%1"), int(Err::BadParameters),
                      Icon::Critical, shownFrom);
        return false;
    }
    const Operation quiet{op.verb, true};
    if (!copyEntry(from, to, quiet, fromText, toText))
        return false;
    return removeEntry(from);
}

// Folders a program may never delete: the root, the home folder, a drive,
// the current folder, and every folder holding one of them.
bool isProtectedFolder(const QString &native)
{
    if (!isFolder(native))
        return false;
    QStringList kept{QDir::homePath(), QDir::currentPath()};
    for (const QString &root : paths::driveRoots())
        kept << paths::driveFolder(root[0], false);
    for (const QString &k : kept)
        if (isInside(k, native))
            return true;
    return false;
}

bool deleteEntry(const QString &native, const QString &shown, const Operation &op)
{
    if (isProtectedFolder(native) || canonicalOf(native) == u"/") {
        reportError(Err::ProtectedFolder, Icon::Critical, shown);
        return false;
    }
    bool ok = false;
    QString reason;
    if (op.silent) {
        if (!isFolder(native) && isReadOnly(native)) {
            reportError(Err::BadFileName, Icon::Critical, shown);
            return false;
        }
        ok = removeEntry(native);
        reason = ownText(Err::CannotDelete);
    } else {
        // Without the user's data folder Qt would make the trash in the
        // current folder.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                      QStringLiteral("/Trash"));
        QFile f(native);
        ok = f.moveToTrash();
        reason = ownText(Err::CannotTrash);
    }
    if (!ok)
        reportMessage(reason + QStringLiteral("\n%1"), int(Err::BadParameters), Icon::Critical, shown);
    return ok;
}

// コピー, 移動 and 削除 of paths (the shell file operation).
void shellOperation(StatementRecord &r, const QString &verb)
{
    if (refusedSoonForm(r, verb) || !safetyCheck(Safety::Files))
        return;
    const Operation op = operationOf(r, verb);
    const QString source = evaluate(r.object);
    if (source.isEmpty()) {
        reportError(Err::FileNotFound, Icon::Critical, source);
        return;
    }
    const auto sources = sourceEntries(source);
    if (!sources)
        return;
    if (verb == u"削除") {
        for (const QString &native : *sources)
            if (!deleteEntry(native, sources->size() == 1 ? source : native, op))
                return;
        return;
    }
    const QString destination = evaluate(r.target);
    if (verb == u"移動" && destination == u"ごみ箱") {
        for (const QString &native : *sources)
            if (!deleteEntry(native, source, Operation{verb, false}))
                return;
        return;
    }
    if (destination.isEmpty()) {
        reportError(Err::NeedArgument, Icon::Information, QStringLiteral("移動先"));
        return;
    }
    const bool several = sources->size() > 1;
    for (const QString &native : *sources) {
        const QString target = targetFor(native, destination, several, verb == u"コピー");
        if (target.isEmpty())
            return;
        const QString fromText = several ? QString() : source;
        const QString toText = several ? QString() : destination;
        if (verb == u"コピー" ? !copyEntry(native, target, op, fromText, toText)
                              : !moveEntry(native, target, op, fromText, toText))
            return;
    }
}

// The line break a file uses: CR LF, or LF alone in a Linux-made file.
QString lineBreakOf(const QString &text)
{
    return text.contains(u'\n') && !text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\n")
                                                                          : QStringLiteral("\r\n");
}

// The encoding of the file at [native], judged by its first 64 KiB so that
// appending to a long file stays cheap; Ansi when it is empty or missing.
TextEncoding encodingOfFile(const QString &native)
{
    QFile f(native);
    if (!f.open(QIODevice::ReadOnly))
        return TextEncoding::Ansi;
    QByteArray head = f.read(64 * 1024);
    if (!f.atEnd()) {
        // A sequence cut at the end of the sample is not an error.
        qsizetype cut = head.size();
        while (cut > 0 && head.size() - cut < 3 && (uchar(head[cut - 1]) & 0xC0) == 0x80)
            --cut;
        if (cut > 0 && uchar(head[cut - 1]) >= 0xC0)
            head.truncate(cut - 1);
    }
    return textEncodingOf(head);
}

enum class Format { Text, Comma, Tab };

// として, upper case and full-width; without it the path's extension.
Format formatOf(const QString &asValue, const QString &path)
{
    const QString word = toFullWidth(asValue.toUpper());
    if (word == u"ＣＳＶ" || word == u"カンマ区切り")
        return Format::Comma;
    if (word == u"ＴＳＶ" || word == u"タブ区切り")
        return Format::Tab;
    if (word == u"テキスト")
        return Format::Text;
    const QString extension = paths::extensionPart(path);
    if (extension == u"csv")
        return Format::Comma;
    if (extension == u"tsv")
        return Format::Tab;
    return Format::Text;
}

QString inFormat(const QString &content, Format format)
{
    switch (format) {
    case Format::Comma:
        return tableToDelimited(content, Delimiter::Comma);
    case Format::Tab:
        return tableToDelimited(content, Delimiter::Tab);
    case Format::Text:
        break;
    }
    return content;
}

std::optional<QByteArray> byteList(const QString &content)
{
    QByteArray bytes;
    if (bytesFromList(content, bytes) != ByteListStatus::Ok) {
        reportAs(Err::BadByteList, int(Err::BadParameters), Icon::Information);
        return std::nullopt;
    }
    return bytes;
}

// An option word: as written, or its value when it is quoted or a variable.
QString optionWord(const QString &raw)
{
    return evaluate(trimBlanks(raw));
}

void appendAtLine(const QString &path, const QString &content, const QString &position, const QString &option)
{
    QString number = trimBlanks(position);
    if (number.endsWith(u"行目"))
        number.chop(2);
    const auto line = toInt32(evaluateNumber(number));
    if (!line || *line <= 0) {
        reportError(Err::NoRow, Icon::Warning, QString());
        return;
    }
    QByteArray bytes;
    QString reason;
    const FileStatus read = readFileBytes(path, bytes, &reason);
    if (read != FileStatus::Ok && read != FileStatus::Missing) {
        reportSaveError(read, path, reason);
        return;
    }
    const TextEncoding encoding = textEncodingOf(bytes);
    const QString text = decodeText(bytes);
    const QString eol = lineBreakOf(text);
    const QString separator = option == u"改行しない" ? QString() : eol;
    QString result;
    if (text.isEmpty()) {
        result = content + separator;
    } else {
        // The file's last line break ends its last line; it is kept.
        const bool endsWithBreak = text.endsWith(eol);
        QStringList lines = (endsWithBreak ? text.chopped(eol.size()) : text).split(eol);
        if (*line > lines.size())
            lines << content;
        else
            lines[*line - 1] = content + separator + lines[*line - 1];
        result = lines.join(eol) + (endsWithBreak ? eol : QString());
    }
    const FileStatus status = writeFileBytes(path, encodeText(result, encoding), &reason);
    reportSaveError(status, path, reason);
}

// The evaluated path of a command, or nothing after error 201 for a path
// that names nothing.
std::optional<QString> existingPath(const QString &raw)
{
    const QString path = evaluate(raw);
    const QString native = paths::toNative(path);
    if (native.isEmpty() || !entryExists(native)) {
        reportMissingFile(path);
        return std::nullopt;
    }
    return path;
}

void deleteFolder(const QString &rest)
{
    if (!safetyCheck(Safety::Files))
        return;
    const QString path = evaluate(rest);
    const QString native = paths::toNative(path);
    QString reason;
    if (native.isEmpty() || !isFolder(native))
        reason = ownText(Err::FolderMissing);
    else if (isProtectedFolder(native))
        reason = ownText(Err::FolderProtected);
    else if (!paths::folderEntries(native).empty())
        reason = ownText(Err::FolderNotEmpty);
    else if (!QDir().rmdir(native))
        reason = ownText(Err::CannotDelete);
    if (!reason.isEmpty())
        reportError(Err::BadFolderName, Icon::Critical, path + u'\n' + reason);
}

void deleteRegistryKey(const QString &rest, const QString &target)
{
    if (!safetyCheck(Safety::Registry))
        return;
    const QString path = evaluate(rest);
    const qsizetype slash = path.indexOf(u'\\');
    const QString rootWord = slash < 0 ? path : path.left(slash);
    const QString root = registryRootName(rootWord);
    if (root.isEmpty()) {
        reportError(Err::BadKey, Icon::Critical, rootWord);
        return;
    }
    QString key = slash < 0 ? QString() : path.mid(slash + 1);
    while (key.endsWith(u'\\'))
        key.chop(1);
    RegistryStore &store = RegistryStore::user();
    const bool whole = trimBlanks(target) == u"完全";
    if (whole && !key.contains(u'\\')) {
        reportAs(Err::SystemKey, 16, Icon::Critical, key);
        return;
    }
    const bool ok = !key.isEmpty() && store.keyExists(root, key) &&
                    (whole || store.subKeys(root, key).isEmpty()) && store.removeKey(root, key);
    if (!ok)
        reportError(Err::RegistryDelete, Icon::Critical, key);
}

void deleteSetting(const QString &rest)
{
    if (!safetyCheck(Safety::Files))
        return;
    const int no = findOutsideBrackets(rest, u"の");
    const QString section = evaluate(no < 0 ? rest : rest.left(no));
    const QString key = no < 0 ? QString() : evaluate(rest.mid(no + 1));
    const QString &file = rt().settingsFilePath;
    if (file.isEmpty() || section.isEmpty() || !iniRemove(paths::toNative(file), section, key))
        reportError(Err::SettingsFileWrite, Icon::Critical);
}

void deleteAssociation(const QString &text)
{
    if (!safetyCheck(Safety::System))
        return;
    const int no = findOutsideBrackets(text, u"の");
    QString extension = evaluate(no < 0 ? QString() : text.left(no));
    while (extension.startsWith(u'.'))
        extension.remove(0, 1);
    if (extension.isEmpty() || extension.contains(u'\\')) {
        reportError(Err::NeedArgument, Icon::Information, QStringLiteral("拡張子"));
        return;
    }
    const QString classes = QStringLiteral("HKEY_CLASSES_ROOT");
    RegistryStore &store = RegistryStore::user();
    const QString dotted = u'.' + extension;
    const auto type = store.read(classes, dotted, QString());
    const QString typeName = type ? trimNull(type->text) : QString();
    // An empty type name would name the root itself.
    if (!typeName.isEmpty() && !typeName.contains(u'\\')) {
        for (const QString &key :
             {typeName + QStringLiteral("\\shell\\open"), typeName + QStringLiteral("\\shell"),
              typeName + QStringLiteral("\\DefaultIcon"), typeName})
            store.removeKey(classes, key);
    }
    store.removeKey(classes, dotted);
}

// 画像コピー and 画像サイズ変更 end in コピー and 変更: until the picture
// commands are there, their verbs reach these handlers, which must not act
// on files in their place.
bool pictureVerb(const StatementRecord &r)
{
    if (!r.verb.contains(u"画像コピー") && !r.verb.contains(u"画像サイズ変更"))
        return false;
    reportError(Err::UnknownCommand, Icon::Warning, r.verb);
    return true;
}

bool isFolderForm(const QString &object)
{
    if (!object.startsWith(u"フォルダ") || object.size() <= 4)
        return false;
    const QChar next = object[4];
    return next == u' ' || next == u'　' || next == u'「';
}

} // namespace

void copyCommand(StatementRecord &r, RunContext &, int, int)
{
    if (pictureVerb(r))
        return;
    if (r.target.isEmpty()) {
        // Without a destination: the text, or an edit control's selection,
        // goes to the clipboard.
        if (!objects().editObject(r.object, ObjectHooks::Edit::Copy))
            objects().setClipboardText(evaluate(r.object));
        return;
    }
    shellOperation(r, QStringLiteral("コピー"));
}

void moveCommand(StatementRecord &r, RunContext &, int, int)
{
    shellOperation(r, QStringLiteral("移動"));
}

void deleteCommand(StatementRecord &r, RunContext &, int, int)
{
    const QString &s = r.object;
    if (isFolderForm(s))
        deleteFolder(s.mid(4));
    else if (s.startsWith(u"レジストリの"))
        deleteRegistryKey(s.mid(6), r.target);
    else if (s.startsWith(u"設定ファイルの"))
        deleteSetting(s.mid(7));
    else if (s.endsWith(u"関連付け") || s.endsWith(u"関連づけ"))
        deleteAssociation(s);
    else if (!objects().editObject(s, ObjectHooks::Edit::Clear))
        shellOperation(r, QStringLiteral("削除"));
}

void renameCommand(StatementRecord &r, RunContext &, int, int)
{
    if (pictureVerb(r) || refusedSoonForm(r, QStringLiteral("変更")) || !safetyCheck(Safety::Files))
        return;
    const auto source = existingPath(r.object);
    if (!source)
        return;
    const QString name = paths::fileNamePart(evaluate(r.target));
    if (name.isEmpty() || name == u"." || name == u"..") {
        reportError(Err::NeedArgument, Icon::Information, QStringLiteral("新しい名前"));
        return;
    }
    const QString from = paths::toNative(*source);
    // The new name as written: a rename may change only the letter case.
    const QString to = childOf(QFileInfo(from).absolutePath(), name);
    if (entryExists(to) && !sameEntry(from, to)) {
        reportError(Err::AlreadyExists, Icon::Critical, paths::folderPart(*source) + name);
        return;
    }
    std::error_code ec;
    fs::rename(fsPath(from), fsPath(to), ec);
    if (ec)
        reportMessage(QString::fromStdString(ec.message()) + QStringLiteral("\n%1"), int(Err::BadParameters),
                      Icon::Critical, *source);
}

void changeAttributes(StatementRecord &r, RunContext &, int, int)
{
    if (trimBlanks(r.target).isEmpty()) {
        reportError(Err::NeedArgument, Icon::Information, QStringLiteral("取得したい属性"));
        return;
    }
    if (!safetyCheck(Safety::Files))
        return;
    const QStringList items = listToArray(evaluateWithTable(204, r.target));
    int value = 0;
    if (items.size() == 1) {
        value = toInt32(toNumber(items[0])).value_or(0);
    } else {
        static const int weights[] = {1, 2, 4, 32};
        for (qsizetype i = 0; i < items.size() && i < 4; ++i)
            if (toNumber(items[i]) != 0)
                value |= weights[i];
    }
    const auto path = existingPath(r.object);
    if (!path)
        return;
    const QString native = paths::toNative(*path);
    if (isFolder(native))
        return; // a folder's read-only mark never kept anything out of it
    const QFileDevice::Permissions write =
        QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    QFileDevice::Permissions perms = QFile::permissions(native);
    perms = (value & 1) ? perms & ~write : perms | QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (!QFile::setPermissions(native, perms))
        reportFileError(FileStatus::Denied, *path, QString());
}

void backupCommand(StatementRecord &r, RunContext &, int, int)
{
    if (!safetyCheck(Safety::Files))
        return;
    Runtime &rtm = rt();
    QString source = evaluate(r.object);
    const QString sourceNative = paths::toNative(source);
    QString folderNative;
    QStringList patterns;
    if (!sourceNative.isEmpty() && isFolder(sourceNative)) {
        folderNative = sourceNative;
    } else {
        const QString folder = paths::folderPart(source);
        folderNative = folder.isEmpty() ? QDir::currentPath() : paths::toNative(folder);
        patterns = paths::splitPatterns(paths::fileNamePart(source));
    }
    const QString destination = paths::addBackslash(evaluate(r.target));
    const QString destinationNative = paths::toNative(destination);
    if (folderNative.isEmpty() || !isFolder(folderNative) || destinationNative.isEmpty()) {
        reportError(Err::FileNotFound, Icon::Critical, source);
        return;
    }
    if (isInside(destinationNative, folderNative) && patterns.isEmpty()) {
        reportError(Err::IntoItself, Icon::Critical, source);
        return;
    }
    // The files below the source, relative to it, depth first as 全ファイル一覧.
    QStringList files;
    std::function<void(const QString &, const QString &, int)> collect =
        [&](const QString &native, const QString &relative, int depth) {
            const std::vector<paths::FolderEntry> entries = paths::folderEntries(native);
            for (const paths::FolderEntry &e : entries) {
                if (e.folder || e.name.startsWith(u'.'))
                    continue;
                bool match = patterns.isEmpty();
                for (const QString &p : patterns)
                    match = match || paths::matchesPattern(e.name, p);
                if (match)
                    files << relative + e.name;
            }
            if (depth >= kMaxDepth)
                return;
            for (const paths::FolderEntry &e : entries)
                if (e.folder && !e.link && !e.name.startsWith(u'.') &&
                    !isInside(destinationNative, childOf(native, e.name)))
                    collect(childOf(native, e.name), relative + e.name + u'/', depth + 1);
        };
    collect(folderNative, QString(), 0);
    if (files.isEmpty() && !patterns.isEmpty() && !hasWildcard(paths::fileNamePart(source))) {
        reportError(Err::FileNotFound, Icon::Critical, source);
        return;
    }
    const Operation quiet{QStringLiteral("バックアップ"), true};
    for (qint64 i = 0; i < files.size(); ++i) {
        if (rtm.stopping() || rtm.downloadAbort)
            break;
        const QString from = childOf(folderNative, files[i]);
        const QString to = childOf(destinationNative, files[i]);
        // Folders are made as deep as the file needs, not one level only.
        QDir().mkpath(QFileInfo(to).absolutePath());
        const QFileInfo target(to);
        if (!target.exists() || QFileInfo(from).lastModified() > target.lastModified())
            copyEntry(from, to, quiet);
        notifyProgress(i + 1, files.size());
    }
    rtm.downloadAbort = false;
}

void saveCommand(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("で"), QStringLiteral("として")});
    if (!safetyCheck(Safety::Files))
        return;
    QString path = evaluate(r.target);
    const ObjectHooks::SaveContent held = objects().contentToSave(r.object);
    if (held.kind == ObjectHooks::SaveContent::Picture) {
        objects().savePicture(r.object, path);
        return;
    }
    if (held.kind == ObjectHooks::SaveContent::Page) {
        reportError(Err::ObjectNotSupported, Icon::Warning, r.object);
        return;
    }
    // A multi-line box keeps bare line feeds; its content reads with CR LF,
    // and the file gets what the program reads.
    const QString content = held.kind == ObjectHooks::SaveContent::Text
                                ? QString(held.text)
                                      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                      .replace(u'\n', QStringLiteral("\r\n"))
                                : evaluate(r.object);
    Encoding encoding = Encoding::CodePage;
    if (!path.isEmpty()) {
        const QString name = args[0].isEmpty() ? QString() : evaluate(args[0]);
        const auto chosen = encodingFromName(name);
        if (!chosen)
            reportError(Err::BadTarget, Icon::Information, encodingNameKey(name));
        encoding = chosen.value_or(Encoding::Auto);
    } else {
        if (!rt().ui)
            return;
        DialogRequest request;
        request.kind = DialogRequest::SaveFile;
        request.filter =
            QStringLiteral("テキストファイル (*.txt)|*.txt|EUC形式|*.txt|JIS形式|*.txt|UTF-8形式|*.txt|"
                           "Unicode形式|*.txt|すべてのファイル|*.*|");
        request.overwritePrompt = true;
        const DialogAnswer answer = rt().ui->commonDialog(request);
        if (!answer.ok || answer.files.isEmpty())
            return;
        path = answer.files.first();
        if (answer.filterIndex >= 2 && answer.filterIndex <= 5)
            encoding = Encoding(answer.filterIndex - 1);
    }
    const QString text = inFormat(content, formatOf(args[1].isEmpty() ? QString() : evaluate(args[1]), path));
    QString reason;
    FileStatus status;
    if (encoding == Encoding::Binary) {
        const auto bytes = byteList(text);
        if (!bytes)
            return;
        status = writeFileBytes(path, *bytes, &reason);
    } else if (encoding == Encoding::CodePage) {
        status = writeFileBytes(path, toAnsi(text), &reason);
    } else {
        status = writeFileEncoded(text, encoding, path, &reason);
    }
    reportSaveError(status, path, reason);
}

void appendSaveCommand(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("で"), QStringLiteral("として")});
    if (!safetyCheck(Safety::Files))
        return;
    const QString content = evaluate(r.object);
    const int no = findOutsideBrackets(r.target, u"の");
    const QString path = evaluate(no < 0 ? r.target : r.target.left(no));
    const QString option = args[0].isEmpty() ? QString() : optionWord(args[0]);
    const QString text = inFormat(content, formatOf(args[1].isEmpty() ? QString() : evaluate(args[1]), path));
    if (no >= 0) {
        appendAtLine(path, text, r.target.mid(no + 1), option);
        return;
    }
    QByteArray bytes;
    if (option == u"バイナリ") {
        const auto list = byteList(text);
        if (!list)
            return;
        bytes = *list;
    } else {
        const QString native = paths::toNative(path);
        const TextEncoding encoding = encodingOfFile(native);
        QString added = text;
        if (option != u"改行しない") {
            QFile existing(native);
            QByteArray head;
            if (existing.open(QIODevice::ReadOnly))
                head = existing.read(64 * 1024);
            added += lineBreakOf(decodeText(head));
        }
        bytes = encodeText(added, encoding);
    }
    QString reason;
    reportSaveError(appendFileBytes(path, bytes, &reason), path, reason);
}

void restoreCommand(StatementRecord &r, RunContext &, int, int)
{
    if (!safetyCheck(Safety::Files))
        return;
    const QString path = evaluate(r.target);
    QString reason;
    reportSaveError(base64DecodeToFile(evaluate(r.object), path, &reason), path, reason);
}

void makeFolder(StatementRecord &r)
{
    if (!safetyCheck(Safety::Files))
        return;
    const QString path = paths::addBackslash(evaluate(r.object.mid(4)));
    const QString native = paths::toNative(path);
    if (native.isEmpty() || (entryExists(native) && !isFolder(native)) ||
        isKernelFileSystem(QFileInfo(native).absolutePath()) || !QDir().mkpath(native))
        reportError(Err::BadFolderName, Icon::Critical, path);
}

void makeShortcut(StatementRecord &r)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("で"), QStringLiteral("の")});
    if (!safetyCheck(Safety::Files))
        return;
    QString link = evaluate(r.object.mid(7));
    const QString target = evaluate(args[1]);
    const QString icon = args[0].isEmpty() ? QString() : evaluate(args[0]);
    Shortcut s;
    // The program ends at the first blank outside double quotes.
    bool quoted = false;
    qsizetype split = target.size();
    for (qsizetype i = 0; i < target.size(); ++i) {
        if (target[i] == u'"')
            quoted = !quoted;
        else if (target[i] == u' ' && !quoted) {
            split = i;
            break;
        }
    }
    s.target = stripQuotes(target.left(split));
    s.arguments = target.mid(split + 1);
    if (!icon.isEmpty()) {
        const qsizetype comma = icon.indexOf(u',');
        s.iconFile = comma < 0 ? icon : icon.left(comma);
        s.iconIndex = comma < 0 ? 0 : int(qint16(toInt32(toNumber(icon.mid(comma + 1))).value_or(0)));
    } else {
        s.iconFile = s.target;
    }
    if (!link.toLower().endsWith(QStringLiteral(".lnk")))
        link += QStringLiteral(".lnk");
    const QString native = paths::toNative(link);
    s.nativeTarget = s.target.isEmpty() ? QString() : paths::toNative(s.target);
    s.workingFolder = native.isEmpty() ? QString() : QFileInfo(native).absolutePath();
    s.name = paths::baseNamePart(link);
    if (s.target.isEmpty() || native.isEmpty() ||
        writeNativeFile(native, shortcutFileText(s)) != FileStatus::Ok)
        reportError(Err::ShortcutFailed, Icon::Critical);
}

} // namespace zem::commands
