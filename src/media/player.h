#pragma once
// The one medium of a run: what is open, its play state and position, kept
// on our own decoders and a clock so that it behaves the same with or
// without a sound device.
#include "clock.h"
#include "output.h"
#include "sources.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace zem::media {

enum class Kind { None, Cd, Midi, Video, Mp3Library, Mp3Other, Music, Wave, Other };
enum class PlayState { Stopped, Playing, Paused };

struct Mp3Tag {
    QString title, artist, album, year, comment;
    int genre = 0;
    int track = 0;
};

// A failure of a player operation: the message number and its argument.
struct MediaError {
    int number = 0; // 0: none
    QString argument;
    explicit operator bool() const { return number != 0; }
};

class Player : public QObject {
    Q_OBJECT
public:
    static Player &instance();
    Player();
    ~Player() override;

    // Tests run the player on their own clock and output.
    void setClock(Clock *clock);
    void setOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput *output() { return output_.get(); }

    // Opens and plays [path] (already resolved) as the kind its extension
    // names; whatever was open is stopped first.
    bool play(const QString &path, bool repeat);
    // Opens [path] as play does, without starting it.
    bool open(const QString &path);
    // Halts at the current position, keeping the medium open.
    void halt();
    // Opens an MPEG file for the MP3 object without playing it.
    bool openMp3(const QString &path);
    // Where failures go (the run reports them as errors; tests record them).
    std::function<void(const MediaError &)> report;
    void stop();
    void togglePause();
    void resume();
    // Seeks to [ms] and plays from there.
    void playFrom(double ms);
    bool seek(double ms);

    // Consumes the frames the clock says have played; restarts a repeating
    // medium that has ended. Called by the timer, and before every answer.
    void pump();

    Kind kind() const { return kind_; }
    PlayState state() { return pump(), state_; }
    QString stateText();
    double positionMs();
    double lengthMs() const { return source_ ? source_->lengthMs() : 0; }
    const QString &path() const { return path_; }
    const QString &midiTitle() const { return midiTitle_; }
    const Mp3Info &mp3Info() const { return mp3Info_; }
    Mp3Tag &tag() { return tag_; }
    bool writeTag();

    bool useMp3Library = true;
    int volumeLeft = 1000; // 0 … 1000
    int volumeRight = 1000;
    double speed = 1.0;
    int pitch = 0;      // semitones; heard only through a sound device
    int decodeRate = 0; // 0: the file's own
    // Re-decodes the open MPEG file at [rate]; false when it cannot.
    bool setDecodeRate(int rate);

    // A short sound beside the medium (system sounds); it changes nothing
    // of the medium's state.
    void playEffect(const QString &path);

    // Note music: the synthesizer renders into the same output while it runs.
    bool startMusic();
    void endMusic();
    void setPaused(bool paused);

private:
    void restart();
    void readTag();

    Clock *clock_;
    std::unique_ptr<Clock> ownClock_;
    std::unique_ptr<AudioOutput> output_;
    std::unique_ptr<AudioSource> source_;
    std::unique_ptr<AudioSource> effect_;
    double effectCarry_ = 0;
    QTimer timer_;
    Kind kind_ = Kind::None;
    PlayState state_ = PlayState::Stopped;
    bool repeat_ = false;
    QString path_;
    QString midiTitle_;
    Mp3Info mp3Info_;
    Mp3Tag tag_;
    double lastMs_ = 0;
    double carry_ = 0;
    qint64 framesPlayed_ = 0;
    std::vector<float> buffer_;
};

QString timeText(double seconds);

} // namespace zem::media
