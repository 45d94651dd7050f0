#pragma once
// Reports of failed file operations, by what the failure means to a program.
#include "services/textfile.h"

#include <QString>

namespace zem {

// ReportFileError: a missing file is error 201, a bad path or a refused
// access error 211, anything else the failure's description as message 90;
// all with the critical icon and [path] as written by the program.
void reportFileError(FileStatus status, const QString &path, const QString &reason);
// A failed save: error 202 for a bad path or a read-only file, else error
// 203 (warning) with the description.
void reportSaveError(FileStatus status, const QString &path, const QString &reason);
// A path written without 「」 is computed ("\" divides) and usually gives
// "0": such a path is reported as error 204, which says how to write it.
void reportMissingFile(const QString &path);

} // namespace zem
