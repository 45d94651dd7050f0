#pragma once
// Messages between programs of one user on one machine: one slot per
// channel, a file in the user's runtime folder ($XDG_RUNTIME_DIR/zemrun, or
// a private folder in /tmp), replaced atomically by every send. A reader
// sees only the newest message; each send carries a stamp of its own, so
// two sends within one millisecond are still two messages.
#include <QString>

#include <optional>

namespace zem::messages {

// The folder of the slots (made with mode 0700 when missing).
QString slotFolder();

class Channel {
public:
    // Starts listening on [name]: what is in the slot now counts as seen.
    void open(const QString &name);
    void close();
    bool active() const { return m_active; }
    const QString &name() const { return m_name; }
    // Writes [text] into the slot; false when it cannot be written.
    bool send(const QString &text);
    // The newest message when it is new and was sent by another process.
    std::optional<QString> poll();

private:
    QString slotPath() const;
    bool m_active = false;
    QString m_name;
    QString m_lastStamp;
    QString m_ownStamp;
    quint64 m_counter = 0;
};

} // namespace zem::messages
