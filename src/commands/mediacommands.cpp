// 再生, リピート再生, 一時停止, 再開, 停止 and 演奏: the one medium of the run.
#include "handlers.h"

#include "core/errors.h"
#include "core/eventpump.h"
#include "core/executor.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "core/values.h"
#include "media/music.h"
#include "media/player.h"
#include "media/synth.h"
#include "services/paths.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace zem::commands {

namespace {

using media::Player;

// Every command reaches the player singleton through here, so the error reporter is installed
// before the first call that could need it. Each MediaError then becomes a reportError with its
// number and argument.
Player &player()
{
    Player &p = Player::instance();
    // The reporter is set only while empty, so one installed elsewhere is kept.
    if (!p.report)
        p.report = [](const media::MediaError &e) { reportError(Err(e.number), Icon::Critical, e.argument); };
    return p;
}

// System sounds by their names: the desktop's sound theme, when installed.
QString systemSoundFile(const QString &name)
{
    // Left-hand names are matched case-insensitively and map to freedesktop sound-theme names. A
    // name not in the table falls back to "bell".
    static const std::pair<const char *, const char *> names[] = {
        {"systemasterisk", "dialog-information"}, {"systemexclamation", "dialog-warning"},
        {"systemhand", "dialog-error"},           {"systemquestion", "dialog-question"},
        {"systemstart", "service-login"},         {"systemexit", "service-logout"},
        {"mailbeep", "message-new-email"},        {"systemdefault", "bell"}};
    QString wanted = QStringLiteral("bell");
    for (const auto &[win, theme] : names)
        if (name.compare(QLatin1String(win), Qt::CaseInsensitive) == 0)
            wanted = QLatin1String(theme);
    // Extensions are tried in this order and the first existing file wins. When none exists the
    // result is empty, and the caller then plays nothing.
    for (const char *ext : {".oga", ".ogg", ".wav"}) {
        const QString f =
            QStringLiteral("/usr/share/sounds/freedesktop/stereo/") + wanted + QLatin1String(ext);
        if (QFileInfo::exists(f))
            return f;
    }
    return QString();
}

// The checks run in order. A "CD" head, full-width or ASCII, stops any playback and reports
// MciFailed. A "_win" suffix plays a system sound as an effect. Anything else must convert to a
// native path, and an empty conversion reports FileNotFound.
void playMedium(StatementRecord &r, bool repeat)
{
    const QString what = evaluate(r.object).trimmed();
    const QString head = what.left(2).toUpper();
    if (head == u"ＣＤ" || head == u"CD") {
        player().stop();
        reportError(Err::MciFailed, Icon::Critical, QStringLiteral("CDドライブが見つかりません。"));
        return;
    }
    // Example: "SystemHand_win" gives the name "SystemHand", then the theme name "dialog-error". A
    // missing sound file ends the command silently.
    if (what.right(4).compare(u"_win", Qt::CaseInsensitive) == 0) {
        const QString sound = systemSoundFile(what.left(what.size() - 4));
        if (!sound.isEmpty())
            player().playEffect(sound);
        return;
    }
    const QString path = paths::toNative(what);
    if (path.isEmpty()) {
        reportError(Err::FileNotFound, Icon::Critical, what);
        return;
    }
    player().play(path, repeat);
}

} // namespace

void playCommand(StatementRecord &r, RunContext &, int, int)
{
    playMedium(r, false);
}

void repeatPlayCommand(StatementRecord &r, RunContext &, int, int)
{
    playMedium(r, true);
}

void pauseCommand(StatementRecord &r, RunContext &, int, int)
{
    // "プログラム" and a で-condition pause the program for an editor; a
    // run without one goes on.
    if (evaluate(r.object) == u"プログラム" || !lookUpParticles(r, {QStringLiteral("で")}).value(0).isEmpty())
        return;
    player().togglePause();
}

void resumeCommand(StatementRecord &, RunContext &, int, int)
{
    player().resume();
}

void stopCommand(StatementRecord &, RunContext &, int, int)
{
    player().stop();
}

namespace {

// Each MIDI message the music player emits goes straight to the shared synthesizer.
class SynthOut : public media::MidiOut {
public:
    void send(std::uint32_t message) override { media::synthSend(media::sharedSynth(), message); }
};

} // namespace

// The text is evaluated before startMusic. A false start ends the command with nothing played. A
// tempo of 0 is replaced by 120, and that value stays in the runtime for later runs.
void musicCommand(StatementRecord &r, RunContext &, int, int)
{
    Player &p = player();
    const QString text = evaluate(r.object);
    if (!p.startMusic())
        return;
    Runtime &rtm = rt();
    if (rtm.tempo == 0)
        rtm.tempo = 120;
    // The host holds pointers to these locals, so they stay valid only while playMusic runs inside
    // this function.
    SynthOut out;
    media::SteadyClock clock;
    media::MusicHost host;
    host.out = &out;
    host.clock = &clock;
    // Between music steps, events are pumped and the thread sleeps 10 ms, which keeps the
    // program's windows answering during playback.
    host.pass = [&p] {
        p.pump();
        waitMilliseconds(10);
    };
    // A new music started from an event procedure ends this one too.
    host.stopped = [&p] {
        return rt().stopping() || p.kind() != media::Kind::Music || p.state() == media::PlayState::Stopped;
    };
    host.paused = [&p] { return p.state() == media::PlayState::Paused; };
    // Style 48 is passed to the run's message box; with no UI the message is dropped.
    host.message = [](const QString &m) {
        if (rt().ui)
            rt().ui->messageBox(m, rt().title, 48);
    };
    media::playMusic(text, rtm.instrument, rtm.tempo, host);
    // Reached however playMusic ended (finished, stopped or stopping run), so the player always
    // leaves the music state.
    p.endMusic();
}

} // namespace zem::commands
