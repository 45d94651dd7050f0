/*
 * Owns the one FluidSynth instance, built on the first sharedSynth call and torn down at program
 * exit, and turns packed MIDI short messages into FluidSynth calls. The sound font comes from the
 * ZEM_SOUNDFONT environment variable or else from the first file that exists in a fixed list of
 * system paths. With no font, or one that fails to load, the synth pointer stays null and an error
 * text is kept for callers. Every other function here takes the pointer sharedSynth returns and
 * does nothing when it is null, so callers without sound keep running.
 */
#include "synth.h"

#include <QFileInfo>

#include <fluidsynth.h>

namespace zem::media {

namespace {

// An environment value is returned without checking that the file exists; a wrong path shows up
// later as the load error in Synth. An empty result means no font was found.
QString soundFontPath()
{
    const QString chosen = qEnvironmentVariable("ZEM_SOUNDFONT");
    if (!chosen.isEmpty())
        return chosen;
    for (const char *p : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                          "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"})
        if (QFileInfo::exists(QString::fromLatin1(p)))
            return QString::fromLatin1(p);
    return QString();
}

struct Synth {
    fluid_settings_t *settings = nullptr;
    fluid_synth_t *synth = nullptr;
    QString error;
    Synth()
    {
        // Passing a null function for every level before anything is created keeps FluidSynth from
        // printing its own messages.
        for (int level = 0; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
        const QString font = soundFontPath();
        if (font.isEmpty()) {
            error = QStringLiteral("音源ファイル（SF2）が見つかりません。");
            return;
        }
        settings = new_fluid_settings();
        // The output rate is fixed to kSynthRate, so whatever synthRender writes must be treated
        // as audio at that rate.
        fluid_settings_setnum(settings, "synth.sample-rate", kSynthRate);
        // Effects cost more CPU than they add to a General MIDI font this small.
        fluid_settings_setint(settings, "synth.reverb.active", 0);
        fluid_settings_setint(settings, "synth.chorus.active", 0);
        synth = new_fluid_synth(settings);
        // When loading fails the synth is freed and nulled here, but settings are kept and
        // released by the destructor.
        if (!synth || fluid_synth_sfload(synth, font.toLocal8Bit().constData(), 1) == FLUID_FAILED) {
            error = font + QStringLiteral("を読めません。");
            if (synth)
                delete_fluid_synth(synth);
            synth = nullptr;
        }
    }
    ~Synth()
    {
        if (synth)
            delete_fluid_synth(synth);
        if (settings)
            delete_fluid_settings(settings);
    }
};

} // namespace

fluid_synth_t *sharedSynth(QString *error)
{
    // A function-local static is built once, on the first call, and destroyed at exit; every later
    // call returns the same pointer and the same error text.
    static Synth s;
    if (error)
        *error = s.error;
    return s.synth;
}

void synthSend(fluid_synth_t *synth, std::uint32_t message)
{
    if (!synth)
        return;
    // Example: 0x7F3C91 gives status 0x90, channel 1, d1 60 and d2 127, which becomes a note-on.
    const int status = message & 0xF0;
    const int channel = message & 0x0F;
    const int d1 = (message >> 8) & 0x7F;
    const int d2 = (message >> 16) & 0x7F;
    switch (status) {
    case 0x80:
        fluid_synth_noteoff(synth, channel, d1);
        break;
    case 0x90:
        // A note-on with velocity 0 is the MIDI convention for note-off.
        if (d2 == 0)
            fluid_synth_noteoff(synth, channel, d1);
        else
            fluid_synth_noteon(synth, channel, d1, d2);
        break;
    case 0xA0:
        fluid_synth_key_pressure(synth, channel, d1, d2);
        break;
    case 0xB0:
        fluid_synth_cc(synth, channel, d1, d2);
        break;
    case 0xC0:
        fluid_synth_program_change(synth, channel, d1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(synth, channel, d1);
        break;
    case 0xE0:
        // Pitch bend is 14 bits with the low 7 in d1 and the high 7 in d2: d1 0 and d2 64 give
        // 8192, the centre.
        fluid_synth_pitch_bend(synth, channel, d1 | (d2 << 7));
        break;
    // System messages (status 0xF0) and any other status are ignored.
    default:
        break;
    }
}

void synthReset(fluid_synth_t *synth)
{
    if (!synth)
        return;
    // Sounds stop at once (a reset alone lets them ring out).
    fluid_synth_all_sounds_off(synth, -1);
    fluid_synth_system_reset(synth);
}

void synthRender(fluid_synth_t *synth, float *out, int frames)
{
    // Left and right go to the same buffer at offsets 0 and 1 with a stride of 2, which gives
    // interleaved stereo; out must hold 2 * frames floats.
    if (synth)
        fluid_synth_write_float(synth, frames, out, 0, 2, out, 1, 2);
}

} // namespace zem::media
