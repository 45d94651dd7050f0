/*
 * Runs the interpreter's control statements: もし conditions in block and one-line form, 繰り返す loops,
 * 分岐 branches, jumps to labels and exits. They share the Runtime from rt(): currentLine is the
 * line being run, and jumpFlag asks the walker to continue from currentLine instead. Each
 * block-running command runs its lines through executeLine and ends by pointing currentLine at the
 * line before where the walk resumes. leaveFlag, loopExit and blockExit carry exits outward until
 * the procedure, loop or block that owns them clears them. Parsed もし objects are kept in a cache
 * so each distinct text is taken apart once.
 */
#include "controlflow.h"

#include "buffermemo.h"
#include "conditions.h"
#include "errors.h"
#include "eventpump.h"
#include "executor.h"
#include "normalise.h"
#include "runtime.h"
#include "services/brackets.h"
#include "services/items.h"
#include "services/numbers.h"
#include "values.h"

#include <cmath>
#include <unordered_map>

namespace zem {
namespace {

// Result of the most recent condition that runCondition evaluated, in block or one-line form;
// lastConditionResult reads it.
bool g_lastCondition = false;

struct QStringHash {
    size_t operator()(const QString &s) const noexcept { return qHash(s); }
};

// kNotNara contains kNara, so a search for kNara can land inside a でないなら; makeConditionPlan tells
// the two apart by their positions.
const QString kNara = QStringLiteral("なら");
const QString kNotNara = QStringLiteral("でないなら");

// Executes line [b] of [lines] and returns the index the walk continues from
// (a jump moves it).
int executeLine(Statements &lines, int b)
{
    Runtime &r = rt();
    // Set before running so that a statement reading rt().currentLine, such as conditionStatement
    // or loopCommand, sees its own line.
    r.currentLine = b;
    executeStatement(lines[size_t(b)]);
    // A jump leaves currentLine at the line before its target; the caller's ++b then lands on the
    // target. The flag is cleared so it is used only once.
    if (r.jumpFlag) {
        r.jumpFlag = false;
        return r.currentLine;
    }
    return b;
}

// Any of these ends the walk of the current block; only blockExit is cleared by runBlock itself.
bool blockFlagsSet()
{
    Runtime &r = rt();
    return r.stopping() || r.leaveFlag || r.loopExit || r.blockExit;
}

// Declared ahead because runBlock calls it for 他でもし lines, and it calls runBlock in turn.
void runCondition(const QString &object, int headerLine);

// Runs the lines of a block from [b] at depth [depth]; [active] is the
// condition. Ends with a jump past the block.
void runBlock(bool active, int b, int depth)
{
    Runtime &r = rt();
    FileRecord &file = r.currentFileRecord();
    // The shared_ptr copy keeps the statement list alive while the lines run, even if the file
    // record's pointer is replaced.
    const std::shared_ptr<Statements> keep = file.statements;
    Statements &lines = *keep;
    const int n = int(lines.size());
    for (; b < n; ++b) {
        // Lines past the end of the depth table count as depth 0.
        const int d = b < int(file.blockDepth.size()) ? file.blockDepth[size_t(b)] : 0;
        const QString &text = lines[size_t(b)].text;
        // Only lines at the block's own depth are read as markers; deeper lines belong to nested
        // blocks.
        if (d == depth) {
            if (text == u"もし終わり")
                break;
            // An else marker ends the block when the branch so far was taken; otherwise it
            // switches running on for the lines after it.
            if (text == u"他なら" || text == u"でないなら") {
                if (active)
                    break;
                active = true;
                continue;
            }
            // text.mid(4) drops the four characters of 他でもし, and the rest is evaluated as a fresh
            // condition headed at this line.
            if (text.startsWith(QStringLiteral("他でもし"))) {
                // Either way the chain ends here: a one-line else-if, or one
                // that cannot be read, makes no jump of its own.
                if (!active) {
                    r.currentLine = b;
                    runCondition(trimBlanks(text.mid(4)), b);
                }
                break;
            }
        }
        // Deeper lines run too, since a nested header at this depth has its body one level down; a
        // nested block normally jumps past its own lines.
        if (d >= depth && active)
            b = executeLine(lines, b);
        if (blockFlagsSet())
            break;
    }
    // Running off the end without an end marker reports the error and makes no jump.
    if (b >= n) {
        reportError(Err::NoBlockEnd, Icon::Information);
        return;
    }
    if (r.stopping())
        return;
    // Clearing blockExit here means a もしから抜ける leaves only the innermost block.
    r.blockExit = false;
    int next = b;
    // The walk resumes at the first line from b whose depth is one less than the block's;
    // currentLine is set one before it because the walker increments.
    while (next < n && (next >= int(file.blockDepth.size()) || file.blockDepth[size_t(next)] != depth - 1))
        ++next;
    r.currentLine = next - 1;
    r.jumpFlag = true;
}

// A "もし" line's object taken apart once: the condition, its parts and the
// statements of the one-line form, classified once and kept.
struct ConditionPlan {
    bool readable = false;
    QString condition;
    bool anyOf = false;
    bool negated = false; // "でないなら" in the object
    // True when statements follow なら or でないなら on the header line; runCondition then runs thenPart
    // or elsePart instead of a block.
    bool oneLine = false;
    StatementRecord thenPart;
    StatementRecord elsePart;
};

// Example: "Ａ＝１なら 甲 でないなら 乙" has なら at 3 and でないなら at 8, giving then "甲" (mid(6, 8-1-6)) and else
// "乙" (mid(14)). Each offset skips the word plus one separator character. For "ＡがＢでないなら 乙" the
// first なら lies inside でないなら (nara == notNara + 3), so the condition "ＡがＢでない" loses its でない and
// only elseText is filled.
ConditionPlan makeConditionPlan(const QString &object)
{
    ConditionPlan plan;
    const qsizetype nara = object.indexOf(kNara);
    if (nara < 0)
        return plan;
    plan.readable = true;
    QString cond = object.left(nara);
    // Trailing blanks and one 、 are dropped, so "Ａ＝１、なら" reads like "Ａ＝１なら".
    while (cond.endsWith(u' '))
        cond.chop(1);
    if (cond.endsWith(u'、'))
        cond.chop(1);
    if (cond.endsWith(QStringLiteral("のどれか"))) {
        cond.chop(4);
        plan.anyOf = true;
    } else if (cond.endsWith(QStringLiteral("でない"))) {
        cond.chop(3);
    }
    plan.condition = cond;
    const qsizetype notNara = object.indexOf(kNotNara);
    plan.negated = notNara >= 0;
    QString thenText, elseText;
    if (notNara < 0) {
        thenText = object.mid(nara + 3);
    } else if (nara == notNara + 3) {
        elseText = object.mid(notNara + 6);
    } else {
        thenText = object.mid(nara + 3, std::max<qsizetype>(0, notNara - 1 - (nara + 3)));
        elseText = object.mid(notNara + 6);
    }
    thenText = trimBlanks(thenText);
    elseText = trimBlanks(elseText);
    plan.oneLine = !thenText.isEmpty() || !elseText.isEmpty();
    plan.thenPart = classifyLine(thenText);
    plan.elsePart = classifyLine(elseText);
    return plan;
}

// Cache entries are map nodes, so references to them stay valid as other plans are added. Objects
// over 1024 characters, or any new object once the cache holds over 100000 plans, are rebuilt into
// the single scratch plan each time.
ConditionPlan &conditionPlan(const QString &object)
{
    // Never emptied: the memo points into it.
    static std::unordered_map<QString, ConditionPlan, QStringHash> cache;
    static BufferMemo<ConditionPlan *> memo;
    static ConditionPlan scratch;
    if (ConditionPlan *const *known = memo.find(object))
        return **known;
    auto it = cache.find(object);
    if (it == cache.end()) {
        if (object.size() > 1024 || cache.size() > 100000) {
            scratch = makeConditionPlan(object);
            return scratch;
        }
        it = cache.emplace(object, makeConditionPlan(object)).first;
    }
    memo.keep(object, &it->second);
    return it->second;
}

void runCondition(const QString &object, int headerLine)
{
    Runtime &r = rt();
    ConditionPlan &plan = conditionPlan(object);
    if (!plan.readable) {
        reportError(Err::BadIf, Icon::Warning);
        return;
    }
    // The one-line form picks its part from the plain result. "でないなら 乙" works because its then
    // part is empty and its else part holds 乙.
    const bool result = evaluateCondition(plan.condition, plan.anyOf);
    g_lastCondition = result;
    if (plan.oneLine) {
        StatementRecord &part = result ? plan.thenPart : plan.elsePart;
        executeStatement(part);
        return;
    }
    // negated applies only to the block form, where a header ending in でないなら runs its lines when
    // the condition is false.
    const bool active = plan.negated ? !result : result;
    FileRecord &file = r.currentFileRecord();
    // The body normally sits one level below the header. When the line after the header has the
    // header's depth, that depth is used instead.
    const int own = headerLine < int(file.blockDepth.size()) ? file.blockDepth[size_t(headerLine)] : 0;
    int depth = own + 1;
    if (headerLine + 1 < int(file.blockDepth.size()) && file.blockDepth[size_t(headerLine + 1)] == own)
        depth = own;
    runBlock(active, headerLine + 1, depth);
}

// The loop's end line: the first line closing the loop at nesting 0, a
// procedure end, or the end of the file.
bool opensLoop(const StatementRecord &s)
{
    // NOTE: a one-line loop with its body in quotes has no end line, so it
    // does not open a nesting level.
    return s.verb.contains(QStringLiteral("繰り返")) && !s.verb.contains(QStringLiteral("抜け")) &&
           !s.verb.contains(QStringLiteral("終わり")) && !s.object.startsWith(u'「');
}

// Any verb containing both 繰り返 and 終わり closes a loop, including the loop-end statement.
bool closesLoop(const StatementRecord &s)
{
    return s.verb.contains(QStringLiteral("繰り返")) && s.verb.contains(QStringLiteral("終わり"));
}

// Returns lines.size() when nothing closes the loop. Only command and procedure lines are checked,
// so text in other kinds of line cannot open or close a loop.
int findLoopEnd(const Statements &lines, int from)
{
    int nesting = 0;
    int b = from;
    for (; b < int(lines.size()); ++b) {
        const StatementRecord &s = lines[size_t(b)];
        if (s.kind == KindProcEnd)
            return b;
        if (s.kind != KindCommand && s.kind != KindProcVerb && s.kind != KindProcWhole)
            continue;
        if (closesLoop(s)) {
            if (nesting == 0)
                return b;
            --nesting;
        } else if (opensLoop(s)) {
            ++nesting;
        }
    }
    return b;
}

// The comparison of a 分岐 case's trailing word, which the case text loses.
int takeBranchWord(QString &text)
{
    // A shorter word list than conditions' takePredicateWord, without より大きい, より小さい or 未満; the
    // remaining case text is trimmed on both sides.
    static const struct {
        const char16_t *word;
        int code;
    } kWords[] = {{u"より上", CmpGreater},
                  {u"より下", CmpLess},
                  {u"以上", CmpGreaterOrEqual},
                  {u"以下", CmpLessOrEqual},
                  {u"でない", CmpNotEqual}};
    for (const auto &w : kWords) {
        const QString word = QString::fromUtf16(w.word);
        if (text.endsWith(word)) {
            text.chop(word.size());
            text = trimBlanks(text);
            return w.code;
        }
    }
    return CmpEqual;
}

struct LoopPlan {
    // Set by a 永遠 prefix or argument, or by a loop with neither a count nor a limit; without a
    // count it pumps events before every pass.
    bool endless = false;
    bool hasCount = false;
    qint64 count = 0;
    bool hasLimit = false;
    double limit = 0;
    QString counter;
    bool eachItem = false;
    // それぞれ puts each item in それ when no target is given or when カウントして is used; otherwise the
    // target variable receives it.
    bool itemToSore = false;
    QStringList items;
    QString body; // inline body text
};

} // namespace

bool lastConditionResult()
{
    return g_lastCondition;
}

// The header line is rt().currentLine, which executeLine set just before running this statement.
void conditionStatement(StatementRecord &r, RunContext &, int, int)
{
    runCondition(r.object, rt().currentLine);
}

void loopCommand(StatementRecord &rec, RunContext &, int, int)
{
    Runtime &r = rt();
    // Leftover exit flags are cleared so an earlier exit cannot end this loop before its first
    // pass.
    r.leaveFlag = false;
    r.loopExit = false;
    const int loopLine = r.currentLine;
    StatementRecord w = rec;
    LoopPlan plan;
    if (w.text.startsWith(QStringLiteral("永遠に"))) {
        w = classifyLine(trimBlanks(w.text.mid(3)));
        plan.endless = true;
    }
    // args holds the texts of 回 (count), に, まで (limit) and から (start), in that order.
    const QStringList args = lookUpParticles(
        w, {QStringLiteral("回"), QStringLiteral("に"), QStringLiteral("まで"), QStringLiteral("から")});
    QString object = w.object;
    QString counter = w.target;
    bool runs = true;
    if (!args[0].isEmpty()) {
        const double c = std::nearbyint(evaluateNumber(args[0]));
        plan.hasCount = true;
        // The count is rounded to the nearest whole number and capped at 9e15. A negative count
        // reports an error, and the loop then runs no pass.
        plan.count = c > 9e15 ? qint64(9e15) : qint64(c);
        if (c < 0) {
            reportError(Err::BadNumber, Icon::Warning, ownText(Err::NegativeLoopCount));
            runs = false;
        }
    }
    QString itemTarget; // それぞれ: the variable that receives each item
    // The item list comes from the variable the object names, and its size becomes the count. The
    // object is cleared, so this form never has an inline body.
    if (w.verb.contains(QStringLiteral("それぞれ"))) {
        plan.eachItem = true;
        if (auto v = getVariableWithIndex(object))
            plan.items = listToArray(*v);
        plan.hasCount = true;
        plan.count = plan.items.size();
        const bool counting = w.verb.contains(QStringLiteral("カウントして"));
        plan.itemToSore = counter.isEmpty() || counting;
        if (counting)
            plan.counter = counter;
        else
            itemTarget = counter;
        object.clear();
    } else {
        if (args[1] == u"永遠")
            plan.endless = true;
        // A target such as "永遠、Ｉ" makes the loop endless and leaves "Ｉ" as the counter.
        if (counter.startsWith(QStringLiteral("永遠"))) {
            plan.endless = true;
            counter = counter.mid(2);
            if (counter.startsWith(u'、'))
                counter.remove(0, 1);
        }
        if (!plan.hasCount && args[2].isEmpty()) {
            if (w.verb.contains(QStringLiteral("終わり"))) {
                reportAs(Err::BadIfOrLoop, int(Err::BadName), Icon::Information);
                return;
            }
            plan.endless = true;
        }
        plan.body = object;
        plan.counter = counter;
    }
    if (!args[2].isEmpty()) {
        plan.hasLimit = true;
        plan.limit = evaluateNumber(args[2]);
    }
    const ValuePlan *counterPlan = nullptr;
    if (!plan.counter.isEmpty()) {
        // The counter starts from the から value, or else from its current value; its value plan is
        // found once for the increments.
        const double start = !args[3].isEmpty() ? evaluateNumber(args[3]) : variableNumber(plan.counter);
        assign(plan.counter, Value::fromNumber(start));
        counterPlan = planOf(plan.counter);
    }
    // Inline body.
    std::vector<StatementRecord> pieces;
    const bool inlineBody = !plan.body.isEmpty();
    if (inlineBody) {
        // An inline body must be in 「」. It is split at its last 。 outside brackets into at most
        // two statements.
        if (!plan.body.startsWith(u'「') || !plan.body.endsWith(u'」')) {
            reportError(Err::NoQuotes, Icon::Information);
            return;
        }
        const QString text = plan.body.mid(1, plan.body.size() - 2);
        const int dot = findLastOutsideBrackets(text, u"。");
        const QString before = dot >= 0 ? text.left(dot) : text;
        if (before.contains(kNara) && dot >= 0)
            return;
        pieces.push_back(classifyLine(trimBlanks(before)));
        if (dot >= 0)
            pieces.push_back(classifyLine(trimBlanks(text.mid(dot + 1))));
    }
    const std::shared_ptr<Statements> keep = r.currentFileRecord().statements;
    Statements &lines = *keep;
    // An inline loop has no end line, so end is the loop line itself.
    const int end = inlineBody ? loopLine : findLoopEnd(lines, loopLine + 1);
    const bool endIsProcEnd = end < int(lines.size()) && lines[size_t(end)].kind == KindProcEnd;
    if (plan.hasCount && plan.count == 0)
        runs = false;
    qint64 pass = 0;
    while (runs) {
        if (plan.endless && !plan.hasCount) {
            pumpEvents();
        } else if (plan.hasCount && pass >= plan.count) {
            break;
        }
        if (plan.eachItem) {
            const QString &item = plan.items[qsizetype(pass)];
            if (plan.itemToSore)
                r.sore = item;
            else
                assign(itemTarget, item);
        }
        // spendStep returning false ends the loop as well.
        if (r.stopping() || r.leaveFlag || r.loopExit || !spendStep())
            break;
        ++pass;
        if (inlineBody) {
            for (StatementRecord &p : pieces)
                executeStatement(p);
        } else {
            for (int b = loopLine + 1; b < end && b < int(lines.size()); ++b) {
                b = executeLine(lines, b);
                if (r.stopping() || r.leaveFlag || r.loopExit)
                    break;
            }
        }
        // A loop whose end is a procedure end rather than an end line stops after one pass.
        if (r.stopping() || r.leaveFlag || r.loopExit || endIsProcEnd)
            break;
        if (!plan.counter.isEmpty()) {
            // The limit is checked against the value before the increment. From 1 to 3, passes run
            // with Ｉ = 1, 2, 3; after the third, before = 3 ≥ 3 stops it with Ｉ at 4.
            const double before = variableNumber(plan.counter, counterPlan);
            assign(plan.counter, Value::fromNumber(before + 1), counterPlan);
            // NOTE: a counter that passes its limit ends the loop too, so a
            // loop from 10 to 1 does not run forever.
            if (plan.hasLimit && before >= plan.limit)
                break;
        }
    }
    if (!r.stopping() && !inlineBody) {
        // Setting currentLine to the end line makes the walk resume after it. At a procedure end
        // it is one line earlier, so the procedure end itself runs next.
        r.currentLine = endIsProcEnd ? end - 1 : std::min(end, int(lines.size()) - 1);
        r.jumpFlag = true;
    }
    // Only loopExit is consumed here; leaveFlag stays set so a procedure exit passes through the
    // loop.
    r.loopExit = false;
}

void branchCommand(StatementRecord &rec, RunContext &, int, int)
{
    Runtime &r = rt();
    if (rec.target.isEmpty()) {
        reportError(Err::NeedArgument, Icon::Information, QStringLiteral("変数"));
        return;
    }
    // The branch value is evaluated once and compared with every case.
    const QString value = evaluate(rec.target);
    const std::shared_ptr<Statements> keep = r.currentFileRecord().statements;
    Statements &lines = *keep;
    const int n = int(lines.size());
    const QString kCase = QStringLiteral("の場合");
    const QString kEnd = QStringLiteral("分岐終わり");
    int b = r.currentLine + 1;
    int nesting = 0;
    int start = -1;  // first body line of the chosen case
    QString oneLine; // a case's statement on its own line
    // The first pass finds the chosen case. Nested 分岐 blocks are skipped by counting their headers
    // and ends, and 他の場合 is taken only when no earlier case matched.
    for (; b < n; ++b) {
        const QString &text = lines[size_t(b)].text;
        if (text.contains(QStringLiteral("について分岐"))) {
            ++nesting;
            continue;
        }
        if (text == kEnd) {
            if (nesting == 0)
                break;
            --nesting;
            continue;
        }
        if (text == u"終わり") {
            reportError(Err::NoBranchEnd, Icon::Information);
            break;
        }
        if (nesting > 0)
            continue;
        if (text == u"他の場合") {
            start = b + 1;
            break;
        }
        const int at = findOutsideBrackets(text, kCase);
        if (at < 0)
            continue;
        QString caseText = text.left(at);
        // rest is what follows の場合; its first character is treated as a separator before a
        // one-line statement.
        const QString rest = text.mid(at + 3);
        const int code = takeBranchWord(caseText);
        bool holds = false;
        // A case holds when any of its separated items matches. For example "1、2以上の場合" tests both
        // items with CmpGreaterOrEqual.
        for (const QString &item : splitAtSeparators(caseText)) {
            if (compareValues(value, item, code)) {
                holds = true;
                break;
            }
        }
        if (holds) {
            oneLine = rest.size() > 1 ? rest.mid(1) : QString();
            start = b + 1;
            break;
        }
    }
    if (start >= 0) {
        if (!trimBlanks(oneLine).isEmpty())
            runCommandText(trimBlanks(oneLine));
        // The second pass runs lines until the next case at nesting 0, then skips ahead to the
        // matching 分岐終わり, counting nested branches.
        b = start;
        bool skipping = false;
        nesting = 0;
        for (; b < n; ++b) {
            const QString &text = lines[size_t(b)].text;
            if (text == u"終わり") {
                reportError(Err::NoBranchEnd, Icon::Information);
                break;
            }
            if (!skipping && nesting == 0 && findOutsideBrackets(text, kCase) >= 0)
                skipping = true;
            if (skipping) {
                if (text.contains(QStringLiteral("について分岐")))
                    ++nesting;
                else if (text == kEnd && nesting-- == 0)
                    break;
                continue;
            }
            if (text == kEnd)
                break;
            b = executeLine(lines, b);
            if (r.stopping() || r.leaveFlag || r.loopExit || r.blockExit)
                break;
        }
        if (b >= n)
            reportError(Err::NoBranchEnd, Icon::Information);
    }
    if (r.stopping())
        return;
    // The walk resumes after the line where the scan stopped, normally 分岐終わり.
    r.currentLine = std::min(b, n - 1);
    r.jumpFlag = true;
}

void jumpCommand(StatementRecord &rec, RunContext &, int, int)
{
    Runtime &r = rt();
    QString label = rec.target;
    if (label.isEmpty()) {
        reportError(Err::NoLabel, Icon::Warning, label);
        return;
    }
    // Labels are stored with a trailing full-width colon, so one is added when missing before
    // comparing line texts.
    if (!label.endsWith(u'：'))
        label += u'：';
    const Statements &lines = *r.currentFileRecord().statements;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == KindLabel && lines[i].text == label) {
            // currentLine points at the label line itself, so the walk continues with the line
            // after it.
            r.currentLine = int(i);
            r.jumpFlag = true;
            return;
        }
    }
    reportError(Err::NoLabel, Icon::Warning, label);
}

void exitCommand(StatementRecord &rec, RunContext &, int, int)
{
    Runtime &r = rt();
    static const QStringList kParticles = {QStringLiteral("から"), QStringLiteral("で")};
    const QStringList args = lookUpParticles(rec, kParticles);
    // The target is the text before から, or the object when there is none; a value after で becomes
    // それ before the flag is set.
    const QString target = args[0].isEmpty() ? rec.object : args[0];
    if (!args[1].isEmpty())
        r.sore = evaluateCell(args[1]);
    if (target.isEmpty() || target == u"手順")
        r.leaveFlag = true;
    else if (target == u"もし")
        r.blockExit = true;
    else if (target == u"繰り返し" || target == u"繰り返せ")
        r.loopExit = true;
    else
        reportError(Err::BadTarget, Icon::Warning, QStringLiteral("抜ける対象"));
}

} // namespace zem
