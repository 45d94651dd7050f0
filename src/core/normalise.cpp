/*
 * Turns a program's source text into classified statement records. normaliseProgram removes tabs
 * and block comments and splits on CRLF. linePass then strips line comments, joins continued lines
 * and checks parenthesis balance. classifyLine sorts each line into a kind and fills its verb,
 * object and target. splitParticles cuts a line at particles such as を, へ and に, and particleSplit
 * wraps it with a small per-record memo so repeated splits reuse earlier results. Removed comments
 * and joined lines leave empty lines behind, so line numbers stay valid.
 */
#include "normalise.h"

#include "errors.h"
#include "runtime.h"
#include "services/brackets.h"

namespace zem {
QStringList splitParticles(StatementRecord &r, const QStringList &particles);

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Removes block comments; each is replaced by the line breaks it held so that
// later lines keep their numbers. Returns false (after reporting) when a "*/"
// is missing.
bool removeBlockComments(QString &text)
{
    int p = findOutsideBrackets(text, u"/*", 0);
    if (p < 0)
        return true;
    QString out;
    out.reserve(text.size());
    int pos = 0;
    while (p >= 0) {
        const qsizetype q = text.indexOf(QStringLiteral("*/"), p + 2);
        if (q < 0) {
            const int line = int(QStringView(text).left(p).count(kCrLf)) + 1;
            reportAs(Err::CommentNotClosed, int(Err::BadName), Icon::Warning, QStringLiteral("/*"), QString(),
                     line);
            return false;
        }
        out += QStringView(text).mid(pos, p - pos);
        const int breaks = int(QStringView(text).mid(p, q + 2 - p).count(kCrLf));
        for (int i = 0; i < breaks; ++i)
            out += kCrLf;
        // NOTE: copies of the comment's text inside quotes are kept as written;
        // replacing them would change the program's strings.
        pos = int(q + 2);
        p = findOutsideBrackets(text, u"/*", pos);
    }
    out += QStringView(text).mid(pos);
    text = out;
    return true;
}

// Where a line comment starts, or -1.
int lineCommentStart(QStringView line)
{
    // A quote mark, "//" or "ーー" starts a comment only outside （）, 「」 and ［］. These brackets do
    // not nest here: the first matching closer returns to Outside.
    enum { Outside, Paren, Quote, Square } state = Outside;
    const int n = int(line.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = line[i];
        switch (state) {
        case Outside:
            if (c == u'’' || c == u'\'')
                return i;
            if (i + 1 < n && ((c == u'/' && line[i + 1] == u'/') || (c == u'ー' && line[i + 1] == u'ー')))
                return i;
            if (c == u'（')
                state = Paren;
            else if (c == u'「')
                state = Quote;
            else if (c == u'［')
                state = Square;
            break;
        case Paren:
            if (c == u'）')
                state = Outside;
            break;
        case Quote:
            if (c == u'」')
                state = Outside;
            break;
        case Square:
            if (c == u'］')
                state = Outside;
            break;
        }
    }
    return -1;
}

// Opening minus closing parentheses outside 「」.
int parenBalance(QStringView line)
{
    // Both widths of parentheses count. Quotes do not nest, so the first 」 ends quoting.
    int open = 0, close = 0;
    bool quoted = false;
    for (QChar c : line) {
        if (c == u'「')
            quoted = true;
        else if (c == u'」')
            quoted = false;
        else if (!quoted && (c == u'（' || c == u'('))
            ++open;
        else if (!quoted && (c == u'）' || c == u')'))
            ++close;
    }
    return open - close;
}

void linePass(QStringList &lines)
{
    // pending gathers continued lines, and pendingCount says how far back the first of them lies.
    QString pending;
    int pendingCount = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QString &line = lines[i];
        const int comment = lineCommentStart(line);
        if (comment >= 0) {
            // A line with a comment is only truncated: it is neither joined with pending text nor
            // checked for balance.
            line.truncate(comment);
        } else if (line.endsWith(u'、')) {
            pending += line;
            line.clear();
            ++pendingCount;
        } else if (line.endsWith(u'_')) {
            pending += QStringView(line).chopped(1);
            pending += kCrLf;
            line.clear();
            ++pendingCount;
        } else if (pendingCount > 0) {
            lines[i - pendingCount] = pending + line;
            line.clear();
            pending.clear();
            pendingCount = 0;
        } else if (!line.isEmpty()) {
            const int balance = parenBalance(line);
            if (balance != 0) {
                // The surplus is reported as a count: "（（a）" reports one missing close.
                reportAs(balance > 0 ? Err::MissingCloseParen : Err::MissingOpenParen, 0, Icon::Information,
                         QString::number(std::abs(balance)), QString(), i + 1);
                return; // the rest stays exactly as split
            }
        }
        line = trimBlanks(line);
    }
}

// The first "、" or blank etc. used to cut a command line without particles.
void splitVerbFirst(StatementRecord &r, const QString &line)
{
    // The first blank outside brackets cuts verb from object. An opening parenthesis cuts only
    // when the trimmed line ends in a closing one, so "表示（a）" gives verb 表示. Other brackets are
    // skipped whole.
    const int n = int(line.size());
    int cut = -1;
    for (int i = 0; i < n; ++i) {
        const QChar c = line[i];
        if (c == u' ' || c == u'　') {
            cut = i;
            break;
        }
        if (c == u'（' || c == u'(') {
            const QString t = trimBlanks(line);
            if (t.endsWith(u')') || t.endsWith(u'）'))
                cut = i;
            break;
        }
        const int k = openingKind(c);
        if (k)
            i = skipBracket(k, line, i);
    }
    if (cut >= 0) {
        r.verb = line.left(cut);
        r.object = stripOuterBrackets(trimBlanks(line.mid(cut)), u'（');
    } else {
        r.verb = line;
        r.object.clear();
    }
}

void classifyCommand(StatementRecord &r, const QString &line)
{
    r.kind = KindCommand;
    // に is listed after へ, and both fill the target.
    static const QStringList kParticles = {QStringLiteral("を"), QStringLiteral("へ"), QStringLiteral("に")};
    particleSplit(r, kParticles);
    const QStringList parts = r.markedText.split(kMark);
    // Each placed particle adds two marks, so k particles give 2k+1 parts.
    const int found = int(parts.size() / 2);
    if (found > 0) {
        if (found == 1 && !r.target.isEmpty() &&
            (line.contains(QStringLiteral("へ　")) || line.contains(QStringLiteral("へ ")))) {
            r.verb = parts[0] + u'へ';
            r.object = trimBlanks(parts[2]);
            return;
        }
    } else {
        splitVerbFirst(r, line);
    }
    r.verb = trimBlanks(r.verb);
    // Only the text after the last 、 outside brackets stays as the verb, so "a、表示" keeps "表示".
    const int comma = findLastOutsideBrackets(r.verb, u"、");
    if (comma >= 0)
        r.verb = r.verb.mid(comma + 1);
}

} // namespace

QStringList particleSplit(StatementRecord &r, const QStringList &particles)
{
    if (r.particleMemo) {
        // same compares buffer identity and size, not contents; it holds when implicit sharing
        // left both values on one buffer.
        auto same = [](const auto &a, const auto &b) {
            return a.constData() == b.constData() && a.size() == b.size();
        };
        // A record left as a settled split made it has that split's result.
        for (const ParticleMemo &m : *r.particleMemo)
            if (m.settled && same(r.markedText, m.outMarked) && same(r.object, m.object) &&
                same(r.target, m.target) && same(r.verb, m.verb) && same(r.arguments, m.arguments) &&
                (same(m.particles, particles) || m.particles == particles))
                return m.arguments;
        // Assigning a text its own buffer still costs: skipped.
        auto take = [&same](auto &field, const auto &value) {
            if (!same(field, value))
                field = value;
        };
        // Otherwise a memo whose inputs equal the record's current texts replays its outputs
        // without splitting again.
        for (const ParticleMemo &m : *r.particleMemo) {
            if (m.inMarked == r.markedText && m.particles == particles && m.inObject == r.object &&
                m.inTarget == r.target) {
                take(r.markedText, m.outMarked);
                take(r.object, m.object);
                take(r.target, m.target);
                take(r.verb, m.verb);
                take(r.arguments, m.arguments);
                return m.arguments;
            }
        }
    }
    ParticleMemo memo;
    memo.particles = particles;
    memo.inMarked = r.markedText;
    memo.inObject = r.object;
    memo.inTarget = r.target;
    const QStringList args = splitParticles(r, particles);
    memo.outMarked = r.markedText;
    memo.object = r.object;
    memo.target = r.target;
    memo.verb = r.verb;
    memo.arguments = args;
    // A split that left the marked text, object and target unchanged is settled, which lets the
    // identity check above accept it later.
    memo.settled =
        memo.inMarked == memo.outMarked && memo.inObject == memo.object && memo.inTarget == memo.target;
    if (!r.particleMemo)
        r.particleMemo = std::make_shared<std::vector<ParticleMemo>>();
    // At most eight memos are kept per record; later splits still run but are not remembered.
    if (r.particleMemo->size() < 8)
        r.particleMemo->push_back(std::move(memo));
    return args;
}

namespace {

// Whether the particle at [at], [size] characters long, is part of the name
// of a built-in function written in [work], as で is in ＥＵＣで開け（…） and
// に in お気に入りフォルダ. Every character of a name is a letter or a digit;
// the name ends at its argument's "（" or where the word ends.
bool inFunctionName(const QString &work, int at, int size)
{
    constexpr int kLongestName = 24;
    const int n = int(work.size());
    auto inWord = [](QChar c) { return c.isLetterOrNumber(); };
    int end = at + size;
    // The word is extended while letters or digits follow. It gives up once it runs more than 24
    // characters past the particle's start.
    while (end < n && inWord(work[end]))
        if (++end - at > kLongestName)
            return false;
    const KeyedTable &functions = rt().functions;
    // For に in お気に入りフォルダ, the texts tried are に入りフォルダ, 気に入りフォルダ and お気に入りフォルダ, each ending where
    // the word ends. Only entries with a function handler count.
    for (int start = at; start >= 0 && at - start <= kLongestName; --start) {
        if (start < at && !inWord(work[start]))
            break;
        const Entry *e = functions.find(work.mid(start, end - start));
        if (e && e->function)
            return true;
    }
    return false;
}

// The last occurrence of the particle [p] outside brackets, one followed by
// "、" first, that is not inside a function's name; -1 when none.
int findParticle(const QString &work, const QString &p)
{
    // NOTE: a particle inside a function's name is skipped so that the name
    // stays whole: ＥＵＣで開け（…）を表示 shows the file read as EUC-JP instead
    // of reading it in the code page with "ＥＵＣ" taken as the style.
    // Each search scans the whole line: a hostile line of names is looked
    // past only so far.
    constexpr int kNamesLookedPast = 16;
    // The occurrence followed by 、 is searched first; a plain occurrence is searched only when
    // that finds nothing.
    for (const QString &word : {p + u'、', p}) {
        int at = findLastOutsideBrackets(work, word);
        // Each occurrence inside a function name steps back to the previous one. After 16 steps
        // the occurrence then held is returned as is.
        for (int passed = 0; at >= 0 && passed < kNamesLookedPast && inFunctionName(work, at, int(p.size()));
             ++passed)
            at = at > 0 ? findLastOutsideBrackets(work, word, at - 1) : -1;
        if (at >= 0)
            return at;
    }
    return -1;
}

} // namespace

QStringList splitParticles(StatementRecord &r, const QStringList &particles)
{
    QString work = r.markedText;
    // Particles are placed in the given order, each on text already marked by the earlier ones.
    for (const QString &p : particles) {
        if (p.isEmpty())
            continue;
        const int at = findParticle(work, p);
        if (at < 0)
            continue;
        // A particle at the start is marked on both sides. Elsewhere it is skipped when a mark
        // directly precedes it.
        if (at == 0) {
            work.insert(at + p.size(), kMark);
            work.insert(at, kMark);
        } else if (work[at - 1] != kMark) {
            int end = at + int(p.size());
            // A 、 right after the particle is dropped so it does not begin the next piece.
            if (end < work.size() && work[end] == u'、')
                work.remove(end, 1);
            // The closing mark goes in first so that at is still the particle's position for the
            // opening one.
            work.insert(end, kMark);
            work.insert(at, kMark);
        }
    }
    r.markedText = work;
    const QStringList parts = work.split(kMark);
    QStringList args;
    args.reserve(particles.size());
    for (qsizetype i = 0; i < particles.size(); ++i)
        args.append(QString());
    // Odd parts are particles, each preceded by its argument: "AをBへC" splits into A, を, B, へ, C,
    // and the verb is C.
    for (qsizetype k = 1; k < parts.size(); k += 2) {
        QString particle = parts[k];
        const QString before = trimBlanks(parts[k - 1]);
        if (particle == u"を") {
            r.object = before;
        } else if (particle == u"へ" || particle == u"に") {
            r.target = before;
            particle = QStringLiteral("へ");
        }
        for (qsizetype j = 0; j < particles.size(); ++j) {
            const QString &want = particles[j];
            if (want == particle || (want == u"に" && particle == u"へ"))
                args[j] = before;
        }
    }
    // The verb is whatever follows the last mark, or the whole line when nothing was marked.
    r.verb = parts.isEmpty() ? QString() : parts.last();
    r.arguments = args;
    return args;
}

StatementRecord classifyLine(const QString &line)
{
    StatementRecord r;
    r.text = line;
    r.markedText = line;
    if (line.isEmpty())
        return r;
    if (line.startsWith(QStringLiteral("手順は　"))) {
        r.kind = KindProcHeader;
        return r;
    }
    if (line == u"終わり") {
        r.kind = KindProcEnd;
        return r;
    }
    if (line.endsWith(u'：')) {
        r.kind = KindLabel;
        return r;
    }
    if (line.startsWith(QStringLiteral("もし")) && findOutsideBrackets(line, u"なら") >= 0) {
        r.kind = KindCondition;
        r.verb = QStringLiteral("もし");
        const QChar third = line.size() > 2 ? line[2] : QChar();
        r.object = line.mid(third == u' ' || third == u'　' || third == u'、' ? 3 : 2);
        return r;
    }
    // A 。 outside brackets makes a multi-statement line. This is checked before assignment, so
    // "a＝1。b＝2" is not one assignment.
    if (findLastOutsideBrackets(line, u"。") >= 0) {
        r.kind = KindMulti;
        return r;
    }
    int assignAt = -1, valueAt = -1;
    // Only the first は outside brackets counts, and only when a 、 or blank follows it. Otherwise
    // the first ＝ outside brackets is used, with ASCII = counted as ＝.
    const int topic = findOutsideBrackets(line, u"は");
    if (topic >= 0 && topic + 1 < line.size() &&
        (line[topic + 1] == u'、' || line[topic + 1] == u' ' || line[topic + 1] == u'　')) {
        assignAt = topic;
        valueAt = topic + 2;
    } else {
        QString eq = line;
        eq.replace(u'=', u'＝');
        const int at = findFirstNotInsideBrackets(eq, u"＝");
        if (at >= 0) {
            assignAt = at;
            valueAt = at + 1;
        }
    }
    // A を outside brackets makes the line a command even when it holds は or ＝.
    if (assignAt < 0 || findLastOutsideBrackets(line, u"を") >= 0) {
        classifyCommand(r, line);
        return r;
    }
    r.verb = trimBlanks(line.left(assignAt));
    r.object = trimBlanks(line.mid(valueAt));
    // The assigned name picks the kind: a registered setting takes that setting's handler, a name
    // containing の is a property, and anything else is a plain assignment.
    if (Entry *setting = rt().settings.find(r.verb)) {
        r.kind = KindSetting;
        r.handler = setting->command;
    } else if (r.verb.contains(u'の')) {
        r.kind = KindPropertyAssign;
    } else {
        r.kind = KindAssign;
    }
    return r;
}

Statements normaliseProgram(const QString &source)
{
    QString text = source;
    text.remove(u'\t');
    // An unclosed block comment yields no statements at all.
    if (!removeBlockComments(text))
        return Statements();
    // Lines are split only on CRLF, so a bare LF stays inside a line.
    QStringList lines = text.split(kCrLf);
    linePass(lines);
    Statements out;
    out.reserve(size_t(lines.size()));
    for (const QString &line : lines)
        out.push_back(classifyLine(line));
    return out;
}

} // namespace zem
