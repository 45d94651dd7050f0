#pragma once
// Answers kept per text and found again by the text's buffer. A statement's
// parts and kept splits come back through the same buffers on every run, so
// looking them up this way costs a pointer compare instead of hashing the
// whole text. The memo holds a copy of each text it keeps: a shared buffer
// is never written in place, so while the copy lives, the same buffer and
// size are the same characters.
#include <QString>

#include <array>
#include <cstdint>

namespace zem {

template <typename T, size_t Slots = 256> class BufferMemo {
public:
    // The answer kept for [text], or nullptr.
    const T *find(const QString &text) const
    {
        const Slot &s = m_slots[slotOf(text)];
        if (s.kept && s.text.constData() == text.constData() && s.text.size() == text.size())
            return &s.value;
        return nullptr;
    }
    void keep(const QString &text, const T &value)
    {
        Slot &s = m_slots[slotOf(text)];
        s.text = text;
        s.value = value;
        s.kept = true;
    }

private:
    static size_t slotOf(const QString &text)
    {
        const auto at = reinterpret_cast<std::uintptr_t>(text.constData());
        return size_t((at >> 4) ^ (at >> 12) ^ size_t(text.size())) % Slots;
    }
    struct Slot {
        QString text;
        T value{};
        bool kept = false;
    };
    std::array<Slot, Slots> m_slots;
};

} // namespace zem
