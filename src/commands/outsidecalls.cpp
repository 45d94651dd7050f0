// 辞書初期化 and 外部呼び出し: structures described by dictionaries and calls
// into shared libraries.
#include "handlers.h"
#include "nativecall.h"
#include "structures.h"

#include "core/components.h"
#include "core/errors.h"
#include "core/executor.h"
#include "core/runtime.h"
#include "core/values.h"
#include "resources/resourcetables.h"
#include "services/ansicodec.h"
#include "services/brackets.h"
#include "services/dictionary.h"
#include "services/items.h"
#include "services/numbers.h"
#include "services/paths.h"

#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <memory>

namespace zem::commands {
namespace {

using namespace zem::outside;

// Text buffers handed to a callee are never shorter than this: the callee
// may write more than the program's text (a buffer the program filled with
// spaces is the usual way to receive text), and a short one would let it
// write into the run time's memory.
constexpr size_t kMinBuffer = 64 * 1024;

// Returns the argument's leading mark, or a null QChar when there is none. A full-width mark
// counts too: the range U+FF01 to U+FF5E maps onto ASCII by subtracting 0xFEE0, so "＊" (U+FF0A)
// becomes '*'. Any other first character, including a full-width letter, yields no mark.
QChar markOf(const QString &name)
{
    if (name.isEmpty())
        return QChar();
    QChar c = name[0];
    if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
        c = QChar(c.unicode() - 0xFEE0);
    return (c == u'*' || c == u'?' || c == u'#' || c == u'@') ? c : QChar();
}

QString unquoted(QString text)
{
    // Only one enclosing pair of 「」 is removed, and only when the text both opens and closes with
    // them; "「a」」" keeps its last bracket.
    if (text.startsWith(u'「') && text.endsWith(u'」') && text.size() >= 2)
        text = text.mid(1, text.size() - 2);
    return text;
}

void reportStructureMessage(BuildError error, const QString &where)
{
    // BuildError::None reports nothing. Only a size mismatch names the place it was found; the
    // other two errors are reported without a location.
    switch (error) {
    case BuildError::NotStructure:
        reportAs(Err::NotStructure, int(Err::BadParameters), Icon::Information);
        break;
    case BuildError::SizeMismatch:
        reportAs(Err::StructureSize, int(Err::BadParameters), Icon::Information, where);
        break;
    case BuildError::TooDeep:
        reportAs(Err::StructureTooDeep, int(Err::BadParameters), Icon::Information);
        break;
    case BuildError::None:
        break;
    }
}

// One argument as the callee gets it and as it is written back.
struct Prepared {
    QString name;
    QChar mark;
    ParamType type;
    bool text = false; // passed as a text buffer
    // The value the callee receives: a by-value number stored in its declared width, or the
    // address of buffer or structure for pointer arguments. The braces zero the whole union, so a
    // store narrower than eight bytes leaves the upper bytes zero.
    union {
        long long i64;
        unsigned long long u64;
        double f64;
        float f32;
        void *ptr;
    } slot{};
    void *pointer = nullptr;           // what a pointer argument points at
    std::vector<unsigned char> buffer; // texts, "#" blocks and "*" values
    std::unique_ptr<Block> structure;  // "@"
    QString dictionary;                // "@": the dictionary it came from
    int items = 0;                     // "#": items the value had
};

// Puts [number] into the slot as [type]; false when it does not fit.
bool storeNumber(void *into, CType type, double number)
{
    // The value is rounded to an integer first, so "3.7" passed as a 32-bit int is stored as 4.
    // The later range checks test the rounded value. Floating types skip rounding and store the
    // number unchanged.
    const double r = std::nearbyint(number);
    auto in = [&](double lo, double hi) { return r >= lo && r <= hi; };
    switch (type) {
    case CType::I8:
        if (!in(-128, 127))
            return false;
        *static_cast<signed char *>(into) = static_cast<signed char>(r);
        return true;
    case CType::U8:
        // Unsigned types also accept the negative half of the signed range and store its
        // two's-complement bit pattern, so -1 as U8 becomes 255.
        if (!in(-128, 255))
            return false;
        *static_cast<unsigned char *>(into) = static_cast<unsigned char>(static_cast<int>(r));
        return true;
    case CType::I16:
        if (!in(-32768, 32767))
            return false;
        *static_cast<short *>(into) = static_cast<short>(r);
        return true;
    case CType::U16:
        if (!in(-32768, 65535))
            return false;
        *static_cast<unsigned short *>(into) = static_cast<unsigned short>(static_cast<int>(r));
        return true;
    case CType::Default:
    case CType::I32:
        if (!in(-2147483648.0, 2147483647.0))
            return false;
        *static_cast<int *>(into) = static_cast<int>(r);
        return true;
    case CType::U32:
        if (!in(-2147483648.0, 4294967295.0))
            return false;
        *static_cast<unsigned *>(into) = static_cast<unsigned>(static_cast<long long>(r));
        return true;
    case CType::I64:
    case CType::U64:
    case CType::Pointer:
        if (!in(-9.2e18, 1.8e19))
            return false;
        // A negative number goes in through long long and a non-negative one through unsigned long
        // long. This lets U64 and pointers hold values above the long long maximum, up to about
        // 1.8e19.
        if (r < 0)
            *static_cast<long long *>(into) = static_cast<long long>(r);
        else
            *static_cast<unsigned long long *>(into) = static_cast<unsigned long long>(r);
        return true;
    case CType::F32:
        *static_cast<float *>(into) = float(number);
        return true;
    case CType::F64:
        *static_cast<double *>(into) = number;
        return true;
    default:
        return false;
    }
}

QString loadNumber(const void *from, CType type)
{
    switch (type) {
    case CType::I8:
        return QString::number(*static_cast<const signed char *>(from));
    case CType::U8:
        return QString::number(*static_cast<const unsigned char *>(from));
    case CType::I16:
        return QString::number(*static_cast<const short *>(from));
    case CType::U16:
        return QString::number(*static_cast<const unsigned short *>(from));
    case CType::Default:
    case CType::I32:
        return QString::number(*static_cast<const int *>(from));
    case CType::U32:
        return QString::number(*static_cast<const unsigned *>(from));
    case CType::I64:
        return QString::number(*static_cast<const long long *>(from));
    case CType::U64:
    case CType::Pointer:
        return QString::number(*static_cast<const unsigned long long *>(from));
    case CType::F32:
        return numberToText(double(*static_cast<const float *>(from)));
    case CType::F64:
        return numberToText(*static_cast<const double *>(from));
    default:
        return QString();
    }
}

std::vector<unsigned char> textBuffer(const QByteArray &bytes, size_t terminator)
{
    // The buffer is zero-filled and never shorter than kMinBuffer. It also exceeds the text by the
    // terminator width plus 16 bytes, so the terminator is already in place. A 10-byte text gets
    // 65536 bytes.
    std::vector<unsigned char> b(std::max(kMinBuffer, size_t(bytes.size()) + terminator + 16), 0);
    std::memcpy(b.data(), bytes.constData(), size_t(bytes.size()));
    return b;
}

QString ansiUpToNul(const std::vector<unsigned char> &b, bool utf8)
{
    const auto *c = reinterpret_cast<const char *>(b.data());
    // strnlen is bounded by the buffer, so a callee that fills every byte without a NUL yields the
    // whole buffer rather than reading past it.
    const size_t n = strnlen(c, b.size());
    return utf8 ? QString::fromUtf8(c, qsizetype(n)) : fromAnsi(QByteArray(c, qsizetype(n)));
}

QString wideUpToNul(const std::vector<unsigned char> &b)
{
    QString out;
    // The bytes are read as little-endian UTF-16 pairs up to the first zero unit. An odd trailing
    // byte is ignored.
    for (size_t i = 0; i + 1 < b.size(); i += 2) {
        const char16_t u = char16_t(b[i] | (b[i + 1] << 8));
        if (!u)
            break;
        out += QChar(u);
    }
    return out;
}

void reportMismatch(const QString &argument, const QString &expected)
{
    reportMessage(ownText(Err::ArgumentType, expected), int(Err::CallFailed), Icon::Information, argument);
}

// Prepares [p] from its variable's [value]; false after reporting.
bool prepare(Prepared &p, const QString &value, bool typed)
{
    // The mark decides how the argument travels. With a typed signature, it must also agree with
    // the declared parameter type, or the mismatch is reported. Every successful branch leaves
    // slot ready to pass and type describing what writtenBack should read.
    const CType t = p.type.type;
    if (p.mark == u'@') {
        // A structure needs a plain pointer parameter, not a pointer-to type. The dictionary text
        // is kept so writtenBack can turn the block back into the same dictionary.
        if (typed && !(t == CType::Pointer && !p.type.byPointer)) {
            reportMismatch(p.name, typeWord(t));
            return false;
        }
        BuildError error;
        QString where;
        p.dictionary = value;
        p.structure = buildStructure(value, &error, &where);
        if (!p.structure) {
            reportStructureMessage(error, where.isEmpty() ? p.name : where);
            return false;
        }
        p.slot.ptr = p.structure->data();
        p.type.type = CType::Pointer;
        return true;
    }
    if (p.mark == u'#') {
        if (typed && !(t == CType::Pointer || (t == CType::U8 && p.type.byPointer))) {
            reportMismatch(p.name, typeWord(t));
            return false;
        }
        const auto bytes = byteList(value);
        // The item count is remembered so writtenBack returns exactly as many bytes as the value
        // had, even though the buffer is at least kMinBuffer long.
        p.items = int(bytes.size());
        p.buffer.assign(std::max(kMinBuffer, bytes.size()), 0);
        std::memcpy(p.buffer.data(), bytes.data(), bytes.size());
        p.slot.ptr = p.buffer.data();
        p.type.type = CType::Pointer;
        return true;
    }
    // This branch is taken by a '?' mark, or by an unmarked argument declared as wide text. The
    // text is copied as UTF-16 with a two-byte terminator.
    if (p.mark == u'?' || (!p.mark.isNull() ? false : t == CType::WideText)) {
        if (typed && t != CType::WideText && t != CType::Pointer) {
            reportMismatch(p.name, typeWord(t));
            return false;
        }
        const QString text = unquoted(value);
        p.buffer = textBuffer(QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2), 2);
        p.slot.ptr = p.buffer.data();
        p.type.type = CType::WideText;
        p.text = true;
        return true;
    }
    if (p.mark == u'*' || p.type.byPointer) {
        // A pointer to one number of the declared type (32-bit by default).
        CType number = t == CType::Pointer && !p.type.byPointer ? CType::I32 : t;
        if (number == CType::Default)
            number = CType::I32;
        if (!isNumericType(number)) {
            reportMismatch(p.name, typeWord(t));
            return false;
        }
        // The 64-byte buffer holds the single number. Setting byPointer afterwards makes
        // writtenBack read the number from this buffer rather than from slot.
        p.buffer.assign(64, 0);
        if (!storeNumber(p.buffer.data(), number, toNumber(value))) {
            reportMismatch(p.name, typeWord(number));
            return false;
        }
        p.type = {number, true};
        p.slot.ptr = p.buffer.data();
        return true;
    }
    // No mark: a number by value, or a text.
    const bool numeric = isNumeric(value);
    if (t == CType::Text || t == CType::Utf8Text || (t == CType::Default && !numeric)) {
        const QString text = unquoted(value);
        const QByteArray bytes = t == CType::Utf8Text ? text.toUtf8() : toAnsi(text);
        // A declared text type refuses bytes containing a NUL. An untyped text is passed with
        // them.
        if (bytes.contains('\0') && t != CType::Default) {
            reportMismatch(p.name, typeWord(t));
            return false;
        }
        p.buffer = textBuffer(bytes, 1);
        p.slot.ptr = p.buffer.data();
        p.type.type = t == CType::Default ? CType::Text : t;
        p.text = true;
        return true;
    }
    if (!numeric) {
        reportMismatch(p.name, typeWord(t));
        return false;
    }
    // A by-value number never changes at the callee, but it is still written back in its stored
    // form. An untyped "3.7" is stored as I32 4, so the variable becomes "4".
    if (!storeNumber(&p.slot, t, toNumber(value))) {
        reportMismatch(p.name, typeWord(t == CType::Default ? CType::I32 : t));
        return false;
    }
    if (t == CType::Default)
        p.type.type = CType::I32;
    return true;
}

QString writtenBack(const Prepared &p)
{
    // The checks run from most to least specific. A structure is read back through its dictionary,
    // a "#" block as its original item count, and texts up to their terminator. Numbers come from
    // the buffer when passed by pointer, or else from the slot.
    if (p.structure)
        return readStructure(p.dictionary, *p.structure);
    if (p.mark == u'#')
        return byteListText(p.buffer.data(), p.items);
    if (p.type.type == CType::WideText)
        return wideUpToNul(p.buffer);
    if (p.text)
        return ansiUpToNul(p.buffer, p.type.type == CType::Utf8Text);
    if (p.type.byPointer)
        return loadNumber(p.buffer.data(), p.type.type);
    return loadNumber(&p.slot, p.type.type);
}

QString resultText(const NativeResult &r, CType type, const QString &function, bool *failed)
{
    // A null pointer returned for a text type is reported and sets failed, so the caller leaves それ
    // unchanged. Unsigned results print from u64 and the remaining integer types from i64. Void
    // gives an empty text.
    switch (type) {
    case CType::Void:
        return QString();
    case CType::Text:
    case CType::Utf8Text:
    case CType::WideText:
        if (!r.ptr) {
            reportAs(Err::NullText, int(Err::CallFailed), Icon::Information, function);
            *failed = true;
            return QString();
        }
        if (type == CType::WideText)
            return QString::fromUtf16(static_cast<const char16_t *>(r.ptr));
        return type == CType::Utf8Text ? QString::fromUtf8(static_cast<const char *>(r.ptr))
                                       : fromAnsi(QByteArray(static_cast<const char *>(r.ptr)));
    case CType::F32:
        return numberToText(double(r.f32));
    case CType::F64:
        return numberToText(r.f64);
    case CType::U64:
    case CType::Pointer:
        return QString::number(r.u64);
    case CType::U8:
    case CType::U16:
    case CType::U32:
        return QString::number(r.u64);
    default:
        return QString::number(r.i64);
    }
}

void reportMissingLibrary(const QString &library, const QString &why)
{
    // Windows system libraries get a fixed note appended to the template. Other libraries get the
    // loader's reason, if there is one.
    QString message = messageTemplate(int(Err::DllNotFound));
    if (isWindowsLibrary(library))
        message += QStringLiteral("\\n") + ownText(Err::WindowsLibrary);
    else if (!why.isEmpty())
        message += QStringLiteral("\\n") + why;
    reportMessage(message, int(Err::DllNotFound), Icon::Warning, library);
}

} // namespace

void dictionaryInit(StatementRecord &r, RunContext &, int, int)
{
    // The variable is checked only after the で lookup, so a statement without an object reports
    // the whole statement text.
    const QString variable = trimBlanks(r.object);
    const QString declarations = lookUpParticles(r, {QStringLiteral("で")}).value(0);
    if (variable.isEmpty()) {
        reportError(Err::MissingParticle, Icon::Information, r.text);
        return;
    }
    QString text = evaluate(declarations);
    text.remove(u'\r').remove(u'\n');
    // Declarations are written into the variable's existing dictionary, so keys it already holds
    // and are not redeclared survive. Items without '=' or with an empty name are skipped. Every
    // other item adds its initial value and one entry to each parallel list, in declaration order.
    QString dictionary = getVariableWithIndex(variable).value_or(QString());
    QStringList keys, sizes, types;
    for (const QString &item : listToArray(text)) {
        const qsizetype eq = item.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString name = item.left(eq).trimmed();
        if (name.isEmpty())
            continue;
        const Declared d = declaredType(item.mid(eq + 1));
        if (auto written = dictionaryWrite(dictionary, name, d.initial))
            dictionary = *written;
        keys << name;
        sizes << QString::number(d.size);
        types << d.typeWord;
    }
    // The four bookkeeping keys record the declaration order, sizes, type words and total size.
    // When layoutOf yields no layout, __Total is written as 0.
    const auto layout = layoutOf(keys, sizes, types);
    const QList<std::pair<QString, QString>> bookkeeping = {
        {QStringLiteral("__Keys"), keys.join(u',')},
        {QStringLiteral("__Size"), sizes.join(u',')},
        {QStringLiteral("__Type"), types.join(u',')},
        {QStringLiteral("__Total"), QString::number(layout ? layout->total : 0)},
    };
    for (const auto &[key, value] : bookkeeping)
        if (auto written = dictionaryWrite(dictionary, key, value))
            dictionary = *written;
    assign(variable, dictionary);
}

void externalCall(StatementRecord &r, RunContext &, int, int)
{
    Runtime &rtm = rt();
    // The safety check runs before anything else, so a refused call neither evaluates its
    // arguments nor loads a library.
    if (!safetyCheck(Safety::OutsideCode))
        return;
    QString where = lookUpParticles(r, {QStringLiteral("で")}).value(0).trimmed();
    QString object = r.object.trimmed();
    // 「libのf」を外部呼び出し: a function called without arguments.
    if (where.isEmpty() && object.contains(u'の')) {
        where = object;
        object.clear();
    }
    // A quoted target or one already containing の is taken literally. Otherwise the text is
    // evaluated as an expression that names the target. Everything before the first の is the
    // library and the rest is the function spec.
    if (!where.startsWith(u'「') && !where.contains(u'の'))
        where = evaluate(where);
    where = unquoted(where);
    const qsizetype no = where.indexOf(u'の');
    if (no < 0) {
        reportError(Err::MissingParticle, Icon::Information, r.text);
        return;
    }
    const Target target = mapTarget(where.left(no), where.mid(no + 1));
    QString why;
    const auto spec = parseFunctionSpec(target.function, &why);
    if (!spec) {
        reportAs(Err::BadSignature, int(Err::CallFailed), Icon::Information, why, target.function);
        return;
    }

    // The arguments are checked before anything is loaded.
    std::vector<Prepared> args;
    if (!object.isEmpty()) {
        int start = 0;
        // Arguments are split by findSeparator. A statement with no object passes no arguments,
        // and an empty name between two separators becomes an argument that is reported below.
        while (start <= object.size()) {
            const int sep = findSeparator(object, start);
            const QString name = object.mid(start, sep < 0 ? -1 : sep - start).trimmed();
            Prepared p;
            p.name = name;
            p.mark = markOf(name);
            args.push_back(std::move(p));
            if (sep < 0)
                break;
            start = sep + 1;
        }
    }
    // Only typed specs fix the argument count. An untyped spec takes however many arguments were
    // written, each typed from its mark and value.
    if (spec->typed && spec->params.size() != args.size()) {
        reportMessage(ownText(Err::ArgumentCount, QString::number(spec->params.size())), int(Err::CallFailed),
                      Icon::Information, QString::number(args.size()));
        return;
    }
    std::vector<QString> values;
    for (size_t i = 0; i < args.size(); ++i) {
        const auto value = getVariableWithIndex(args[i].name);
        if (args[i].name.isEmpty() || !value) {
            reportError(Err::MissingParticle, Icon::Information, args[i].name);
            return;
        }
        if (spec->typed)
            args[i].type = spec->params[i];
        if (!prepare(args[i], *value, spec->typed))
            return;
    }

    // The library is looked up with the running program's folder as a search location when a
    // program file is known. A path containing either slash is converted to native separators
    // first.
    const QString folder =
        rtm.programFileName.isEmpty() ? QString() : QFileInfo(rtm.programFileName).absolutePath();
    QString library = target.library;
    if (library.contains(u'\\') || library.contains(u'/'))
        library = paths::toNative(library);
    void *handle = openLibrary(library, folder, &why);
    if (!handle) {
        reportMissingLibrary(target.library, why);
        return;
    }
    void *function = findFunction(handle, spec->name);
    if (!function) {
        reportError(Err::DllFunctionNotFound, Icon::Warning, spec->name);
        return;
    }
    // native stores the address of each slot, so args must not grow or reorder from here until
    // callNative returns.
    std::vector<NativeArg> native;
    for (Prepared &p : args) {
        // Pointer arguments travel as the pointer value in the slot.
        const bool pointer = p.text || p.structure || p.mark == u'#' || p.type.byPointer;
        // Pointer arguments that left slot empty get their buffer's address here, so the callee
        // never receives a null for them.
        if (pointer && !p.slot.ptr)
            p.slot.ptr = p.buffer.data();
        native.push_back({pointer ? CType::Pointer : p.type.type, &p.slot});
    }
    const CType resultType = spec->result == CType::Default ? CType::I32 : spec->result;
    NativeResult result;
    if (!callNative(function, native, resultType, &result)) {
        reportError(Err::CallFailed, Icon::Information);
        return;
    }
    // Results are assigned from last argument to first. When one variable is passed twice, the
    // first occurrence's value is assigned last and is the one kept.
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        assign(it->name, writtenBack(*it));
    bool failed = false;
    const QString value = resultText(result, resultType, spec->name, &failed);
    // それ is replaced only on success, and a void function sets it to an empty text.
    if (!failed)
        rtm.sore = value;
}

// 利用: a type word for a component class (with から, a managed class and its
// assembly). The component is made, and its code loaded, on first use.
void useComponent(StatementRecord &r, RunContext &, int, int)
{
    // Both the type word and the class id are evaluated and unquoted. The assembly named with から
    // is appended after '@' to form one class id.
    const QString word =
        unquoted(evaluate(lookUpParticles(r, {QStringLiteral("として")}).value(0))).trimmed();
    QString classId = unquoted(evaluate(r.object)).trimmed();
    const QString assembly = lookUpParticles(r, {QStringLiteral("から")}).value(0);
    if (word.isEmpty() || classId.isEmpty()) {
        reportError(Err::MissingParticle, Icon::Information, r.text);
        return;
    }
    if (!assembly.isEmpty())
        classId += u'@' + unquoted(evaluate(assembly));
    // addComponentRow refusing the word is reported as the word already being in use.
    if (!addComponentRow(word, classId))
        reportAs(Err::ComponentInUse, int(Err::BadParameters), Icon::Information, word);
}

} // namespace zem::commands
