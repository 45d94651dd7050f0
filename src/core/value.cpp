#include "value.h"

#include "services/dictionary.h"
#include "services/items.h"
#include "services/numbers.h"

#include <QHash>

#include <cmath>
#include <vector>

namespace zem {

Value Value::fromNumber(double number)
{
    Value v;
    // Whole numbers below 10^15 are written digit for digit, so the text
    // reads back as the same number; anything else is rounded through its
    // text, as storing the text would.
    if (number == 0) {
        v.m_number = 0;                                                        // never -0
    } else if (std::fabs(number) < 1e15 && number == double(qint64(number))) { // exact below 10^15
        v.m_number = number;
    } else {
        v.m_text = numberToText(number);
        v.m_number = parseNumber(v.m_text).value_or(0);
        v.m_flags = HasText | HasNumber;
        return v;
    }
    v.m_flags = HasNumber;
    return v;
}

double Value::toNumber() const
{
    if (auto n = number())
        return *n;
    return zem::toNumber(text());
}

namespace {

QString joined(const std::vector<QString> &parts, QStringView separator, qsizetype length)
{
    QString out;
    out.reserve(length);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += separator;
        out += parts[i];
    }
    return out;
}

} // namespace

// The lines of a dictionary text and, for each key (case folded), the first
// line that holds it; [length] is the length of the joined text.
struct DictionaryForm {
    std::vector<QString> lines;
    QHash<QString, size_t> first;
    qsizetype length = 0;

    static QString keyOf(QStringView line)
    {
        const qsizetype eq = line.indexOf(u'=');
        return eq > 0 ? line.first(eq).toString().toCaseFolded() : QString();
    }
    explicit DictionaryForm(const QString &text) : length(text.size())
    {
        if (text.isEmpty())
            return;
        for (const QStringView line : QStringView(text).tokenize(u"\r\n")) {
            lines.push_back(line.toString());
            if (const QString key = keyOf(line); !key.isEmpty() && !first.contains(key))
                first.insert(key, lines.size() - 1);
        }
    }
    QString join() const { return joined(lines, u"\r\n", length); }
    // The line of [key] (as a search for CR LF + key + "=" ignoring case finds
    // it); -1 when none.
    qsizetype find(const QString &key) const
    {
        const auto it = first.constFind(key.toCaseFolded());
        if (it == first.constEnd())
            return -1;
        const QString &line = lines[*it];
        if (line.size() <= key.size() || line[key.size()] != u'=' ||
            QStringView(line).first(key.size()).compare(key, Qt::CaseInsensitive) != 0)
            return -2; // folding disagrees with the comparison: ask the text
        return qsizetype(*it);
    }
};

// The items of a text read as one row of a list (escaped, as they stand
// between the commas); [length] is the length of the joined text.
struct ListForm {
    std::vector<QString> items;
    qsizetype length = 0;

    explicit ListForm(const QString &text) : length(text.size())
    {
        for (const QStringView item : QStringView(text).tokenize(u',', Qt::KeepEmptyParts))
            items.push_back(item.toString());
        if (items.empty()) // an empty text is one empty item
            items.emplace_back();
    }
    QString join() const { return joined(items, u",", length); }
};

namespace {

// Keys the parsed form answers for: others may match across lines or inside
// an entry, which only the text search gets right.
bool indexableKey(const QString &key)
{
    return !key.isEmpty() && !key.contains(u'=') && !key.contains(u'\r') && !key.contains(u'\n');
}

// Shorter dictionaries are scanned as fast as they are parsed.
constexpr qsizetype kWorthParsing = 256;

} // namespace

void Value::append(const QString &tail)
{
    text();
    m_text.append(tail);
    m_flags = HasText;
    m_dictionary.reset();
    m_list.reset();
}

void Value::writeText() const
{
    // At most one form is ahead of the text: each write drops the other.
    m_text = m_list ? m_list->join() : m_dictionary ? m_dictionary->join() : numberToText(m_number);
    m_flags |= HasText;
}

QString Value::listItem(qint64 column) const
{
    if (column < 0)
        return QString();
    if (!m_list)
        m_list = std::make_shared<ListForm>(commasOnly(text()));
    if (qsizetype(column) >= qsizetype(m_list->items.size()))
        return QString();
    return unescapeItem(m_list->items[size_t(column)]);
}

bool Value::setListItem(qint64 column, const QString &value, qsizetype maxLength)
{
    if (column < 0)
        return false;
    if (!m_list)
        m_list = std::make_shared<ListForm>(commasOnly(text()));
    const size_t count = m_list->items.size();
    if (size_t(column) >= count && column > 1000000)
        return false; // the text's own path reports it
    QString item = escapeItem(value);
    const qsizetype old = size_t(column) < count ? m_list->items[size_t(column)].size() : 0;
    const qsizetype added = size_t(column) < count ? 0 : qsizetype(size_t(column) + 1 - count); // commas
    const qsizetype length = m_list->length - old + item.size() + added;
    if (length > maxLength)
        return false;
    if (m_list.use_count() > 1)
        m_list = std::make_shared<ListForm>(*m_list);
    ListForm &l = *m_list;
    if (size_t(column) >= count)
        l.items.resize(size_t(column) + 1);
    l.items[size_t(column)] = std::move(item);
    l.length = length;
    m_flags = 0;
    m_text = QString();
    m_dictionary.reset();
    return true;
}

bool Value::indexedDictionary() const
{
    if (!m_dictionary && (m_flags & HasText) && m_text.size() >= kWorthParsing)
        m_dictionary = std::make_shared<DictionaryForm>(m_text);
    return m_dictionary != nullptr;
}

std::optional<QString> Value::dictionaryItem(const QString &key) const
{
    if (indexableKey(key) && indexedDictionary()) {
        const qsizetype at = m_dictionary->find(key);
        if (at == -1)
            return std::nullopt;
        if (at >= 0)
            return dictionaryUnescape(m_dictionary->lines[size_t(at)].mid(key.size() + 1));
    }
    return dictionaryRead(text(), key);
}

Value::Written Value::setDictionaryItem(const QString &key, const QString &value, qsizetype maxLength)
{
    if (key.isEmpty())
        return Written::EmptyKey;
    if (indexableKey(key) && indexedDictionary()) {
        const qsizetype at = m_dictionary->find(key);
        if (at != -2) {
            QString line = key + u'=' + dictionaryEscape(value);
            // An added line comes after a CR LF, unless it is the first.
            const qsizetype old = at >= 0                       ? m_dictionary->lines[size_t(at)].size()
                                  : m_dictionary->lines.empty() ? 0
                                                                : -2;
            const qsizetype length = m_dictionary->length - old + line.size();
            if (length > maxLength)
                return Written::TooLong;
            if (m_dictionary.use_count() > 1)
                m_dictionary = std::make_shared<DictionaryForm>(*m_dictionary);
            DictionaryForm &d = *m_dictionary;
            if (at >= 0) {
                d.lines[size_t(at)] = std::move(line);
            } else {
                d.first.insert(key.toCaseFolded(), d.lines.size());
                d.lines.push_back(std::move(line));
            }
            d.length = length;
            m_flags = 0;
            m_text = QString();
            m_list.reset();
            return Written::Done;
        }
    }
    auto written = dictionaryWrite(text(), key, value);
    if (!written)
        return Written::EmptyKey;
    if (written->size() > maxLength)
        return Written::TooLong;
    *this = std::move(*written);
    return Written::Done;
}

void Value::adoptForms(const Value &copy)
{
    if (!m_dictionary && copy.m_dictionary && (m_flags & HasText) && (copy.m_flags & HasText) &&
        m_text.constData() == copy.m_text.constData() && m_text.size() == copy.m_text.size())
        m_dictionary = copy.m_dictionary;
}

std::optional<double> Value::readNumber() const
{
    const auto n = parseNumber(text());
    if (n) {
        m_number = *n;
        m_flags |= HasNumber;
    } else {
        m_flags |= NotNumber;
    }
    return n;
}

} // namespace zem
