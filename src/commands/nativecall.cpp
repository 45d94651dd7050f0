/*
 * Parses the signatures a program writes for shared-library functions, maps library and function
 * names through the run-time options file, loads libraries with dlopen and calls functions through
 * libffi. parseFunctionSpec turns a written signature into a CType for each parameter and for the
 * result. ffiType turns those CTypes into libffi types for callNative, which also narrows the raw
 * return value into a NativeResult. mapTarget yields the library and function names that
 * openLibrary and findFunction take. Opened libraries are cached in one process-wide table and
 * never closed.
 */
#include "nativecall.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>

#include <cstring>
#include <dlfcn.h>
#include <ffi.h>

namespace zem::outside {
namespace {

// One spelling a program may write for a C type.
struct TypeName {
    const char *word;
    CType type;
};

// Matching is by exact lower-case word. Several words share a CType, so typeWord returns the first
// one listed. For example, I32 gives "int" and Pointer gives "ptr".
const TypeName kTypeNames[] = {
    {"char", CType::I8},        {"int8", CType::I8},       {"byte", CType::U8},
    {"uchar", CType::U8},       {"uint8", CType::U8},      {"short", CType::I16},
    {"int16", CType::I16},      {"integer", CType::I16},   {"ushort", CType::U16},
    {"uint16", CType::U16},     {"word", CType::U16},      {"int", CType::I32},
    {"int32", CType::I32},      {"long", CType::I32},      {"bool", CType::I32},
    {"uint", CType::U32},       {"uint32", CType::U32},    {"dword", CType::U32},
    {"int64", CType::I64},      {"longlong", CType::I64},  {"ssize_t", CType::I64},
    {"time_t", CType::I64},     {"uint64", CType::U64},    {"size_t", CType::U64},
    {"ulonglong", CType::U64},  {"float", CType::F32},     {"single", CType::F32},
    {"double", CType::F64},     {"ptr", CType::Pointer},   {"pointer", CType::Pointer},
    {"lparam", CType::Pointer}, {"str", CType::Text},      {"string", CType::Text},
    {"utf8", CType::Utf8Text},  {"wstr", CType::WideText}, {"void", CType::Void},
};

// Full-width brackets and colons are written as often as ASCII ones.
QString asciiPunctuation(QString text)
{
    // The full-width 、 also becomes a comma, so a Japanese list mark separates parameters.
    text.replace(u'（', u'(')
        .replace(u'）', u')')
        .replace(u'：', u':')
        .replace(u'，', u',')
        .replace(u'、', u',');
    text.replace(u'＊', u'*');
    return text;
}

// The word is lowered and trimmed, and one trailing star marks byPointer. Example: "Int *" gives
// I32 by pointer. "int**" leaves "int*", which is not in the table, so it gives nullopt.
std::optional<ParamType> parseType(QString word)
{
    ParamType p;
    word = word.trimmed().toLower();
    if (word.endsWith(u'*')) {
        p.byPointer = true;
        word.chop(1);
        word = word.trimmed();
    }
    for (const TypeName &t : kTypeNames)
        if (word == QLatin1String(t.word)) {
            p.type = t.type;
            return p;
        }
    return std::nullopt;
}

// Default passes as sint32, and every text kind passes as a pointer. The final return covers
// values outside the enumerators.
ffi_type *ffiType(CType type)
{
    switch (type) {
    case CType::I8:
        return &ffi_type_sint8;
    case CType::U8:
        return &ffi_type_uint8;
    case CType::I16:
        return &ffi_type_sint16;
    case CType::U16:
        return &ffi_type_uint16;
    case CType::Default:
    case CType::I32:
        return &ffi_type_sint32;
    case CType::U32:
        return &ffi_type_uint32;
    case CType::I64:
        return &ffi_type_sint64;
    case CType::U64:
        return &ffi_type_uint64;
    case CType::F32:
        return &ffi_type_float;
    case CType::F64:
        return &ffi_type_double;
    case CType::Void:
        return &ffi_type_void;
    case CType::Pointer:
    case CType::Text:
    case CType::Utf8Text:
    case CType::WideText:
        return &ffi_type_pointer;
    }
    return &ffi_type_sint32;
}

QString optionsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Zemrun/settings.ini");
}

// The name is trimmed, then a trailing ".dll" is removed in any case: "USER32.DLL" gives "USER32".
QString withoutDll(const QString &library)
{
    QString base = library.trimmed();
    if (base.endsWith(QStringLiteral(".dll"), Qt::CaseInsensitive))
        base.chop(4);
    return base;
}

} // namespace

// The name ends at the first "(", or with no bracket at the last ":". Example:
// "pow(double,double):double" gives name pow, typed, two F64 parameters and an F64 result.
// "getpid:int" gives an untyped spec with an I32 result. "f()" and "f(void)" are typed with no
// parameters.
std::optional<FunctionSpec> parseFunctionSpec(const QString &written, QString *why)
{
    FunctionSpec spec;
    QString text = asciiPunctuation(written.trimmed());
    const qsizetype open = text.indexOf(u'(');
    const qsizetype colon = text.lastIndexOf(u':');
    qsizetype nameEnd = text.size();
    if (open >= 0)
        nameEnd = open;
    else if (colon >= 0)
        nameEnd = colon;
    spec.name = text.left(nameEnd).trimmed();
    if (open >= 0) {
        const qsizetype close = text.indexOf(u')', open);
        // For an unclosed bracket, the reason is the whole written text.
        if (close < 0) {
            *why = written;
            return std::nullopt;
        }
        spec.typed = true;
        const QString inside = text.mid(open + 1, close - open - 1).trimmed();
        if (!inside.isEmpty() && inside.compare(QStringLiteral("void"), Qt::CaseInsensitive) != 0) {
            for (const QString &w : inside.split(u',')) {
                const auto p = parseType(w);
                // Void is refused as a parameter: "f(int,void)" gives the reason "void".
                if (!p || p->type == CType::Void) {
                    *why = w.trimmed();
                    return std::nullopt;
                }
                spec.params.push_back(*p);
            }
        }
        const QString rest = text.mid(close + 1).trimmed();
        // Only a ":" result may follow the bracket: "f(int)x" gives the reason "x".
        if (!rest.isEmpty() && !rest.startsWith(u':')) {
            *why = rest;
            return std::nullopt;
        }
    }
    // A colon before the bracket, as in "a:f(int)", is part of the name and not a result. The
    // result may be void but not a pointer: ":int*" is refused.
    if (colon >= 0 && colon >= nameEnd) {
        const auto r = parseType(text.mid(colon + 1));
        if (!r || r->byPointer) {
            *why = text.mid(colon + 1).trimmed();
            return std::nullopt;
        }
        spec.result = r->type;
    }
    // A spec with no name, such as "(int)", is refused with the whole text as its reason.
    if (spec.name.isEmpty()) {
        *why = written;
        return std::nullopt;
    }
    return spec;
}

QString typeWord(CType type)
{
    for (const TypeName &t : kTypeNames)
        if (t.type == type)
            return QLatin1String(t.word);
    // Default is not listed in the table, so it ends here as "int".
    return QStringLiteral("int");
}

// Default and Pointer count as numeric; the three text kinds and void do not.
bool isNumericType(CType type)
{
    return type != CType::Text && type != CType::Utf8Text && type != CType::WideText && type != CType::Void;
}

int typeSize(CType type)
{
    // The size comes from the libffi type, so every text kind reports the size of a pointer.
    return int(ffiType(type)->size);
}

Target mapTarget(const QString &library, const QString &function)
{
    Target t{library.trimmed(), function.trimmed()};
    const QString file = optionsFile();
    // Without an options file, the names come back only trimmed.
    if (!QFileInfo::exists(file))
        return t;
    QSettings options(file, QSettings::IniFormat);
    const QString base = withoutDll(t.library).toLower();
    // The function row's key is the library base in lower case, a dot, and the function without
    // any signature. Example: "Kernel32.dll" and "GetTickCount:dword" give
    // "kernel32.GetTickCount", matched in any case.
    const QString bareName = t.function.section(u'(', 0, 0).section(u':', 0, 0).trimmed();
    // A function row names the Linux library and function ("libc.so.6のgetpid").
    options.beginGroup(QStringLiteral("Functions"));
    for (const QString &key : options.childKeys()) {
        if (key.compare(base + u'.' + bareName, Qt::CaseInsensitive) != 0)
            continue;
        const QString to = options.value(key).toString();
        const qsizetype no = to.indexOf(u'の');
        // The value splits at its first の into library and function. A value with no の, or one
        // that starts with it, is skipped and the search goes on.
        if (no > 0)
            return Target{to.left(no).trimmed(), to.mid(no + 1).trimmed()};
    }
    options.endGroup();
    options.beginGroup(QStringLiteral("Libraries"));
    // A matching function row has already returned, so this row changes only the library. No break
    // is taken, so the last matching key wins.
    for (const QString &key : options.childKeys())
        if (key.compare(base, Qt::CaseInsensitive) == 0)
            t.library = options.value(key).toString().trimmed();
    return t;
}

bool isWindowsLibrary(const QString &library)
{
    static const char *const kNames[] = {
        "kernel32", "user32",   "gdi32",    "advapi32", "shell32", "comdlg32", "comctl32",
        "ole32",    "oleaut32", "winmm",    "wininet",  "ws2_32",  "wsock32",  "version",
        "shlwapi",  "imm32",    "msvcrt",   "ntdll",    "mpr",     "netapi32", "psapi",
        "setupapi", "winspool", "rasapi32", "urlmon",   "dwmapi",  "uxtheme",
    };
    // The name is compared without its folder and ".dll". Any name ending ".dll" or ".drv" also
    // counts, even when not listed: "mylib.dll" gives true.
    const QString base = withoutDll(QFileInfo(library).fileName()).toLower();
    for (const char *n : kNames)
        if (base == QLatin1String(n))
            return true;
    return library.endsWith(QStringLiteral(".dll"), Qt::CaseInsensitive) ||
           library.endsWith(QStringLiteral(".drv"), Qt::CaseInsensitive);
}

void *openLibrary(const QString &library, const QString &programFolder, QString *why)
{
    static QHash<QString, void *> opened;
    const QString name = library.trimmed();
    QStringList candidates;
    // Candidates are built in order. A name with a slash or backslash is used as it stands.
    // Example with a program folder: "foo.dll" tries folder/foo.dll, folder/foo.so and
    // folder/libfoo.so, each only if it exists, then libfoo.so and foo.so through the loader.
    if (name.contains(u'/') || name.contains(u'\\')) {
        candidates << name;
    } else {
        const QString base = withoutDll(name);
        if (!programFolder.isEmpty()) {
            const QDir dir(programFolder);
            for (const QString &f :
                 {name, base + QStringLiteral(".so"), QStringLiteral("lib") + base + ".so"})
                if (QFileInfo(dir.filePath(f)).isFile())
                    candidates << dir.filePath(f);
        }
        // The system's search (no slash: the loader never looks in the
        // current folder unless the user's library path says so).
        if (name.contains(QStringLiteral(".so")))
            candidates << name;
        else
            candidates << QStringLiteral("lib") + base + QStringLiteral(".so")
                       << base + QStringLiteral(".so");
    }
    QString lastError;
    for (const QString &c : candidates) {
        // The cache is keyed by candidate text, so a handle found there returns without a new
        // dlopen.
        if (void *h = opened.value(c))
            return h;
        // Clearing dlerror first means the message read after a failure belongs to this dlopen.
        dlerror();
        // RTLD_NOW resolves every symbol at load time, so missing dependencies fail here rather
        // than during a call. RTLD_LOCAL keeps this library's symbols out of later loads.
        if (void *h = dlopen(QFile::encodeName(c).constData(), RTLD_NOW | RTLD_LOCAL)) {
            opened.insert(c, h);
            return h;
        }
        const char *e = dlerror();
        // The reason for the file that exists tells more than "not found".
        if (e && (lastError.isEmpty() || !QString::fromLocal8Bit(e).contains(QStringLiteral("No such file"))))
            lastError = QString::fromLocal8Bit(e);
    }
    *why = lastError;
    return nullptr;
}

void *findFunction(void *handle, const QString &name)
{
    // An empty name gives nullptr without calling dlsym. Clearing dlerror leaves any later dlerror
    // call reporting only this lookup.
    if (name.isEmpty())
        return nullptr;
    dlerror();
    return dlsym(handle, name.toUtf8().constData());
}

bool callNative(void *function, const std::vector<NativeArg> &args, CType result, NativeResult *out)
{
    // The types and value pointers run in step with args. Each value pointer must stay valid until
    // ffi_call returns.
    std::vector<ffi_type *> types;
    std::vector<void *> values;
    types.reserve(args.size());
    values.reserve(args.size());
    for (const NativeArg &a : args) {
        types.push_back(ffiType(a.type));
        values.push_back(a.value);
    }
    ffi_cif cif;
    // When preparation fails, the result is false and out is left untouched.
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, unsigned(args.size()), ffiType(result), types.data()) != FFI_OK)
        return false;
    // ffi_call widens small integer results to a whole register.
    alignas(16) unsigned char space[32] = {};
    ffi_call(&cif, FFI_FN(function), space, values.data());
    // Zeroing out first leaves no stale bytes beside a narrow member.
    std::memset(out, 0, sizeof *out);
    switch (result) {
    case CType::I8:
        // Signed results are cut to their width and sign-extended into i64: a returned char -1
        // gives i64 -1. Unsigned ones go into u64, so 255 as U8 gives 255.
        out->i64 = static_cast<signed char>(*reinterpret_cast<ffi_sarg *>(space));
        break;
    case CType::I16:
        out->i64 = static_cast<short>(*reinterpret_cast<ffi_sarg *>(space));
        break;
    case CType::Default:
    case CType::I32:
        out->i64 = static_cast<int>(*reinterpret_cast<ffi_sarg *>(space));
        break;
    case CType::U8:
        out->u64 = static_cast<unsigned char>(*reinterpret_cast<ffi_arg *>(space));
        break;
    case CType::U16:
        out->u64 = static_cast<unsigned short>(*reinterpret_cast<ffi_arg *>(space));
        break;
    case CType::U32:
        out->u64 = static_cast<unsigned>(*reinterpret_cast<ffi_arg *>(space));
        break;
    default:
        // 64-bit integers, floats, pointers and void are copied raw, so f64, f32 and ptr read as
        // libffi stored them.
        std::memcpy(out->bytes, space, sizeof out->bytes);
        break;
    }
    return true;
}

} // namespace zem::outside
