/*
 * Passes a text between processes through one file per channel name. send writes a stamp line and
 * the text through QSaveFile. poll rereads the file and returns the text only when its stamp
 * differs from the last one this Channel saw. close deletes the file only while its stamp is still
 * the one this Channel last wrote. open must come first: it sets the name that slotPath encodes
 * and records the stamp already present, so an older message is not reported.
 */
#include "messagechannel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

namespace zem::messages {
namespace {

// The slot's first line: "ZEMMSG <stamp>"; the text follows in UTF-8.
constexpr char kMagic[] = "ZEMMSG ";

struct Slot {
    QString stamp;
    QString text;
};

std::optional<Slot> readSlot(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 1 MiB is read; a slot without the magic prefix or without a newline counts as
    // absent.
    const QByteArray data = f.read(1 << 20);
    const qsizetype eol = data.indexOf('\n');
    if (eol < 0 || !data.startsWith(kMagic))
        return std::nullopt;
    return Slot{QString::fromLatin1(data.mid(sizeof(kMagic) - 1, eol - qsizetype(sizeof(kMagic) - 1))),
                QString::fromUtf8(data.mid(eol + 1))};
}

} // namespace

QString slotFolder()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString folder =
        base.isEmpty() ? QStringLiteral("/tmp/zemrun-%1").arg(::getuid()) : base + QStringLiteral("/zemrun");
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

QString Channel::slotPath() const
{
    // Hex digits of the UTF-8 name give a valid file name for any channel name: "ab" becomes
    // ZEM_6162.
    return slotFolder() + QStringLiteral("/ZEM_") + QString::fromLatin1(m_name.toUtf8().toHex());
}

void Channel::open(const QString &name)
{
    m_active = true;
    m_name = name;
    const auto slot = readSlot(slotPath());
    m_lastStamp = slot ? slot->stamp : QString();
}

void Channel::close()
{
    if (!m_active)
        return;
    // The slot goes with its writer, unless someone wrote after us.
    const auto slot = readSlot(slotPath());
    if (slot && !m_ownStamp.isEmpty() && slot->stamp == m_ownStamp)
        QFile::remove(slotPath());
    m_active = false;
    m_ownStamp.clear();
    m_lastStamp.clear();
}

bool Channel::send(const QString &text)
{
    // Milliseconds, process id and a per-Channel counter keep stamps apart across processes and
    // between quick sends from one process.
    const QString stamp = QStringLiteral("%1-%2-%3")
                              .arg(QDateTime::currentMSecsSinceEpoch())
                              .arg(QCoreApplication::applicationPid())
                              .arg(++m_counter);
    // QSaveFile writes a temporary file and renames it on commit, so a reader sees either the old
    // slot or the whole new one.
    QSaveFile f(slotPath());
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(kMagic);
    f.write(stamp.toLatin1());
    f.write("\n");
    f.write(text.toUtf8());
    if (!f.commit())
        return false;
    m_ownStamp = stamp;
    // Marking the own stamp as seen keeps poll from returning this Channel's own message.
    m_lastStamp = stamp;
    return true;
}

std::optional<QString> Channel::poll()
{
    if (!m_active)
        return std::nullopt;
    const auto slot = readSlot(slotPath());
    if (!slot || slot->stamp == m_lastStamp)
        return std::nullopt;
    m_lastStamp = slot->stamp;
    return slot->text;
}

} // namespace zem::messages
