#pragma once
// Music written as note names (ド レ ミ …), in up to six voices, timed by a
// clock and sent as MIDI short messages.
#include "clock.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace zem::media {

class MidiOut {
public:
    virtual ~MidiOut() = default;
    virtual void send(std::uint32_t message) = 0;
};

// Keeps every message with the clock's time (tests).
class RecordingMidiOut : public MidiOut {
public:
    explicit RecordingMidiOut(Clock &clock) : clock_(clock) {}
    struct Sent {
        double ms;
        std::uint32_t message;
    };
    void send(std::uint32_t message) override { sent.push_back({clock_.nowMs(), message}); }
    std::vector<Sent> sent;

private:
    Clock &clock_;
};

// What the music loop needs from its surroundings.
struct MusicHost {
    MidiOut *out = nullptr;
    Clock *clock = nullptr;
    // One turn of waiting: events run, about 10 ms pass.
    std::function<void()> pass;
    // The music is to end (stopped, or the run stops).
    std::function<bool()> stopped;
    std::function<bool()> paused;
    // A notation fault, with the token.
    std::function<void(const QString &)> message;
};

// Plays [text] to its end. [tempo] in beats per minute (0 or less is 120).
void playMusic(const QString &text, int instrument, int tempo, MusicHost &host);

// The packing of a short message.
constexpr std::uint32_t shortMessage(int status, int data1, int data2)
{
    return std::uint32_t(status & 0xFF) | (std::uint32_t(data1 & 0x7F) << 8) |
           (std::uint32_t(data2 & 0x7F) << 16);
}

} // namespace zem::media
