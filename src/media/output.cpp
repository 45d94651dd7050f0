#include "output.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <SoundTouch.h>

#include <cmath>
#include <vector>

namespace zem::media {

namespace {

// The default sound device, fed in push mode; tempo and pitch changes go
// through SoundTouch, so the device always plays at the file's rate.
class DeviceOutput : public AudioOutput {
public:
    explicit DeviceOutput(const QAudioDevice &device) : device_(device) {}
    void write(const float *stereo, qint64 frames, int rate) override
    {
        if (!sink_ || rate != rate_)
            open(rate);
        if (!io_)
            return;
        if (shaped_) {
            touch_.putSamples(stereo, uint(frames));
            shapedBuffer_.resize(std::size_t(frames) * 4 + 8192);
            const uint got = touch_.receiveSamples(shapedBuffer_.data(), uint(shapedBuffer_.size() / 2));
            push(shapedBuffer_.data(), got);
        } else {
            push(stereo, frames);
        }
    }
    void flush() override
    {
        touch_.clear();
        if (sink_)
            sink_->reset(), io_ = sink_->start();
    }
    void setShape(double tempo, int semitones) override
    {
        shaped_ = std::abs(tempo - 1.0) > 1e-6 || semitones != 0;
        touch_.setTempo(tempo > 0 ? tempo : 1.0);
        touch_.setPitchSemiTones(semitones);
    }

private:
    void open(int rate)
    {
        rate_ = rate;
        QAudioFormat f;
        f.setSampleRate(rate);
        f.setChannelCount(2);
        f.setSampleFormat(QAudioFormat::Float);
        sink_ = std::make_unique<QAudioSink>(device_, f);
        sink_->setBufferSize(rate * 2 * int(sizeof(float)) / 2); // half a second
        io_ = sink_->start();
        touch_.setSampleRate(uint(rate));
        touch_.setChannels(2);
    }
    void push(const float *stereo, qint64 frames)
    {
        // A device that has fallen behind drops the excess instead of growing a queue.
        const qint64 bytes = std::min<qint64>(frames * 2 * qint64(sizeof(float)), sink_->bytesFree());
        if (bytes > 0)
            io_->write(reinterpret_cast<const char *>(stereo), bytes);
    }

    QAudioDevice device_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice *io_ = nullptr;
    int rate_ = 0;
    bool shaped_ = false;
    soundtouch::SoundTouch touch_;
    std::vector<float> shapedBuffer_;
};

} // namespace

std::unique_ptr<AudioOutput> makeDefaultOutput()
{
    // ZEM_AUDIO=null keeps a run silent (tests, servers).
    if (qEnvironmentVariable("ZEM_AUDIO") != u"null") {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (!device.isNull())
            return std::make_unique<DeviceOutput>(device);
    }
    return std::make_unique<NullOutput>();
}

} // namespace zem::media
