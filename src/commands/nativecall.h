#pragma once
// Calls into shared libraries: finding a library and a function by the names
// a program writes, the optional typed signature, and the call through libffi.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zem::outside {

enum class CType {
    Default, // the untyped form: numbers as 32-bit integers, texts as CP932 buffers
    I8,
    U8,
    I16,
    U16,
    I32,
    U32,
    I64,
    U64,
    F32,
    F64,
    Pointer,
    Text,     // char * in CP932
    Utf8Text, // char * in UTF-8
    WideText, // char16_t * (UTF-16)
    Void,
};

struct ParamType {
    CType type = CType::Default;
    bool byPointer = false; // written "int*": a pointer to a value of the type
};

// What follows the library name: "strlen", "pow(double,double):double".
struct FunctionSpec {
    QString name;
    bool typed = false; // a parameter list was written
    std::vector<ParamType> params;
    CType result = CType::Default;
};

// Parses [text] into a function spec; nullopt with [why] set when a type
// word is unknown or the brackets do not close.
std::optional<FunctionSpec> parseFunctionSpec(const QString &text, QString *why);
// The words a type is written with, for messages ("int", "double" …).
QString typeWord(CType type);
bool isNumericType(CType type);
// Bytes a value of [type] takes (pointers 8 on this platform).
int typeSize(CType type);

// The library and function a program names, after the run-time options'
// [Functions] and [Libraries] maps ($XDG_CONFIG_HOME/Zemrun/settings.ini).
struct Target {
    QString library;
    QString function;
};
Target mapTarget(const QString &library, const QString &function);

// Opens [library] (kept open until the process ends: unloading libraries
// with threads of their own is unsafe). The program's folder is searched
// first ("x.dll" as x.so, libx.so), then the system's library path; the
// current folder never implicitly. nullptr with [why] set (the loader's
// reason, or that the name is one of Windows' own libraries).
void *openLibrary(const QString &library, const QString &programFolder, QString *why);
void *findFunction(void *handle, const QString &name);
// True for the libraries only Windows has (user32, kernel32 …).
bool isWindowsLibrary(const QString &library);

// One prepared argument: the ffi type and where its value lies.
struct NativeArg {
    CType type = CType::I32;
    void *value = nullptr; // points at the value the callee receives
};

union NativeResult {
    long long i64;
    unsigned long long u64;
    double f64;
    float f32;
    void *ptr;
    unsigned char bytes[16];
};

// Calls [function] with [args]; false when libffi cannot prepare the call.
bool callNative(void *function, const std::vector<NativeArg> &args, CType result, NativeResult *out);

} // namespace zem::outside
