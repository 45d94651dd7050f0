/*
 * Reads and writes pictures within size limits, and takes icons out of icon files and Windows
 * program files. readPicture sends a path one of three ways: program files through programIcon,
 * sized icon requests through iconOfSize, and everything else through readFrom, which checks the
 * claimed size, caps the reader's allocation and checks the decoded size. programIcon walks the
 * program's section table and resource tree through Resources, whose reads Bytes bounds-checks,
 * and rebuilds the chosen icon as a one-image icon file for QImageReader. Failures come back as a
 * PictureRead status with a message or the path.
 */
#include "pictures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>

namespace zem::graphics {
namespace {

// Bytes the reader may allocate for one picture: the largest allowed picture
// at 32 bits per pixel.
constexpr int kAllocationLimitMb = int(kMaxPicturePixels * 4 / (1024 * 1024));

// A result with no image, only the status and the text to show.
PictureRead failure(PictureRead::Status status, const QString &detail)
{
    PictureRead r;
    r.status = status;
    r.detail = detail;
    return r;
}

// Reads one picture from [reader]; [image] jumps to that image of the file.
PictureRead readFrom(QImageReader &reader, int image = -1)
{
    // The cap stops the decoder before it reserves memory for an oversized picture; the claimed
    // size is checked too when the format reports one before decoding.
    reader.setAllocationLimit(kAllocationLimitMb);
    if (image >= 0 && !reader.jumpToImage(image))
        return failure(PictureRead::Unsupported, unsupportedPictureText());
    const QSize claimed = reader.size();
    if (claimed.isValid() && !pictureSizeAllowed(claimed))
        return failure(PictureRead::TooLarge, pictureTooLargeText());
    PictureRead r;
    r.image = reader.read();
    if (r.image.isNull()) {
        // A read stopped by the allocation cap is told apart from other failures only through the
        // reader's error text.
        const bool tooLarge =
            reader.error() == QImageReader::InvalidDataError &&
            reader.errorString().contains(QStringLiteral("allocation"), Qt::CaseInsensitive);
        return tooLarge ? failure(PictureRead::TooLarge, pictureTooLargeText())
                        : failure(PictureRead::Unsupported, unsupportedPictureText());
    }
    // Checked again on the decoded image, for formats that claim no size or a different one.
    if (!pictureSizeAllowed(r.image.size()))
        return failure(PictureRead::TooLarge, pictureTooLargeText());
    r.status = PictureRead::Ok;
    return r;
}

// The image of an icon file closest to [side] pixels, at exactly that size.
PictureRead iconOfSize(QIODevice *device, int side)
{
    QImageReader reader(device, "ico");
    int best = -1, bestDistance = 0;
    // The first pass only compares widths, over at most 256 images; on an equal distance the
    // earlier image stays chosen.
    for (int i = 0; i < std::min(reader.imageCount(), 256); ++i) {
        if (!reader.jumpToImage(i))
            break;
        const int distance = std::abs(reader.size().width() - side);
        if (best < 0 || distance < bestDistance)
            best = i, bestDistance = distance;
    }
    if (best < 0)
        return failure(PictureRead::Unsupported, unsupportedPictureText());
    // The scan has moved the device, so a fresh reader from the start jumps to the chosen image.
    device->seek(0);
    QImageReader chosen(device, "ico");
    PictureRead r = readFrom(chosen, best);
    // Scaled, aspect ratio ignored, when no image has the exact size: a 48-pixel image becomes 32
    // × 32 for a side of 32.
    if (r.status == PictureRead::Ok && r.image.size() != QSize(side, side))
        r.image = r.image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return r;
}

// Little-endian reads that answer nullopt past the end.
struct Bytes {
    const QByteArray &data;
    std::optional<quint32> u32(qint64 at) const
    {
        // A read that would start before 0 or end past the data gives nullopt, and every parse
        // step below checks for it before use.
        if (at < 0 || at + 4 > data.size())
            return std::nullopt;
        return qFromLittleEndian<quint32>(data.constData() + at);
    }
    std::optional<quint16> u16(qint64 at) const
    {
        if (at < 0 || at + 2 > data.size())
            return std::nullopt;
        return qFromLittleEndian<quint16>(data.constData() + at);
    }
};

// Parsing state for one program file: the sections map relative addresses to file offsets, and
// [root] anchors all directory offsets.
struct Resources {
    const QByteArray &file;
    Bytes b{file};
    qint64 root = 0; // file offset of the resource directory
    struct Section {
        quint32 address, size, offset;
    };
    std::vector<Section> sections = {};

    std::optional<qint64> offsetOf(quint32 rva) const
    {
        // The first section whose range holds [rva]; comparing rva − address with size avoids
        // overflowing address + size.
        for (const Section &s : sections)
            if (rva >= s.address && rva - s.address < s.size)
                return qint64(rva - s.address) + s.offset;
        return std::nullopt;
    }

    // Entries of the directory at [dir] (offset from the root): id (or -1
    // for a named one) and the raw offset word.
    std::vector<std::pair<qint64, quint32>> entries(qint64 dir) const
    {
        // Directory layout: named and id counts at 12 and 14, then 8-byte entries from 16; a set
        // high bit in the name word marks a named entry. A short read ends the list early.
        std::vector<std::pair<qint64, quint32>> out;
        const auto named = b.u16(root + dir + 12), ids = b.u16(root + dir + 14);
        if (!named || !ids)
            return out;
        for (int i = 0; i < *named + *ids; ++i) {
            const auto name = b.u32(root + dir + 16 + 8 * i), data = b.u32(root + dir + 20 + 8 * i);
            if (!name || !data)
                break;
            out.emplace_back((*name & 0x80000000u) ? -1 : qint64(*name & 0xFFFF), *data);
        }
        return out;
    }

    // The first leaf under the entry word [word] (walking into the first
    // language), as file offset and size.
    std::optional<std::pair<qint64, quint32>> leaf(quint32 word, int depth = 0) const
    {
        // The depth limit ends the walk on directories that point back into themselves.
        if (depth > 3)
            return std::nullopt;
        // A set high bit means a subdirectory at the low 31 bits; otherwise the word is the offset
        // of a data entry holding a relative address and a size.
        if (word & 0x80000000u) {
            const auto sub = entries(word & 0x7FFFFFFFu);
            if (sub.empty())
                return std::nullopt;
            return leaf(sub.front().second, depth + 1);
        }
        const auto rva = b.u32(root + word), size = b.u32(root + word + 4);
        if (!rva || !size)
            return std::nullopt;
        const auto offset = offsetOf(*rva);
        // The leaf must lie wholly inside the file.
        if (!offset || *offset + *size > file.size())
            return std::nullopt;
        return std::make_pair(*offset, *size);
    }

    std::optional<quint32> typeDirectory(int type) const
    {
        // Only root entries that are subdirectories count as a type's directory.
        for (const auto &[id, word] : entries(0))
            if (id == type && (word & 0x80000000u))
                return word;
        return std::nullopt;
    }
};

} // namespace

bool pictureSizeAllowed(const QSize &size)
{
    // Negative sides are refused; the product is taken in 64 bits so two large sides cannot
    // overflow.
    return size.width() >= 0 && size.height() >= 0 && size.width() <= kMaxPictureSide &&
           size.height() <= kMaxPictureSide && qint64(size.width()) * size.height() <= kMaxPicturePixels;
}

QString pictureTooLargeText()
{
    return QStringLiteral("画像が大きすぎます（6400万画素、一辺32767ピクセルまで）。");
}

QString unsupportedPictureText()
{
    return QStringLiteral("この画像形式には対応していません。");
}

PictureText splitPictureText(const QString &text)
{
    // Splits at commas and trims each part; a non-numeric index gives 0 through toInt, and parts
    // past the third are ignored. For "a.exe,2" the path is a.exe and the index 2.
    const QStringList parts = text.split(u',');
    PictureText t;
    t.path = parts.value(0).trimmed();
    if (parts.size() > 1)
        t.iconIndex = qint16(parts.value(1).trimmed().toInt());
    if (parts.size() > 2)
        t.sizeWord = parts.value(2).trimmed();
    return t;
}

PictureRead readPicture(const QString &nativePath, int iconIndex, const QString &sizeWord)
{
    const QFileInfo info(nativePath);
    // A missing path reports NotFound with the path as its detail; the file-size limit is checked
    // before any byte is read.
    if (!info.isFile())
        return failure(PictureRead::NotFound, nativePath);
    if (info.size() > kMaxPictureFileBytes)
        return failure(PictureRead::TooLarge, pictureTooLargeText());
    const QString extension = info.suffix().toLower();
    if (extension == u"wmf" || extension == u"emf")
        return failure(PictureRead::Unsupported, unsupportedPictureText());
    // Only the two exact size words count; with any other word, program files give 32-pixel icons
    // and icon files are read as ordinary pictures.
    const bool small = sizeWord == u"小", large = sizeWord == u"大";
    if (extension == u"exe" || extension == u"dll" || extension == u"cpl") {
        QFile file(nativePath);
        if (!file.open(QIODevice::ReadOnly))
            return failure(PictureRead::NotFound, nativePath);
        PictureRead r;
        // The whole file is read into memory, within the file-size limit checked above.
        r.image = programIcon(file.readAll(), iconIndex, small ? 16 : 32);
        // A program without that icon is reported as the missing file.
        r.status = r.image.isNull() ? PictureRead::NotFound : PictureRead::Ok;
        r.detail = r.image.isNull() ? nativePath : QString();
        return r;
    }
    if (extension == u"ico" && (small || large)) {
        // An icon file holds one icon.
        if (iconIndex != 0)
            return failure(PictureRead::NotFound, nativePath);
        QFile file(nativePath);
        if (!file.open(QIODevice::ReadOnly))
            return failure(PictureRead::NotFound, nativePath);
        return iconOfSize(&file, small ? 16 : 32);
    }
    QImageReader reader(nativePath);
    // Content decides the format, so a wrong extension still reads.
    reader.setDecideFormatFromContent(true);
    return readFrom(reader);
}

QString writePicture(const QImage &image, const QString &nativePath, const JpegOptions &jpeg)
{
    if (image.isNull())
        return QStringLiteral("保存する画像がありません。");
    const QString extension = QFileInfo(nativePath).suffix().toLower();
    QImageWriter writer(nativePath);
    // The extension picks the format; anything other than png, jpg or jpeg writes a bitmap.
    if (extension == u"png") {
        writer.setFormat("png");
    } else if (extension == u"jpg" || extension == u"jpeg") {
        writer.setFormat("jpeg");
        // Quality 0 or below means 50, and above 100 is cut to 100.
        writer.setQuality(jpeg.quality <= 0 ? 50 : std::min(jpeg.quality, 100));
        writer.setProgressiveScanWrite(jpeg.progressive);
    } else {
        writer.setFormat("bmp");
    }
    // Bitmap and JPEG files hold no transparency; the picture shows on white.
    QImage out = image;
    if (extension != u"png" && image.hasAlphaChannel()) {
        // Painted over white so transparent parts come out white.
        out = QImage(image.size(), QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter(&out).drawImage(0, 0, image);
    }
    // An empty string means success; otherwise the writer's error text.
    if (!writer.write(out))
        return writer.errorString();
    return QString();
}

QImage programIcon(const QByteArray &file, int index, int side)
{
    Resources res{file, Bytes{file}};
    const Bytes &b = res.b;
    // Requires the MZ start and the signature word at the offset stored at 0x3C; anything else
    // gives a null image.
    if (file.size() < 64 || file[0] != 'M' || file[1] != 'Z')
        return QImage();
    const auto peAt = b.u32(0x3C);
    if (!peAt || b.u32(*peAt) != 0x00004550u)
        return QImage();
    const qint64 coff = *peAt + 4;
    const auto sectionCount = b.u16(coff + 2), optionalSize = b.u16(coff + 16);
    const qint64 optional = coff + 20;
    const auto magic = b.u16(optional);
    if (!sectionCount || !optionalSize || !magic)
        return QImage();
    // The data directories follow the optional header's fixed fields, 16 bytes further for magic
    // 0x20b; entry 2 is the resource table, and address 0 means the file has none.
    const qint64 directories = optional + (*magic == 0x20b ? 112 : 96);
    const auto resourceRva = b.u32(directories + 2 * 8);
    if (!resourceRva || *resourceRva == 0)
        return QImage();
    const qint64 table = optional + *optionalSize;
    // At most 96 sections; each maps its address range, the larger of its virtual and raw sizes,
    // to its raw file offset.
    for (int i = 0; i < std::min<int>(*sectionCount, 96); ++i) {
        const qint64 s = table + 40 * i;
        const auto vsize = b.u32(s + 8), va = b.u32(s + 12), rawSize = b.u32(s + 16), raw = b.u32(s + 20);
        if (!vsize || !va || !rawSize || !raw)
            return QImage();
        res.sections.push_back({*va, std::max(*vsize, *rawSize), *raw});
    }
    const auto root = res.offsetOf(*resourceRva);
    if (!root)
        return QImage();
    res.root = *root;

    // Resource types 14 and 3 hold the icon groups and the icon images.
    const auto groups = res.typeDirectory(14), icons = res.typeDirectory(3);
    if (!groups || !icons)
        return QImage();
    const auto groupEntries = res.entries(*groups & 0x7FFFFFFFu);
    // A negative index names the group by its resource id.
    std::optional<quint32> groupWord;
    // A non-negative index counts groups in directory order; a negative one picks the group whose
    // id is −index, so −101 picks id 101.
    if (index >= 0 && size_t(index) < groupEntries.size())
        groupWord = groupEntries[size_t(index)].second;
    for (const auto &[id, word] : groupEntries)
        if (index < 0 && id == -index)
            groupWord = word;
    if (!groupWord)
        return QImage();
    const auto group = res.leaf(*groupWord);
    if (!group)
        return QImage();
    const auto [groupAt, groupSize] = *group;
    const auto count = b.u16(groupAt + 4);
    // A group holds a count at 4 and 14-byte entries from 6; the group must be long enough for all
    // of them, which keeps the width reads below inside the file.
    if (!count || 6 + 14 * qint64(*count) > groupSize)
        return QImage();

    // The member closest to [side], written as a one-image icon file.
    int best = -1, bestDistance = 0;
    for (int i = 0; i < *count; ++i) {
        const int width = quint8(file[groupAt + 6 + 14 * i]);
        // A width byte of 0 stands for 256 pixels; the nearest width wins, the first one on ties.
        const int distance = std::abs((width == 0 ? 256 : width) - side);
        if (best < 0 || distance < bestDistance)
            best = i, bestDistance = distance;
    }
    const qint64 entry = groupAt + 6 + 14 * best;
    const auto iconId = b.u16(entry + 12);
    qint64 dataAt = -1;
    quint32 dataSize = 0;
    // Finds the icon image with the chosen entry's id; the last match wins.
    for (const auto &[id, word] : res.entries(*icons & 0x7FFFFFFFu))
        if (iconId && id == *iconId)
            if (const auto leaf = res.leaf(word))
                std::tie(dataAt, dataSize) = *leaf;
    if (dataAt < 0)
        return QImage();
    QByteArray ico;
    ico.reserve(22 + qsizetype(dataSize));
    auto put16 = [&](quint16 v) { ico.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&](quint32 v) { put16(quint16(v & 0xFFFF)), put16(quint16(v >> 16)); };
    // Icon file header: reserved, type 1, one image, then a 16-byte entry whose data starts at 22,
    // right after header and entry.
    put16(0), put16(1), put16(1);
    ico.append(file.constData() + entry, 8); // width, height, colours, reserved, planes, bits
    put32(dataSize);
    put32(22);
    ico.append(file.constData() + dataAt, qsizetype(dataSize));
    QBuffer buffer(&ico);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kAllocationLimitMb);
    QImage image = reader.read();
    // Scaled to exactly side × side, as in iconOfSize, when the nearest image has another size.
    if (!image.isNull() && image.size() != QSize(side, side))
        image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace zem::graphics
