#pragma once
// Picture files: reading with limits, writing by extension, the parts of a
// picture text ("file,index,size").
#include <QImage>
#include <QString>

namespace zem::graphics {

// No picture larger than this is read or made: a header that claims more is
// refused before anything is allocated.
constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;
constexpr int kMaxPictureSide = 32767;
// Files larger than this are refused unread.
constexpr qint64 kMaxPictureFileBytes = 512LL * 1024 * 1024;

bool pictureSizeAllowed(const QSize &size);
// The description a refused size reports.
QString pictureTooLargeText();
QString unsupportedPictureText();

// A picture text split at ",": the path, an icon index and a size word
// (小 small icon, 大 large icon, else none).
struct PictureText {
    QString path;
    int iconIndex = 0;
    QString sizeWord;
};
PictureText splitPictureText(const QString &text);

struct PictureRead {
    enum Status { Ok, NotFound, Unsupported, TooLarge, Failed } status = Failed;
    QImage image;
    QString detail; // the failure's description
};

// Reads the picture at [nativePath]. .ico with 小 or 大 gives that icon at
// 16 or 32 pixels; program files give the icon [iconIndex] of their
// resources. WMF/EMF are unsupported.
PictureRead readPicture(const QString &nativePath, int iconIndex = 0, const QString &sizeWord = QString());

struct JpegOptions {
    bool progressive = false;
    int quality = 0; // 0 stands for 50
};

// Writes [image] by the extension of [nativePath]: .png as PNG, .jpg/.jpeg
// as JPEG with [jpeg], anything else as a BMP file. Empty on success, else
// the failure's description.
QString writePicture(const QImage &image, const QString &nativePath, const JpegOptions &jpeg);

// The icon [index] of a Windows program file's resources (PE), the image
// of its group closest to [side] pixels; null when there is none.
QImage programIcon(const QByteArray &file, int index, int side);

} // namespace zem::graphics
