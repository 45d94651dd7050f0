/*
 * Turns a structure dictionary into raw memory for an outside call and back again. layoutOf places
 * the members named in the comma lists __Keys, __Size and __Type. buildStructure allocates a
 * zeroed block with a guard and fills it, adding separate text buffers and nested blocks.
 * readStructure walks the same layout to write each value back. buildStructure must run first,
 * because readStructure consumes its buffers and nested blocks in member order.
 */
#include "structures.h"

#include "services/ansicodec.h"
#include "services/dictionary.h"
#include "services/items.h"
#include "services/numbers.h"

#include <cmath>
#include <cstring>

namespace zem::outside {
namespace {

constexpr int kPointerSize = int(sizeof(void *));
// Room after every block a callee gets, so that a function writing a little
// past what the program declared does not reach the run time's memory.
constexpr int kGuard = 4096;
// Nesting limit checked by buildStructure: the top dictionary is depth 0, so a chain of structure
// pointers reaching depth 9 fails with TooDeep.
constexpr int kMaxDepth = 8;
constexpr int kMaxMemberSize = 16 * 1024 * 1024;

// Gives the first character of a key with full-width forms folded, e.g. U+FF04 less 0xFEE0 gives
// '$'. An empty key gives a null character, which matches no mark.
QChar markOf(const QString &key)
{
    if (key.isEmpty())
        return QChar();
    QChar c = key[0];
    // Full-width marks are the same marks.
    if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
        c = QChar(c.unicode() - 0xFEE0);
    return c;
}

// Natural alignment used by layoutOf. An integer whose size is not 2, 4 or 8 (for instance 3
// bytes) is byte aligned, and every pointer kind aligns on 8.
int alignmentOf(const Member &m)
{
    switch (m.kind) {
    case MemberKind::Integer:
        return (m.bytes == 2 || m.bytes == 4 || m.bytes == 8) ? m.bytes : 1;
    case MemberKind::WideText:
        return 2;
    case MemberKind::Single:
        return 4;
    case MemberKind::Double:
    case MemberKind::TextPointer:
    case MemberKind::EmptyPointer:
    case MemberKind::StructPointer:
        return 8;
    default:
        return 1;
    }
}

// Reads a size with toNumber. Zero, negatives, NaN (which fails n > 0) and anything above
// kMaxMemberSize all give 0, so such a member takes no room.
int sizeText(const QString &text)
{
    const double n = toNumber(text);
    if (!(n > 0) || n > kMaxMemberSize)
        return 0;
    return int(n);
}

// Turns each NUL into a space and drops trailing spaces, so "ab" followed by padding NULs reads
// back as "ab", while "a", NUL, "b" becomes "a b".
QString joinedText(QString text)
{
    text.replace(QChar(0), u' ');
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

// A mark in the key wins over the type word. The type word is only consulted for unmarked keys and
// is compared case-insensitively, so key "x" with type "double" is Double, and anything else
// unmarked is Integer.
MemberKind memberKind(const QString &key, const QString &typeWord)
{
    const QChar mark = markOf(key);
    if (mark == u'*')
        return markOf(key.mid(1)) == u'$' ? MemberKind::TextPointer : MemberKind::EmptyPointer;
    if (mark == u'$')
        return MemberKind::AnsiText;
    if (mark == u'?')
        return MemberKind::WideText;
    if (mark == u'#')
        return MemberKind::Bytes;
    if (mark == u'!')
        return MemberKind::Single;
    if (mark == u'%')
        return MemberKind::Double;
    if (mark == u'@')
        return MemberKind::StructPointer;
    if (typeWord.compare(QStringLiteral("Double"), Qt::CaseInsensitive) == 0)
        return MemberKind::Double;
    if (typeWord.compare(QStringLiteral("Single"), Qt::CaseInsensitive) == 0)
        return MemberKind::Single;
    return MemberKind::Integer;
}

// Example with keys "a,$b,c", sizes "2,3,4" and empty types: a is a 2-byte integer at 0, $b is 3
// text bytes at 2, and c is a 4-byte integer rounded up from 5 to 8, ending at 12. The widest
// alignment is 4, so the total is 12.
std::optional<Layout> layoutOf(const QStringList &keys, const QStringList &sizes, const QStringList &types)
{
    if (keys.size() != sizes.size() || keys.size() != types.size())
        return std::nullopt;
    Layout layout;
    int widest = 1;
    qint64 at = 0;
    for (int i = 0; i < keys.size(); ++i) {
        Member m;
        m.key = keys[i];
        m.kind = memberKind(keys[i], types[i]);
        // declared keeps the written size even for kinds whose room is fixed, because text
        // pointers size their separate buffer from it.
        m.declared = sizeText(sizes[i]);
        switch (m.kind) {
        case MemberKind::Single:
            m.bytes = 4;
            break;
        case MemberKind::Double:
            m.bytes = 8;
            break;
        case MemberKind::TextPointer:
        case MemberKind::EmptyPointer:
        case MemberKind::StructPointer:
            m.bytes = kPointerSize;
            break;
        default:
            m.bytes = m.declared;
        }
        const int align = alignmentOf(m);
        widest = std::max(widest, align);
        at = (at + align - 1) / align * align;
        m.offset = int(at);
        at += m.bytes;
        if (at > kMaxMemberSize)
            return std::nullopt;
        layout.members.push_back(m);
    }
    at = (at + widest - 1) / widest * widest;
    layout.total = int(at);
    return layout;
}

// The named types start at "0". Any other text is taken as a byte count, e.g. "10" gives size 10
// and no initial value, and text that is no positive number gives size 0.
Declared declaredType(const QString &typeText)
{
    const QString t = typeText.trimmed().toLower();
    if (t == u"long" || t == u"string" || t == u"dword")
        return {4, QString(), QStringLiteral("0")};
    if (t == u"lparam")
        return {kPointerSize, QString(), QStringLiteral("0")};
    if (t == u"integer" || t == u"int")
        return {2, QString(), QStringLiteral("0")};
    if (t == u"double")
        return {8, QStringLiteral("Double"), QStringLiteral("0")};
    if (t == u"float" || t == u"single")
        return {4, QStringLiteral("Single"), QStringLiteral("0")};
    return {sizeText(typeText.trimmed()), QString(), QString()};
}

// Each item becomes its rounded value modulo 256, so "300" gives 44 and "-1" gives 255. An empty
// value gives no bytes.
std::vector<unsigned char> byteList(const QString &value)
{
    std::vector<unsigned char> out;
    if (value.isEmpty())
        return out;
    for (const QString &item : splitItems(value)) {
        const auto n = parseNumber(QStringView(item).trimmed());
        out.push_back(n ? static_cast<unsigned char>(static_cast<long long>(std::nearbyint(*n)) & 0xFF) : 0);
    }
    return out;
}

QString byteListText(const unsigned char *bytes, int count)
{
    QStringList items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items << QString::number(bytes[i]);
    return items.join(u',');
}

std::unique_ptr<Block> buildStructure(const QString &dictionary, BuildError *error, QString *where, int depth)
{
    *error = BuildError::None;
    if (depth > kMaxDepth) {
        *error = BuildError::TooDeep;
        return nullptr;
    }
    const double total = toNumber(dictionaryRead(dictionary, QStringLiteral("__Total")).value_or(QString()));
    if (!(total > 0)) {
        *error = BuildError::NotStructure;
        return nullptr;
    }
    // Reads one of the comma lists. A missing entry yields a single empty piece, which still
    // matches a single key; with several keys the counts differ and layoutOf refuses.
    const auto split = [&](const char *key) {
        const QString v = dictionaryRead(dictionary, QLatin1String(key)).value_or(QString());
        return v.isEmpty() &&
                       !dictionaryRead(dictionary, QStringLiteral("__Keys")).value_or(QString()).isEmpty()
                   ? QStringList{QString()}
                   : v.split(u',');
    };
    const QString keyText = dictionaryRead(dictionary, QStringLiteral("__Keys")).value_or(QString());
    const QStringList keys = keyText.split(u',');
    const auto layout = layoutOf(keys, split("__Size"), split("__Type"));
    // The bookkeeping is the program's to change: a block is only built when
    // the total the dictionary states is the one its members need.
    if (!layout || layout->total != int(total)) {
        *error = BuildError::SizeMismatch;
        *where = keyText;
        return nullptr;
    }
    auto block = std::make_unique<Block>();
    block->layout = *layout;
    block->bytes.assign(size_t(layout->total) + kGuard, 0);
    for (int i = 0; i < int(layout->members.size()); ++i) {
        const Member &m = layout->members[size_t(i)];
        unsigned char *at = block->bytes.data() + m.offset;
        const QString value = dictionaryRead(dictionary, m.key).value_or(QString());
        switch (m.kind) {
        case MemberKind::Integer: {
            // The value is rounded and clamped to about ±9.2e18 so the conversion to long long
            // stays in range. Its low bytes are stored little-endian, so -1 in a 2-byte member
            // becomes FF FF, and bytes beyond the eighth stay zero.
            const double n = std::nearbyint(toNumber(value));
            const auto v =
                static_cast<unsigned long long>(n < 0 ? static_cast<long long>(std::max(n, -9.2e18))
                                                      : static_cast<long long>(std::min(n, 9.2e18)));
            for (int b = 0; b < m.bytes && b < 8; ++b)
                at[b] = static_cast<unsigned char>(v >> (8 * b));
            break;
        }
        case MemberKind::AnsiText: {
            const QByteArray bytes = toAnsi(value);
            std::memcpy(at, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), m.bytes)));
            break;
        }
        case MemberKind::WideText: {
            const qsizetype n = std::min<qsizetype>(value.size() * 2, m.bytes);
            std::memcpy(at, value.utf16(), size_t(n));
            break;
        }
        case MemberKind::Bytes: {
            const auto bytes = byteList(value);
            std::memcpy(at, bytes.data(), std::min<size_t>(bytes.size(), size_t(m.bytes)));
            break;
        }
        case MemberKind::Single: {
            const float f = float(toNumber(value));
            std::memcpy(at, &f, 4);
            break;
        }
        case MemberKind::Double: {
            const double d = toNumber(value);
            std::memcpy(at, &d, 8);
            break;
        }
        case MemberKind::TextPointer: {
            // The buffer gets its own guard and is kept in block->buffers. Moving the vector keeps
            // its storage, so the pointer stored in the slot stays valid as long as the Block
            // does.
            std::vector<unsigned char> buffer(size_t(m.declared) + kGuard, 0);
            const QByteArray bytes = toAnsi(value);
            std::memcpy(buffer.data(), bytes.constData(),
                        size_t(std::min<qsizetype>(bytes.size(), m.declared)));
            void *p = buffer.data();
            std::memcpy(at, &p, sizeof p);
            block->buffers.push_back(std::move(buffer));
            break;
        }
        case MemberKind::EmptyPointer:
            break;
        case MemberKind::StructPointer: {
            // A failed nested build passes its error up. where is kept if the inner call already
            // set it; otherwise it becomes this member's key.
            auto inner = buildStructure(value, error, where, depth + 1);
            if (!inner) {
                if (where->isEmpty())
                    *where = m.key;
                return nullptr;
            }
            // The inner Block is owned through unique_ptr and its bytes are never resized after
            // building, so this address stays valid while the outer Block lives.
            void *p = inner->data();
            std::memcpy(at, &p, sizeof p);
            block->nested.push_back(std::move(inner));
            block->nestedOf.push_back(i);
            break;
        }
        }
    }
    return block;
}

QString readStructure(const QString &dictionary, const Block &block)
{
    QString out = dictionary;
    // Cursors into block.buffers and block.nested. They advance in member order, the same order
    // buildStructure pushed them, so the n-th text pointer member reads the n-th buffer.
    size_t buffer = 0;
    size_t nested = 0;
    for (int i = 0; i < int(block.layout.members.size()); ++i) {
        const Member &m = block.layout.members[size_t(i)];
        const unsigned char *at = block.bytes.data() + m.offset;
        QString value;
        switch (m.kind) {
        case MemberKind::Integer: {
            // Reassembles the little-endian bytes as unsigned, so a 2-byte member holding FF FF
            // reads back as 65535.
            unsigned long long v = 0;
            for (int b = 0; b < m.bytes && b < 8; ++b)
                v |= static_cast<unsigned long long>(at[b]) << (8 * b);
            value = QString::number(v);
            break;
        }
        case MemberKind::AnsiText:
            value = joinedText(fromAnsi(QByteArray(reinterpret_cast<const char *>(at), m.bytes)));
            break;
        case MemberKind::WideText: {
            QString text(m.bytes / 2, QChar());
            std::memcpy(text.data(), at, size_t(m.bytes / 2 * 2));
            value = joinedText(text);
            break;
        }
        case MemberKind::Bytes:
            value = byteListText(at, m.bytes);
            break;
        case MemberKind::Single: {
            float f;
            std::memcpy(&f, at, 4);
            value = numberToText(double(f));
            break;
        }
        case MemberKind::Double: {
            double d;
            std::memcpy(&d, at, 8);
            value = numberToText(d);
            break;
        }
        case MemberKind::TextPointer: {
            // The buffer we made, whatever the callee left in the slot.
            const auto &b = block.buffers[buffer++];
            value = joinedText(fromAnsi(QByteArray(reinterpret_cast<const char *>(b.data()), m.declared)));
            break;
        }
        case MemberKind::EmptyPointer:
            // Null pointer members are not written back, so their dictionary value stays as it
            // was.
            continue;
        case MemberKind::StructPointer: {
            const Block &inner = *block.nested[nested++];
            value = readStructure(dictionaryRead(dictionary, m.key).value_or(QString()), inner);
            break;
        }
        }
        if (auto written = dictionaryWrite(out, m.key, value))
            out = *written;
    }
    return out;
}

} // namespace zem::outside
