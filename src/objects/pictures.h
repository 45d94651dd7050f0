#pragma once
// Pictures of objects and files, for the picture commands and properties.
#include <QImage>
#include <QString>

#include <optional>

namespace zem::objects {

struct ObjectRecord;

// The picture an object shows: a window's or picture box's surface, an
// image control's picture; null for other objects.
QImage objectPicture(ObjectRecord *record);

// The picture a program's text names: an object (quietly; [namedObject]
// tells), else "file[,icon index[,小|大]]". Failures are reported; nullopt
// then.
std::optional<QImage> loadPicture(const QString &text, bool *namedObject = nullptr);

// Saves [image] under the program's [path] by its extension, with the JPEG
// settings of the run; an empty path asks for one. Failures are reported.
void savePictureFile(const QImage &image, const QString &path);

} // namespace zem::objects
