// Archives: what extraction refuses (each way out of the destination), the
// size limit, names in UTF-8 and CP932, round trips of the written kinds.
#include "services/archiver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <archive.h>
#include <archive_entry.h>

#include <clocale>

using namespace zem;

namespace {

// One archive entry as writeArchive stores it; the defaults make a regular file, so most rows give
// only a name and data.
struct Item {
    QByteArray name; // raw bytes as stored
    QByteArray data;
    // A libarchive file type; writeArchive sets a device number only for AE_IFCHR and declares a
    // data size only for regular entries that are not hard links.
    int type = AE_IFREG;
    QByteArray link; // symbolic or hard link target
    // When true, the entry is written as a regular file whatever type says, and link becomes its
    // hard-link target instead of a symbolic one.
    bool hard = false;
};

// Writes [items] as an archive of [format] ("zip", "tar", "tgz") to [path];
// [charset] is the zip name encoding ("" for libarchive's default).
void writeArchive(const QString &path, const QList<Item> &items, const char *format, const char *charset = "")
{
    // Every format other than "zip" goes to the pax-restricted tar writer, so "tar" and "tgz"
    // differ only by the gzip filter added for "tgz".
    archive *a = archive_write_new();
    if (qstrcmp(format, "zip") == 0) {
        archive_write_set_format_zip(a);
        if (*charset)
            archive_write_set_format_option(a, "zip", "hdrcharset", charset);
    } else {
        archive_write_set_format_pax_restricted(a);
        if (qstrcmp(format, "tgz") == 0)
            archive_write_add_filter_gzip(a);
    }
    // A failed open records a test failure and returns from this helper before any entry is
    // written.
    QVERIFY(archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK);
    for (const Item &it : items) {
        archive_entry *e = archive_entry_new();
        archive_entry_copy_pathname(e, it.name.constData());
        archive_entry_set_filetype(e, it.hard ? AE_IFREG : it.type);
        archive_entry_set_perm(e, 0644);
        if (it.hard)
            archive_entry_copy_hardlink(e, it.link.constData());
        else if (it.type == AE_IFLNK)
            archive_entry_copy_symlink(e, it.link.constData());
        // Only character devices get a device number; pipes are written with their type alone.
        if (it.type == AE_IFCHR)
            archive_entry_set_rdev(e, 0x0103);
        // Links, folders and devices declare size 0, and their rows carry no data, so the data
        // write below is skipped for them.
        archive_entry_set_size(e, it.type == AE_IFREG && !it.hard ? it.data.size() : 0);
        archive_write_header(a, e);
        if (!it.data.isEmpty())
            archive_write_data(a, it.data.constData(), size_t(it.data.size()));
        archive_entry_free(e);
    }
    // Closing finishes the archive before the file is read back; for zip this writes the central
    // directory after the entries.
    archive_write_close(a);
    archive_write_free(a);
}

// Lists every entry under folder, including folders, hidden entries, links and pipes, as sorted
// paths relative to folder, so a test can compare a whole tree and see anything written where it
// should not be.
QStringList filesBelow(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// A missing or unreadable file gives an empty array, so a content comparison fails rather than
// stopping the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// These declarations let the types travel in QTest data columns.
Q_DECLARE_METATYPE(Item)
Q_DECLARE_METATYPE(archiver::Refusal)
Q_DECLARE_METATYPE(archiver::Format)

class TestArchiver : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void refusesWaysOut_data();
    void refusesWaysOut();
    void stopsAtSizeLimit();
    void namesByCharset();
    void roundTrip_data();
    void roundTrip();
    void flatExtraction();
    void damagedArchive();
    void formats_data();
    void formats();
};

void TestArchiver::initTestCase()
{
    // The fixtures' names are written as UTF-8 text.
    setlocale(LC_CTYPE, "C.UTF-8");
}

// Each row pairs a harmful entry with a good one and names the Refusal expected for the first
// refused entry; path rows run in both zip and tar, while hard link, device and pipe rows run only
// in tar.
void TestArchiver::refusesWaysOut_data()
{
    QTest::addColumn<QList<Item>>("items");
    QTest::addColumn<archiver::Refusal>("why");
    QTest::addColumn<QString>("format");
    const Item good{"good.txt", "ok"};
    for (const char *format : {"zip", "tar"}) {
        const QByteArray f(format);
        QTest::addRow("%s: parent folder", format)
            << QList<Item>{{"../evil.txt", "x"}, good} << archiver::Refusal::Climbs << QString(f);
        QTest::addRow("%s: parent inside the name", format)
            << QList<Item>{{"a/../../evil.txt", "x"}, good} << archiver::Refusal::Climbs << QString(f);
        QTest::addRow("%s: backslash parent", format)
            << QList<Item>{{"..\\evil.txt", "x"}, good} << archiver::Refusal::Climbs << QString(f);
        QTest::addRow("%s: absolute", format)
            << QList<Item>{{"/tmp/evil.txt", "x"}, good} << archiver::Refusal::Absolute << QString(f);
        QTest::addRow("%s: drive letter", format)
            << QList<Item>{{"C:\\evil.txt", "x"}, good} << archiver::Refusal::Absolute << QString(f);
        // The link itself points out of the destination, so the first refusal expected is the
        // link, not the file written through it.
        QTest::addRow("%s: link out, then a file through it", format)
            << QList<Item>{{"link", {}, AE_IFLNK, "../.."}, {"link/evil.txt", "x"}, good}
            << archiver::Refusal::LinkOut << QString(f);
        // Each link stays inside on its own: dest/d/up leads back to dest. But s is d/up/.., which
        // becomes dest/.., one level out, so the chain must be refused.
        QTest::addRow("%s: links each inside, out together", format)
            << QList<Item>{{"d/up", {}, AE_IFLNK, ".."}, {"s", {}, AE_IFLNK, "d/up/.."}, good}
            << archiver::Refusal::LinkOut << QString(f);
        QTest::addRow("%s: absolute link", format)
            << QList<Item>{{"link", {}, AE_IFLNK, "/etc"}, good} << archiver::Refusal::LinkOut << QString(f);
    }
    // Hard links and special files are tar-only rows.
    QTest::addRow("tar: hard link out") << QList<Item>{{"hard", {}, AE_IFREG, "../../etc/passwd", true}, good}
                                        << archiver::Refusal::LinkOut << QStringLiteral("tar");
    QTest::addRow("tar: device file")
        << QList<Item>{{"dev", {}, AE_IFCHR}, good} << archiver::Refusal::Device << QStringLiteral("tar");
    QTest::addRow("tar: pipe") << QList<Item>{{"fifo", {}, AE_IFIFO}, good} << archiver::Refusal::Device
                               << QStringLiteral("tar");
}

// Extracts into a/b/dest inside a temporary root, so an entry climbing one or two levels would
// land in a/b or a, where the scan below can see it. The extraction must still succeed overall,
// listing refusals rather than failing.
void TestArchiver::refusesWaysOut()
{
    QFETCH(QList<Item>, items);
    QFETCH(archiver::Refusal, why);
    QFETCH(QString, format);
    QTemporaryDir root;
    const QString outer = root.path() + QStringLiteral("/a/b");
    QVERIFY(QDir().mkpath(outer));
    const QString file = root.path() + QStringLiteral("/x.") + format;
    writeArchive(file, items, format.toLatin1().constData());
    // false keeps the archive's folders; flatExtraction passes true.
    const archiver::Outcome out = archiver::extract(file, outer + QStringLiteral("/dest"), false, {});
    QVERIFY2(out.ok(), qPrintable(out.detail));
    QVERIFY(!out.refused.isEmpty());
    QCOMPARE(out.refused.first().second, why);
    // The good entry is there; nothing was written anywhere else.
    QCOMPARE(readAll(outer + QStringLiteral("/dest/good.txt")), QByteArray("ok"));
    // Apart from the archive itself, every path under root must be dest, its contents, or one of
    // the two folders that hold it.
    QStringList outside = filesBelow(root.path());
    outside.removeAll(QStringLiteral("x.") + format);
    for (const QString &p : outside)
        QVERIFY2(p.startsWith(u"a/b/dest") || p == u"a" || p == u"a/b", qPrintable(p));
    // For the absolute rows, the path named in the entry must not exist after extraction.
    QVERIFY(!QFile::exists(u"/tmp/evil.txt"_qs) || why != archiver::Refusal::Absolute);
}

// Checks both limits. The byte limit is 1 MiB against an 8 MiB entry. Then, with room for 1 GiB
// but only one entry allowed, the second entry must trip the entry limit.
void TestArchiver::stopsAtSizeLimit()
{
    QTemporaryDir root;
    const QString file = root.path() + QStringLiteral("/bomb.zip");
    // 8 MiB of zeros deflate to a few KiB.
    writeArchive(file, {{"zeros.bin", QByteArray(8 << 20, '\0')}, {"after.txt", "x"}}, "zip");
    // The archive stays under 64 KiB, so the refusal has to come from the extracted bytes, not
    // from the archive's size.
    QVERIFY(QFileInfo(file).size() < 64 * 1024);
    archiver::Limits limits;
    limits.maxBytes = 1 << 20;
    const archiver::Outcome out =
        archiver::extract(file, root.path() + QStringLiteral("/dest"), false, limits);
    QCOMPARE(out.failure, archiver::Failure::TooLarge);
    // The partial file is gone and nothing after it was written.
    QCOMPARE(filesBelow(root.path() + QStringLiteral("/dest")), QStringList());
    // Two entries against maxEntries 1; the byte limit is raised to 1 GiB so that only the count
    // can fail.
    limits.maxEntries = 1;
    limits.maxBytes = qint64(1) << 30;
    QCOMPARE(archiver::extract(file, root.path() + QStringLiteral("/d2"), false, limits).failure,
             archiver::Failure::TooLarge);
}

// Both zips must extract to the same UTF-8 file name, whichever name encoding the zip used.
void TestArchiver::namesByCharset()
{
    QTemporaryDir root;
    // "日本.txt" stored in CP932 without the UTF-8 flag, as Japanese Windows does.
    writeArchive(root.path() + QStringLiteral("/sjis.zip"), {{"日本.txt", "s"}}, "zip", "CP932");
    // Confirms the writer stored the CP932 bytes, so the extraction below really has to decode a
    // non-UTF-8 name.
    QVERIFY(readAll(root.path() + QStringLiteral("/sjis.zip"))
                .contains(QByteArray::fromHex("93FA967B") + ".txt"));
    // The same name in UTF-8 with the flag.
    writeArchive(root.path() + QStringLiteral("/utf8.zip"), {{"日本.txt", "u"}}, "zip", "UTF-8");
    for (const char *name : {"sjis", "utf8"}) {
        const QString dest = root.path() + u'/' + QString::fromLatin1(name);
        const archiver::Outcome out = archiver::extract(
            root.path() + u'/' + QString::fromLatin1(name) + QStringLiteral(".zip"), dest, false, {});
        QVERIFY2(out.ok(), qPrintable(out.detail));
        QCOMPARE(filesBelow(dest), QStringList{u"日本.txt"_qs});
    }
}

// create receives only the file name, so each row covers one extension it must turn into a format,
// double extensions included.
void TestArchiver::roundTrip_data()
{
    QTest::addColumn<QString>("name");
    for (const char *n : {"out.zip", "out.tar", "out.tgz", "out.tar.gz", "out.tbz", "out.tar.xz"})
        QTest::newRow(n) << QString::fromLatin1(n);
}

// Builds a tree with a non-ASCII folder, a name with a space, a 100000-byte file in a subfolder
// and a relative symbolic link. It archives the tree under its folder name and extracts it again.
// The five entries are the folder, sub, b.bin, the text file and the link.
void TestArchiver::roundTrip()
{
    QFETCH(QString, name);
    QTemporaryDir root;
    const QString src = root.path() + QStringLiteral("/src");
    QVERIFY(QDir().mkpath(src + QStringLiteral("/フォルダ/sub")));
    QFile a(src + QStringLiteral("/フォルダ/名前 1.txt"));
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write("one");
    a.close();
    QFile b(src + QStringLiteral("/フォルダ/sub/b.bin"));
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write(QByteArray(100000, 'b'));
    b.close();
    // The target is relative to the link's own folder, so it still resolves after extraction; the
    // check below that reads "one" through the link depends on this.
    QVERIFY(QFile::link(u"名前 1.txt"_qs, src + QStringLiteral("/フォルダ/link")));
    const QString file = root.path() + u'/' + name;
    const archiver::Outcome made =
        archiver::create(file, {{src + QStringLiteral("/フォルダ"), u"フォルダ"_qs}});
    QVERIFY2(made.ok(), qPrintable(made.detail));
    QCOMPARE(made.entries, 5);
    QCOMPARE(archiver::probe(file) != archiver::Format::None, true);
    // Finds each local header signature and reads its 16-bit flags little-endian at offset 6; the
    // search resumes 4 bytes past each match.
    if (name.endsWith(u".zip")) {
        // Every local header of a non-ASCII name carries the UTF-8 flag (bit 11).
        const QByteArray bytes = readAll(file);
        qsizetype at = bytes.indexOf("PK\x03\x04");
        int flagged = 0;
        while (at >= 0) {
            const int flags = quint8(bytes[at + 6]) | (quint8(bytes[at + 7]) << 8);
            flagged += (flags & 0x800) ? 1 : 0;
            at = bytes.indexOf("PK\x03\x04", at + 4);
        }
        // All five paths start with the non-ASCII folder name, so all five headers must be
        // flagged.
        QCOMPARE(flagged, 5);
    }
    const QString dest = root.path() + QStringLiteral("/dest");
    const archiver::Outcome out = archiver::extract(file, dest, false, {});
    QVERIFY2(out.ok(), qPrintable(out.detail));
    QCOMPARE(filesBelow(dest), (QStringList{u"フォルダ"_qs, u"フォルダ/link"_qs, u"フォルダ/sub"_qs,
                                            u"フォルダ/sub/b.bin"_qs, u"フォルダ/名前 1.txt"_qs}));
    QCOMPARE(readAll(dest + QStringLiteral("/フォルダ/link")), QByteArray("one"));
    QCOMPARE(readAll(dest + QStringLiteral("/フォルダ/sub/b.bin")), QByteArray(100000, 'b'));
}

// With the flat flag, files land directly in the destination; neither the explicit folder entry a/
// nor the implied folders b/c are created.
void TestArchiver::flatExtraction()
{
    QTemporaryDir root;
    writeArchive(root.path() + QStringLiteral("/f.zip"),
                 {{"a/", {}, AE_IFDIR}, {"a/x.txt", "1"}, {"b/c/y.txt", "2"}}, "zip");
    const archiver::Outcome out = archiver::extract(root.path() + QStringLiteral("/f.zip"),
                                                    root.path() + QStringLiteral("/d"), true, {});
    QVERIFY(out.ok());
    QCOMPARE(filesBelow(root.path() + QStringLiteral("/d")), (QStringList{u"x.txt"_qs, u"y.txt"_qs}));
}

// Three inputs must each make extract report failure: a zip with every byte except the first and
// last 40 XORed, a plain text file, and a path that does not exist.
void TestArchiver::damagedArchive()
{
    QTemporaryDir root;
    const QString file = root.path() + QStringLiteral("/bad.zip");
    writeArchive(file, {{"a.txt", QByteArray(5000, 'a')}}, "zip");
    QByteArray bytes = readAll(file);
    for (qsizetype i = 40; i < bytes.size() - 40; ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QVERIFY(!archiver::extract(file, root.path() + QStringLiteral("/d"), false, {}).ok());
    QFile text(root.path() + QStringLiteral("/plain.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("just text, no archive");
    text.close();
    QCOMPARE(archiver::probe(root.path() + QStringLiteral("/plain.txt")), archiver::Format::None);
    QVERIFY(!archiver::extract(root.path() + QStringLiteral("/plain.txt"),
                               root.path() + QStringLiteral("/d2"), false, {})
                 .ok());
    QVERIFY(!archiver::extract(root.path() + QStringLiteral("/missing.zip"),
                               root.path() + QStringLiteral("/d3"), false, {})
                 .ok());
}

// formatOfName goes by the name alone. Extensions match regardless of case (a.LZH, a.Z), and a
// Windows path still yields its extension. The compressed tar forms .tgz, .Z and .tb2 all give
// Tar, and a dot in a folder name does not count.
void TestArchiver::formats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<archiver::Format>("format");
    QTest::newRow("lzh") << u"a.LZH"_qs << archiver::Format::Lzh;
    QTest::newRow("zip") << u"C:\\x\\a.zip"_qs << archiver::Format::Zip;
    QTest::newRow("cab") << u"a.cab"_qs << archiver::Format::Cab;
    QTest::newRow("tgz") << u"a.tgz"_qs << archiver::Format::Tar;
    QTest::newRow("z") << u"a.Z"_qs << archiver::Format::Tar;
    QTest::newRow("tb2") << u"a.tb2"_qs << archiver::Format::Tar;
    QTest::newRow("rar") << u"a.rar"_qs << archiver::Format::Rar;
    QTest::newRow("gca") << u"a.gca"_qs << archiver::Format::Gca;
    QTest::newRow("other") << u"a.dat"_qs << archiver::Format::None;
    QTest::newRow("none") << u"folder.d\\a"_qs << archiver::Format::None;
}

void TestArchiver::formats()
{
    QFETCH(QString, name);
    QFETCH(archiver::Format, format);
    QCOMPARE(archiver::formatOfName(name), format);
}

QTEST_GUILESS_MAIN(TestArchiver)
#include "tst_archiver.moc"
