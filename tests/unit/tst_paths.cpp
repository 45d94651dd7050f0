// The path mapping, the path text routines, whole-file reads and writes and
// shortcut files.
#include "services/ansicodec.h"
#include "services/paths.h"
#include "services/shortcuts.h"
#include "services/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zem;

// Table-driven Qt tests: each slot with a _data twin runs once per row added there, and the slots
// run in declaration order on one object, so the drive mapping and current folder set in
// initTestCase hold for all of them.
class TestPaths : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void toNative_data();
    void toNative();
    void unreachable_data();
    void unreachable();
    void textParts_data();
    void textParts();
    void relativePath_data();
    void relativePath();
    void patterns_data();
    void patterns();
    void drivesAndFolders();
    void entriesInNameOrder();
    void reads_data();
    void reads();
    void writesKeepOldFile_data();
    void writesKeepOldFile();
    void appendAndEncodings();
    void shortcutRoundTrip();
    void shellLink();

private:
    // Replaces the file's contents with the given bytes, creating it if needed; a failed QVERIFY
    // here returns only from this helper, so the calling test records the failure but keeps
    // running.
    static void touch(const QString &path, const QByteArray &bytes = "x")
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Gives the marker "<missing>" when the file cannot be opened, so a comparison can tell a file
    // that is absent from one that is empty.
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Root of every file the tests make; QTemporaryDir removes it with its contents when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    QString m_c; // drive C
};

// Order matters: drive C is mapped before its folders are made, and the mixed-case Report.TXT and
// the Japanese folder exist on disk so the lookups below have real names to match; the current
// folder becomes work, the base for every relative row.
void TestPaths::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_c = m_dir.path() + QStringLiteral("/c");
    paths::setDriveFolder(u'C', m_c);
    QDir(m_dir.path()).mkpath(QStringLiteral("c/Data/Sub"));
    QDir(m_dir.path()).mkpath(QStringLiteral("c/日本語 フォルダ"));
    touch(m_c + QStringLiteral("/Data/Report.TXT"));
    QDir(m_dir.path()).mkpath(QStringLiteral("work"));
    // Relative input resolves against this folder, so "sub\\f.txt" becomes <temp>/work/sub/f.txt
    // even though sub does not exist.
    QDir::setCurrent(m_dir.path() + QStringLiteral("/work"));
}

void TestPaths::toNative_data()
{
    QTest::addColumn<QString>("path");
    // toNative appends this text to the temporary folder's path, so "/c/Data" here means
    // <temp>/c/Data.
    QTest::addColumn<QString>("native"); // below the temporary folder
    QTest::newRow("drive") << "C:\\Data\\Report.TXT"
                           << "/c/Data/Report.TXT";
    QTest::newRow("lower-case drive, slashes") << "c:/Data/Report.TXT"
                                               << "/c/Data/Report.TXT";
    // sub is cancelled by the .. before any lookup, and each remaining part takes the spelling
    // found on disk: DATA becomes Data and report.txt becomes Report.TXT.
    QTest::newRow("case-insensitive lookup") << "C:\\DATA\\sub\\..\\report.txt"
                                             << "/c/Data/Report.TXT";
    // A drive letter with no separator after it resolves from the drive's root here, so data lands
    // at /c/Data.
    QTest::newRow("drive-relative") << "C:data"
                                    << "/c/Data";
    QTest::newRow("drive alone") << "C:"
                                 << "/c";
    QTest::newRow("drive root") << "C:\\"
                                << "/c";
    // Two .. steps above the drive root stop at the root instead of leaving the drive folder.
    QTest::newRow(".. stays on the drive") << "C:\\..\\..\\Data"
                                           << "/c/Data";
    QTest::newRow("dots and doubled separators") << "C:\\.\\Data\\\\Sub\\"
                                                 << "/c/Data/Sub";
    // Existing parts take their disk spelling, while a last part that matches nothing keeps the
    // case it was given.
    QTest::newRow("new file keeps its spelling") << "C:\\data\\New File.txt"
                                                 << "/c/Data/New File.txt";
    // When no folder matches, the written spelling is kept for that part and everything after it.
    QTest::newRow("missing folder as written") << "C:\\Nothing\\Here.txt"
                                               << "/c/Nothing/Here.txt";
    QTest::newRow("Japanese name") << "C:\\日本語 フォルダ\\a.txt"
                                   << "/c/日本語 フォルダ/a.txt";
    // The long-form prefix is dropped before the drive is resolved.
    QTest::newRow("long form") << "\\\\?\\C:\\Data"
                               << "/c/Data";
    QTest::newRow("relative") << "sub\\f.txt"
                              << "/work/sub/f.txt";
    // From work, .. reaches the temporary folder, then c and data are matched on disk, so the
    // result is <temp>/c/Data.
    QTest::newRow("relative ..") << "..\\c\\data"
                                 << "/c/Data";
    // Every character here, quotes and backquotes included, passes through as part of one file
    // name joined to the work folder.
    QTest::newRow("shell characters stay names") << "a;rm -rf $HOME`x`|\"q\".txt"
                                                 << "/work/a;rm -rf $HOME`x`|\"q\".txt";
}

void TestPaths::toNative()
{
    QFETCH(QString, path);
    QFETCH(QString, native);
    QCOMPARE(paths::toNative(path), m_dir.path() + native);
}

// These rows compare the result as it stands, without the temporary prefix; an empty result means
// the input has no native path.
void TestPaths::unreachable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("native");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("network share") << "\\\\server\\share\\a.txt"
                                   << "";
    // The NUL is added with QChar(0) because a string literal would end at it.
    QTest::newRow("NUL inside") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << "";
    // A path already in native form is only normalised: /etc/.. cancels out.
    QTest::newRow("native absolute") << "/etc/../etc/hostname"
                                     << "/etc/hostname";
    // .. at the native root stays at the root.
    QTest::newRow("root stays root") << "/../.."
                                     << "/";
}

void TestPaths::unreachable()
{
    QFETCH(QString, path);
    QFETCH(QString, native);
    QCOMPARE(paths::toNative(path), native);
}

// Each row gives the expected results of five text routines on one path: the extension comes back
// lower-case (TXT gives txt), the base name loses only the last extension, and addBackslash
// appends a slash to native paths and a backslash otherwise, without doubling one already there.
void TestPaths::textParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("withBackslash");
    QTest::newRow("windows") << "C:\\a\\b.txt"
                             << "C:\\a\\"
                             << "b.txt"
                             << "b"
                             << "txt"
                             << "C:\\a\\b.txt\\";
    QTest::newRow("mixed") << "C:\\a/b.TXT"
                           << "C:\\a/"
                           << "b.TXT"
                           << "b"
                           << "txt"
                           << "C:\\a/b.TXT\\";
    QTest::newRow("native") << "/tmp/x.tar.gz"
                            << "/tmp/"
                            << "x.tar.gz"
                            << "x.tar"
                            << "gz"
                            << "/tmp/x.tar.gz/";
    // A leading dot does not start an extension for the base name, yet extensionPart still returns
    // the text after it.
    QTest::newRow("dot file") << ".profile"
                              << ""
                              << ".profile"
                              << ".profile"
                              << "profile"
                              << ".profile\\";
    // The dot in the folder name is ignored: only the last part is searched for an extension.
    QTest::newRow("no extension") << "C:\\a.b\\file"
                                  << "C:\\a.b\\"
                                  << "file"
                                  << "file"
                                  << ""
                                  << "C:\\a.b\\file\\";
    QTest::newRow("root") << "C:\\"
                          << "C:\\"
                          << ""
                          << ""
                          << ""
                          << "C:\\";
    // Even an empty path gets a backslash added.
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << ""
                           << ""
                           << "\\";
}

void TestPaths::textParts()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, base);
    QFETCH(QString, extension);
    QFETCH(QString, withBackslash);
    QCOMPARE(paths::folderPart(path), folder);
    QCOMPARE(paths::fileNamePart(path), name);
    QCOMPARE(paths::baseNamePart(path), base);
    QCOMPARE(paths::extensionPart(path), extension);
    QCOMPARE(paths::addBackslash(path), withBackslash);
}

// Comparison ignores case and slash direction, and results for Windows paths use backslashes; a
// path on another drive comes back unchanged, and equal folders give an empty result.
void TestPaths::relativePath_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("relative");
    QTest::newRow("inside") << "C:\\a\\"
                            << "C:\\a\\b.txt"
                            << "b.txt";
    QTest::newRow("sibling") << "C:\\a\\b\\"
                             << "C:\\a\\c\\d.txt"
                             << "..\\c\\d.txt";
    QTest::newRow("case and slashes") << "c:/A/B/"
                                      << "C:\\a\\b\\x\\y.txt"
                                      << "x\\y.txt";
    // The shared part is C:\a\, leaving b and c below it in the base, so two .. steps lead to
    // d.txt.
    QTest::newRow("two up") << "C:\\a\\b\\c\\"
                            << "C:\\a\\d.txt"
                            << "..\\..\\d.txt";
    // Shared text that ends inside a name shares only the folders before it.
    QTest::newRow("common prefix of names") << "C:\\a\\bc\\"
                                            << "C:\\a\\bd.txt"
                                            << "..\\bd.txt";
    QTest::newRow("base without separator") << "C:\\a\\b"
                                            << "C:\\a\\b\\c.txt"
                                            << "b\\c.txt";
    QTest::newRow("other drive") << "C:\\a\\"
                                 << "D:\\a\\b.txt"
                                 << "D:\\a\\b.txt";
    QTest::newRow("same folder") << "C:\\a\\"
                                 << "C:\\a\\"
                                 << "";
    QTest::newRow("native") << "/home/u/"
                            << "/home/u/docs/a.txt"
                            << "docs/a.txt";
}

void TestPaths::relativePath()
{
    QFETCH(QString, base);
    QFETCH(QString, path);
    QFETCH(QString, relative);
    QCOMPARE(paths::relativePath(base, path), relative);
}

// Patterns are separated by ';' with surrounding blanks ignored and match without regard to case;
// '?' stands for any one character, '#' for one digit and [..] for one character of a set, also
// ignoring case, so B matches [ab].
void TestPaths::patterns_data()
{
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("matches");
    // Both patterns match regardless of case, so the count is 2.
    QTest::newRow("either case, twice") << "*.txt;*.TXT"
                                        << "Read.Me.TXT" << 2;
    QTest::newRow("blanks around") << " *.csv ; *.tsv "
                                   << "a.tsv" << 1;
    QTest::newRow("question and digit") << "a?#.dat"
                                        << "ab1.dat" << 1;
    QTest::newRow("digit refuses letter") << "a?#.dat"
                                          << "abc.dat" << 0;
    QTest::newRow("set") << "[ab]*"
                         << "Bx" << 1;
    // An unclosed set matches nothing, not even the same text.
    QTest::newRow("malformed set") << "[a"
                                   << "[a" << 0;
    QTest::newRow("Japanese") << "*報告*"
                              << "月次報告.txt" << 1;
    // Only separators: no piece matches, so the count is 0.
    QTest::newRow("empty patterns") << ";;"
                                    << "a" << 0;
}

void TestPaths::patterns()
{
    QFETCH(QString, patterns);
    QFETCH(QString, name);
    QFETCH(int, matches);
    int n = 0;
    // Each matchesPattern result adds 0 or 1, so n counts the patterns that match name.
    for (const QString &p : paths::splitPatterns(patterns))
        n += paths::matchesPattern(name, p);
    QCOMPARE(n, matches);
}

void TestPaths::drivesAndFolders()
{
    const QString d = m_dir.path() + QStringLiteral("/d");
    paths::setDriveFolder(u'd', d);
    QCOMPARE(paths::toNative(QStringLiteral("d:\\x")), d + QStringLiteral("/x"));
    QVERIFY(QFileInfo(d).isDir()); // made on first use
    const QStringList roots = paths::driveRoots();
    QVERIFY(roots.startsWith(QStringLiteral("C:\\")));
    QVERIFY(roots.contains(QStringLiteral("D:\\")));
    paths::setDriveFolder(u'D', QString());
    QVERIFY(paths::driveFolder(u'd', false).endsWith(QStringLiteral("/Zemrun/drive_d")));
    // The temporary special folder ends with a slash and exists, while the Windows one has no
    // native folder and comes back empty.
    const QString temp = paths::specialFolder(paths::Special::Temp);
    QVERIFY(temp.endsWith(u'/') && QFileInfo(temp).isDir());
    QVERIFY(paths::specialFolder(paths::Special::Windows).isEmpty());
    // A lone root slash is not doubled.
    QCOMPARE(paths::withTrailingSlash(QStringLiteral("/")), QStringLiteral("/"));
}

// Needs a file system that keeps A.txt and a.txt apart; the expected order sorts names without
// regard to case, puts the upper-case one first on a tie, includes the dot file and mixes folders
// in with files, marked here by a trailing slash.
void TestPaths::entriesInNameOrder()
{
    const QString folder = m_dir.path() + QStringLiteral("/order");
    QDir().mkpath(folder + QStringLiteral("/B"));
    for (const char *name : {"c.txt", "a.txt", "A.txt", ".hidden"})
        touch(folder + u'/' + QLatin1String(name));
    QStringList names;
    for (const paths::FolderEntry &e : paths::folderEntries(folder))
        names << e.name + (e.folder ? QStringLiteral("/") : QString());
    QCOMPARE(names, QStringList({".hidden", "A.txt", "a.txt", "B/", "c.txt"}));
    // Of two names that differ in case only, the lookup takes the first.
    QCOMPARE(paths::toNative(folder + QStringLiteral("/A.TXT")), folder + QStringLiteral("/A.txt"));
}

// A missing file and a missing folder give different statuses; a folder and a network path also
// give BadPath, /dev/zero is refused, and a /proc file whose size reads as zero must still yield
// bytes.
void TestPaths::reads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("file") << "C:\\Data\\report.txt" << int(FileStatus::Ok);
    QTest::newRow("missing file") << "C:\\Data\\none.txt" << int(FileStatus::Missing);
    QTest::newRow("missing folder") << "C:\\None\\none.txt" << int(FileStatus::BadPath);
    QTest::newRow("folder") << "C:\\Data" << int(FileStatus::BadPath);
    QTest::newRow("device") << "/dev/zero" << int(FileStatus::Denied);
    QTest::newRow("network") << "\\\\host\\share\\a" << int(FileStatus::BadPath);
    QTest::newRow("kernel file without size") << "/proc/self/status" << int(FileStatus::Ok);
}

void TestPaths::reads()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QByteArray bytes;
    QString reason;
    QCOMPARE(int(readFileBytes(path, bytes, &reason)), status);
    // A reason is filled exactly when the status is not Ok.
    QCOMPARE(reason.isEmpty(), status == int(FileStatus::Ok));
    if (status == int(FileStatus::Ok))
        QVERIFY(!bytes.isEmpty());
}

// Paths under /proc must be refused for writing, whether or not the file exists.
void TestPaths::writesKeepOldFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("status");
    QTest::newRow("writable") << "C:\\w\\ok.txt" << false << int(FileStatus::Ok);
    QTest::newRow("read-only") << "C:\\w\\ro.txt" << true << int(FileStatus::Denied);
    QTest::newRow("missing folder") << "C:\\w\\none\\a.txt" << false << int(FileStatus::BadPath);
    QTest::newRow("folder") << "C:\\w" << false << int(FileStatus::BadPath);
    QTest::newRow("kernel interface") << "/proc/zemrun_test.txt" << false << int(FileStatus::Denied);
    QTest::newRow("kernel switch") << "/proc/sys/kernel/hostname" << false << int(FileStatus::Denied);
}

// Each row writes, then appends, through the same path and expects the same status from both; on
// success the file holds both pieces, and on failure an earlier file must be left exactly as it
// was.
void TestPaths::writesKeepOldFile()
{
    QFETCH(QString, path);
    QFETCH(bool, readOnly);
    QFETCH(int, status);
    QDir().mkpath(m_c + QStringLiteral("/w"));
    const QString native = paths::toNative(path);
    const bool existed = QFileInfo(native).isFile();
    const QByteArray before = existed ? contents(native) : QByteArray();
    // Paths starting with a slash (the /proc rows), the folder row and the missing-folder row get
    // no old file; every other row starts from a file holding "old", read-only for the owner when
    // the row asks.
    if (!path.startsWith(u'/') && !QFileInfo(native).isDir() && QFileInfo(native).absoluteDir().exists()) {
        touch(native, "old");
        if (readOnly)
            QFile::setPermissions(native, QFileDevice::ReadOwner);
    }
    // Taken after the setup, so a failed write is compared with "old", or with "<missing>" when
    // the file must still not exist.
    const QByteArray expected = QFileInfo(native).isFile() ? contents(native) : QByteArray("<missing>");
    QString reason;
    QCOMPARE(int(writeFileBytes(path, "new", &reason)), status);
    QCOMPARE(int(appendFileBytes(path, "more", &reason)), status);
    if (status == int(FileStatus::Ok))
        QCOMPARE(contents(native), QByteArray("newmore"));
    else if (!path.startsWith(QStringLiteral("/proc")))
        QCOMPARE(contents(native), expected);
    else if (existed)
        QCOMPARE(contents(native), before);
    // No temporary file is left behind.
    const QStringList known{"ok.txt", "ro.txt", "text.txt"};
    // Hidden files are listed too, so a leftover file whose name starts with a dot would be
    // caught; text.txt is allowed because appendAndEncodings writes it into the same folder.
    for (const QString &name : QDir(m_c + QStringLiteral("/w")).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(known.contains(name), qPrintable(name));
}

// textEncodingOf treats ASCII, and any bytes that are not whole UTF-8, as Ansi, while a byte order
// mark decides before the content; text that is not whole UTF-8 is decoded as ANSI.
void TestPaths::appendAndEncodings()
{
    QCOMPARE(textEncodingOf(toAnsi(u"日本語")), TextEncoding::Ansi);
    QCOMPARE(textEncodingOf(QByteArray("ascii")), TextEncoding::Ansi);
    QCOMPARE(textEncodingOf(QStringLiteral("日本語").toUtf8()), TextEncoding::Utf8);
    // Cut inside its last character, it is no UTF-8 text (found by fuzzing).
    const QByteArray cut = QStringLiteral("日本語").toUtf8().chopped(1);
    QCOMPARE(textEncodingOf(cut), TextEncoding::Ansi);
    QCOMPARE(decodeText(cut), fromAnsi(cut));
    // The literal is split so that a is not read as part of the \xBF escape, since a hexadecimal
    // escape takes every hex digit that follows.
    QCOMPARE(textEncodingOf(QByteArray("\xEF\xBB\xBF"
                                       "a")),
             TextEncoding::Utf8);
    // Split for the same reason after \xFE; the length 4 is given because the bytes end in a NUL,
    // where the plain char pointer constructor would stop.
    QCOMPARE(textEncodingOf(QByteArray("\xFF\xFE"
                                       "a\0",
                                       4)),
             TextEncoding::Utf16LE);
    QCOMPARE(encodeText(QStringLiteral("～"), TextEncoding::Ansi), QByteArray("\x81\x60"));
    // Big-endian UTF-16 puts the zero high byte first.
    QCOMPARE(encodeText(QStringLiteral("a"), TextEncoding::Utf16BE), QByteArray("\0a", 2));
    const QString path = QStringLiteral("C:\\w\\text.txt");
    // Write, append and read all go through the drive path; the ANSI bytes decode back to the same
    // text with the CR LF pairs kept.
    QCOMPARE(writeFileBytes(path, toAnsi(u"一\r\n")), FileStatus::Ok);
    QCOMPARE(appendFileBytes(path, toAnsi(u"二\r\n")), FileStatus::Ok);
    QString text;
    QCOMPARE(readTextFile(path, text), FileStatus::Ok);
    QCOMPARE(text, QStringLiteral("一\r\n二\r\n"));
}

// shortcutFileText produces a desktop entry: its Name escapes the newline, its Exec quotes the
// native target and doubles each percent sign, and shortcutTarget reads back the Windows target,
// not the native one.
void TestPaths::shortcutRoundTrip()
{
    Shortcut s;
    s.target = QStringLiteral("C:\\Program Files\\Editor\\ed it.exe");
    s.nativeTarget = QStringLiteral("/opt/ed it$`\"\\%");
    s.arguments = QStringLiteral("/n 100% \"a b\"");
    s.name = QStringLiteral("エディタ\n2");
    const QByteArray text = shortcutFileText(s);
    QVERIFY(text.startsWith("[Desktop Entry]\nType=Application\n"));
    QVERIFY(text.contains("Name=エディタ\\n2\n"));
    // Worked through for $: the Exec quoting rules turn $ into \$, then the string-value rules
    // double that backslash, giving \\$ in the file and \\\\$ in this C++ literal; % becomes %%
    // both inside and outside the quotes.
    QVERIFY(text.contains("Exec=\"/opt/ed it\\\\$\\\\`\\\\\"\\\\\\\\%%\" /n 100%% \"a b\"\n"));
    QCOMPARE(shortcutTarget(text).value_or(QString()), s.target);
    // A desktop entry made elsewhere: its program.
    QCOMPARE(shortcutTarget("[Desktop Entry]\nExec=\"/usr/bin/my app\" %U\n").value_or(QString()),
             QStringLiteral("/usr/bin/my app"));
    // With no [Desktop Entry] group, or no group at all, there is no target.
    QCOMPARE(shortcutTarget("[Other]\nExec=x\n"), std::nullopt);
    QCOMPARE(shortcutTarget("plain text"), std::nullopt);
}

void TestPaths::shellLink()
{
    // Header (76 bytes): size, class id, flags HasLinkInfo; then link
    // information with a local base path and a common path suffix.
    QByteArray link(76, '\0');
    link[0] = 0x4C;
    link[0x14] = 0x02;
    QByteArray info(28, '\0');
    const QByteArray base = toAnsi(u"C:\\ツール\\");
    const QByteArray suffix = "app.exe";
    // Worked: the base starts right after the 28-byte information header, the suffix one byte
    // after the base's NUL, and size covers the suffix and its NUL; the field at 4 holds that
    // header length, 0x1C.
    const int baseAt = 28, suffixAt = 28 + int(base.size()) + 1;
    const int size = suffixAt + int(suffix.size()) + 1;
    // Stores a 32-bit value, low byte first, at the given offset in the link information.
    auto put = [&info](int at, int value) {
        for (int i = 0; i < 4; ++i)
            info[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    put(0, size);
    put(4, 0x1C);
    put(8, 1);
    put(0x10, baseAt);
    put(0x18, suffixAt);
    info += base + '\0' + suffix + '\0';
    // The target is the ANSI base path followed by the suffix, returned as Unicode text.
    QCOMPARE(shortcutTarget(link + info).value_or(QString()), QStringLiteral("C:\\ツール\\app.exe"));
    // Offsets beyond the data give no target instead of reading past it.
    put(0x10, 100000);
    QVERIFY(!shortcutTarget(link + info).has_value());
    // A link cut to 40 bytes, shorter than its 76-byte header, also gives no target.
    QVERIFY(!shortcutTarget(link.left(40)).has_value());
}

// Creates only a core application object, with no GUI.
QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
