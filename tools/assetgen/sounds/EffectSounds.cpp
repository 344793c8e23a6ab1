#include "EffectSounds.h"

#include "Biquad.h"
#include "Instruments.h"
#include "Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;

enum class Wave { Sine, Triangle, Soft };

// One shaped tone: a quick attack, then a fall of 60 dB over `length` while the pitch glides
// exponentially from `from` to `to` over `glide` seconds (the whole length when 0).
struct Blip {
    double start = 0;
    double length = 0.2;
    double from = 440;
    double to = 440;
    float level = 1;
    Wave wave = Wave::Sine;
    double attack = 0.003;
    double glide = 0;
    double vibratoRate = 0;
    double vibratoDepth = 0;
};

double waveAt(Wave wave, double phase) {
    switch (wave) {
    case Wave::Sine:
        return std::sin(TWO_PI * phase);
    case Wave::Triangle:
        return 1.0 - 4.0 * std::fabs(phase - 0.5);
    case Wave::Soft:
        return std::tanh(2.5 * std::sin(TWO_PI * phase)) / std::tanh(2.5);
    }
    return 0;
}

void blip(Signal& out, const Blip& b) {
    const long first = Signal::toFrames(b.start);
    const long count = Signal::toFrames(b.length);
    const double glide = b.glide > 0 ? b.glide : b.length;
    const double ratio = b.to / b.from;
    const Signal::Pan centre = Signal::panGains(0);
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / Signal::SAMPLE_RATE;
        const double vibrato = 1.0 + b.vibratoDepth * std::sin(TWO_PI * b.vibratoRate * t);
        phase += b.from * std::pow(ratio, std::min(1.0, t / glide)) * vibrato / Signal::SAMPLE_RATE;
        phase -= std::floor(phase);
        const double attack = std::min(1.0, t / b.attack);
        const double fall = std::exp(-6.9 * t / b.length);
        // The last few milliseconds go smoothly to zero whatever level the fall has reached.
        const double end = std::min(1.0, (b.length - t) / 0.01);
        out.addPanned(first + i, static_cast<float>(waveAt(b.wave, phase) * attack * fall * end) * b.level,
                      centre);
    }
}

// A burst of band-passed noise whose centre glides from `from` to `to`.
void hiss(Signal& out, double start, double length, double from, double to, float level, std::uint64_t seed) {
    Random rng(seed);
    Biquad band;
    const long first = Signal::toFrames(start);
    const long count = Signal::toFrames(length);
    const Signal::Pan centre = Signal::panGains(0);
    for (long i = 0; i < count; ++i) {
        const double progress = static_cast<double>(i) / count;
        if (i % 32 == 0) band.set(Biquad::Kind::BandPass, from * std::pow(to / from, progress), 1.5);
        const double env = std::sin(std::numbers::pi * std::min(1.0, progress * 4)) * (1.0 - progress);
        out.addPanned(first + i, band.process(rng.noise()) * static_cast<float>(env) * level, centre);
    }
}

void chime(Signal& out, double start, double frequency, float level, double decay, double index = 1.2) {
    Instruments::bell(out, Note{start, 0, frequency, level, 0}, BellTone{2.0, index, decay, 0.15});
}

double midi(double note) {
    return Instruments::midiToFrequency(note);
}

Signal mono(double seconds) {
    return Signal(1, static_cast<std::size_t>(Signal::toFrames(seconds)), false);
}

} // namespace

double EffectSounds::hitWallFrequency(int step) {
    // G major pentatonic from G4 up: five points of score climb one step of a scale that never clashes.
    static constexpr int NOTES[HIT_WALL_STEPS] = {67, 69, 71, 74, 76, 79, 81, 83, 86, 88, 91};
    return midi(NOTES[std::clamp(step, 0, HIT_WALL_STEPS - 1)]);
}

Signal EffectSounds::click() {
    Signal s = mono(0.09);
    blip(s, {0, 0.06, 1900, 1300, 1.0f, Wave::Sine, 0.001, 0.012});
    blip(s, {0, 0.02, 3800, 3800, 0.25f, Wave::Triangle, 0.0005});
    return s;
}

Signal EffectSounds::noClick() {
    Signal s = mono(0.36);
    blip(s, {0.0, 0.14, 233, 220, 1.0f, Wave::Soft, 0.004});
    blip(s, {0.15, 0.2, 185, 165, 1.0f, Wave::Soft, 0.004});
    return s;
}

Signal EffectSounds::startGame() {
    Signal s = mono(0.9);
    hiss(s, 0, 0.35, 500, 5000, 0.35f, 11);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        chime(s, 0.05 + 0.07 * i, midi(notes[i]), 0.6f, 0.6);
    blip(s, {0.02, 0.5, 262, 523, 0.35f, Wave::Triangle, 0.02, 0.25});
    return s;
}

Signal EffectSounds::endGame() {
    Signal s = mono(1.2);
    const double notes[] = {76, 72, 69, 64};
    for (int i = 0; i < 4; ++i)
        chime(s, 0.11 * i, midi(notes[i]), 0.6f, i == 3 ? 0.85 : 0.55, 0.8);
    blip(s, {0.3, 0.85, 220, 165, 0.35f, Wave::Triangle, 0.05});
    return s;
}

Signal EffectSounds::hitSpike() {
    Signal s = mono(0.7);
    // A crunch, a dissonant pair of buzzing tones falling a whole octave, and a low thud under them:
    // it should tell the player at once that the ball is lost.
    hiss(s, 0, 0.18, 2500, 600, 0.9f, 23);
    blip(s, {0, 0.6, 220, 98, 0.55f, Wave::Soft, 0.002, 0.45});
    blip(s, {0, 0.6, 233, 104, 0.55f, Wave::Soft, 0.002, 0.45});
    blip(s, {0, 0.3, 120, 40, 0.9f, Wave::Sine, 0.002, 0.12});
    return s;
}

Signal EffectSounds::hitWall(int step) {
    Signal s = mono(0.3);
    const double f = hitWallFrequency(step);
    // A short lift into the pitch gives the knock its attack; the weak octave adds a wooden body.
    blip(s, {0, 0.26, f * 1.03, f, 1.0f, Wave::Sine, 0.0015, 0.012});
    blip(s, {0, 0.08, 2 * f, 2 * f, 0.18f, Wave::Sine, 0.0015});
    return s;
}

Signal EffectSounds::hitWallExtra() {
    Signal s = mono(0.6);
    const double top = hitWallFrequency(HIT_WALL_STEPS - 1);
    // Brighter than any step: a two-note bell with its overtones and a glint of high noise.
    chime(s, 0, top, 0.7f, 0.55, 2.2);
    chime(s, 0.04, top * 1.5, 0.45f, 0.5, 1.8);
    blip(s, {0, 0.3, top / 2, top / 2, 0.4f, Wave::Sine, 0.0015});
    hiss(s, 0, 0.12, 9000, 7000, 0.25f, 37);
    return s;
}

Signal EffectSounds::secondChance() {
    // The offer runs five seconds: one soft tick per second over a low pulse that slowly fades.
    Signal s = mono(5.0);
    for (int k = 0; k < 5; ++k) {
        blip(s, {k * 1.0, 0.09, 1250, 1150, 0.8f, Wave::Sine, 0.001, 0.01});
        blip(s, {k * 1.0 + 0.5, 0.07, 900, 850, 0.45f, Wave::Sine, 0.001, 0.01});
        blip(s, {k * 1.0, 0.9, 110, 104, 0.5f * (1.0f - 0.15f * k), Wave::Sine, 0.06});
    }
    blip(s, {0, 4.95, 220, 220, 0.18f, Wave::Triangle, 0.4, 0, 5.0, 0.004});
    return s;
}

Signal EffectSounds::bonusHide() {
    Signal s = mono(0.32);
    blip(s, {0, 0.3, 900, 420, 1.0f, Wave::Sine, 0.01});
    return s;
}

Signal EffectSounds::bonusShow() {
    Signal s = mono(0.42);
    blip(s, {0, 0.28, 480, 1000, 1.0f, Wave::Sine, 0.02});
    chime(s, 0.12, 2000, 0.3f, 0.28, 0.6);
    return s;
}

Signal EffectSounds::bonusCoinCollect() {
    Signal s = mono(0.5);
    blip(s, {0, 0.08, midi(83), midi(83), 0.7f, Wave::Soft, 0.002});
    blip(s, {0.07, 0.42, midi(88), midi(88), 0.7f, Wave::Soft, 0.002});
    return s;
}

Signal EffectSounds::bonusDeathCollect() {
    Signal s = mono(0.95);
    blip(s, {0, 0.9, 150, 55, 0.6f, Wave::Soft, 0.005, 0.7});
    blip(s, {0, 0.9, 159, 58, 0.6f, Wave::Soft, 0.005, 0.7});
    hiss(s, 0, 0.5, 400, 150, 0.8f, 41);
    return s;
}

Signal EffectSounds::bonusSizeDownCollect() {
    Signal s = mono(0.5);
    blip(s, {0, 0.48, 760, 260, 1.0f, Wave::Triangle, 0.005, 0.4, 16, 0.03});
    return s;
}

Signal EffectSounds::bonusSizeUpCollect() {
    Signal s = mono(0.5);
    blip(s, {0, 0.48, 260, 760, 1.0f, Wave::Triangle, 0.005, 0.4, 16, 0.03});
    return s;
}

Signal EffectSounds::bonusSpeedDownCollect() {
    Signal s = mono(0.7);
    // Blips spreading apart and falling: the ball gets heavier.
    double at = 0, gap = 0.05;
    for (int k = 0; k < 6; ++k) {
        const double f = 900 * std::pow(0.86, k);
        blip(s, {at, 0.09, f, f * 0.97, 0.8f, Wave::Triangle, 0.002});
        at += gap;
        gap *= 1.35;
    }
    return s;
}

Signal EffectSounds::bonusSpeedUpCollect() {
    Signal s = mono(0.6);
    // Blips crowding together and rising: the ball takes off.
    double at = 0, gap = 0.12;
    for (int k = 0; k < 7; ++k) {
        const double f = 420 * std::pow(1.18, k);
        blip(s, {at, 0.08, f, f * 1.03, 0.8f, Wave::Triangle, 0.002});
        at += gap;
        gap *= 0.72;
    }
    return s;
}

Signal EffectSounds::bonusStarCollect() {
    Signal s = mono(1.0);
    const double notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i)
        chime(s, 0.045 * i, midi(notes[i]), 0.5f, 0.8, 1.5);
    hiss(s, 0.05, 0.6, 7000, 11000, 0.2f, 53);
    return s;
}

Signal EffectSounds::bonusTripleCollect() {
    Signal s = mono(0.6);
    const double notes[] = {79, 83, 86};
    for (int i = 0; i < 3; ++i)
        Instruments::mallet(s, Note{0.06 * i, 0, midi(notes[i]), 0.6f, 0}, MalletTone{3.93, 0.3, 0.5});
    return s;
}

Signal EffectSounds::wheelRotation() {
    // The wheel turns about three times in three seconds on a cubic ease-out, so a sector passes the
    // pointer at t = 3·(1 − (1 − k/33)^(1/3)); the ticks follow that, slowing down to the stop.
    constexpr int SECTORS_PASSED = 33;
    constexpr double TURN_SECONDS = 3.0;
    Signal s = mono(2.35);
    for (int k = 1; k < SECTORS_PASSED; ++k) {
        const double t = TURN_SECONDS * (1.0 - std::cbrt(1.0 - static_cast<double>(k) / SECTORS_PASSED));
        if (t > 2.2) break;
        blip(s, {t, 0.035, 2600, 2300, 0.7f, Wave::Sine, 0.0008, 0.006});
        blip(s, {t, 0.02, 5200, 5200, 0.15f, Wave::Triangle, 0.0005});
    }
    return s;
}

Signal EffectSounds::wheelRuby() {
    Signal s = mono(1.4);
    const double notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
        chime(s, 0.09 * i, midi(notes[i]), 0.5f, 0.5, 1.4);
    const double chord[] = {72, 76, 79, 84};
    for (double n : chord)
        chime(s, 0.3, midi(n), 0.35f, 1.05, 1.6);
    hiss(s, 0.3, 0.7, 8000, 12000, 0.15f, 61);
    return s;
}

Signal EffectSounds::income() {
    Signal s = mono(0.75);
    // Coins dropping on each other: bright inharmonic pings at uneven moments.
    Random rng(71);
    double at = 0;
    for (int k = 0; k < 5; ++k) {
        const double f = rng.range(1800, 2800);
        Instruments::bell(s, Note{at, 0, f, 0.5f, 0}, BellTone{2.76, 0.9, 0.35, 0.06});
        at += rng.range(0.05, 0.1);
    }
    return s;
}
