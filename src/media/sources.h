#pragma once
// Decoded sound, always as interleaved stereo floats, read in pieces so that
// files of any size are streamed.
#include <QString>

#include <cstdint>
#include <memory>

namespace zem::media {

class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual int rate() const = 0;
    // Channels of the file (the frames read are always stereo).
    virtual int channels() const { return 2; }
    virtual double lengthMs() const = 0;
    // Up to [frames] stereo frames into [out]; 0 at the end.
    virtual qint64 read(float *out, qint64 frames) = 0;
    virtual bool seekMs(double ms) = 0;
};

struct OpenResult {
    std::unique_ptr<AudioSource> source;
    QString error; // when [source] is null
};

// WAV, OGG/Vorbis, FLAC, AIFF … (libsndfile).
OpenResult openSoundFile(const QString &path);

struct Mp3Info {
    int channels = 0;
    int bitRate = 0; // kbit/s
    int sampleRate = 0;
};
// MPEG audio layers 1–3 (libmpg123); [forcedRate] 0 keeps the file's rate.
OpenResult openMpegFile(const QString &path, int forcedRate, Mp3Info *info);
// The rates the MPEG decoder can be forced to.
bool isMpegRate(int rate);

// A MIDI file played through the shared synthesizer.
OpenResult openMidiFile(const QString &path);

} // namespace zem::media
