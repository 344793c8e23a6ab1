/*
 * Synthesises single notes sample by sample and adds them to a signal at the note's start, scaled
 * by its velocity and placed by its pan. Pads, basses and chirps take their duration from the
 * note's length, while the struck and shaken sounds ignore it and last for their decay. The
 * methods keep no state between notes: phases, filters and noise generators are local, and the
 * noise is seeded from the note itself, so rendering the same note again gives the same samples.
 */
#include "Instruments.h"

#include "Biquad.h"
#include "Random.h"
#include "Signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;
constexpr double INV_RATE = 1.0 / Signal::SAMPLE_RATE;
// Struck sounds are cut where they have fallen 60 dB; a short fade makes the cut inaudible.
constexpr double TAIL_FADE = 0.05;

// Smooth 0..1 rise over `length` seconds, with no corner at either end.
double rise(double t, double length) {
    // The two checks also cover a length of 0, which becomes a plain step at t = 0 and never
    // reaches the division below.
    if (t <= 0) return 0;
    if (t >= length) return 1;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * t / length);
}

// Level of a struck note at time t: an exponential fall of 60 dB over `decay`, faded to 0 at the end.
double strike(double t, double decay, double attack = 0.002) {
    // 6.907755 is ln 1000, so at t = decay the level is 1/1000, which is 60 dB down.
    const double fall = std::exp(-6.907755 * t / decay);
    // The closing fade fills the last TAIL_FADE seconds: with a decay of 0.2 it runs from 0.15 to
    // 0.2. With a decay under 0.05 it is already under way at t = 0 and lowers the whole strike.
    return fall * rise(t, attack) * (1.0 - rise(t - (decay - TAIL_FADE), TAIL_FADE));
}

// Band-limited saw step correction (polyBLEP), removing most of the aliasing of a naive saw.
double polyBlep(double phase, double increment) {
    // Only the samples within one increment of the wrap are corrected. Right after it, at phase 0,
    // the result is -1 and lifts the naive saw from -1 to 0; just before it the result nears 1 and
    // pulls the saw from 1 down to 0, so both sides of the jump meet.
    if (phase < increment) {
        const double t = phase / increment;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - increment) {
        const double t = (phase - 1.0) / increment;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Mixing start and frequency gives the notes of a chord different noise although they start
// together. Changing either factor changes the sound of the instruments that draw random numbers.
std::uint64_t noteSeed(const Note& note) {
    // A note may start before the piece (a pick-up): through a signed whole number, a negative start
    // wraps as it always did on this machine instead of being undefined.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(note.start * 1000003.0)) ^
           (static_cast<std::uint64_t>(note.frequency * 7919.0) << 20);
}

} // namespace

// Note 69 gives 440 Hz and each 12 notes double it, so 81 gives 880. Fractions of a note work too.
double Instruments::midiToFrequency(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

void Instruments::pad(Signal& out, const Note& note, const PadTone& tone) {
    const Signal::Pan pan = Signal::panGains(note.pan);
    const long first = Signal::toFrames(note.start);
    // The release comes after the note's length, so a pad sounds past its nominal end and overlaps
    // what follows.
    const long count = Signal::toFrames(note.length + tone.release);
    std::vector<double> phases(tone.voices), increments(tone.voices);
    Random rng(noteSeed(note));
    for (int v = 0; v < tone.voices; ++v) {
        // Spreads the voices evenly from -1 to 1: three voices get -1, 0 and 1, so the outer two
        // are detuned by the full detuneCents down and up. A single voice stays on pitch, and the
        // test avoids dividing by 0.
        const double spread = tone.voices > 1 ? (2.0 * v / (tone.voices - 1) - 1.0) : 0.0;
        increments[v] = note.frequency * std::pow(2.0, spread * tone.detuneCents / 1200.0) * INV_RATE;
        // Random starting phases keep the voices from all jumping together at the start of the
        // note.
        phases[v] = rng.uniform();
    }
    double subPhase = 0;
    Biquad filter;
    const int controlStep = 32;
    for (long i = 0; i < count; ++i) {
        const double t = i * INV_RATE;
        // Attack and release are multiplied, so a note shorter than its attack fades from the
        // level it has reached instead of jumping.
        const double env = rise(t, tone.attack) * (1.0 - rise(t - note.length, tone.release));
        // Coefficients are refreshed every 32 frames to save the trigonometry. Frame 0 is
        // included, so the filter is set before it processes its first sample.
        if (i % controlStep == 0) {
            // The filter opens with the note's own swell, so each chord blooms and then settles.
            const double open = (1.0 - tone.cutoffDrift) + tone.cutoffDrift * env;
            // Adding the note's frequency keeps the cutoff above the fundamental, so high notes
            // are not muffled away.
            filter.set(Biquad::Kind::LowPass, tone.cutoff * open + note.frequency, 0.6);
        }
        double saw = 0;
        for (int v = 0; v < tone.voices; ++v) {
            saw += 2.0 * phases[v] - 1.0 - polyBlep(phases[v], increments[v]);
            phases[v] += increments[v];
            if (phases[v] >= 1.0) phases[v] -= 1.0;
        }
        saw /= tone.voices;
        const double sub = std::sin(TWO_PI * subPhase);
        subPhase += note.frequency * INV_RATE;
        if (subPhase >= 1.0) subPhase -= 1.0;
        const double mixed = tone.sawShare * saw + (1.0 - tone.sawShare) * sub;
        const float y = filter.process(static_cast<float>(mixed));
        out.addPanned(first + i, y * static_cast<float>(env) * note.velocity, pan);
    }
}

void Instruments::pluck(Signal& out, const Note& note, const PluckTone& tone) {
    const Signal::Pan pan = Signal::panGains(note.pan);
    // The averaging filter in the loop delays by half a sample; the line is shortened to keep the pitch.
    const double period = Signal::SAMPLE_RATE / note.frequency - 0.5;
    // The two extra slots leave room for the interpolated read. A period of 99.5 gives 101 slots,
    // a whole part of 99 and a fraction of 0.5, so the reads lie 99 and 100 slots behind the
    // write.
    const int length = static_cast<int>(period) + 2;
    const double fraction = period - std::floor(period);
    std::vector<float> line(length, 0.0f);
    Random rng(noteSeed(note));
    // A soft, band-limited excitation: a plucked string with the finger's flesh, not a plectrum.
    Biquad soften(Biquad::Kind::LowPass, 1200 + 5000 * tone.brightness, 0.7);
    float mean = 0;
    for (int k = 0; k < length; ++k) {
        line[k] = soften.process(rng.noise());
        mean += line[k] / length;
    }
    // The loop keeps a constant offset far longer than the tone, which would leave a slow thump.
    float loudest = 0;
    for (float& v : line) {
        v -= mean;
        loudest = std::max(loudest, std::fabs(v));
    }
    // Every pluck starts at full strength, whatever its pitch and the filter left of the noise.
    if (loudest > 0)
        for (float& v : line)
            v /= loudest;
    // The loop is travelled about frequency times decay times, and together those trips must lose
    // 60 dB. At 440 Hz with a decay of 1 second, each trip keeps about 0.984.
    const double loopGain = std::pow(10.0, -3.0 / (note.frequency * tone.decay));
    const long first = Signal::toFrames(note.start);
    const long count = Signal::toFrames(tone.decay);
    int write = 0;
    float previous = 0;
    const int whole = static_cast<int>(period);
    for (long i = 0; i < count; ++i) {
        const int readA = (write - whole + length) % length;
        const int readB = (readA - 1 + length) % length;
        const float delayed = static_cast<float>(line[readA] * (1.0 - fraction) + line[readB] * fraction);
        // Averaging neighbouring samples weakens high frequencies on each trip, so the tone
        // darkens as it rings. More brightness lets up to 30% bypass the average, and the highs
        // last longer.
        const float averaged = 0.5f * (delayed + previous);
        previous = delayed;
        const float fed = static_cast<float>(
            loopGain * (tone.brightness * 0.3 * delayed + (1.0 - tone.brightness * 0.3) * averaged));
        const float y = delayed;
        line[write] = fed;
        write = (write + 1) % length;
        const double t = i * INV_RATE;
        // Unlike the other struck sounds this does not use strike: the loop already supplies the
        // fall, and a second one would shorten the note.
        const double env = rise(t, 0.003) * (1.0 - rise(t - (tone.decay - TAIL_FADE), TAIL_FADE));
        out.addPanned(first + i, y * static_cast<float>(env) * note.velocity, pan);
    }
}

void Instruments::bell(Signal& out, const Note& note, const BellTone& tone) {
    const Signal::Pan pan = Signal::panGains(note.pan);
    const long first = Signal::toFrames(note.start);
    const long count = Signal::toFrames(tone.decay);
    double carrier = 0, modulator = 0;
    const double cInc = note.frequency * INV_RATE, mInc = note.frequency * tone.ratio * INV_RATE;
    for (long i = 0; i < count; ++i) {
        const double t = i * INV_RATE;
        // The modulation fades on its own time constant, so the overtones die away and leave a
        // nearly pure sine.
        const double index = tone.index * std::exp(-t / tone.indexDecay);
        const double y = std::sin(TWO_PI * carrier + index * std::sin(TWO_PI * modulator));
        carrier += cInc;
        modulator += mInc;
        if (carrier >= 1.0) carrier -= 1.0;
        if (modulator >= 1.0) modulator -= 1.0;
        out.addPanned(first + i, static_cast<float>(y * strike(t, tone.decay, 0.003)) * note.velocity, pan);
    }
}

void Instruments::mallet(Signal& out, const Note& note, const MalletTone& tone) {
    const Signal::Pan pan = Signal::panGains(note.pan);
    const long first = Signal::toFrames(note.start);
    const long count = Signal::toFrames(tone.decay);
    double p1 = 0, p2 = 0;
    const double inc1 = note.frequency * INV_RATE, inc2 = note.frequency * tone.overtoneRatio * INV_RATE;
    // An overtone too close to half the sample rate would fold back as a false lower pitch, so it
    // is left out.
    const bool overtoneAudible = note.frequency * tone.overtoneRatio < Signal::SAMPLE_RATE * 0.45;
    for (long i = 0; i < count; ++i) {
        const double t = i * INV_RATE;
        double y = std::sin(TWO_PI * p1);
        if (overtoneAudible)
            y += tone.overtoneLevel * std::sin(TWO_PI * p2) * std::exp(-t / (tone.decay * 0.08));
        p1 += inc1;
        p2 += inc2;
        if (p1 >= 1.0) p1 -= 1.0;
        if (p2 >= 1.0) p2 -= 1.0;
        out.addPanned(first + i, static_cast<float>(y * strike(t, tone.decay, 0.002)) * note.velocity, pan);
    }
}

void Instruments::bass(Signal& out, const Note& note, double release) {
    const Signal::Pan pan = Signal::panGains(note.pan);
    const long first = Signal::toFrames(note.start);
    const long count = Signal::toFrames(note.length + release);
    double phase = 0;
    const double inc = note.frequency * INV_RATE;
    for (long i = 0; i < count; ++i) {
        const double t = i * INV_RATE;
        // The 0.08 second attack means that a shorter note starts its release before reaching full
        // level.
        const double env = rise(t, 0.08) * (1.0 - rise(t - note.length, release));
        // A gentle saturation adds the second and third harmonics that make a low sine audible on
        // small speakers.
        const double y = std::tanh(1.6 * std::sin(TWO_PI * phase)) / std::tanh(1.6);
        phase += inc;
        if (phase >= 1.0) phase -= 1.0;
        out.addPanned(first + i, static_cast<float>(y * env) * note.velocity, pan);
    }
}

void Instruments::drum(Signal& out, const Note& note, const DrumTone& tone) {
    const Signal::Pan pan = Signal::panGains(note.pan);
    const long first = Signal::toFrames(note.start);
    const long count = Signal::toFrames(tone.decay);
    Random rng(noteSeed(note));
    Biquad skin(Biquad::Kind::BandPass, tone.startFrequency * 8, 0.8);
    double phase = 0;
    const double ratio = tone.endFrequency / tone.startFrequency;
    for (long i = 0; i < count; ++i) {
        const double t = i * INV_RATE;
        // The pitch glides by equal ratios and then holds: from 120 to 60 Hz, it is about 85 Hz
        // halfway through the sweep.
        const double f = tone.startFrequency * std::pow(ratio, std::min(1.0, t / tone.sweep));
        phase += f * INV_RATE;
        if (phase >= 1.0) phase -= 1.0;
        const double body = std::sin(TWO_PI * phase) * strike(t, tone.decay, 0.004);
        // The noise gets a quarter of the decay; after that strike returns 0 and only the body
        // rings on.
        const double hiss = skin.process(rng.noise()) * tone.noise * strike(t, tone.decay * 0.25, 0.001);
        out.addPanned(first + i, static_cast<float>(body + hiss) * note.velocity, pan);
    }
}

void Instruments::shaker(Signal& out, const Note& note, double decay) {
    const Signal::Pan pan = Signal::panGains(note.pan);
    const long first = Signal::toFrames(note.start);
    const long count = Signal::toFrames(decay);
    Random rng(noteSeed(note));
    // The note's frequency is the centre of the noise band here, not a pitch.
    Biquad band(Biquad::Kind::BandPass, note.frequency, 1.2);
    for (long i = 0; i < count; ++i) {
        const double t = i * INV_RATE;
        // The exponential alone would still stand at about 0.7% when the decay ends, so the last
        // 0.02 seconds are faded to 0.
        const double env = rise(t, 0.006) * std::exp(-5.0 * t / decay) * (1.0 - rise(t - decay + 0.02, 0.02));
        out.addPanned(first + i, band.process(rng.noise()) * static_cast<float>(env) * note.velocity, pan);
    }
}

void Instruments::chirp(Signal& out, const Note& note, double glide) {
    const Signal::Pan pan = Signal::panGains(note.pan);
    const long first = Signal::toFrames(note.start);
    const long count = Signal::toFrames(note.length);
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        const double t = i * INV_RATE;
        const double progress = t / note.length;
        const double trill = 1.0 + 0.03 * std::sin(TWO_PI * 28.0 * t);
        // The glide is the ratio of end to start pitch: 2 rises an octave, passing 1.41 times the
        // start halfway. The trill sways this by 3% either way, 28 times a second.
        const double f = note.frequency * std::pow(glide, progress) * trill;
        phase += f * INV_RATE;
        if (phase >= 1.0) phase -= 1.0;
        // Squared below, this half sine starts and ends at 0 with no corner, so a chirp needs no
        // separate fade.
        const double env = std::sin(std::numbers::pi * progress);
        out.addPanned(first + i, static_cast<float>(std::sin(TWO_PI * phase) * env * env) * note.velocity,
                      pan);
    }
}
