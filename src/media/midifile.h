#pragma once
// Standard MIDI files read into one timed list of short messages, with every
// length checked against the bytes that are really there.
#include <cstdint>
#include <string>
#include <vector>

namespace zem::media {

struct MidiEvent {
    double ms = 0;         // time from the start
    std::uint32_t message; // status + data1 * 256 + data2 * 65536
};

struct MidiFile {
    bool ok = false;
    std::string error;             // why [ok] is false
    std::vector<MidiEvent> events; // in time order
    double lengthMs = 0;           // time of the last event
};

// Parses [bytes]; tracks whose chunk length runs past the end are cut there.
MidiFile parseMidi(const std::string &bytes);

// The title the file carries: the first track-name or text meta event of the
// first track. Empty when there is none; fixed words when the file is no MIDI
// file or has no track.
std::string midiTitle(const std::string &bytes);

} // namespace zem::media
