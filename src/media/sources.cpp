/*
 * Makes AudioSource objects that give interleaved stereo float frames from sound files
 * (libsndfile), MPEG audio (mpg123) and MIDI files played on the shared synthesizer. Each open
 * function returns an OpenResult holding either a source or an error text. A read that returns
 * fewer frames than asked is how a source tells the player it has ended, and seekMs moves the next
 * read to a time.
 */
#include "sources.h"

#include "midifile.h"
#include "synth.h"

#include <QFile>
#include <QFileInfo>

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <vector>

namespace zem::media {

namespace {

// Owns the SNDFILE handle and closes it when destroyed.
class SoundFileSource : public AudioSource {
public:
    SoundFileSource(SNDFILE *f, const SF_INFO &info) : file_(f), info_(info) {}
    ~SoundFileSource() override { sf_close(file_); }
    int rate() const override { return info_.samplerate; }
    int channels() const override { return info_.channels; }
    double lengthMs() const override { return double(info_.frames) * 1000.0 / info_.samplerate; }
    qint64 read(float *out, qint64 frames) override
    {
        const int ch = info_.channels;
        // libsndfile gives all channels interleaved. Only the first two are kept, and mono is
        // copied to both sides; for example, 4 channels keep channels 0 and 1.
        buffer_.resize(std::size_t(frames * ch));
        const sf_count_t got = sf_readf_float(file_, buffer_.data(), frames);
        for (sf_count_t i = 0; i < got; ++i) {
            const float *in = buffer_.data() + i * ch;
            out[2 * i] = in[0];
            out[2 * i + 1] = ch > 1 ? in[1] : in[0];
        }
        return got;
    }
    bool seekMs(double ms) override
    {
        // The target frame is clamped to the file: 2500 ms at 48000 Hz is frame 120000, and a time
        // past the end seeks to the last frame.
        const sf_count_t frame =
            std::clamp<sf_count_t>(sf_count_t(ms * info_.samplerate / 1000.0), 0, info_.frames);
        return sf_seek(file_, frame, SEEK_SET) >= 0;
    }

private:
    SNDFILE *file_;
    SF_INFO info_;
    std::vector<float> buffer_;
};

class MpegSource : public AudioSource {
public:
    explicit MpegSource(mpg123_handle *h) : h_(h) {}
    // Owns the mpg123 handle from construction, so the handle is freed on every failure path in
    // openMpegFile.
    ~MpegSource() override
    {
        mpg123_close(h_);
        mpg123_delete(h_);
    }
    bool start(int forcedRate, qint64 fileSize, Mp3Info *info, QString &error)
    {
        long rate = 0;
        int enc = 0;
        // The format comes from the stream itself, or the forced rate when one was set.
        if (mpg123_getformat(h_, &rate, &channels_, &enc) != MPG123_OK || rate <= 0) {
            error = QString::fromUtf8(mpg123_strerror(h_));
            return false;
        }
        rate_ = int(rate);
        // Scanning the whole stream makes the length exact (VBR files too);
        // a huge file keeps the estimate so that opening it stays quick.
        if (fileSize < 256LL * 1024 * 1024)
            mpg123_scan(h_);
        const off_t samples = mpg123_length(h_);
        // Length in ms from the sample count: 441000 samples at 44100 Hz is 10000 ms. An unknown
        // count gives 0.
        length_ = samples > 0 ? double(samples) * 1000.0 / rate_ : 0;
        if (info) {
            mpg123_frameinfo fi{};
            mpg123_info(h_, &fi);
            // The channel count in info describes the file; decoded output is always stereo
            // because openMpegFile allows only stereo formats.
            info->channels = fi.mode == MPG123_M_MONO ? 1 : 2;
            info->bitRate = fi.bitrate;
            info->sampleRate = forcedRate ? forcedRate : int(fi.rate);
        }
        return true;
    }
    int rate() const override { return rate_; }
    int channels() const override { return channels_; }
    double lengthMs() const override { return length_; }
    qint64 read(float *out, qint64 frames) override
    {
        size_t done = 0;
        // The request is in bytes (2 floats per frame), and the count returned is in whole frames.
        // An error with no bytes decoded returns 0, which the player takes as the end.
        const int err = mpg123_read(h_, reinterpret_cast<unsigned char *>(out),
                                    size_t(frames) * 2 * sizeof(float), &done);
        if (err != MPG123_OK && err != MPG123_DONE && err != MPG123_NEW_FORMAT && done == 0)
            return 0;
        return qint64(done / (2 * sizeof(float)));
    }
    bool seekMs(double ms) override
    {
        // mpg123 seeks in samples, so the time is converted at the decode rate; negative times
        // seek to 0.
        return mpg123_seek(h_, off_t(std::max(0.0, ms) * rate_ / 1000.0), SEEK_SET) >= 0;
    }

private:
    mpg123_handle *h_;
    int rate_ = 0;
    int channels_ = 2;
    double length_ = 0;
};

class MidiFileSource : public AudioSource {
public:
    // The synthesizer is shared, so it is reset when a MIDI file takes it over and again when the
    // file is closed.
    MidiFileSource(fluid_synth_t *synth, MidiFile file) : synth_(synth), file_(std::move(file))
    {
        synthReset(synth_);
    }
    ~MidiFileSource() override { synthReset(synth_); }
    int rate() const override { return kSynthRate; }
    double lengthMs() const override { return file_.lengthMs; }
    qint64 read(float *out, qint64 frames) override
    {
        if (next_ >= file_.events.size() && nowMs_ >= file_.lengthMs)
            return 0;
        // Events are placed to the block; blocks are short enough to keep
        // timing well under what the ear notices.
        qint64 done = 0;
        while (done < frames) {
            // Rendering in 64-frame blocks, each event with a time before the block's end is sent
            // before that block is rendered. An event can therefore sound up to one block early,
            // and never late.
            const qint64 block = std::min<qint64>(frames - done, 64);
            const double end = nowMs_ + double(block) * 1000.0 / kSynthRate;
            while (next_ < file_.events.size() && file_.events[next_].ms < end)
                synthSend(synth_, file_.events[next_++].message);
            synthRender(synth_, out + 2 * done, int(block));
            nowMs_ = end;
            done += block;
            // The source ends once every event has been sent and the file's length is reached,
            // even if that is in the middle of a request.
            if (next_ >= file_.events.size() && nowMs_ >= file_.lengthMs)
                break;
        }
        return done;
    }
    bool seekMs(double ms) override
    {
        // Resetting silences everything; then every event before the point except note-off (0x80)
        // and note-on (0x90) is resent, so no note sounds on after a seek. This always succeeds.
        synthReset(synth_);
        nowMs_ = std::clamp(ms, 0.0, file_.lengthMs);
        // Programs and controllers before the point still apply; notes do not.
        next_ = 0;
        while (next_ < file_.events.size() && file_.events[next_].ms < nowMs_) {
            const std::uint32_t m = file_.events[next_++].message;
            const int status = m & 0xF0;
            if (status != 0x80 && status != 0x90)
                synthSend(synth_, m);
        }
        return true;
    }

private:
    fluid_synth_t *synth_;
    MidiFile file_;
    std::size_t next_ = 0;
    double nowMs_ = 0;
};

} // namespace

OpenResult openSoundFile(const QString &path)
{
    OpenResult r;
    SF_INFO info{};
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f) {
        // A null handle asks libsndfile for the error left by the failed open.
        r.error = QString::fromUtf8(sf_strerror(nullptr));
        return r;
    }
    // A rate or channel count of 0 would divide by zero in lengthMs, so such files are refused.
    if (info.samplerate <= 0 || info.channels <= 0 || info.frames < 0) {
        sf_close(f);
        r.error = QStringLiteral("音声の形式が正しくありません。");
        return r;
    }
    r.source = std::make_unique<SoundFileSource>(f, info);
    return r;
}

bool isMpegRate(int rate)
{
    const long *rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    return std::find(rates, rates + count, long(rate)) != rates + count;
}

OpenResult openMpegFile(const QString &path, int forcedRate, Mp3Info *info)
{
    // Initialized once per process; a failed init refuses every later open.
    static const bool ready = mpg123_init() == MPG123_OK;
    OpenResult r;
    if (!ready) {
        r.error = QStringLiteral("MP3デコーダを使えません。");
        return r;
    }
    int err = 0;
    mpg123_handle *h = mpg123_new(nullptr, &err);
    if (!h) {
        r.error = QString::fromUtf8(mpg123_plain_strerror(err));
        return r;
    }
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_param(h, MPG123_VERBOSE, 0, 0);
    if (forcedRate)
        mpg123_param(h, MPG123_FORCE_RATE, forcedRate, 0);
    // The allowed formats are cleared, then each supported rate is allowed only as stereo float32,
    // which is the layout MpegSource::read assumes.
    mpg123_format_none(h);
    const long *rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(h, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (forcedRate)
        mpg123_format(h, forcedRate, MPG123_STEREO, MPG123_ENC_FLOAT_32);
    auto source = std::make_unique<MpegSource>(h);
    if (mpg123_open(h, QFile::encodeName(path).constData()) != MPG123_OK) {
        r.error = QString::fromUtf8(mpg123_strerror(h));
        return r;
    }
    if (!source->start(forcedRate, QFileInfo(path).size(), info, r.error))
        return r;
    r.source = std::move(source);
    return r;
}

OpenResult openMidiFile(const QString &path)
{
    OpenResult r;
    QFile file(path);
    // MIDI files are small; a huge one is no MIDI file worth reading whole.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024 * 1024) {
        r.error = QStringLiteral("ファイルを読めません。");
        return r;
    }
    MidiFile parsed = parseMidi(file.readAll().toStdString());
    if (!parsed.ok) {
        r.error = QStringLiteral("MIDIファイルが正しくありません（%1）。")
                      .arg(QString::fromStdString(parsed.error));
        return r;
    }
    // When the synthesizer is unavailable, sharedSynth's error goes back in r.error.
    fluid_synth_t *synth = sharedSynth(&r.error);
    if (!synth)
        return r;
    r.source = std::make_unique<MidiFileSource>(synth, std::move(parsed));
    return r;
}

} // namespace zem::media
