#pragma once
// Where decoded stereo frames go.
#include <QtGlobal>

#include <memory>

namespace zem::media {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // [frames] stereo float frames at [rate].
    virtual void write(const float *stereo, qint64 frames, int rate) = 0;
    // Drops what is queued (stop, seek).
    virtual void flush() {}
    // Frames arrive [tempo] times as fast as they play; [semitones] shift the pitch.
    virtual void setShape(double tempo, int semitones) { (void)tempo, (void)semitones; }
};

// No sound device: the frames are consumed and dropped, at the pace the
// player's clock gives, so position, state and ends behave as with sound.
class NullOutput : public AudioOutput {
public:
    void write(const float *, qint64 frames, int) override { written += frames; }
    qint64 written = 0;
};

// The sound device when there is one, else the null output.
std::unique_ptr<AudioOutput> makeDefaultOutput();

} // namespace zem::media
