#pragma once
// The one software synthesizer (FluidSynth with a General MIDI sound font)
// behind MIDI files and note music.
#include <QString>

#include <cstdint>

typedef struct _fluid_synth_t fluid_synth_t;

namespace zem::media {

constexpr int kSynthRate = 44100;

// The synthesizer, made on first use; null when no sound font was found
// ([error] says why).
fluid_synth_t *sharedSynth(QString *error = nullptr);
// Sends one short message (status + data1 * 256 + data2 * 65536); channel
// and data bytes are masked to their ranges.
void synthSend(fluid_synth_t *synth, std::uint32_t message);
// Every note of every channel off, controllers and programs back to their start.
void synthReset(fluid_synth_t *synth);
// Renders [frames] stereo frames.
void synthRender(fluid_synth_t *synth, float *out, int frames);

} // namespace zem::media
