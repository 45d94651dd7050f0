/*
 * Builds packages and opens them. The --package command writes a copy of the run time's own
 * executable image followed by an overlay holding the program and its files. The --scramble
 * command writes a .zmx program. At start-up, MaterialFolder::prepare decides whether a package is
 * being run and unpacks its entries into a temporary folder recorded in the runtime. g_material
 * lets removeMaterial reach the live folder so it can be deleted before an exit that skips
 * destructors.
 */
#include "packaging.h"

#include "core/errors.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "resources/resourcetables.h"
#include "services/package.h"
#include "services/scrambled.h"
#include "services/textfile.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <set>

namespace zem {

namespace {

// Set by the MaterialFolder constructor and cleared by its destructor; removeMaterial does nothing
// while it is null.
MaterialFolder *g_material = nullptr;

const char kPackageUsage[] = "usage: zemrun --package PROGRAM.zem [FILES...] -o NAME\n"
                             "       zemrun --scramble PROGRAM.zem [-o NAME.zmx]\n";

int fail(const QString &message)
{
    std::fprintf(stderr, "zemrun: %s\n", message.toLocal8Bit().constData());
    // 2 is the run time's exit status for wrong options.
    return 2;
}

QString ownExecutable()
{
    // Resolves the running executable through the Linux /proc link, so the path is found even when
    // the program was started through a symbolic link.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// An executable named zemrun is the run time; any other name is a package.
bool namedAsRunTime(const QString &path)
{
    QString name = QFileInfo(path).fileName().toUpper();
    if (name.endsWith(QStringLiteral(".EXE")))
        name.chop(4);
    // "zemrun.exe" and "ZEMRUN" match; "game" and "zemrun2" do not.
    return name == u"ZEMRUN";
}

bool startsAsExecutable(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    // Accepts the "MZ" header of a Windows executable or the ELF magic number.
    return head.startsWith("MZ") || head == QByteArray("\x7f"
                                                       "ELF");
}

bool writeExecutable(const QString &path, const QByteArray &head, QIODevice &image, qint64 imageLength,
                     QString *reason)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        *reason = out.errorString();
        return false;
    }
    image.seek(0);
    for (qint64 left = imageLength; left > 0;) {
        // Copies the first imageLength bytes in pieces of at most 1 MiB. An empty read means the
        // source ended early, and the write fails.
        const QByteArray chunk = image.read(std::min<qint64>(left, 1 << 20));
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            *reason = out.errorString();
            return false;
        }
        left -= chunk.size();
    }
    // The head bytes are written after the image, so the overlay ends the file. QSaveFile replaces
    // the target only when commit succeeds.
    if (out.write(head) != head.size() || !out.commit()) {
        *reason = out.errorString();
        return false;
    }
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup |
                                    QFile::ExeOther | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

// The files named after the option word, and the name after -o.
QStringList inputsAndOutput(const QStringList &arguments, QString &output)
{
    QStringList inputs;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // Starts at 1 to skip the option word. A trailing "-o" with nothing after it counts as an
        // input, and a later -o overrides an earlier one.
        if (arguments[i] == u"-o" && i + 1 < arguments.size())
            output = arguments[++i];
        else
            inputs << arguments[i];
    }
    return inputs;
}

int makePackage(const QStringList &arguments)
{
    QString output;
    const QStringList inputs = inputsAndOutput(arguments, output);
    if (inputs.isEmpty() || output.isEmpty())
        return fail(QStringLiteral("--package needs a program file and -o NAME\n") +
                    QString::fromUtf8(kPackageUsage));
    // A package with that name would be taken for the run time by namedAsRunTime at start-up and
    // would never unpack itself.
    if (namedAsRunTime(output))
        return fail(QStringLiteral("a package named %1 would start as the run time itself").arg(output));

    std::vector<PackageFile> files;
    std::set<QString> names;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        QByteArray bytes;
        QString reason;
        if (readNativeFile(inputs[i], bytes, &reason) != FileStatus::Ok)
            return fail(QStringLiteral("cannot read %1: %2").arg(inputs[i], reason));
        QString name = QFileInfo(inputs[i]).fileName();
        // The first input, the program, is stored as data.zem unless it is scrambled, in which
        // case its name is kept.
        if (i == 0 && !isScrambledName(name))
            name = QStringLiteral("data.zem");
        // Names are compared in lower case, so A.txt and a.txt clash.
        if (!names.insert(name.toLower()).second)
            return fail(QStringLiteral("two files would be unpacked as %1").arg(name));
        files.push_back({name, bytes});
    }
    QString badName;
    const QByteArray overlay = packageOverlay(files, &badName);
    // An empty overlay means packageOverlay could not store a name, which it reports through
    // badName.
    if (overlay.isEmpty())
        return fail(QStringLiteral("the name %1 cannot be stored in a package (characters outside CP932, or "
                                   "half-width katakana)")
                        .arg(badName));

    QFile self(ownExecutable());
    if (!self.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read the run time's own executable"));
    const qint64 imageEnd = executableImageEnd(self);
    if (imageEnd <= 0)
        return fail(QStringLiteral("the run time's own executable has no readable headers"));
    QString reason;
    if (!writeExecutable(output, overlay, self, imageEnd, &reason))
        return fail(QStringLiteral("cannot write %1: %2").arg(output, reason));
    return 0;
}

int makeScrambled(const QStringList &arguments)
{
    QString output;
    const QStringList inputs = inputsAndOutput(arguments, output);
    if (inputs.size() != 1)
        return fail(QStringLiteral("--scramble needs one program file\n") + QString::fromUtf8(kPackageUsage));
    const QString input = inputs[0];
    if (output.isEmpty()) {
        const QFileInfo info(input);
        // Without -o, the .zmx goes next to the input: dir/a.b.zem gives dir/a.b.zmx.
        output = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".zmx");
    }
    if (!isScrambledName(output))
        return fail(QStringLiteral("the scrambled file's name must end with .zmx: %1").arg(output));
    QString text;
    if (readProgramFile(input, text) != ReadStatus::Ok)
        return fail(QStringLiteral("cannot read the program file %1").arg(input));
    const std::optional<QByteArray> bytes = scrambleProgram(text);
    if (!bytes)
        return fail(
            QStringLiteral("%1 holds characters a scrambled file cannot keep (outside CP932, or control "
                           "characters)")
                .arg(input));
    QString reason;
    if (writeNativeFile(output, *bytes, &reason) != FileStatus::Ok)
        return fail(QStringLiteral("cannot write %1: %2").arg(output, reason));
    return 0;
}

void tell(PackageMessage text, Icon icon, const QString &subject = QString())
{
    Runtime &r = rt();
    QString message = messageTemplate(int(text)).replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    message.replace(QStringLiteral("%1"), subject);
    if (r.consoleMode)
        std::fprintf(stderr, "zemrun: %s\n", message.toLocal8Bit().constData());
    else if (r.ui)
        r.ui->messageBox(message, r.title, int(icon));
}

} // namespace

std::optional<int> runPackagingCommand(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return std::nullopt;
    // Recognised only as the first argument; after any other option, parseOptions reports it as
    // unknown.
    if (arguments[0] == u"--package")
        return makePackage(arguments);
    if (arguments[0] == u"--scramble")
        return makeScrambled(arguments);
    return std::nullopt;
}

MaterialFolder::MaterialFolder()
{
    g_material = this;
}

MaterialFolder::~MaterialFolder()
{
    remove();
    // Clears the global only if it still points at this object.
    if (g_material == this)
        g_material = nullptr;
}

void MaterialFolder::remove()
{
    if (m_folder)
        m_folder->remove();
    // After the first call m_folder is null, so any later call does nothing.
    m_folder.reset();
}

void removeMaterial()
{
    if (g_material)
        g_material->remove();
}

bool MaterialFolder::prepare(ProgramChoice &choice, const QStringList &rest)
{
    Runtime &r = rt();
    const QString self = ownExecutable();
    QString package;
    // A run time renamed to anything but zemrun is a package: every argument belongs to the
    // program, and the file choice is dropped.
    if (!namedAsRunTime(self)) {
        package = self;
        choice.file.clear();
        choice.commandLine = rest.join(u' ');
    } else if (!choice.file.isEmpty() && !choice.file.endsWith(QStringLiteral(".zem"), Qt::CaseInsensitive) &&
               !isScrambledName(choice.file) && startsAsExecutable(choice.file)) {
        package = choice.file;
    } else {
        // A .zem file, a .zmx file or a file without an executable header runs directly.
        return true;
    }
    r.startMode = StartPackaged;
    r.programFileName = QFileInfo(package).absoluteFilePath();
    const QString savedName = QGuiApplication::applicationDisplayName();
    // The display name and wait cursor show that unpacking is under way and are restored
    // afterwards. This depends on the QApplication that main creates before calling prepare.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("ファイルを展開中"));
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    choice.file = unpack(package);
    QGuiApplication::restoreOverrideCursor();
    QGuiApplication::setApplicationDisplayName(savedName);
    // An empty result means unpacking failed, and the message has already been shown.
    return !choice.file.isEmpty();
}

QString MaterialFolder::unpack(const QString &packagePath)
{
    QFile in(packagePath);
    if (!in.open(QIODevice::ReadOnly)) {
        tell(PackageMessage::Corrupt, Icon::Critical);
        return QString();
    }
    const PackageDirectory d = readPackageDirectory(in);
    switch (d.status) {
    case PackageStatus::Ok:
        break;
    case PackageStatus::NoImageEnd:
        tell(PackageMessage::NoSize, Icon::Critical);
        return QString();
    case PackageStatus::UnsafeName:
        tell(PackageMessage::UnsafeName, Icon::Critical, d.badName);
        return QString();
    case PackageStatus::NoMarker:
    case PackageStatus::Corrupt:
        tell(PackageMessage::Corrupt, Icon::Critical);
        return QString();
    }
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tXXXXXX"));
    if (!m_folder->isValid()) {
        tell(PackageMessage::ProgramFailed, Icon::Warning);
        return QString();
    }
    const QString folder = m_folder->path() + u'/';
    // Kept with a trailing slash so that entry names can be appended directly.
    rt().materialFolder = folder;
    for (size_t i = 0; i < d.entries.size(); ++i) {
        const PackageEntry &e = d.entries[i];
        const QString target = folder + e.name;
        // Any older file of that name is deleted first, so that NewOnly can create it.
        QFile::remove(target);
        QFile out(target);
        bool written = out.open(QIODevice::WriteOnly | QIODevice::NewOnly) && in.seek(e.offset);
        for (qint64 left = e.size; written && left > 0;) {
            // Copies the entry's byte range in 64 KiB pieces. A short read stops the copy and
            // marks the entry unwritten.
            const QByteArray chunk = in.read(std::min<qint64>(left, 64 * 1024));
            written = !chunk.isEmpty() && out.write(chunk) == chunk.size();
            left -= chunk.size();
        }
        written = out.flush() && written;
        if (!written) {
            // A failed entry is reported but the remaining entries are still written. Entry 0 is
            // the program.
            if (i == 0)
                tell(PackageMessage::ProgramFailed, Icon::Warning);
            else
                tell(PackageMessage::FileFailed, Icon::Warning, target);
        }
    }
    // Returns the first entry's path even if writing it failed.
    return folder + d.entries.front().name;
}

} // namespace zem
