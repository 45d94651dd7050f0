#pragma once
// Structures described by a dictionary (辞書初期化): their layout in memory,
// built from the dictionary before an outside call and read back after it.
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace zem::outside {

enum class MemberKind {
    Integer,       // no mark: little-endian integer of the declared size
    AnsiText,      // "$": CP932 bytes in place
    WideText,      // "?": UTF-16 bytes in place
    Bytes,         // "#": decimal byte list in place
    Single,        // "!" or type Single
    Double,        // "%" or type Double
    TextPointer,   // "*$": pointer to a separate CP932 buffer
    EmptyPointer,  // "*" otherwise: a pointer slot left null
    StructPointer, // "@": pointer to a nested structure
};

struct Member {
    QString key;
    MemberKind kind = MemberKind::Integer;
    int declared = 0; // the size written in __Size
    int offset = 0;
    int bytes = 0; // what it takes in the block
};

struct Layout {
    std::vector<Member> members;
    int total = 0;
};

// The member kind a name and a type word give (marks also full-width).
MemberKind memberKind(const QString &key, const QString &typeWord);
// Lays the members out with natural alignment (as a C compiler on this
// platform does): numbers on their size, pointers on 8, texts on 1 (UTF-16
// on 2), the total rounded up to the widest alignment. nullopt when the
// three lists differ in length.
std::optional<Layout> layoutOf(const QStringList &keys, const QStringList &sizes, const QStringList &types);

// Size and type word of a declaration's type text (辞書初期化).
struct Declared {
    int size = 0;
    QString typeWord; // "Double", "Single" or empty
    QString initial;  // "0" or empty
};
Declared declaredType(const QString &typeText);

// A structure in memory with the buffers its pointers refer to.
struct Block {
    Layout layout;
    std::vector<unsigned char> bytes; // zeroed, larger than the layout by a guard
    std::vector<std::vector<unsigned char>> buffers;
    std::vector<std::unique_ptr<Block>> nested;
    std::vector<int> nestedOf; // member index of each nested block
    void *data() { return bytes.data(); }
};

enum class BuildError { None, NotStructure, SizeMismatch, TooDeep };

// Builds the block of [dictionary]; nullptr with [error] set when it is no
// structure dictionary, its bookkeeping does not match its layout (so a call
// never gets a block smaller than the dictionary promises), or structures
// nest too deep. [where] receives the name of the faulty dictionary member.
std::unique_ptr<Block> buildStructure(const QString &dictionary, BuildError *error, QString *where,
                                      int depth = 0);
// The dictionary with every member read back from [block].
QString readStructure(const QString &dictionary, const Block &block);

// "#" values: decimal bytes (items that are no numbers give 0).
std::vector<unsigned char> byteList(const QString &value);
QString byteListText(const unsigned char *bytes, int count);

} // namespace zem::outside
