/*
 * Exercises the INI functions and the registry store on files under one QTemporaryDir member,
 * which every slot shares and which is removed with the test object. The INI checks write raw
 * bytes or call iniWrite and iniRemove, then compare the file byte for byte, pinning down layout,
 * case folding of section and key names, CRLF endings and the ANSI code page. The registry checks
 * go through a RegistryStore opened on a file path and cover case-insensitive keys and value
 * names, overwriting, the default value, key trees and root name forms. Failure cases point at
 * /proc, where no file can be created.
 */
#include "services/ansicodec.h"
#include "services/inifile.h"
#include "services/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace zem;

class TestStores : public QObject {
    Q_OBJECT
private slots:
    void iniKeepsCommentsAndOrder();
    void iniWritesAnsiRaw();
    void iniFailedWriteKeepsOldFile();
    void iniRemoval();
    void registryRoundTrip();
    void registryUnwritable();
    void registryKeys();
    void registryRoots_data();
    void registryRoots();

private:
    // Returns the file's raw bytes; if the open fails the array is empty, which then fails the
    // comparison.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Shared by all slots, each of which uses its own file name so the files never meet.
    QTemporaryDir m_dir;
};

void TestStores::iniKeepsCommentsAndOrder()
{
    const QString path = m_dir.path() + QStringLiteral("/a.ini");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("; comment\r\n[One]\r\nb=1\r\nunknown line\r\n\r\n[Two]\r\nc=2\r\n");
    f.close();
    // Section and key match regardless of case; the stored key takes the spelling of this write,
    // B.
    QVERIFY(iniWrite(path, QStringLiteral("one"), QStringLiteral("B"), QStringLiteral("9")));
    // A new key goes after the section's last line, the unknown line included, and before the
    // blank line.
    QVERIFY(iniWrite(path, QStringLiteral("One"), QStringLiteral("new"), QStringLiteral("x")));
    // A section not yet in the file is appended at its end.
    QVERIFY(iniWrite(path, QStringLiteral("Three"), QStringLiteral("d"), QStringLiteral("4")));
    QCOMPARE(read(path),
             QByteArray("; comment\r\n[One]\r\nB=9\r\nunknown line\r\nnew=x\r\n\r\n[Two]\r\nc=2\r\n"
                        "[Three]\r\nd=4\r\n"));
    QCOMPARE(iniRead(path, QStringLiteral("TWO"), QStringLiteral("C")).value(), QStringLiteral("2"));
    // A missing key gives an empty optional, not an empty string.
    QVERIFY(!iniRead(path, QStringLiteral("Two"), QStringLiteral("none")).has_value());
}

void TestStores::iniWritesAnsiRaw()
{
    const QString path = m_dir.path() + QStringLiteral("/j.ini");
    // The section, key and value are written as ANSI bytes, with the backslash kept as is.
    QVERIFY(iniWrite(path, QStringLiteral("画面"), QStringLiteral("幅"), QStringLiteral("C:\\temp～")));
    const QByteArray expected = toAnsi(u"[画面]\r\n幅=C:\\temp～\r\n");
    QCOMPARE(read(path), expected);
    QVERIFY(expected.contains("\x81\x60")); // ～ as the code page writes it
    QCOMPARE(iniRead(path, QStringLiteral("画面"), QStringLiteral("幅")).value(),
             QStringLiteral("C:\\temp～"));
}

void TestStores::iniFailedWriteKeepsOldFile()
{
    // A folder nobody may create files in, even root: the write fails and
    // says so.
    QVERIFY(!iniWrite(QStringLiteral("/proc/kanvo-test.ini"), QStringLiteral("S"), QStringLiteral("k"),
                      QStringLiteral("v")));
    // The /proc check above runs for every user; only the permission check below needs a non-root
    // user.
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders");
    const QString dir = m_dir.path() + QStringLiteral("/ro");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/s.ini");
    QVERIFY(iniWrite(path, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("old")));
    // Dropping write permission on the folder must make the next write fail.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool written = iniWrite(path, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new"));
    // Permission is restored before any check, so a failing check cannot leave a folder that
    // QTemporaryDir is unable to remove.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!written);
    // The failed write left the old value readable.
    QCOMPARE(iniRead(path, QStringLiteral("S"), QStringLiteral("k")).value(), QStringLiteral("old"));
}

void TestStores::iniRemoval()
{
    const QString path = m_dir.path() + QStringLiteral("/r.ini");
    iniWrite(path, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    iniWrite(path, QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
    iniWrite(path, QStringLiteral("B"), QStringLiteral("z"), QStringLiteral("3"));
    // Removal matches section and key regardless of case.
    QVERIFY(iniRemove(path, QStringLiteral("a"), QStringLiteral("X")));
    // A null key removes the whole section B.
    QVERIFY(iniRemove(path, QStringLiteral("B"), QString()));
    QCOMPARE(read(path), QByteArray("[A]\r\ny=2\r\n"));
}

void TestStores::registryRoundTrip()
{
    RegistryStore store(m_dir.path() + QStringLiteral("/reg.sqlite"));
    const QString root = QStringLiteral("HKEY_CURRENT_USER");
    QVERIFY(store.write(root, QStringLiteral("Software\\Kanvo"), QStringLiteral("Name"),
                        {RegistryType::Text, QStringLiteral("値")}));
    // A different case in the key path and the value name reaches the same key and adds a second
    // value to it.
    QVERIFY(store.write(root, QStringLiteral("software\\KANVO"), QStringLiteral("count"),
                        {RegistryType::Number, QStringLiteral("5")}));
    const auto v = store.read(root, QStringLiteral("SOFTWARE\\kanvo"), QStringLiteral("NAME"));
    QVERIFY(v.has_value());
    QCOMPARE(v->text, QStringLiteral("値"));
    QCOMPARE(store.read(root, QStringLiteral("Software\\Kanvo"), QStringLiteral("Count"))->type,
             RegistryType::Number);
    // Values under one root are not seen from another.
    QVERIFY(!store.read(QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("Software\\Kanvo"),
                        QStringLiteral("Name")));
    // Overwriting keeps one value.
    QVERIFY(store.write(root, QStringLiteral("Software\\Kanvo"), QStringLiteral("name"),
                        {RegistryType::Text, QStringLiteral("二")}));
    // Overwriting name in another case keeps only name and count.
    QCOMPARE(store.valueNames(root, QStringLiteral("Software\\Kanvo")).size(), 2);
    QVERIFY(store.removeValue(root, QStringLiteral("Software\\Kanvo"), QStringLiteral("NAME")));
    QVERIFY(!store.read(root, QStringLiteral("Software\\Kanvo"), QStringLiteral("Name")));
    // The default value: a null name and an empty one are the same name.
    QVERIFY(store.write(root, QStringLiteral("Software\\Kanvo"), QString(),
                        {RegistryType::Text, QStringLiteral("既定")}));
    QCOMPARE(store.read(root, QStringLiteral("Software\\Kanvo"), QStringLiteral(""))
                 .value_or(RegistryValue{})
                 .text,
             QStringLiteral("既定"));
    QVERIFY(store.valueNames(root, QStringLiteral("Software\\Kanvo")).contains(QStringLiteral("")));
}

void TestStores::registryUnwritable()
{
    // A store that cannot be created reports failure; nothing is half-written.
    RegistryStore store(QStringLiteral("/proc/kanvo-test/registry.sqlite"));
    QVERIFY(!store.write(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("A"), QStringLiteral("v"),
                         {RegistryType::Text, QStringLiteral("1")}));
    // Reading from a store that was never created finds nothing.
    QVERIFY(!store.read(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("A"), QStringLiteral("v")));
}

void TestStores::registryKeys()
{
    RegistryStore store(m_dir.path() + QStringLiteral("/keys.sqlite"));
    const QString root = QStringLiteral("HKEY_CURRENT_USER");
    store.write(root, QStringLiteral("A\\B\\C"), QStringLiteral("v"),
                {RegistryType::Text, QStringLiteral("1")});
    store.write(root, QStringLiteral("A\\B_x"), QStringLiteral("v"),
                {RegistryType::Text, QStringLiteral("2")});
    // A\B exists through its child C, though no value was written to it directly.
    QVERIFY(store.keyExists(root, QStringLiteral("a\\b")));
    // Only direct children are listed, not the deeper C.
    QCOMPARE(store.subKeys(root, QStringLiteral("A")),
             (QStringList{QStringLiteral("B"), QStringLiteral("B_x")}));
    QVERIFY(store.removeKey(root, QStringLiteral("A\\B")));
    QVERIFY(!store.keyExists(root, QStringLiteral("A\\B\\C")));
    // A sibling whose name only begins like the removed key stays.
    QVERIFY(store.read(root, QStringLiteral("A\\B_x"), QStringLiteral("v")).has_value());
    // An empty path cannot be removed.
    QVERIFY(!store.removeKey(root, QString()));
}

void TestStores::registryRoots_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("root");
    // Root names are matched regardless of case, short forms are expanded, and unknown names give
    // an empty string.
    QTest::newRow("lower case") << QStringLiteral("hkey_current_user") << QStringLiteral("HKEY_CURRENT_USER");
    QTest::newRow("short") << QStringLiteral("HKLM") << QStringLiteral("HKEY_LOCAL_MACHINE");
    QTest::newRow("unknown") << QStringLiteral("HKEY_NOWHERE") << QString();
}

void TestStores::registryRoots()
{
    QFETCH(QString, name);
    QFETCH(QString, root);
    QCOMPARE(registryRootName(name), root);
}

QTEST_GUILESS_MAIN(TestStores)
#include "tst_stores.moc"
