#pragma once
// The per-user registry: every root, case-insensitive key paths and value
// names, typed values; kept in an SQLite database so that a write is one
// transaction and two programs may write at once.
#include <QString>
#include <QStringList>

#include <optional>

namespace zem {

enum class RegistryType : int { Text = 1, ExpandableText = 2, Binary = 3, Number = 4, MultiText = 7 };

struct RegistryValue {
    RegistryType type = RegistryType::Text;
    QString text; // numbers in decimal, binary as "1,2,3", multi-text with CR LF
};

class RegistryStore {
public:
    // The store of the current user ($XDG_CONFIG_HOME/Zemrun/registry.sqlite).
    static RegistryStore &user();
    explicit RegistryStore(const QString &path);
    ~RegistryStore();
    RegistryStore(const RegistryStore &) = delete;
    RegistryStore &operator=(const RegistryStore &) = delete;

    // [root] is a root name such as "HKEY_CURRENT_USER"; [key] a path with "\".
    bool write(const QString &root, const QString &key, const QString &name, const RegistryValue &value);
    std::optional<RegistryValue> read(const QString &root, const QString &key, const QString &name) const;
    bool removeValue(const QString &root, const QString &key, const QString &name);
    // Removes the key, its values and every key below it.
    bool removeKey(const QString &root, const QString &key);
    bool keyExists(const QString &root, const QString &key) const;
    QStringList subKeys(const QString &root, const QString &key) const;
    QStringList valueNames(const QString &root, const QString &key) const;
    QString lastError() const { return m_error; }

private:
    bool open() const;
    QString m_path;
    QString m_connection;
    mutable QString m_error;
    mutable bool m_opened = false;
};

// The canonical root name for [name] (case ignored; short forms HKCU etc.), or
// an empty text when it names no root.
QString registryRootName(const QString &name);

} // namespace zem
