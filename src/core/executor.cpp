#include "executor.h"

#include "components.h"

#include "errors.h"
#include "hostevents.h"
#include "normalise.h"
#include "runtime.h"
#include "services/brackets.h"
#include "services/keys.h"
#include "ui.h"
#include "values.h"

#include <QVarLengthArray>

#include <sys/resource.h>

#include <memory>
#include <optional>
#include <unordered_map>

namespace zem {
namespace {

const char *g_stackBase = nullptr;
size_t g_stackLimit = 6u << 20;

bool isHiragana(QChar c)
{
    return c.unicode() >= 0x3042 && c.unicode() <= 0x3093;
}

void runMulti(const StatementRecord &r)
{
    Runtime &rtm = rt();
    QString rest = r.text;
    for (;;) {
        const int dot = findLastOutsideBrackets(rest, u"。");
        if (dot < 0) {
            runCommandText(trimBlanks(rest));
            return;
        }
        const QString before = rest.left(dot);
        if (before.contains(QStringLiteral("なら")))
            return;
        runCommandText(trimBlanks(before));
        rest = rest.mid(dot + 1);
        if (rtm.stopping() || rtm.leaveFlag)
            return;
    }
}

// The entry of [table] whose key occurs earliest in [verb] with the rest
// check passing; on equal positions the earlier entry wins. Entries that
// match only as a whole are left out when [skipPerfect].
// Keys of one table by their first character, kept while the table is unchanged,
// so a verb is scanned once rather than once per key: a long line of junk
// against a thousand commands would otherwise take seconds.
struct FirstCharIndex {
    const KeyedTable *table = nullptr;
    quint64 version = 0;
    bool skipPerfect = false;
    std::unordered_map<char16_t, std::vector<int>> byFirst;
};

const FirstCharIndex &firstCharIndex(const KeyedTable &t, bool skipPerfect)
{
    static FirstCharIndex kept[2];
    FirstCharIndex &x = kept[skipPerfect ? 1 : 0];
    if (x.table == &t && x.version == t.version() && x.skipPerfect == skipPerfect)
        return x;
    x.table = &t;
    x.version = t.version();
    x.skipPerfect = skipPerfect;
    x.byFirst.clear();
    for (int i = 0; i < t.size(); ++i) {
        if (skipPerfect && t.at(i)->perfectMatch)
            continue;
        const QString &key = t.keyAt(i);
        if (!key.isEmpty())
            x.byFirst[key.at(0).unicode()].push_back(i);
    }
    return x;
}

const Entry *earliestInVerb(const KeyedTable &t, const QString &verb, bool skipPerfect)
{
    const FirstCharIndex &index = firstCharIndex(t, skipPerfect);
    if (index.byFirst.empty())
        return nullptr;
    const int n = int(verb.size());
    // As restCheck: a key must run to the verb's end, trailing hiragana aside.
    int last = n - 1;
    while (last >= 0 && isHiragana(verb[last]))
        --last;
    for (int i = 0; i < n; ++i) {
        if (const auto found = index.byFirst.find(verb[i].unicode()); found != index.byFirst.end()) {
            // Table order breaks ties at one position.
            for (const int row : found->second) {
                const QString &key = t.keyAt(row);
                if ((i > last || key.size() == last - i + 1) && QStringView(verb).mid(i).startsWith(key))
                    return t.at(row);
            }
        }
        if (const int k = openingKind(verb[i]))
            i = skipBracket(k, verb, i);
    }
    return nullptr;
}

// True when what [r]'s verb was resolved to may have changed since.
bool resolvedBefore(const StatementRecord &r)
{
    const Runtime &rtm = rt();
    return r.proceduresAt != rtm.procedures.version() || r.commandsAt != rtm.commands.version();
}

// A command addressed to 呼び出し元 goes to the host; true when it is done
// (the host handled it, or there is no host to tell).
bool toCaller(const StatementRecord &r)
{
    QString head = r.object;
    QString verb = r.verb;
    QString value = r.object;
    const int inVerb = findOutsideBrackets(r.verb, u"の");
    if (inVerb >= 0) {
        head = r.verb.left(inVerb);
        verb = r.verb.mid(inVerb + 1);
    } else if (const int inText = findOutsideBrackets(r.text, u"の"); inText >= 0) {
        head = r.text.left(inText);
        const int inObject = findOutsideBrackets(r.object, u"の");
        value = inObject >= 0 ? r.object.mid(inObject + 1) : r.object;
    }
    if (trimBlanks(head) != callerObjectName())
        return false;
    HostEvents *host = hostEvents();
    if (!host)
        return true;
    return host->notified(verb, value == head ? QString() : evaluate(value));
}

void runCommand(StatementRecord &r)
{
    Runtime &rtm = rt();
    if (!r.classified)
        r.classified = std::make_shared<const ClassifiedParts>(
            ClassifiedParts{r.markedText, r.verb, r.object, r.target, r.arguments});
    if (resolvedBefore(r)) {
        // Resolved again from the parts as classified.
        r.handler = nullptr;
        r.markedText = r.classified->markedText;
        r.verb = r.classified->verb;
        r.object = r.classified->object;
        r.target = r.classified->target;
        r.arguments = r.classified->arguments;
    }
    r.proceduresAt = rtm.procedures.version();
    r.commandsAt = rtm.commands.version();
    rtm.currentStatement.text = r.text;
    if (!r.handler) {
        if ((r.text.contains(callerObjectName()) && toCaller(r)) || offerToComponent(r.verb, r.object))
            return;
        const Entry *entry = rtm.commands.find(r.verb);
        if (!entry) {
            if (rtm.procedures.find(r.text)) {
                r.kind = KindProcWhole;
                callUserProcedure(r.text, QString(), CallForm::Command, &r);
                return;
            }
            if (rtm.procedures.find(r.verb)) {
                r.kind = KindProcVerb;
                callUserProcedure(r.verb, r.text, CallForm::Command, &r);
                return;
            }
            if (const Entry *p = earliestInVerb(rtm.procedures, r.verb, false)) {
                const QString key = p->name.startsWith(u'!') ? p->name.mid(1) : p->name;
                callUserProcedure(key, r.text, CallForm::Command, &r);
                return;
            }
            entry = earliestInVerb(rtm.commands, r.verb, true);
        }
        if (!entry || !entry->command) {
            if (r.verb == u"\r")
                return;
            reportError(Err::UnknownCommand, Icon::Warning, r.verb.isEmpty() ? r.text : r.verb);
            return;
        }
        r.handler = entry->command;
        particleSplit(r, entry->joshi);
    }
    r.handler(r, rtm.context, 0, 0);
}

} // namespace

const Entry *findCommand(const QString &verb)
{
    const KeyedTable &commands = rt().commands;
    if (const Entry *entry = commands.find(verb))
        return entry;
    return earliestInVerb(commands, verb, true);
}

bool restCheck(QStringView verb, QStringView name, int pos)
{
    qsizetype last = verb.size() - 1;
    while (last >= pos && isHiragana(verb[last]))
        --last;
    if (last < pos)
        return true;
    return verb.mid(pos, last - pos + 1) == name;
}

void StackDepthGuard::setBase(const void *base)
{
    g_stackBase = static_cast<const char *>(base);
    rlimit rl{};
    if (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) {
        // Leave room for Qt, the C library and the handlers below the deepest frame.
        const size_t cur = size_t(rl.rlim_cur);
        g_stackLimit = cur > (2u << 20) ? cur - (1536u << 10) : cur / 2;
    } else {
        g_stackLimit = 64u << 20;
    }
}

StackDepthGuard::StackDepthGuard()
{
    Runtime &r = rt();
    ++r.callDepth;
    char here = 0;
    if (!g_stackBase || r.stopping())
        return;
    const size_t used = size_t(g_stackBase > &here ? g_stackBase - &here : &here - g_stackBase);
    if (used > g_stackLimit) {
        m_exceeded = true;
        reportError(Err::TooDeep, Icon::Critical, r.currentStatement.text);
        r.stopFlag = true;
    }
}

StackDepthGuard::~StackDepthGuard()
{
    --rt().callDepth;
}

QStringList lookUpParticles(StatementRecord &r, const QStringList &particles)
{
    return particleSplit(r, particles);
}

void runCommandText(const QString &text)
{
    StatementRecord r = classifyLine(text);
    executeStatement(r);
}

bool spendStep()
{
    Runtime &r = rt();
    if (r.stepBudget < 0)
        return true;
    if (r.stepBudget == 0) {
        r.stopFlag = true;
        return false;
    }
    --r.stepBudget;
    return true;
}

void executeStatement(StatementRecord &r)
{
    if (r.text.isEmpty() || !spendStep())
        return;
    Runtime &rtm = rt();
    if (HostEvents *host = hostEvents()) {
        // Only lines of the program stop: not the parts of a line (。) nor
        // the lines a host runs itself.
        const Statements &lines = *rtm.file(rtm.currentFile).statements;
        if (!lines.empty() && &r >= lines.data() && &r < lines.data() + lines.size()) {
            host->beforeLine(rtm.currentFile, rtm.currentLine);
            if (rtm.stopping())
                return;
        }
    }
    switch (r.kind) {
    case KindCommand:
        runCommand(r);
        break;
    case KindAssign:
        assignStatement(r);
        break;
    case KindSetting:
        if (r.handler)
            r.handler(r, rtm.context, 0, 0);
        break;
    case KindPropertyAssign:
        if (r.noPropertyAt != rtm.objectsVersion + 1 && rtm.objects && rtm.objects->isProperty(r.verb)) {
            rtm.objects->setProperty(r.verb, r.object);
            break;
        }
        // Whether a target names a property depends on the objects alone,
        // unless it starts from それ or これ.
        if (!r.verb.startsWith(u'そ') && !r.verb.startsWith(u'こ'))
            r.noPropertyAt = rtm.objectsVersion + 1;
        assign(r.verb, evaluate(r.object));
        break;
    case KindCondition:
        if (rtm.conditionStatement)
            rtm.conditionStatement(r, rtm.context, 0, 0);
        break;
    case KindMulti:
        runMulti(r);
        break;
    case KindProcWhole:
    case KindProcVerb:
        // A procedure taken away or shadowed since: the line is a command again.
        if (resolvedBefore(r)) {
            r.kind = KindCommand;
            runCommand(r);
            break;
        }
        rtm.currentStatement.text = r.text;
        if (r.kind == KindProcWhole)
            callUserProcedure(r.text, QString(), CallForm::Command, &r);
        else
            callUserProcedure(r.verb, r.text, CallForm::Command, &r);
        break;
    default:
        break;
    }
}

void runStatements(const std::shared_ptr<Statements> &lines)
{
    // Procedure bodies, from a header to its "終わり", are skipped.
    Runtime &r = rt();
    bool running = true;
    int i = 0;
    while (i < int(lines->size())) {
        r.currentLine = i;
        StatementRecord &s = (*lines)[size_t(i)];
        if (s.kind == KindProcHeader)
            running = false;
        if (running)
            executeStatement(s);
        if (s.kind == KindProcEnd)
            running = true;
        i = r.currentLine + 1;
        if (r.stopping())
            break;
    }
}

void runMainPart(int fileNumber)
{
    runStatements(rt().file(fileNumber).statements);
}

namespace {

// A call's frame, taken from the frames of calls that have returned: a call
// then allocates nothing for its table and its entries.
class FrameLease {
public:
    FrameLease()
    {
        std::vector<std::unique_ptr<KeyedTable>> &free = pool();
        if (free.empty()) {
            m_table = std::make_unique<KeyedTable>(KeyedTable::Frame);
        } else {
            m_table = std::move(free.back());
            free.pop_back();
        }
    }
    ~FrameLease()
    {
        m_table->recycle();
        std::vector<std::unique_ptr<KeyedTable>> &free = pool();
        if (free.size() < 64)
            free.push_back(std::move(m_table));
    }
    FrameLease(const FrameLease &) = delete;
    FrameLease &operator=(const FrameLease &) = delete;
    KeyedTable &operator*() const { return *m_table; }

private:
    static std::vector<std::unique_ptr<KeyedTable>> &pool()
    {
        static std::vector<std::unique_ptr<KeyedTable>> frames;
        return frames;
    }
    std::unique_ptr<KeyedTable> m_table;
};

} // namespace

void runProcedure(const Entry &entry, KeyedTable *parameters)
{
    Runtime &r = rt();
    // Entries come from the procedure table, which holds procedures of loaded
    // files only: anything else is a fault of ours, not of the program.
    Q_ASSERT(!entry.name.isEmpty());
    Q_ASSERT(entry.num >= 0 && entry.num < int(r.context.files.size()));
    if (entry.name.isEmpty() || entry.num < 0 || entry.num >= int(r.context.files.size()))
        return;
    StackDepthGuard guard; // reports a recursion too deep for the stack
    if (guard.exceeded())
        return;
    KeyedTable *savedLocals = r.locals;
    // A procedure always has a local scope, for ここだけの変数 to fill.
    std::optional<FrameLease> ownLocals;
    if (!parameters)
        ownLocals.emplace();
    r.locals = parameters ? parameters : &**ownLocals;
    const int savedLine = r.currentLine;
    const int savedFile = r.currentFile;
    const ErrorMode savedMode = r.error.mode;
    r.callerLine = savedLine;
    r.currentFile = entry.num;
    r.sore.clear();
    const std::shared_ptr<Statements> lines = r.file(entry.num).statements;
    for (int line = entry.line; line >= 0 && line < int(lines->size()); ++line) {
        if (r.stopping() || r.leaveFlag)
            break;
        StatementRecord &s = (*lines)[size_t(line)];
        if (s.kind == KindProcEnd)
            break;
        r.currentLine = line;
        executeStatement(s);
        if (r.jumpFlag) {
            line = r.currentLine;
            r.jumpFlag = false;
        }
    }
    r.leaveFlag = false;
    r.locals = savedLocals;
    if (!r.stopping()) {
        r.currentLine = savedLine;
        r.currentFile = savedFile;
    }
    r.callerLine = -1;
    r.error.mode = savedMode;
}

namespace {

struct Parameter {
    QString name;
    QString folded; // its variable key
    QString particle;
};

// A procedure's parameter list read once.
struct Signature {
    int error = 0; // 1: two parameters without particle in brackets; 2: particle "の"
    bool positional = false;
    std::vector<Parameter> params;
    QStringList particles;
};

Signature readSignature(const QString &list)
{
    Signature sig;
    bool unnamedSeen = false;
    const QStringList specs = list.split(u',');
    for (const QString &item : specs) {
        Parameter p;
        const qsizetype close = item.indexOf(u'］');
        if (close >= 0) {
            p.particle = item.mid(close + 1).trimmed();
            const qsizetype open = item.indexOf(u'［');
            p.name = item.mid(open + 1, close - open - 1);
            if (p.particle.isEmpty()) {
                if (unnamedSeen) {
                    sig.error = 1;
                    return sig;
                }
                unnamedSeen = true;
                sig.positional = true;
            } else if (p.particle == u"の") {
                sig.error = 2;
                return sig;
            }
        } else {
            sig.positional = true;
        }
        sig.params.push_back(p);
    }
    // A positional parameter is named by its whole text in the list.
    for (size_t i = 0; i < sig.params.size(); ++i) {
        if (sig.positional)
            sig.params[i].name = specs[qsizetype(i)];
        sig.params[i].folded = foldKey(sig.params[i].name);
        sig.particles << sig.params[i].particle;
    }
    return sig;
}

struct TextHash {
    size_t operator()(const QString &s) const noexcept { return qHash(s); }
};

// Node-based, so a signature stays put while nested calls add others.
const Signature &signatureOf(const QString &list)
{
    static std::unordered_map<QString, Signature, TextHash> cache;
    // A recursive procedure asks for the same list on every call: the last
    // one answers by identity (the kept text holds its buffer, so the same
    // buffer means the same text).
    static QString lastList;
    static const Signature *last = nullptr;
    if (last && list.constData() == lastList.constData() && list.size() == lastList.size())
        return *last;
    auto it = cache.find(list);
    if (it == cache.end())
        it = cache.emplace(list, readSignature(list)).first;
    lastList = list;
    last = &it->second;
    return it->second;
}

} // namespace

QStringList functionFormSplit(const QString &a, const QStringList &particles, int flags)
{
    QString work = a;
    for (const QString &p : particles) {
        if (p.isEmpty())
            continue;
        int at = -1;
        for (int from = -1;;) {
            at = findLastOutsideBrackets(work, p + u'、', from);
            if (at < 0)
                break;
            if (at + p.size() >= work.size() || work[at + p.size()] != kMark)
                break;
            if (at == 0) {
                at = -1;
                break;
            }
            from = at - 1;
        }
        if (at < 0) {
            for (int from = -1;;) {
                at = findLastOutsideBrackets(work, p, from);
                if (at < 0)
                    break;
                if (at + p.size() >= work.size() || work[at + p.size()] != kMark)
                    break;
                if (at == 0) {
                    at = -1;
                    break;
                }
                from = at - 1;
            }
        }
        if (at < 0)
            continue;
        work.insert(at + p.size(), kMark);
        work.insert(at, kMark);
    }
    if (work.count(kMark) < flags)
        return splitAtSeparators(a);
    QString cleaned;
    cleaned.reserve(work.size());
    for (qsizetype i = 0; i < work.size(); ++i) {
        if (work[i] == u'、' && i > 0 && work[i - 1] == kMark)
            continue;
        cleaned += work[i];
    }
    const QStringList parts = cleaned.split(kMark);
    QStringList out;
    for (const QString &p : particles) {
        QString value;
        for (qsizetype k = 1; k < parts.size(); k += 2) {
            const QString &found = parts[k];
            if (found == p || ((found == u"に" || found == u"へ") && (p == u"に" || p == u"へ"))) {
                value = trimBlanks(parts[k - 1]);
                break;
            }
        }
        out << value;
    }
    return out;
}

bool callUserProcedure(const QString &name, const QString &arguments, CallForm form, StatementRecord *r)
{
    Entry *entry = rt().procedures.find(name);
    if (!entry)
        return false;
    callProcedure(*entry, name, arguments, form, r);
    return true;
}

namespace {

// The pieces of a positional call's argument text, trimmed, with their value
// plans: the same call text (a line in a loop, a recursive call) is split
// once. The kept text holds its buffer, so the same buffer is the same text.
struct CallPieces {
    QString text;
    QStringList pieces;
    std::vector<const ValuePlan *> plans;
};

const CallPieces &callPieces(const QString &a)
{
    static std::unordered_map<const QChar *, CallPieces> kept;
    auto it = kept.find(a.constData());
    if (it != kept.end() && it->second.text.size() == a.size())
        return it->second;
    if (kept.size() > 4096)
        kept.clear();
    CallPieces c;
    c.text = a;
    if (!a.isEmpty())
        for (const QString &piece : splitAtSeparators(a))
            c.pieces << trimBlanks(piece);
    for (const QString &piece : c.pieces)
        c.plans.push_back(planOf(piece));
    return kept.insert_or_assign(a.constData(), std::move(c)).first->second;
}

// What a running procedure needs of its entry, which a procedure it calls may
// replace (実行, 参照): its name, file and first line.
Entry callCopy(const Entry &entry)
{
    Entry copy;
    copy.name = entry.name;
    copy.num = entry.num;
    copy.line = entry.line;
    return copy;
}

} // namespace

void callProcedure(Entry &entry, const QString &name, const QString &arguments, CallForm form,
                   StatementRecord *r)
{
    if (entry.value.isEmpty()) {
        if (form == CallForm::Function && !arguments.isEmpty()) {
            reportError(Err::NoArguments, Icon::Warning, name);
            return;
        }
        const Entry copy = callCopy(entry);
        runProcedure(copy, nullptr);
        return;
    }
    const Signature &sig = signatureOf(entry.value);
    if (sig.error == 1) {
        reportAs(Err::BadProcedureBrackets, int(Err::BadParameters), Icon::Warning);
        return;
    }
    if (sig.error == 2) {
        reportAs(Err::NoParticleNo, int(Err::BadParameters), Icon::Warning);
        return;
    }
    const bool positional = sig.positional;
    const std::vector<Parameter> &params = sig.params;
    const QStringList &particles = sig.particles;

    QStringList pieces;
    // Copied: the calls made while evaluating the pieces may drop the kept split.
    QVarLengthArray<const ValuePlan *, 4> piecePlans;
    bool planned = false;
    if (positional) {
        const CallPieces &c = callPieces(form == CallForm::Command && r ? r->object : arguments);
        pieces = c.pieces;
        piecePlans.append(c.plans.data(), qsizetype(c.plans.size()));
        planned = true;
    } else if (form == CallForm::Command && r) {
        pieces = lookUpParticles(*r, particles);
    } else {
        entry.joshi = particles;
        entry.flags = int(params.size());
        pieces = functionFormSplit(arguments, particles, entry.flags);
    }
    FrameLease lease;
    KeyedTable &table = *lease;
    // What "!" copies back: the variables given and the pieces as written.
    const bool copyBack = entry.name.startsWith(u'!');
    QVarLengthArray<QString, 4> sources(copyBack ? qsizetype(params.size()) : 0);
    QVarLengthArray<QString, 4> rawPieces(copyBack ? qsizetype(params.size()) : 0);
    for (size_t i = 0; i < params.size() && i < size_t(pieces.size()); ++i) {
        const QString piece = planned ? pieces.at(qsizetype(i)) : trimBlanks(pieces.at(qsizetype(i)));
        const ValuePlan *plan = planned ? piecePlans[qsizetype(i)] : planOf(piece);
        if (copyBack)
            rawPieces[qsizetype(i)] = piece;
        Entry v;
        v.name = params[i].name;
        if (Entry *var = findVariableWritten(piece, plan)) {
            v.value = var->value;
            if (copyBack)
                sources[qsizetype(i)] = piece;
        } else {
            v.value = evaluateCell(piece, plan);
        }
        table.put(params[i].name, params[i].folded, std::move(v));
    }
    const Entry copy = callCopy(entry);
    runProcedure(copy, &table);
    if (copyBack) {
        for (size_t i = 0; i < params.size(); ++i) {
            if (sources[qsizetype(i)].isEmpty())
                continue;
            Entry *v = table.findFolded(params[i].folded);
            if (!v)
                continue;
            QString value = v->value;
            const qsizetype nul = value.indexOf(QChar(0));
            if (nul >= 0)
                value.truncate(nul);
            if (value != stripOuterBrackets(rawPieces[qsizetype(i)], u'「'))
                assign(sources[qsizetype(i)], value);
        }
    }
}

} // namespace zem
