/*
 * Parses a command string of the multimedia-control style into words and turns it into calls on
 * the single Player. The result is an MciAnswer that carries a reply for status queries or an
 * error text. Only one device name is known at a time: a successful open stores it in the
 * file-level alias, and every later command must name that alias or be "close all". The verb is
 * matched without regard to case, and every word after the device word is lower-cased before
 * matching. The device word keeps its case, so an open path is passed on unchanged.
 */
#include "mci.h"

#include "player.h"

#include "services/paths.h"

#include <cmath>

namespace zem::media {

namespace {

// Words, a double-quoted text being one word.
QStringList words(const QString &text, bool &balanced)
{
    QStringList out;
    balanced = true;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i].isSpace())
            ++i;
        if (i >= text.size())
            break;
        // A quote starts a word that runs to the next quote, with the quotes dropped: open "a
        // b.wav" alias x gives open, a b.wav, alias, x; a pair of quotes with nothing between
        // gives an empty word.
        if (text[i] == u'"') {
            const qsizetype end = text.indexOf(u'"', i + 1);
            // With no closing quote, the words so far are returned and balanced is cleared; the
            // caller then refuses the whole command.
            if (end < 0) {
                balanced = false;
                return out;
            }
            out << text.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const qsizetype start = i;
            while (i < text.size() && !text[i].isSpace())
                ++i;
            out << text.mid(start, i - start);
        }
    }
    return out;
}

// The device name that the next commands must give; it is replaced on each successful open and is
// always lower-case.
QString alias = QStringLiteral("zemmedia");

MciAnswer fail(const QString &why)
{
    return MciAnswer{false, QString(), why};
}

// Finds the value after the first occurrence of key, skipping one optional "to": "setaudio a
// volume 500" and "setaudio a volume to 500" both give 500. Gives nothing when key is missing or
// last, or when the word is not a finite number.
std::optional<double> numberAfter(const QStringList &w, const QString &key)
{
    const qsizetype i = w.indexOf(key);
    if (i < 0 || i + 1 >= w.size())
        return std::nullopt;
    const QString next = w[i + 1] == u"to" && i + 2 < w.size() ? w[i + 2] : w[i + 1];
    bool ok = false;
    const double d = next.toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

QString modeWord(PlayState s)
{
    switch (s) {
    case PlayState::Playing:
        return QStringLiteral("playing");
    case PlayState::Paused:
        return QStringLiteral("paused");
    case PlayState::Stopped:
        break;
    }
    return QStringLiteral("stopped");
}

} // namespace

MciAnswer mciCommand(const QString &command)
{
    bool balanced = true;
    QStringList w = words(command.trimmed(), balanced);
    if (!balanced)
        return fail(QStringLiteral("引用符が閉じていません。"));
    // At least a verb and a device word are needed, so "play" alone fails here.
    if (w.size() < 2)
        return fail(QStringLiteral("コマンドが正しくありません。"));
    const QString verb = w[0].toLower();
    for (qsizetype i = 2; i < w.size(); ++i)
        w[i] = w[i].toLower();
    // "wait" and "notify" change nothing here: every command completes at once.
    w.removeAll(QStringLiteral("wait"));
    w.removeAll(QStringLiteral("notify"));
    Player &p = Player::instance();
    if (verb == u"open") {
        const QString target = w[1];
        // cdaudio is refused whether it is named as the target or given after type.
        const qsizetype typeAt = w.indexOf(QStringLiteral("type"));
        if (target.compare(u"cdaudio", Qt::CaseInsensitive) == 0 ||
            (typeAt >= 0 && typeAt + 1 < w.size() && w[typeAt + 1] == u"cdaudio"))
            return fail(QStringLiteral("CDドライブが見つかりません。"));
        const qsizetype aliasAt = w.indexOf(QStringLiteral("alias"));
        const QString path = paths::toNative(target);
        if (path.isEmpty())
            return fail(QStringLiteral("ファイル名が正しくありません。"));
        QString error;
        // The player's error report is swapped for one that keeps the error's text, so a failed
        // open is answered with that text; the old handler is put back before either return.
        const auto keep = p.report;
        p.report = [&error](const MediaError &e) { error = e.argument; };
        const bool ok = p.open(path);
        p.report = keep;
        if (!ok)
            return fail(error.isEmpty() ? path + QStringLiteral("を開けません。") : error);
        // The alias is the word after alias (already lower-case), or else the target itself
        // lower-cased, so after "open Song.wav" the device is addressed as song.wav.
        alias = aliasAt >= 0 && aliasAt + 1 < w.size() ? w[aliasAt + 1] : target.toLower();
        return {};
    }
    // Device words are compared lower-cased against the alias.
    if (w[1].toLower() != alias && !(verb == u"close" && w[1].toLower() == u"all"))
        return fail(QStringLiteral("「%1」は開かれていません。").arg(w[1]));
    // Even with the right name, nothing counts as open while the player has nothing loaded or only
    // music.
    if (p.kind() == Kind::None || p.kind() == Kind::Music)
        return fail(QStringLiteral("「%1」は開かれていません。").arg(w[1]));
    if (verb == u"play") {
        // Without from, play resumes a paused player, restarts a stopped one at its position (or
        // at 0 when the position is at or past the length), and leaves a playing one alone.
        if (const auto from = numberAfter(w, QStringLiteral("from")))
            p.playFrom(*from);
        else if (p.state() == PlayState::Paused)
            p.resume();
        else if (p.state() == PlayState::Stopped)
            p.playFrom(p.positionMs() >= p.lengthMs() ? 0 : p.positionMs());
        return {};
    }
    if (verb == u"pause") {
        if (p.state() == PlayState::Playing)
            p.togglePause();
        return {};
    }
    if (verb == u"resume") {
        if (p.state() == PlayState::Paused)
            p.resume();
        return {};
    }
    if (verb == u"stop") {
        p.halt();
        return {};
    }
    if (verb == u"close") {
        p.stop();
        return {};
    }
    if (verb == u"seek") {
        // Seeking halts playback first; start and end win over a to number, and a seek with none
        // of them fails after the halt.
        p.halt();
        if (w.contains(QStringLiteral("start")))
            p.seek(0);
        else if (w.contains(QStringLiteral("end")))
            p.seek(p.lengthMs());
        else if (const auto to = numberAfter(w, QStringLiteral("to")))
            p.seek(*to);
        else
            return fail(QStringLiteral("seek の位置がありません。"));
        return {};
    }
    if (verb == u"set") {
        // Times are always milliseconds; other formats are not offered.
        if (w.contains(QStringLiteral("format")) && !w.contains(QStringLiteral("milliseconds")) &&
            !w.contains(QStringLiteral("ms")))
            return fail(QStringLiteral("この時間の形式は使えません。"));
        // Any other set, including one with format milliseconds, succeeds without effect.
        return {};
    }
    if (verb == u"setaudio") {
        if (const auto v = numberAfter(w, QStringLiteral("volume"))) {
            // Volume runs 0 to 1000 and is written to both channels: 1234.6 rounds to 1235 and
            // clamps to 1000.
            p.volumeLeft = p.volumeRight = std::clamp(int(std::lround(*v)), 0, 1000);
            return {};
        }
        if (const auto v = numberAfter(w, QStringLiteral("speed"))) {
            // Speed is given in thousandths: 1500 sets a factor of 1.5, and values clamp to
            // 0..10000 before dividing. pump runs before the new factor is stored.
            p.pump();
            p.speed = std::clamp(*v, 0.0, 10000.0) / 1000.0;
            return {};
        }
        return fail(QStringLiteral("setaudio の項目が正しくありません。"));
    }
    if (verb == u"status") {
        // The item is every word after the device, joined by single spaces, so "status a time
        // format" gives "time format".
        const QString item = w.mid(2).join(u' ');
        // Volume answers the mean of both channels (600 and 400 give 500), speed goes back to
        // thousandths (1.5 gives 1500), and ready is always true.
        MciAnswer a;
        if (item == u"mode")
            a.reply = modeWord(p.state());
        else if (item == u"position")
            a.reply = QString::number(qint64(p.positionMs()));
        else if (item == u"length")
            a.reply = QString::number(qint64(p.lengthMs()));
        else if (item == u"volume")
            a.reply = QString::number((p.volumeLeft + p.volumeRight) / 2);
        else if (item == u"speed")
            a.reply = QString::number(qint64(std::lround(p.speed * 1000)));
        else if (item == u"time format")
            a.reply = QStringLiteral("milliseconds");
        else if (item == u"ready")
            a.reply = QStringLiteral("true");
        else
            return fail(QStringLiteral("status の項目「%1」はありません。").arg(item));
        return a;
    }
    // An unknown verb is named in the error as it was typed.
    return fail(QStringLiteral("「%1」と言うコマンドはありません。").arg(w[0]));
}

} // namespace zem::media
