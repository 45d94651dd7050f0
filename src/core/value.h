#pragma once
// A value cell: the language's values are texts, but a cell that was made
// from a number keeps the number and writes its text only when asked, and a
// cell read as a number keeps what it read. Either way the number is exactly
// what the text reads back as, so no reader can tell the forms apart.
#include <QString>

#include <memory>
#include <optional>

namespace zem {

struct DictionaryForm;
struct ListForm;

class Value {
public:
    Value() = default;
    Value(const QString &text) : m_text(text), m_flags(HasText) {}
    Value(QString &&text) : m_text(std::move(text)), m_flags(HasText) {}
    Value(const char16_t *text) : m_text(QString::fromUtf16(text)), m_flags(HasText) {}

    // The cell of an arithmetic result: [number] as the language stores it
    // (its 15-digit text read back), without writing the text when the
    // number is a whole one that the text holds exactly.
    static Value fromNumber(double number);

    const QString &text() const
    {
        if (!(m_flags & HasText))
            writeText();
        return m_text;
    }
    operator const QString &() const { return text(); }

    // The number the text reads as (the language's numeric test), kept.
    std::optional<double> number() const
    {
        if (m_flags & HasNumber)
            return m_number;
        if (m_flags & NotNumber)
            return std::nullopt;
        return readNumber();
    }
    // The number, else the leading number of the text, else 0 (toNumber).
    double toNumber() const;

    // False for a number whose text has not been written yet.
    bool holdsText() const { return m_flags & HasText; }
    bool isEmpty() const
    {
        return (m_flags & HasText) ? m_text.isEmpty() : !(m_flags & HasNumber) && size() == 0;
    }
    qsizetype size() const { return text().size(); }
    bool isNull() const { return (m_flags & HasText) && m_text.isNull(); }
    void clear() { *this = Value(); }

    Value &operator=(const QString &text)
    {
        m_text = text;
        m_flags = HasText;
        m_dictionary.reset();
        m_list.reset();
        return *this;
    }
    Value &operator=(QString &&text)
    {
        m_text = std::move(text);
        m_flags = HasText;
        m_dictionary.reset();
        m_list.reset();
        return *this;
    }
    // Appends to the text in place.
    void append(const QString &tail);

    // Dictionary item [key] of the text (dictionaryRead). A long dictionary
    // keeps its lines parsed and indexed by key beside the text, so each
    // item is found without scanning.
    std::optional<QString> dictionaryItem(const QString &key) const;
    // Sets item [key] (dictionaryWrite) in the parsed lines; the text is
    // joined again only when read. False, with nothing changed, when the
    // key is empty or the text would grow too long ([maxLength]).
    enum class Written { Done, EmptyKey, TooLong };
    Written setDictionaryItem(const QString &key, const QString &value, qsizetype maxLength);
    // Item [column] (from 0) of the text read as one row of a list, with
    // "、" and "，" as ","; empty when there are fewer items.
    QString listItem(qint64 column) const;
    // True once the cell holds its list items parsed (it was written item by item).
    bool hasListForm() const { return m_list != nullptr; }
    // Sets item [column] (from 0) as one row of a list: the text with every
    // separator made ",", the item escaped, empty items filling a gap. A long
    // list keeps its items parsed and is joined again only when read. False
    // (nothing changed) for columns this form does not take (< 0, or a new
    // item far beyond the end) and when the text would grow too long.
    bool setListItem(qint64 column, const QString &value, qsizetype maxLength);
    // Takes the parsed lines of [copy] when this cell is still the same value.
    void adoptForms(const Value &copy);
    // True when [other] is this very value (a copy of it, untouched since).
    bool sameCell(const Value &other) const
    {
        return m_flags == other.m_flags && m_dictionary == other.m_dictionary && m_list == other.m_list &&
               m_text.constData() == other.m_text.constData() && m_text.size() == other.m_text.size() &&
               (!(m_flags & HasNumber) || m_number == other.m_number);
    }

private:
    void writeText() const;
    bool indexedDictionary() const;
    std::optional<double> readNumber() const;

    enum : quint8 { HasText = 1, HasNumber = 2, NotNumber = 4 };
    mutable QString m_text;
    mutable double m_number = 0;
    mutable quint8 m_flags = HasText;
    // Shared by copies of the cell; a cell that changes it makes its own.
    mutable std::shared_ptr<DictionaryForm> m_dictionary;
    mutable std::shared_ptr<ListForm> m_list;
};

} // namespace zem
