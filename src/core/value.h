#pragma once
// A value cell: the language's values are texts, but a cell that was made
// from a number keeps the number and writes its text only when asked, and a
// cell read as a number keeps what it read. Either way the number is exactly
// what the text reads back as, so no reader can tell the forms apart.
#include <QString>

#include <optional>

namespace zem {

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
    bool isEmpty() const { return (m_flags & HasText) ? m_text.isEmpty() : false; }
    qsizetype size() const { return text().size(); }
    bool isNull() const { return (m_flags & HasText) && m_text.isNull(); }
    void clear() { *this = Value(); }

    Value &operator=(const QString &text)
    {
        m_text = text;
        m_flags = HasText;
        return *this;
    }
    Value &operator=(QString &&text)
    {
        m_text = std::move(text);
        m_flags = HasText;
        return *this;
    }
    // Appends to the text in place.
    void append(const QString &tail);

private:
    void writeText() const;
    std::optional<double> readNumber() const;

    enum : quint8 { HasText = 1, HasNumber = 2, NotNumber = 4 };
    mutable QString m_text;
    mutable double m_number = 0;
    mutable quint8 m_flags = HasText;
};

} // namespace zem
