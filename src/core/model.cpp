/*
 * Builds the run's model from normalised statements. Table entries come from one prototype per
 * call, copied under each comma-separated name. registerProcedures scans a file for procedure
 * headers and enters them in the runtime's procedure table. computeBlockStructure records each
 * line's もし-block nesting. appendFileRecord adds a file to the runtime context, where its index is
 * its file number.
 */
#include "model.h"

#include "errors.h"
#include "runtime.h"
#include "services/brackets.h"
#include "services/numbers.h"

namespace zem {
namespace {

Entry makeEntry(const QString &names, int &flags, const QString &particles, QStringList &nameList)
{
    // When particles are given but the flag count is 0, the flag count becomes the number of
    // commas, so "で,から" gives 1.
    if (!particles.isEmpty() && flags == 0)
        flags = int(particles.count(u','));
    Entry proto;
    QString list = names;
    // The "^" is stripped before splitting, so "^a,b" marks both a and b for whole-phrase match.
    if (list.startsWith(u'^')) {
        list.remove(0, 1);
        proto.perfectMatch = true;
    }
    nameList = list.split(u',');
    if (!particles.isEmpty())
        proto.joshi = particles.split(u',');
    proto.flags = flags;
    return proto;
}

} // namespace

void addTableEntries(KeyedTable &table, CommandHandler handler, const QString &names, int flags,
                     const QString &particles)
{
    QStringList nameList;
    Entry proto = makeEntry(names, flags, particles, nameList);
    proto.command = handler;
    for (const QString &name : nameList) {
        // Each name gets its own copy of the prototype with only the name changed.
        Entry e = proto;
        e.name = name;
        table.add(name, e);
    }
}

void addFunctionEntries(KeyedTable &table, FunctionHandler handler, const QString &names, int flags,
                        const QString &particles, int number)
{
    QStringList nameList;
    Entry proto = makeEntry(names, flags, particles, nameList);
    proto.function = handler;
    proto.num = number;
    for (const QString &name : nameList) {
        Entry e = proto;
        e.name = name;
        table.add(name, e);
    }
}

void registerProcedures(FileRecord &file, int fileNumber)
{
    // Only lines starting with this header, with its ideographic space, are procedure headers.
    static const QString kHeader = QStringLiteral("手順は　");
    Runtime &r = rt();
    const Statements &lines = *file.statements;
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString &text = lines[i].text;
        if (!text.startsWith(kHeader))
            continue;
        QString rest = text.mid(kHeader.size());
        Entry e;
        // A parameter list in full-width parentheses is cut off the name. Its 、 and full-width
        // commas become ASCII commas, and the list is kept in the entry's value.
        const qsizetype paren = rest.indexOf(u'（');
        if (paren >= 0) {
            QString params = stripOuterBrackets(rest.mid(paren), u'（');
            params.replace(u'、', u',');
            params.replace(u'，', u',');
            e.value = params;
            rest = rest.left(paren);
        }
        static const QString kForbidden = QStringLiteral("、,。（）［］");
        // A name that is numeric, or that holds any character of kForbidden, is rejected.
        bool bad = isNumeric(rest);
        for (QChar c : kForbidden)
            bad = bad || rest.contains(c);
        if (bad) {
            // NOTE: reported at the header's own line (the run has not started,
            // so the current line would point at line 1).
            reportMessage(ownText(Err::BadProcedureName, rest), int(Err::BadName), Icon::Warning, QString(),
                          QString(), int(i) + 1);
            // Procedures registered before the bad header stay, and every later header in the file
            // is skipped.
            return;
        }
        e.name = rest;
        e.line = int(i) + 1;
        e.num = fileNumber;
        // A leading "!" is dropped from the key but kept in the entry's name. Removing the key
        // first lets a later header with the same key take the place of an earlier one.
        const QString key = rest.startsWith(u'!') ? rest.mid(1) : rest;
        r.procedures.remove(key);
        r.procedures.add(key, e);
    }
}

void computeBlockStructure(FileRecord &file)
{
    const Statements &lines = *file.statements;
    const size_t n = lines.size();
    // Both vectors are sized before the scan, so lines after a stray end keep depth 0 and are not
    // in a block.
    file.blockDepth.assign(n, 0);
    file.inBlock.assign(n, false);
    std::vector<size_t> open;
    for (size_t i = 0; i < n; ++i) {
        const QString &t = lines[i].text;
        const bool isIf = t.startsWith(QStringLiteral("もし"));
        // The closing line takes the depth of the block it closes: closing a single もし…なら gives it
        // depth 1 and marks it in the block.
        if (isIf && t == u"もし終わり") {
            if (open.empty())
                return; // a stray end ends the scan
            file.blockDepth[i] = qint16(open.size());
            file.inBlock[i] = true;
            open.pop_back();
            continue;
        }
        file.blockDepth[i] = qint16(std::min<size_t>(open.size(), 32767));
        file.inBlock[i] = !open.empty();
        // A line is recorded before its own opening is pushed, so a もし…なら line sits at the outer
        // depth. A もし line not ending in なら opens nothing.
        if (isIf && t.endsWith(QStringLiteral("なら")))
            open.push_back(i);
    }
    // Only the innermost unclosed block is reported, at its 1-based line.
    if (!open.empty())
        reportError(Err::NoBlockEnd, Icon::Information, QString(), QString(), int(open.back()) + 1);
}

int appendFileRecord(Statements statements, const QString &sourceName, const QString &folder)
{
    auto f = std::make_unique<FileRecord>();
    *f->statements = std::move(statements);
    f->sourceName = sourceName;
    f->folder = folder;
    rt().context.files.push_back(std::move(f));
    return int(rt().context.files.size()) - 1;
}

} // namespace zem
