/*
 * Keeps one open medium and its play state, and advances it from a clock rather than from the
 * sound device. open picks a decoder by file extension and stores the resulting AudioSource;
 * restart, resume and playFrom start the 20 ms timer; and pump turns the clock time elapsed since
 * lastMs_ into frames read from the source and written to the output. Every query (state,
 * positionMs) and every state change pumps first, so frames up to "now" are counted before
 * anything changes. A short effect sound shares the same buffer and output, and note music plays
 * through a never-ending synthesizer source.
 */
#include "player.h"

#include "midifile.h"
#include "synth.h"

#include "services/encodings.h"

#include <QFile>
#include <QFileInfo>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <cmath>

namespace zem::media {

namespace {

// Frames per read; buffer_ holds 2 * kChunk floats because frames are interleaved stereo.
constexpr int kChunk = 4096;

// The synthesizer as a source that never ends: note music plays into it.
class LiveSynthSource : public AudioSource {
public:
    explicit LiveSynthSource(fluid_synth_t *synth) : synth_(synth) {}
    int rate() const override { return kSynthRate; }
    double lengthMs() const override { return 0; }
    // Always fills the whole request, so pump never sees a short read and music runs until it is
    // ended explicitly.
    qint64 read(float *out, qint64 frames) override
    {
        synthRender(synth_, out, int(frames));
        return frames;
    }
    // Seeking is refused, so seek and playFrom fail while note music is the medium.
    bool seekMs(double) override { return false; }

private:
    fluid_synth_t *synth_;
};

// Only the file name is searched, so a dot in a directory does not count. For example,
// "dir.x/a.MID" gives ".mid", and a name with no dot gives an empty string.
QString extensionOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

QString readTitle(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // The title is looked for near the start only.
    const std::string title = midiTitle(f.read(5120).toStdString());
    // These two fixed failure texts from midiTitle are passed through as they are; any other title
    // is raw bytes decoded from the code page.
    if (title == "MIDIファイルではありません" || title == "トラックが見つかりません")
        return QString::fromStdString(title); // the fixed words are UTF-8 already
    return bytesToText(QByteArray::fromStdString(title), Encoding::CodePage);
}

} // namespace

Player &Player::instance()
{
    static Player p;
    return p;
}

// Until setClock is called, the player times itself on its own steady clock.
Player::Player() : ownClock_(std::make_unique<SteadyClock>())
{
    clock_ = ownClock_.get();
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, &Player::pump);
    buffer_.resize(2 * kChunk);
}

Player::~Player() = default;

void Player::setClock(Clock *clock)
{
    // A null clock falls back to the player's own clock. lastMs_ is reset so that the first pump
    // on the new clock does not count the gap between the two clocks as played time.
    clock_ = clock ? clock : ownClock_.get();
    lastMs_ = clock_->nowMs();
}

void Player::setOutput(std::unique_ptr<AudioOutput> output)
{
    output_ = std::move(output);
}

bool Player::play(const QString &path, bool repeat)
{
    if (!open(path))
        return false;
    restart();
    // This is set after restart because open calls stop, and stop clears repeat_.
    repeat_ = repeat;
    return true;
}

void Player::halt()
{
    // Pumping first counts the frames up to now. source_ and framesPlayed_ stay as they are, so
    // resume continues from this point.
    pump();
    if (state_ != PlayState::Stopped) {
        state_ = PlayState::Stopped;
        timer_.stop();
        if (output_)
            output_->flush();
    }
}

bool Player::open(const QString &path)
{
    stop();
    const QString ext = extensionOf(path);
    auto fail = [this](int number, const QString &argument) {
        if (report)
            report(MediaError{number, argument});
        return false;
    };
    OpenResult opened;
    Kind kind;
    // A .wav path skips the isFile check; openSoundFile then reports its own error as 499.
    if (ext == u".wav") {
        opened = openSoundFile(path);
        kind = Kind::Wave;
    } else {
        if (!QFileInfo(path).isFile())
            return fail(201, path);
        if (ext == u".mid" || ext == u".rmi") {
            midiTitle_ = readTitle(path);
            opened = openMidiFile(path);
            kind = Kind::Midi;
        } else if (ext == u".mp3" || ext == u".mp2" || ext == u".mp1" || ext == u".rmp") {
            if (useMp3Library) {
                // If the library path fails, openMp3 has already reported 402. useMp3Library stays
                // false from then on, and the file is opened again at its own rate as Mp3Other.
                if (openMp3(path))
                    return true;
                useMp3Library = false;
            }
            opened = openMpegFile(path, 0, &mp3Info_);
            kind = Kind::Mp3Other;
        } else {
            opened = openSoundFile(path);
            kind = Kind::Other;
            if (!opened.source)
                opened.error = QStringLiteral("この形式のファイルは再生できません。");
        }
    }
    if (!opened.source) {
        if (kind == Kind::Midi)
            kind_ = Kind::Midi;
        return fail(499, opened.error);
    }
    source_ = std::move(opened.source);
    kind_ = kind;
    path_ = path;
    framesPlayed_ = 0;
    return true;
}

bool Player::openMp3(const QString &path)
{
    stop();
    // The file is decoded at decodeRate (0 keeps the file's rate). A missing file gets a "not
    // found" message; an existing one gets the decoder's message.
    OpenResult opened = openMpegFile(path, decodeRate, &mp3Info_);
    if (!opened.source) {
        const QString why =
            QFileInfo::exists(path) ? opened.error : path + QStringLiteral("が見つかりません。");
        if (report)
            report(MediaError{402, why});
        return false;
    }
    source_ = std::move(opened.source);
    kind_ = Kind::Mp3Library;
    path_ = path;
    // Unlike play, this leaves the medium stopped at frame 0.
    state_ = PlayState::Stopped;
    framesPlayed_ = 0;
    readTag();
    return true;
}

void Player::restart()
{
    if (!source_)
        return;
    // A fresh source is already at its start, so the seek happens only after frames have been
    // read.
    if (framesPlayed_ != 0)
        source_->seekMs(0);
    framesPlayed_ = 0;
    carry_ = 0;
    // Resetting lastMs_ keeps time spent before the restart from being consumed as play.
    lastMs_ = clock_->nowMs();
    state_ = PlayState::Playing;
    if (!output_)
        output_ = makeDefaultOutput();
    timer_.start();
}

void Player::stop()
{
    timer_.stop();
    if (output_)
        output_->flush();
    // Resetting the shared synthesizer stops sounding notes when note music ends.
    if (kind_ == Kind::Music)
        synthReset(sharedSynth());
    source_.reset();
    framesPlayed_ = 0;
    state_ = PlayState::Stopped;
    repeat_ = false;
    kind_ = Kind::None;
}

void Player::togglePause()
{
    // Pumping before pausing counts the time played up to now.
    pump();
    if (state_ == PlayState::Playing) {
        state_ = PlayState::Paused;
        timer_.stop();
    } else if (state_ == PlayState::Paused) {
        resume();
    }
}

void Player::setPaused(bool paused)
{
    if (paused && state_ == PlayState::Playing)
        togglePause();
    else if (!paused && state_ == PlayState::Paused)
        resume();
}

void Player::resume()
{
    if (!source_)
        return;
    // A finished medium is one that is stopped, has played, has a known length and sits within 1
    // ms of its end. Any other stopped medium continues from framesPlayed_.
    if (state_ == PlayState::Stopped && framesPlayed_ > 0 && source_->lengthMs() > 0 &&
        positionMs() >= source_->lengthMs() - 1) {
        restart(); // resuming a medium that has ended plays it again
        return;
    }
    // Resetting lastMs_ means paused or stopped time is not consumed as play.
    lastMs_ = clock_->nowMs();
    state_ = PlayState::Playing;
    timer_.start();
}

bool Player::seek(double ms)
{
    if (!source_)
        return false;
    pump();
    // With an unknown length of 0, any target clamps to 0.
    ms = std::clamp(ms, 0.0, source_->lengthMs());
    if (!source_->seekMs(ms))
        return false;
    if (output_)
        output_->flush();
    // The position is rebuilt from the clamped time: for example, 1500 ms at 44100 Hz gives frame
    // 66150. The play state is left unchanged.
    framesPlayed_ = qint64(ms * source_->rate() / 1000.0);
    carry_ = 0;
    lastMs_ = clock_->nowMs();
    return true;
}

void Player::playFrom(double ms)
{
    if (seek(ms)) {
        // Playing starts even if the medium was stopped or paused.
        state_ = PlayState::Playing;
        lastMs_ = clock_->nowMs();
        timer_.start();
    }
}

void Player::playEffect(const QString &path)
{
    OpenResult opened = openSoundFile(path);
    if (!opened.source)
        return;
    effect_ = std::move(opened.source);
    effectCarry_ = 0;
    if (!output_)
        output_ = makeDefaultOutput();
    // The timer is started without touching state_, so the medium's state is unaffected.
    lastMs_ = clock_->nowMs();
    timer_.start();
}

void Player::pump()
{
    const double now = clock_->nowMs();
    const double elapsed = now - lastMs_;
    lastMs_ = now;
    // Whole frames are taken and the fraction carried over: 30 ms at 22050 Hz is 661.5 frames, so
    // 661 are read and 0.5 waits for the next pump.
    if (effect_ && elapsed > 0) {
        effectCarry_ += elapsed * effect_->rate() / 1000.0;
        qint64 want = qint64(effectCarry_);
        effectCarry_ -= double(want);
        // Heard only while no medium plays: one device takes one stream.
        const bool heard = !source_ || state_ != PlayState::Playing;
        while (want > 0 && effect_) {
            const qint64 n = std::min<qint64>(want, kChunk);
            // The effect is still read while it is not heard, so it ends at its own time. A short
            // read means the effect is finished.
            const qint64 got = effect_->read(buffer_.data(), n);
            if (heard && got > 0 && output_)
                output_->write(buffer_.data(), got, effect_->rate());
            want -= got;
            if (got < n)
                effect_.reset();
        }
        // The timer stops only when neither the effect nor the medium needs it.
        if (!effect_ && state_ != PlayState::Playing)
            timer_.stop();
    }
    if (!source_ || state_ != PlayState::Playing || elapsed <= 0) {
        if (state_ == PlayState::Stopped && repeat_ && source_)
            restart();
        return;
    }
    // Speed scales the frames consumed (a negative speed counts as 0). At speed 2.0, 20 ms at
    // 44100 Hz gives 1764 frames, and setShape tells the output to play them in the same 20 ms.
    carry_ += elapsed * source_->rate() * std::max(speed, 0.0) / 1000.0;
    qint64 want = qint64(carry_);
    carry_ -= double(want);
    if (output_)
        output_->setShape(speed, pitch);
    // Volumes run 0 … 1000 per side, so 500 halves that channel; the scaling is applied in place
    // before the write.
    const float left = float(volumeLeft) / 1000.0f;
    const float right = float(volumeRight) / 1000.0f;
    while (want > 0) {
        const qint64 n = std::min<qint64>(want, kChunk);
        const qint64 got = source_->read(buffer_.data(), n);
        for (qint64 i = 0; i < got; ++i) {
            buffer_[2 * i] *= left;
            buffer_[2 * i + 1] *= right;
        }
        if (got > 0 && output_)
            output_->write(buffer_.data(), got, source_->rate());
        framesPlayed_ += got;
        want -= got;
        // A short read is the end of the medium. restart starts the timer again when repeating.
        if (got < n) {
            state_ = PlayState::Stopped;
            timer_.stop();
            if (repeat_)
                restart();
            break;
        }
    }
}

QString Player::stateText()
{
    switch (state()) {
    case PlayState::Playing:
        return QStringLiteral("再生中");
    case PlayState::Paused:
        return QStringLiteral("一時停止中");
    case PlayState::Stopped:
        break;
    }
    return QStringLiteral("停止中");
}

double Player::positionMs()
{
    pump();
    if (!source_ || source_->rate() <= 0)
        return 0;
    // The position is capped at the length: 88200 frames at 44100 Hz is 2000 ms. A source with no
    // known length is uncapped.
    return std::min(double(framesPlayed_) * 1000.0 / source_->rate(),
                    source_->lengthMs() > 0 ? source_->lengthMs() : 1e300);
}

bool Player::setDecodeRate(int rate)
{
    // Only 0 or a rate mpg123 supports is accepted. The rate is stored even when no library MP3 is
    // open, and it applies to the next openMp3.
    if (rate != 0 && !isMpegRate(rate))
        return false;
    decodeRate = rate;
    if (kind_ != Kind::Mp3Library || !source_)
        return true;
    // The position and state are taken before the source is replaced, so the new decode continues
    // at the same time with the same state.
    const double at = positionMs();
    const PlayState was = state_;
    OpenResult opened = openMpegFile(path_, rate, &mp3Info_);
    if (!opened.source)
        return false;
    source_ = std::move(opened.source);
    framesPlayed_ = 0;
    seek(at);
    state_ = was;
    return true;
}

void Player::readTag()
{
    tag_ = Mp3Tag{};
    TagLib::FileRef f(QFile::encodeName(path_).constData());
    if (f.isNull() || !f.tag())
        return;
    const TagLib::Tag *t = f.tag();
    tag_.title = QString::fromStdString(t->title().to8Bit(true));
    tag_.artist = QString::fromStdString(t->artist().to8Bit(true));
    tag_.album = QString::fromStdString(t->album().to8Bit(true));
    tag_.comment = QString::fromStdString(t->comment().to8Bit(true));
    // A year of 0 becomes empty text; the track is kept as TagLib gives it.
    tag_.year = t->year() ? QString::number(t->year()) : QString();
    tag_.track = int(t->track());
    // Genres are kept by their ID3v1 number.
    tag_.genre = 0;
}

bool Player::writeTag()
{
    if (kind_ != Kind::Mp3Library)
        return false;
    TagLib::FileRef f(QFile::encodeName(path_).constData());
    if (f.isNull() || !f.tag())
        return false;
    TagLib::Tag *t = f.tag();
    auto str = [](const QString &s) { return TagLib::String(s.toStdString(), TagLib::String::UTF8); };
    t->setTitle(str(tag_.title));
    t->setArtist(str(tag_.artist));
    t->setAlbum(str(tag_.album));
    t->setComment(str(tag_.comment));
    // The first four characters are read as the year; text that is not a number stores 0. A
    // negative track stores 0.
    t->setYear(tag_.year.left(4).toUInt());
    t->setTrack(uint(std::max(tag_.track, 0)));
    return f.save();
}

bool Player::startMusic()
{
    stop();
    QString error;
    fluid_synth_t *synth = sharedSynth(&error);
    if (!synth) {
        if (report)
            report(MediaError{499, error});
        return false;
    }
    // The synthesizer is shared, so it is reset before music starts so that nothing left from
    // earlier sounds.
    synthReset(synth);
    source_ = std::make_unique<LiveSynthSource>(synth);
    kind_ = Kind::Music;
    restart();
    return true;
}

void Player::endMusic()
{
    if (kind_ != Kind::Music)
        return;
    // Pumping first sends the frames rendered up to now; stop then resets the synthesizer because
    // kind_ is still Music.
    pump();
    stop();
}

QString timeText(double seconds)
{
    // Negative times show as 0 and fractions are dropped. Minutes do not wrap into hours, so 3725
    // seconds gives "62:05".
    const qint64 s = std::max<qint64>(0, qint64(seconds));
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace zem::media
