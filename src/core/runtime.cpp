#include "runtime.h"

#include "arithmetic.h"
#include "services/keys.h"
#include "services/random.h"

namespace zem {

Entry *KeyedTable::find(const QString &name) const
{
    return findFolded(foldedKey(name));
}

Entry *KeyedTable::findFolded(const QString &folded) const
{
    return m_index.value(folded, nullptr);
}

Entry *KeyedTable::add(const QString &key, Entry entry)
{
    const QString folded = foldKey(key);
    if (m_index.contains(folded))
        return nullptr;
    m_items.push_back(std::make_unique<Entry>(std::move(entry)));
    m_keys.push_back(key);
    Entry *e = m_items.back().get();
    m_index.insert(folded, e);
    return e;
}

bool KeyedTable::remove(const QString &key)
{
    const QString folded = foldKey(key);
    Entry *e = m_index.value(folded, nullptr);
    if (!e)
        return false;
    m_index.remove(folded);
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == e) {
            m_items.erase(m_items.begin() + qsizetype(i));
            m_keys.erase(m_keys.begin() + qsizetype(i));
            break;
        }
    }
    return true;
}

void KeyedTable::clear()
{
    m_index.clear();
    m_items.clear();
    m_keys.clear();
}

Runtime g_runtime;

const QString &foldedKey(const QString &name)
{
    // Names repeat endlessly in loops; folding allocates, the cache does not.
    static QHash<QString, QString> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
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
    r.downloadAbort = false;
    r.error = ErrorRecord();
    r.namedConstants = nullptr;
    r.globals.clear();
    r.procedures.clear();
    r.expressionCache.clear();
    r.locals = nullptr;
    r.currentLine = 0;
    r.currentFile = 0;
    r.callerLine = -1;
    r.callDepth = 0;
    r.jumpFlag = r.leaveFlag = r.loopExit = r.blockExit = false;
    r.stopFlag = false;
    r.runStatus = StatusRunning;
    r.sore.clear();
    r.thisObject = r.keptThis = 0;
    seedRandomFromClock();
    r.context.files.clear();
    r.context.files.push_back(std::make_unique<FileRecord>());
}

} // namespace zem
