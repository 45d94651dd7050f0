#include "drives.h"

#include "resources/resourcetables.h"
#include "services/paths.h"
#include "services/textroutines.h"
#include "services/width.h"

#include <QDir>
#include <QStorageInfo>

namespace zem::objects {
namespace {

constexpr QStringView kDriveWord = u"ドライブ";

// The letter of a drive object, upper case; a null char when it is none.
QChar driveLetter(const QString &objectText)
{
    if (!objectText.startsWith(kDriveWord))
        return {};
    const QString rest = toHalfWidth(QStringView(objectText).mid(kDriveWord.size()).trimmed());
    if (rest.size() != 1 || rest[0].unicode() > 0x7F || !rest[0].isLetter())
        return {};
    return rest[0].toUpper();
}

// Drive kinds as the platform numbers them: 2 fixed, 3 network, 4 CD-ROM,
// 5 RAM disk (1, removable, cannot be told from a mount point).
int driveType(const QStorageInfo &info)
{
    const QByteArray fs = info.fileSystemType().toLower();
    if (fs.startsWith("nfs") || fs.startsWith("cifs") || fs.startsWith("smb") || fs.contains("sshfs"))
        return 3;
    if (fs == "iso9660" || fs == "udf")
        return 4;
    if (fs == "tmpfs" || fs == "ramfs")
        return 5;
    return 2;
}

} // namespace

bool isDriveObject(const QString &objectText)
{
    return !driveLetter(objectText).isNull();
}

PropertyStatus driveProperty(bool set, const QString &objectText, PropertyRequest &q, QString &result)
{
    const QChar letter = driveLetter(objectText);
    if (letter.isNull())
        return PropertyStatus::NotMine;
    const QString translated = resourceTableValue(105, q.name);
    const QString name = translated.isEmpty() ? q.name : translated;
    static const QStringList known{QStringLiteral("DriveLetter"), QStringLiteral("IsReady"),
                                   QStringLiteral("FreeSpace"),   QStringLiteral("TotalSize"),
                                   QStringLiteral("VolumeName"),  QStringLiteral("DriveType"),
                                   QStringLiteral("FileSystem")};
    if (!known.contains(name))
        return PropertyStatus::NotMine;
    if (set)
        return PropertyStatus::Refused; // a mount point's label is not ours to change
    if (name == u"DriveLetter")
        return result = letter, PropertyStatus::Handled;
    // C: always exists (it is made on first use); other letters only when
    // their folder does.
    const QString folder = paths::driveFolder(letter, letter == u'C');
    const bool ready = !folder.isEmpty() && QDir(folder).exists();
    if (name == u"IsReady")
        return result = truthText(ready), PropertyStatus::Handled;
    if (!ready)
        return result.clear(), PropertyStatus::Handled;
    const QStorageInfo info(folder);
    if (name == u"FreeSpace")
        result = QString::number(info.bytesAvailable());
    else if (name == u"TotalSize")
        result = QString::number(info.bytesTotal());
    else if (name == u"VolumeName")
        result = info.name();
    else if (name == u"DriveType")
        result = QString::number(driveType(info));
    else
        result = QString::fromUtf8(info.fileSystemType());
    return PropertyStatus::Handled;
}

} // namespace zem::objects
