/*
 * Implements the keyed table, the cache of folded keys and the reset of run state. A table keeps
 * its rows in insertion order and, once it holds nine or more, a hash from folded key to entry
 * beside them. Every add, remove, clear and recycle takes a new version from the global change
 * serial, so a lookup kept elsewhere can tell when a table has moved.
 */
#include "runtime.h"

#include "arithmetic.h"
#include "components.h"
#include "services/keys.h"
#include "services/random.h"

namespace zem {

Entry *KeyedTable::find(const QString &name) const
{
    return findFolded(foldedKey(name));
}

Entry *KeyedTable::findFolded(const QString &folded) const
{
    // Below nine rows the rows are compared in order, and the hash index is empty.
    if (m_rows.size() < kIndexFrom) {
        for (const Row &row : m_rows)
            if (sameKey(row.folded, folded))
                return row.entry.get();
        return nullptr;
    }
    return m_index.value(folded, nullptr);
}

Entry *KeyedTable::put(const QString &key, const QString &folded, Entry entry)
{
    // remove folds [key] again, so it drops the same entry that findFolded found.
    if (findFolded(folded))
        remove(key);
    return add(key, std::move(entry), folded);
}

Entry *KeyedTable::add(const QString &key, Entry entry)
{
    QString folded = foldKey(key);
    if (findFolded(folded))
        return nullptr;
    return add(key, std::move(entry), std::move(folded));
}

Entry *KeyedTable::add(const QString &key, Entry entry, QString folded)
{
    std::unique_ptr<Entry> kept;
    // A recycled frame hands back an emptied entry, so a call's parameters reuse storage instead
    // of allocating.
    if (m_spare.empty()) {
        kept = std::make_unique<Entry>(std::move(entry));
    } else {
        kept = std::move(m_spare.back());
        m_spare.pop_back();
        *kept = std::move(entry);
    }
    m_rows.push_back(Row{std::move(kept), key, folded});
    Entry *e = m_rows.back().entry.get();
    // The index is built whole when the ninth row arrives, then kept up one row at a time.
    if (m_rows.size() == kIndexFrom) {
        for (const Row &row : m_rows)
            m_index.insert(row.folded, row.entry.get());
    } else if (m_rows.size() > kIndexFrom) {
        m_index.insert(std::move(folded), e);
    }
    changed();
    return e;
}

bool KeyedTable::remove(const QString &key)
{
    const QString folded = foldKey(key);
    Entry *e = findFolded(folded);
    if (!e)
        return false;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].entry.get() == e) {
            m_rows.erase(m_rows.begin() + qsizetype(i));
            break;
        }
    }
    // Dropping from nine rows to eight clears the index, since small tables are searched in order.
    if (m_rows.size() < kIndexFrom)
        m_index.clear();
    else
        m_index.remove(folded);
    changed();
    return true;
}

void KeyedTable::recycle()
{
    for (Row &row : m_rows) {
        *row.entry = Entry();
        m_spare.push_back(std::move(row.entry));
    }
    m_rows.clear();
    m_index.clear();
    changed();
}

void KeyedTable::clear()
{
    m_index.clear();
    m_rows.clear();
    changed();
}

Runtime g_runtime;

const QString &foldedKey(const QString &name)
{
    // Names repeat endlessly in loops; folding allocates, the cache does not.
    static QHash<QString, QString> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    // Very long names, and any name once the cache holds more than 200000 entries, go through one
    // scratch string that the next such call overwrites.
    if (name.size() > 256 || cache.size() > 200000) {
        static QString scratch;
        scratch = foldKey(name);
        return scratch;
    }
    return *cache.insert(name, foldKey(name));
}

void resetRunState()
{
    Runtime &r = rt();
    r.title = QStringLiteral("Kanvo");
    r.progressOn = false;
    r.instrument = 1;
    r.jpegProgressive = false;
    r.jpegQuality = 0;
    r.downloadAbort = false;
    r.interProgramMessage.clear();
    r.error = ErrorRecord();
    r.namedConstants = nullptr;
    r.globals.clear();
    r.procedures.clear();
    r.expressionCache.clear();
    r.locals = nullptr;
    r.currentLine = 0;
    r.currentFile = 0;
    r.currentStatement.text.clear(); // a report before the first statement quotes none
    resetComponentTable();           // rows added by 利用 belong to one run
    r.callerLine = -1;
    r.callDepth = 0;
    r.jumpFlag = r.leaveFlag = r.loopExit = r.blockExit = false;
    r.stopFlag = false;
    r.runStatus = StatusRunning;
    r.sore.clear();
    r.thisObject = r.keptThis = 0;
    r.drawing = {};
    seedRandomFromClock();
    // File 0 is made fresh here; runProgram fills its statements right after.
    r.context.files.clear();
    r.context.files.push_back(std::make_unique<FileRecord>());
}

} // namespace zem
