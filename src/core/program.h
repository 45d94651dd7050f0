#pragma once
// The loaded program: statement records, file records, table entries and the
// keyed tables of the language.
#include <QHash>
#include <QString>
#include <QStringList>

#include "value.h"

#include <cstring>
#include <memory>
#include <vector>

namespace zem {

struct StatementRecord;
struct RunContext;
struct Entry;

// Command and setting-item handlers: the record being executed, the run
// context and two integers that are always 0.
using CommandHandler = void (*)(StatementRecord &, RunContext &, int, int);
// Function handlers: the raw argument text and the number given at
// registration; the result is the function's value.
using FunctionHandler = QString (*)(const QString &args, const Entry &entry);

enum Kind : int {
    KindCommand = 0,
    KindAssign = 1,
    KindSetting = 2,
    KindPropertyAssign = 3,
    KindCondition = 4,
    KindMulti = 5,
    KindProcHeader = 6,
    KindProcEnd = 7,
    KindLabel = 8,
    KindProcWhole = 9,
    KindProcVerb = 10,
};

struct ParticleMemo;
struct ValuePlan;
struct ClassifiedParts;

struct StatementRecord {
    int kind = KindCommand;
    CommandHandler handler = nullptr;
    QString text;
    QString markedText;
    QStringList arguments;
    QString verb;
    QString object;
    QString target;
    QString spare;
    // Property assignments: the objects version + 1 at which the target was
    // found to name no property (0: not known).
    quint64 noPropertyAt = 0;
    // Commands: the versions of the procedure and command tables when the
    // verb was resolved (handler or procedure kind); a change of either
    // resolves it again.
    quint64 proceduresAt = 0;
    quint64 commandsAt = 0;
    // The parts as classified, before any particle split: a verb resolved
    // again starts from them, as its first run did.
    std::shared_ptr<const ClassifiedParts> classified;
    // Assignments: the value plans of the target (verb) and of the value
    // (object), found on first execution.
    const ValuePlan *targetPlan = nullptr;
    const ValuePlan *valuePlan = nullptr;
    // Particle splits already made on this record (they repeat in loops).
    std::shared_ptr<std::vector<ParticleMemo>> particleMemo;
};

// One particle split: its inputs and what it produced.
struct ParticleMemo {
    QStringList particles;
    QString inMarked, inObject, inTarget;
    QString outMarked, object, target, verb;
    QStringList arguments;
    bool settled = false; // what it produced is what it was given
};

struct ClassifiedParts {
    QString markedText, verb, object, target;
    QStringList arguments;
};

using Statements = std::vector<StatementRecord>;

class KeyedTable;

struct FileRecord {
    // Shared so that a running main part keeps its lines alive while a
    // command (実行) replaces the file's statements.
    std::shared_ptr<Statements> statements = std::make_shared<Statements>();
    std::unique_ptr<KeyedTable> fileVariables;
    QString sourceName; // included files: name without folder; main: empty
    QString folder;
    std::vector<qint16> blockDepth;
    std::vector<bool> inBlock;
};

class Host;
struct RunContext {
    Host *host = nullptr;
    std::vector<std::unique_ptr<FileRecord>> files;
};

// One entry class for every keyed table (commands, functions, setting items,
// procedures, variables).
struct Entry {
    QString name;
    int num = 0;   // procedures: file number; functions: the line's number
    int flags = 0; // commands/functions: registration count; procedures: parameters
    CommandHandler command = nullptr;
    FunctionHandler function = nullptr;
    int line = 0; // procedures: first body line
    Value value;  // variables: the value; procedures: the parameter list
    bool perfectMatch = false;
    QStringList joshi;
};

// Counts the changes of keyed tables (entries added or removed, tables made
// or dropped), so that a lookup kept from earlier is known to be still right
// when the count has not moved. Tables of a procedure's frame count only in
// their own version, so calls do not spoil lookups of global names.
struct TableChanges {
    static inline quint64 serial = 0;
    static inline quint64 global = 0; // the serial of the last change outside frames
};

// Two folded keys are the same: short keys compared without a library call.
inline bool sameKey(const QString &a, const QString &b)
{
    return a.size() == b.size() && (a.constData() == b.constData() ||
                                    std::memcmp(a.constData(), b.constData(), size_t(a.size()) * 2) == 0);
}

// Keys compare without regard to letter case and width (foldKey); iteration
// follows insertion order; adding a present key fails.
class KeyedTable {
public:
    enum Scope { Shared, Frame };
    explicit KeyedTable(Scope scope = Shared) : m_frame(scope == Frame) { changed(); }
    ~KeyedTable() { changed(); }
    KeyedTable(const KeyedTable &) = delete;
    KeyedTable &operator=(const KeyedTable &) = delete;

    Entry *find(const QString &name) const;
    Entry *findFolded(const QString &folded) const;
    // Adds [entry] under [key]; returns nullptr when the key is present.
    Entry *add(const QString &key, Entry entry);
    // add, with foldKey([key]) known to be [folded]; an entry under it is
    // removed first.
    Entry *put(const QString &key, const QString &folded, Entry entry);
    bool remove(const QString &key);
    void clear();
    // Empties a frame for its next call, keeping its entries' storage.
    void recycle();
    int size() const { return int(m_rows.size()); }
    Entry *at(int i) const { return m_rows[size_t(i)].entry.get(); }
    // The key each entry was added under, parallel to at().
    const QString &keyAt(int i) const { return m_rows[size_t(i)].key; }
    const QString &foldedAt(int i) const { return m_rows[size_t(i)].folded; }
    // The row of [entry] in a small table; -1 when not there or the table
    // is large.
    int rowOf(const Entry *entry) const
    {
        if (!entry || m_rows.size() >= kIndexFrom)
            return -1;
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].entry.get() == entry)
                return int(i);
        return -1;
    }
    // Moves on whenever the table changes; never repeats, not even in
    // another table made where this one was.
    quint64 version() const { return m_version; }

private:
    Entry *add(const QString &key, Entry entry, QString folded);
    void changed()
    {
        m_version = ++TableChanges::serial;
        if (!m_frame)
            TableChanges::global = m_version;
    }
    // Small tables (a call's parameters) are searched in order: cheaper
    // than hashing, and nothing to build per call.
    static constexpr size_t kIndexFrom = 9;

    struct Row {
        std::unique_ptr<Entry> entry;
        QString key;    // as added
        QString folded; // foldKey(key)
    };
    std::vector<Row> m_rows;
    std::vector<std::unique_ptr<Entry>> m_spare; // emptied entries of a recycled frame
    QHash<QString, Entry *> m_index;             // filled once the table has kIndexFrom entries
    quint64 m_version = 0;
    bool m_frame = false;
};

} // namespace zem
