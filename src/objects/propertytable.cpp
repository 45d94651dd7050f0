/*
 * Builds property tables whose rows pair a getter and a setter under one or more names. A table
 * looks a name up in its own index first, then down a chain of base tables, and hands the row it
 * finds to applyRow. The file also supplies the shared "kept" row kinds, which store a value in
 * the object's settings under the row's first name. It also has helpers that read request values
 * as number lists and colours, and the word lists of the drawing settings.
 */
#include "propertytable.h"

#include "core/routines.h"
#include "core/values.h"
#include "services/colors.h"
#include "services/items.h"
#include "services/numbers.h"
#include "services/textroutines.h"

#include <QApplication>
#include <QPalette>

namespace zem::objects {

namespace {

// The first of a row's names: the key its kept value is stored under, so
// that every alias reads the same setting.
QString firstName(const PropertyRow &row)
{
    // With no "|" in the names, find gives npos and substr(0, npos) keeps the whole string, so
    // "Width|W" gives "Width" and "Width" stays "Width".
    const auto bar = row.names.find(u'|');
    return QString::fromUtf16(row.names.substr(0, bar).data(), qsizetype(row.names.substr(0, bar).size()));
}

QString keptGet(PropertyTarget &t)
{
    // Until a setter has stored something under the first name, the row's initial text is what
    // reads back.
    return t.object.settings.value(firstName(t.row),
                                   QString::fromUtf16(t.row.initial.data(), qsizetype(t.row.initial.size())));
}

void keptSet(PropertyTarget &t)
{
    t.object.settings.insert(firstName(t.row), t.value());
}

QString keptWordGet(PropertyTarget &t)
{
    // The setting holds a position, not a word; it is turned back into text through optionName
    // with the same row's word list.
    return optionName(keptGet(t).toInt(), t.row.words());
}

void keptWordSet(PropertyTarget &t)
{
    // The position is stored as decimal text, so that keptWordGet's toInt reads back the same
    // number.
    t.object.settings.insert(firstName(t.row), QString::number(wordIndex(t.request, t.row.words())));
}

} // namespace

PropertyTable::PropertyTable(std::initializer_list<PropertyRow> rows, const PropertyTable *base,
                             std::initializer_list<std::u16string_view> without)
    : m_rows(rows), m_base(base)
{
    // Every alias of a row maps to that row's index. The assert stops a debug build when two rows
    // claim the same name.
    for (qsizetype i = 0; i < qsizetype(m_rows.size()); ++i) {
        const std::u16string_view names = m_rows[size_t(i)].names;
        for (const QStringView name : QStringView(names.data(), qsizetype(names.size())).split(u'|')) {
            Q_ASSERT_X(!m_index.contains(name.toString()), "PropertyTable", "a name in two rows");
            m_index.insert(name.toString(), i);
        }
    }
    // These are inserted after the rows, and insert overwrites. A name in [without] therefore
    // becomes -1 even if one of this table's own rows also lists it.
    for (const std::u16string_view name : without)
        m_index.insert(QString::fromUtf16(name.data(), qsizetype(name.size())), -1);
}

const PropertyRow *PropertyTable::find(const QString &name) const
{
    // A -1 entry returns nullptr at once, so a hidden name is never passed on to the base. An
    // absent name recurses down the base chain until a table has it or the chain ends.
    const auto it = m_index.constFind(name);
    if (it != m_index.constEnd())
        return *it >= 0 ? &m_rows[size_t(*it)] : nullptr;
    return m_base ? m_base->find(name) : nullptr;
}

PropertyStatus PropertyTable::apply(bool set, ObjectRecord &o, PropertyRequest &q, QString &result) const
{
    // NotMine, rather than Refused, lets the caller try other handlers for a name this table does
    // not know.
    const PropertyRow *row = find(q.name);
    if (!row)
        return PropertyStatus::NotMine;
    PropertyTarget target{o, q, *row};
    return applyRow(set, *row, target, result);
}

PropertyRow keptRow(std::u16string_view names, std::u16string_view initial)
{
    return {names, keptGet, keptSet, initial};
}

PropertyRow keptWordRow(std::u16string_view names, const QStringList &(*words)(), std::u16string_view initial)
{
    return {names, keptWordGet, keptWordSet, initial, words};
}

QList<int> valueNumbers(const PropertyRequest &q)
{
    QList<int> list;
    for (const QString &item : splitArguments(q.value, true))
        list << wholeNumber(toNumber(item));
    return list;
}

// A system colour picks a palette role by its low byte, and a byte not in the table falls back to
// the Window role. Any other value is read as 0xBBGGRR.
QColor toQColor(int32_t c)
{
    if (isSystemColor(c)) {
        static const QHash<int, QPalette::ColorRole> roles{
            {15, QPalette::Button},      {8, QPalette::WindowText}, {1, QPalette::Window},
            {24, QPalette::ToolTipBase}, {2, QPalette::Highlight},  {3, QPalette::Mid},
            {13, QPalette::Highlight}};
        return QApplication::palette().color(roles.value(c & 0xFF, QPalette::Window));
    }
    // For example, 0x0080FF gives red 0xFF, green 0x80 and blue 0x00; the top byte is ignored.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QColor valueColor(const PropertyRequest &q)
{
    // The raw text: colour words are not values of the language.
    return toQColor(colorFromText(q.raw));
}

QString colorText(const QColor &c)
{
    // Only red, green and blue are passed on, so the QColor's alpha is dropped.
    return colorToText(rgbColor(c.red(), c.green(), c.blue()));
}

const QStringList &lineStyleWords()
{
    // The order is the stored position used by keptWordRow rows: index 0 is the first word.
    // Reordering the list changes what saved numbers mean.
    static const QStringList words{QStringLiteral("標準"), QStringLiteral("破線"), QStringLiteral("点線"),
                                   QStringLiteral("一点破線"), QStringLiteral("二点破線")};
    return words;
}

const QStringList &fillStyleWords()
{
    static const QStringList words{QStringLiteral("標準"),     QStringLiteral("透明"),
                                   QStringLiteral("横線"),     QStringLiteral("縦線"),
                                   QStringLiteral("右下斜線"), QStringLiteral("右上斜線"),
                                   QStringLiteral("交差"),     QStringLiteral("網かけ")};
    return words;
}

const QStringList &scaleWords()
{
    static const QStringList words{QStringLiteral("標準"), QStringLiteral("印刷用"),
                                   QStringLiteral("ミリメートル"), QStringLiteral("センチメートル")};
    return words;
}

} // namespace zem::objects
