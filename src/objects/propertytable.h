#pragma once
// Properties as rows. Each object kind has one table of rows, name to getter
// and setter; a table extends another (every control's table extends the
// common one), so a new kind adds rows, not branches.
#include "properties.h"
#include "registry.h"

#include <QColor>
#include <QHash>

#include <initializer_list>
#include <string_view>
#include <vector>

namespace zem::objects {

struct PropertyRow;

// What a getter or a setter works on: the object, the request (its name and,
// for a setter, the value prepared by prepareValue) and the row itself, which
// carries the initial value and word list of the shared row kinds.
struct PropertyTarget {
    ObjectRecord &object;
    PropertyRequest &request;
    const PropertyRow &row;

    QWidget *widget() const { return object.widget(); }
    // The object's handle as the widget class its kind is made of.
    template <typename T> T *as() const { return static_cast<T *>(object.handle.data()); }
    const QString &name() const { return request.name; }
    double number() const { return request.number; }
    const QString &value() const { return request.value; }
    const QString &raw() const { return request.raw; }
    // The number as a whole int (0 when it does not fit).
    int whole() const { return wholeNumber(request.number); }
    bool on() const { return request.number != 0; }
};

using PropertyGetter = QString (*)(PropertyTarget &);
using PropertySetter = void (*)(PropertyTarget &);

struct PropertyRow {
    std::u16string_view names;               // the name and its aliases, separated by "|"
    PropertyGetter get = nullptr;            // none: the property can only be set (error 109)
    PropertySetter set = nullptr;            // none: the property can only be read (error 110)
    std::u16string_view initial{};           // a kept setting's value until it is set
    const QStringList &(*words)() = nullptr; // a word-list setting's words
};

// Reads (or with [set], writes) through [row]'s getter or setter; a row
// without the one asked for refuses. Item tables of the bars share it.
template <typename Row, typename Target>
PropertyStatus applyRow(bool set, const Row &row, Target &target, QString &result)
{
    if (set) {
        if (!row.set)
            return PropertyStatus::Refused;
        row.set(target);
        return PropertyStatus::Handled;
    }
    if (!row.get)
        return PropertyStatus::Refused;
    result = row.get(target);
    return PropertyStatus::Handled;
}

class PropertyTable {
public:
    // [rows] of one kind; a name none of them has is looked up in [base].
    // Names listed in [without] are not properties of this kind even when
    // [base] has them.
    PropertyTable(std::initializer_list<PropertyRow> rows, const PropertyTable *base = nullptr,
                  std::initializer_list<std::u16string_view> without = {});

    // The row of [name] (compared exactly), or nullptr.
    const PropertyRow *find(const QString &name) const;
    // Reads (or with [set], writes) the property [q] names.
    PropertyStatus apply(bool set, ObjectRecord &o, PropertyRequest &q, QString &result) const;

private:
    std::vector<PropertyRow> m_rows;
    QHash<QString, qsizetype> m_index; // -1: hidden from the base
    const PropertyTable *m_base;
};

// Row kinds shared by many tables.
// A setting kept for later use and read back as written.
PropertyRow keptRow(std::u16string_view names, std::u16string_view initial = {});
// A setting kept as the position of a word of [words] (or a number).
PropertyRow keptWordRow(std::u16string_view names, const QStringList &(*words)(),
                        std::u16string_view initial = u"0");

// Shared readers of values.
// The whole numbers of a list value ("10,20"), each item evaluated.
QList<int> valueNumbers(const PropertyRequest &q);
// A colour value of the language (&hBBGGRR, names, system colours) as a QColor.
QColor valueColor(const PropertyRequest &q);
QColor toQColor(int32_t color);
// A QColor as the language writes colours.
QString colorText(const QColor &c);

// The word lists of the drawing settings.
const QStringList &lineStyleWords();
const QStringList &fillStyleWords();
const QStringList &scaleWords();

// The drawing settings of windows and picture boxes (drawproperties.cpp).
PropertyRow drawModeRow();
PropertyRow drawStyleRow();
PropertyRow fillStyleRow();
PropertyRow scaleRow();
PropertyRow persistentRow(std::u16string_view names);
// 塗りつぶし色 of a window or picture box: reads into [get] or writes [set];
// false for other objects.
bool drawingFillColor(PropertyTarget &t, QString *get, const QColor *set);

// The tables of each kind.
const PropertyTable &commonPropertyTable();
const PropertyTable &windowPropertyTable();
// The table of a control kind; nullptr for kinds without properties.
const PropertyTable *controlPropertyTable(Type type);
// The tables of the list view, tree view and grid (viewproperties.cpp).
const PropertyTable *viewPropertyTable(Type type);

} // namespace zem::objects
