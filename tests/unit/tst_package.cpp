// The readers and writers of packaged programs and scrambled program files:
// positions of the appended files, refused directories, and round trips.
#include "services/ansicodec.h"
#include "services/package.h"
#include "services/scrambled.h"

#include <QBuffer>
#include <QTest>

using namespace zem;

namespace {

// The smallest ELF64 image: a header without program or section headers.
QByteArray elfImage()
{
    QByteArray header(64, '\0');
    header.replace(0, 4,
                   "\x7f"
                   "ELF");
    header[4] = 2; // 64-bit
    header[5] = 1; // little-endian
    return header;
}

// A PE image whose one section ends at byte 0x300.
QByteArray peImage()
{
    QByteArray image(0x300, '\0');
    image.replace(0, 2, "MZ");
    image[60] = char(0x80);
    image.replace(0x80, 2, "PE");
    image[0x80 + 6] = 1;              // one section
    const int section = 0x80 + 248;   // its header
    image[section + 16] = char(0x00); // SizeOfRawData 0x100
    image[section + 17] = char(0x01);
    image[section + 20] = char(0x00); // PointerToRawData 0x200
    image[section + 21] = char(0x02);
    return image;
}

QByteArray littleEndian32(quint32 v)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out += char(v >> (8 * i) & 0xFF);
    return out;
}

// An overlay written by hand from a directory text (to state what the
// writer would refuse to write) and the data that follows it.
QByteArray handOverlay(const QString &directory, const QByteArray &data)
{
    bool ok = false;
    const QByteArray stored = scrambleDirectory(directory, &ok);
    Q_ASSERT(ok);
    return QByteArray("INFO:") + littleEndian32(quint32(stored.size())) + stored +
           QByteArray(3 - stored.size() % 4, '\0') + data;
}

PackageDirectory readBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readPackageDirectory(buffer);
}

QByteArray entryBytes(const QByteArray &package, const PackageEntry &e)
{
    return package.mid(e.offset, e.size);
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void peImageEnd();
    void refused_data();
    void refused();
    void directoryText();
    void scrambledRoundTrip_data();
    void scrambledRoundTrip();
    void scrambledForm();
    void scrambledRefused_data();
    void scrambledRefused();
};

void TestPackage::roundTrip_data()
{
    QTest::addColumn<QString>("programName");
    QTest::addColumn<QByteArray>("filler");
    QTest::addColumn<int>("remainder");
    // A directory is pairs of digits, so its length leaves 0 or 2 when
    // divided by 4; the filler after it differs. Bytes may stand between
    // the image and the marker, even "INF".
    QTest::newRow("L mod 4 = 0") << "data.zem" << QByteArray() << 0;
    QTest::newRow("L mod 4 = 2") << "d.zem" << QByteArray("xyz") << 2;
    QTest::newRow("L mod 4 = 0, filler before the marker") << "da.zem" << QByteArray("INF") << 0;
    QTest::newRow("L mod 4 = 2, no filler") << "dat.zem" << QByteArray() << 2;
}

void TestPackage::roundTrip()
{
    QFETCH(QString, programName);
    QFETCH(QByteArray, filler);
    QFETCH(int, remainder);
    const std::vector<PackageFile> files{{programName, "「やあ」を表示\r\n"},
                                         {QStringLiteral("四.bin"), QByteArray("abcd")},
                                         {QStringLiteral("empty"), QByteArray()},
                                         {QStringLiteral("odd.txt"), QByteArray("12345")}};
    QString error;
    const QByteArray overlay = packageOverlay(files, &error);
    QVERIFY(!overlay.isEmpty());
    QCOMPARE(quint8(overlay[5]) % 4, remainder);
    const QByteArray package = elfImage() + filler + overlay;
    const PackageDirectory d = readBytes(package);
    QCOMPARE(d.status, PackageStatus::Ok);
    QCOMPARE(d.entries.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        QCOMPARE(d.entries[i].name, files[i].name);
        QCOMPARE(entryBytes(package, d.entries[i]), files[i].bytes);
    }
    // The 4-byte file is followed by 4 filler bytes, the empty one by 4.
    QCOMPARE(d.entries[2].offset, d.entries[1].offset + 8);
    QCOMPARE(d.entries[3].offset, d.entries[2].offset + 4);
    QCOMPARE(package.size(), d.entries[3].offset + 8);
}

void TestPackage::peImageEnd()
{
    const QByteArray overlay = handOverlay(QStringLiteral("data.zem,3"), "abc ");
    const QByteArray package = peImage() + overlay;
    QBuffer buffer;
    buffer.setData(package);
    buffer.open(QIODevice::ReadOnly);
    QCOMPARE(executableImageEnd(buffer), 0x300);
    const PackageDirectory d = readBytes(package);
    QCOMPARE(d.status, PackageStatus::Ok);
    QCOMPARE(entryBytes(package, d.entries.at(0)), QByteArray("abc"));
}

void TestPackage::refused_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("badName");
    const QByteArray elf = elfImage();
    const QChar sep(4);
    const QByteArray good = elf + handOverlay(QStringLiteral("data.zem,3"), "abc ");
    QTest::newRow("not an executable")
        << QByteArray("plain text INFO:") << int(PackageStatus::NoImageEnd) << "";
    QTest::newRow("ELF header pointing past the end")
        << elf.left(40) + littleEndian32(1000) + QByteArray(4, 0) + elf.mid(48)
        << int(PackageStatus::NoImageEnd) << "";
    QTest::newRow("no marker") << elf + QByteArray("data") << int(PackageStatus::NoMarker) << "";
    QTest::newRow("truncated inside the file")
        << good.left(good.size() - 3) << int(PackageStatus::Corrupt) << "";
    QTest::newRow("truncated inside the directory")
        << good.left(elf.size() + 12) << int(PackageStatus::Corrupt) << "";
    QTest::newRow("directory length beyond the end")
        << elf + QByteArray("INFO:") + littleEndian32(0x7FFFFFFF) + "30" << int(PackageStatus::Corrupt) << "";
    QTest::newRow("size beyond the end")
        << elf + handOverlay(QStringLiteral("data.zem,999999"), "abc ") << int(PackageStatus::Corrupt) << "";
    QTest::newRow("negative size") << elf + handOverlay(QStringLiteral("data.zem,-3"), "abc ")
                                   << int(PackageStatus::Corrupt) << "";
    QTest::newRow("size not a number")
        << elf + handOverlay(QStringLiteral("data.zem,3x"), "abc ") << int(PackageStatus::Corrupt) << "";
    QTest::newRow("directory not hexadecimal")
        << elf + QByteArray("INFO:") + littleEndian32(4) + "zz12" << int(PackageStatus::Corrupt) << "";
    for (const char *name : {"../evil.txt", "a\\..\\..\\evil.txt", "/etc/evil", "\\evil", "C:\\evil.txt",
                             "c:evil.txt", "..", "sub/", ""}) {
        const QString n = QString::fromUtf8(name);
        QTest::newRow(name) << elf +
                                   handOverlay(QStringLiteral("data.zem,3") + sep + n + QStringLiteral(",1"),
                                               "abc x   ")
                            << int(PackageStatus::UnsafeName) << n;
    }
}

void TestPackage::refused()
{
    QFETCH(QByteArray, package);
    QFETCH(int, status);
    QFETCH(QString, badName);
    const PackageDirectory d = readBytes(package);
    QCOMPARE(int(d.status), status);
    QVERIFY(d.entries.empty());
    QCOMPARE(d.badName, badName);
}

void TestPackage::directoryText()
{
    // The hexadecimal CP932 codes, reversed; a pair from 8 up begins a
    // two-byte code (素 = 91 66).
    bool ok = false;
    QCOMPARE(scrambleDirectory(QStringLiteral("a素,1"), &ok), QByteArray("13C2661916"));
    QVERIFY(ok);
    QCOMPARE(unscrambleDirectory("13c2661916", &ok), QStringLiteral("a素,1"));
    QVERIFY(ok);
    // Half-width katakana would read back as the start of a two-byte code.
    scrambleDirectory(QStringLiteral("ｱ.txt"), &ok);
    QVERIFY(!ok);
    unscrambleDirectory("166", &ok);
    QVERIFY(!ok);
}

void TestPackage::scrambledRoundTrip_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("odd length") << "「やあ」を表示";
    QTest::newRow("even length") << "「やあ」を表示。";
    QTest::newRow("several lines with every word")
        << "ウィンドウ作成\r\nボタン作成\r\nもしＡが１なら\r\n  「ここまで」を表示\r\n違えば\r\n"
           "終わり\r\n３回繰り返す\r\n\tＢ\r\n繰り返し終わり\r\n●手順\r\n";
    QTest::newRow("empty") << "";
    QTest::newRow("one byte") << "a";
}

void TestPackage::scrambledRoundTrip()
{
    QFETCH(QString, program);
    const std::optional<QByteArray> bytes = scrambleProgram(program);
    QVERIFY(bytes);
    QCOMPARE(unscrambleProgram(*bytes), std::optional<QString>(program));
    // LF line ends are read back as CR LF.
    QString lf = program;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(unscrambleProgram(*scrambleProgram(lf)), std::optional<QString>(program));
}

void TestPackage::scrambledForm()
{
    // "ab" is stored reversed, "ba"; of an even length the last byte stays
    // and the rest ("b") is reversed and inverted at even places.
    QCOMPARE(*scrambleProgram(QStringLiteral("ab")), QByteArray("\x9d") + "a");
    const QByteArray shown = *scrambleProgram(QStringLiteral("x表示"));
    QCOMPARE(shown.size(), 2);
    QCOMPARE(quint8(shown[0]), quint8(255 - 7)); // the code of 表示, then "x"
    QCOMPARE(shown[1], 'x');
    QVERIFY(!scrambleProgram(QStringLiteral("a") + QChar(17) +
                             QStringLiteral("b")));          // the section separator itself
    QVERIFY(!scrambleProgram(QStringLiteral("\U0001F600"))); // no CP932 form
}

void TestPackage::scrambledRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A plain program keeps some line end in place, which no scrambled
    // text holds.
    QTest::newRow("plain program, CR LF") << toAnsi(u"「やあ」を表示\r\nＡは１\r\n");
    QTest::newRow("plain program, LF, odd length") << QByteArray("abc\nde\n");
    QTest::newRow("junk") << QByteArray("\x00\x01\x02\x03\xff\xfe\x80\x81", 8);
    QTest::newRow("a control character outside the table") << QByteArray("\xfc\x61", 2);
}

void TestPackage::scrambledRefused()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!unscrambleProgram(bytes));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
