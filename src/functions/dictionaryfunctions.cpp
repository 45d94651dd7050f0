// Dictionary functions: reading an entry, removing one, listing the keys.
#include "handlers.h"

#include "core/arguments.h"
#include "services/dictionary.h"
#include "services/items.h"

namespace zem::functions {

QString dictionaryValue(const QString &args, const Entry &)
{
    QString dictionary, key;
    bindArguments(args, Binding::Evaluated, {dictionary, key});
    // A key that is not found gives empty text.
    return dictionaryRead(dictionary, key).value_or(QString());
}

QString dictionaryWithout(const QString &args, const Entry &)
{
    QString dictionary, key;
    bindArguments(args, Binding::Evaluated, {dictionary, key});
    // Returns whatever dictionaryRemove gives back, unchanged.
    return dictionaryRemove(dictionary, key);
}

QString dictionaryKeyList(const QString &args, const Entry &)
{
    QString dictionary;
    bindArguments(args, Binding::Evaluated, {dictionary});
    // The keys are joined into one list text by arrayToList.
    return arrayToList(dictionaryKeys(dictionary));
}

} // namespace zem::functions
