/*
 * Keeps a per-user registry in an SQLite file with two tables: keys, one row per key path, and
 * vals, one row per value. Both tables are keyed by root plus the case-folded path (and, for vals,
 * the folded name), and keep the first spelling for listing. Every public method first calls
 * open(), which sets up the connection and tables on first use, so no separate set-up call is
 * needed. Paths are normalised and folded before every lookup, so "Software/Zem" and
 * "software\zem" meet the same rows.
 */
#include "registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

namespace zem {
namespace {

// A null text would be stored as SQL NULL, which no "= ?" ever finds again:
// the default value (empty name) must stay an empty text.
QString fold(const QString &s)
{
    // fold("") and fold(QString()) both give an empty, non-null text, so a default value (empty
    // name) is bound as '' in every query.
    return s.isNull() ? QStringLiteral("") : s.toCaseFolded();
}

// Turns "/" into "\", collapses runs of separators and trims separators from both ends. For
// example, "/Software//Zem/" first becomes "\Software\\Zem\" and then "Software\Zem". The loop is
// needed because one replace pass turns three backslashes into two, not one.
QString normaliseKey(QString key)
{
    key.replace(u'/', u'\\');
    while (key.contains(QStringLiteral("\\\\")))
        key.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    while (key.startsWith(u'\\'))
        key.remove(0, 1);
    while (key.endsWith(u'\\'))
        key.chop(1);
    return key;
}

} // namespace

// Compares the trimmed, upper-cased name with both the long and the short form of each root and
// returns the long form. For example, " hkcu " gives "HKEY_CURRENT_USER".
QString registryRootName(const QString &name)
{
    static const char *const kRoots[][2] = {
        {"HKEY_CLASSES_ROOT", "HKCR"}, {"HKEY_CURRENT_USER", "HKCU"},     {"HKEY_LOCAL_MACHINE", "HKLM"},
        {"HKEY_USERS", "HKU"},         {"HKEY_PERFORMANCE_DATA", "HKPD"}, {"HKEY_CURRENT_CONFIG", "HKCC"},
        {"HKEY_DYN_DATA", "HKDD"},
    };
    const QString upper = name.trimmed().toUpper();
    for (const auto &r : kRoots)
        if (upper == QLatin1String(r[0]) || upper == QLatin1String(r[1]))
            return QLatin1String(r[0]);
    return QString();
}

RegistryStore &RegistryStore::user()
{
    // Never destroyed: the database connection must not outlive the
    // application object, and every write is already committed.
    static RegistryStore *store =
        new RegistryStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                          QStringLiteral("/Zemrun/registry.sqlite"));
    return *store;
}

// Each store gets its own Qt connection name from a fresh UUID, so two stores never share a
// connection, even over the same file.
RegistryStore::RegistryStore(const QString &path)
    : m_path(path),
      m_connection(QStringLiteral("registry-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

// The handle sits in an inner block so that it is gone before removeDatabase; Qt warns about a
// connection that is still in use otherwise.
RegistryStore::~RegistryStore()
{
    if (m_opened) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
}

// m_opened is set before the attempt, so a failed open is not retried: later calls only report
// whether the first connection is open, which is false after a failure.
bool RegistryStore::open() const
{
    if (m_opened)
        return QSqlDatabase::database(m_connection, false).isOpen();
    m_opened = true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    // A five-second busy timeout lets a second writer wait for the lock instead of failing at
    // once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    const bool ok =
        q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS keys (root TEXT, keyfold TEXT, key TEXT, "
                              "PRIMARY KEY (root, keyfold))")) &&
        q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS vals (root TEXT, keyfold TEXT, "
                              "namefold TEXT, name TEXT, type INTEGER, data TEXT, "
                              "PRIMARY KEY (root, keyfold, namefold))"));
    if (!ok)
        m_error = q.lastError().text();
    return ok;
}

// All ancestor keys and the value are written in one transaction. If any statement fails, nothing
// is kept, and m_error holds the text of the failing query.
bool RegistryStore::write(const QString &root, const QString &keyPath, const QString &name,
                          const RegistryValue &value)
{
    if (!open())
        return false;
    const QString key = normaliseKey(keyPath);
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    if (!db.transaction()) {
        m_error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // Every key on the path exists once a value below it does.
    const QStringList parts = key.split(u'\\', Qt::SkipEmptyParts);
    QString path;
    bool ok = true;
    // For "A\B\C" this inserts "A", "A\B" and "A\B\C". INSERT OR IGNORE keeps an existing key's
    // first spelling. An empty path inserts no key, and the value then sits at the root with
    // keyfold ''.
    for (const QString &p : parts) {
        path = path.isEmpty() ? p : path + u'\\' + p;
        q.prepare(QStringLiteral("INSERT OR IGNORE INTO keys VALUES (?, ?, ?)"));
        q.addBindValue(root);
        q.addBindValue(fold(path));
        q.addBindValue(path);
        // The && stops any further statement after the first failure, so lastError still describes
        // that failure.
        ok = ok && q.exec();
    }
    // OR REPLACE overwrites a value whose folded name matches, taking the new spelling, type and
    // data. It also gives the row a new rowid, so a rewritten value moves to the end of
    // valueNames.
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO vals VALUES (?, ?, ?, ?, ?, ?)"));
    q.addBindValue(root);
    q.addBindValue(fold(key));
    q.addBindValue(fold(name));
    q.addBindValue(name.isNull() ? QStringLiteral("") : name);
    q.addBindValue(int(value.type));
    q.addBindValue(value.text);
    ok = ok && q.exec();
    if (!ok) {
        m_error = q.lastError().text();
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        m_error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

// nullopt covers three cases: the store cannot open, the query fails, or there is no such value.
// The stored type integer is cast back as it is.
std::optional<RegistryValue> RegistryStore::read(const QString &root, const QString &keyPath,
                                                 const QString &name) const
{
    if (!open())
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT type, data FROM vals WHERE root = ? AND keyfold = ? AND namefold = ?"));
    q.addBindValue(root);
    q.addBindValue(fold(normaliseKey(keyPath)));
    q.addBindValue(fold(name));
    if (!q.exec() || !q.next())
        return std::nullopt;
    RegistryValue v;
    v.type = RegistryType(q.value(0).toInt());
    v.text = q.value(1).toString();
    return v;
}

// Returns true only when a row was actually deleted, so removing an absent value gives false.
bool RegistryStore::removeValue(const QString &root, const QString &keyPath, const QString &name)
{
    if (!open())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("DELETE FROM vals WHERE root = ? AND keyfold = ? AND namefold = ?"));
    q.addBindValue(root);
    q.addBindValue(fold(normaliseKey(keyPath)));
    q.addBindValue(fold(name));
    return q.exec() && q.numRowsAffected() > 0;
}

// Deletes from both tables every row whose folded key is the key itself or starts with the key
// followed by "\". Sibling keys such as "AB" next to "A" are kept.
bool RegistryStore::removeKey(const QString &root, const QString &keyPath)
{
    if (!open())
        return false;
    const QString k = fold(normaliseKey(keyPath));
    if (k.isEmpty())
        return false; // a whole root is never removed
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    db.transaction();
    QSqlQuery q(db);
    const QString below = k + QStringLiteral("\\%");
    bool ok = true;
    for (const char *table : {"keys", "vals"}) {
        q.prepare(
            QStringLiteral("DELETE FROM %1 WHERE root = ? AND (keyfold = ? OR keyfold LIKE ? ESCAPE '!')")
                .arg(QLatin1String(table)));
        q.addBindValue(root);
        q.addBindValue(k);
        QString like = below;
        // "!", "_" and "%" in the key are escaped with "!". The chop then drops the "!%" that came
        // from the trailing "%", and a bare wildcard is added back. For example, "a_b" gives
        // "a!_b\%", which matches "a_b\c" but not "axb\c".
        like.replace(u'!', QStringLiteral("!!")).replace(u'_', QStringLiteral("!_"));
        like.replace(QStringLiteral("%"), QStringLiteral("!%"));
        like.chop(2);
        like += u'%';
        q.addBindValue(like);
        ok = ok && q.exec();
    }
    if (!ok || !db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

// Only the keys table is consulted. An empty path never has a row, so asking about the root itself
// gives false.
bool RegistryStore::keyExists(const QString &root, const QString &keyPath) const
{
    if (!open())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT 1 FROM keys WHERE root = ? AND keyfold = ?"));
    q.addBindValue(root);
    q.addBindValue(fold(normaliseKey(keyPath)));
    return q.exec() && q.next();
}

// Scans every key of the root in insertion order and keeps those one level below the given key, in
// their stored spelling. For example, under "Software" the keys "Software\Zem" and
// "Software\Zem\Opts" give only "Zem".
QStringList RegistryStore::subKeys(const QString &root, const QString &keyPath) const
{
    QStringList out;
    if (!open())
        return out;
    const QString k = normaliseKey(keyPath);
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT key FROM keys WHERE root = ? ORDER BY rowid"));
    q.addBindValue(root);
    if (!q.exec())
        return out;
    // An empty key gives a null prefix, which every key starts with, so only the top-level keys
    // pass the no-separator test.
    const QString prefix = k.isEmpty() ? QString() : fold(k) + u'\\';
    while (q.next()) {
        const QString key = q.value(0).toString();
        if (!fold(key).startsWith(prefix))
            continue;
        const QString rest = key.mid(prefix.size());
        if (!rest.isEmpty() && !rest.contains(u'\\'))
            out << rest;
    }
    return out;
}

// Returns the value names in their stored spelling, in rowid order, which is the order of their
// last write.
QStringList RegistryStore::valueNames(const QString &root, const QString &keyPath) const
{
    QStringList out;
    if (!open())
        return out;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT name FROM vals WHERE root = ? AND keyfold = ? ORDER BY rowid"));
    q.addBindValue(root);
    q.addBindValue(fold(normaliseKey(keyPath)));
    if (q.exec())
        while (q.next())
            out << q.value(0).toString();
    return out;
}

} // namespace zem
