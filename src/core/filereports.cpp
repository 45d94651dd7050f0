/*
 * Maps the status of a failed file read or save to the report a program sees, choosing the error
 * kind and icon per status. Missing files go through reportMissingFile, which treats the path "0"
 * apart.
 */
#include "filereports.h"

#include "errors.h"

namespace zem {

void reportFileError(FileStatus status, const QString &path, const QString &reason)
{
    switch (status) {
    case FileStatus::Ok:
        return;
    case FileStatus::Missing:
        reportMissingFile(path);
        return;
    case FileStatus::BadPath:
    case FileStatus::Denied:
        reportError(Err::BadFolderName, Icon::Critical, path);
        return;
    case FileStatus::TooLarge:
    case FileStatus::Failed:
        // TooLarge and Failed leave the switch and are reported with the failure's own
        // description, followed by the path on a new line.
        break;
    }
    reportMessage(reason + QStringLiteral("\n%1"), int(Err::BadParameters), Icon::Critical, path);
}

void reportSaveError(FileStatus status, const QString &path, const QString &reason)
{
    if (status == FileStatus::Ok)
        return;
    if (status == FileStatus::BadPath || status == FileStatus::Denied)
        reportError(Err::BadFileName, Icon::Critical, path);
    else
        reportError(Err::CannotSave, Icon::Warning, reason);
}

void reportMissingFile(const QString &path)
{
    if (path == u"0")
        reportError(Err::UnquotedPath, Icon::Information, path);
    else
        reportError(Err::FileNotFound, Icon::Critical, path);
}

} // namespace zem
