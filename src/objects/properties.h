#pragma once
// Reading and writing the properties of objects by their Japanese names.
#include <QCursor>
#include <QString>

#include <optional>

namespace zem::objects {

struct PropertyRequest {
    QString name;
    QString raw;   // the value text as written
    QString value; // evaluated, or the raw list when it holds a comma
    double number = 0;
};

enum class PropertyStatus { Handled, NotMine, Refused };

// The value of [reference] (object, "の", property). nullopt when it names no
// property (so the caller treats the text otherwise).
std::optional<QString> getProperty(const QString &reference, const QString &argument, bool quiet);
// Sets [reference] to the value text [raw] (evaluated here).
void setProperty(const QString &reference, const QString &raw);
// Quietly: does [reference] name an object and a property?
bool isProperty(const QString &reference);

PropertyRequest prepareValue(const QString &raw);

// A number as a whole int (half away from zero); 0 when it does not fit.
int wholeNumber(double n);
// A word list setting: the word's position, or the value read as a number.
int wordIndex(const PropertyRequest &q, const QStringList &words);

} // namespace zem::objects

namespace zem::objects {
struct ObjectRecord;
// The pointer number of a value (a file, a pointer name or a number); the
// object's widget takes that pointer.
int mousePointerNumber(ObjectRecord &o, const QString &value);
QCursor cursorFor(int number, const QString &file);
} // namespace zem::objects
