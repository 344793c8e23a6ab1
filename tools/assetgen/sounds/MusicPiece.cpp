#include "MusicPiece.h"

#include "Biquad.h"
#include "EchoDelay.h"
#include "Random.h"
#include "Reverb.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

constexpr long FRAMES_PER_MINUTE = 60L * Signal::SAMPLE_RATE;
// A melody phrase is four bars; every other phrase is left to the arpeggio, so the tune breathes.
constexpr int PHRASE_BARS = 4;
constexpr int STEPS_PER_EIGHTH = 2;
// Notes are played a few milliseconds late, never early, like a relaxed player, and so that no attack
// starts before the downbeat of the first bar and lands astride the loop point.
constexpr double ARP_LATENESS = 0.006;
constexpr double MELODY_LATENESS = 0.008;
constexpr double SHAKER_LATENESS = 0.004;
// Share of a pad's attack that comes before its bar line.
constexpr double PAD_LEAD_IN = 0.4;
constexpr double BASS_RELEASE = 0.35;
constexpr double ECHO_DAMPING = 0.35;
// How much of each layer feeds the reverb: the pulse stays mostly dry so that it stays tight.
constexpr float SEND_PADS = 0.7f, SEND_PLUCKS = 0.9f, SEND_ECHOES = 0.8f, SEND_RHYTHM = 0.15f,
                SEND_COLOUR = 0.6f;

float soft(const Note& note, char mark) {
    return mark == 'X' ? note.velocity : note.velocity * 0.6f;
}

} // namespace

MusicPiece::MusicPiece(const Mood& mood) : mood(mood), framesPerBeat(FRAMES_PER_MINUTE / mood.bpm) {
    // A beat of a whole number of samples keeps every bar, and so the loop, exactly on the grid.
    if (FRAMES_PER_MINUTE % mood.bpm != 0)
        throw std::invalid_argument(mood.name + ": tempo off the sample grid");
    const int progressionBars = static_cast<int>(mood.chords.size()) * mood.barsPerChord;
    const double progressionSeconds = progressionBars * barSeconds();
    bars = progressionBars * static_cast<int>(std::ceil(MIN_SECONDS / progressionSeconds));
}

const Chord& MusicPiece::chordAt(int bar) const {
    return mood.chords[(bar / mood.barsPerChord) % mood.chords.size()];
}

// Each layer is mixed into the output and the reverb's send as soon as it is rendered and then let go, so
// a piece holds four signals at most (the output, the send, the plucks and their echoes) rather than all
// seven. The layers are rendered and mixed in the same order as ever: the result is the same to the bit.
Signal MusicPiece::render(LayerLevels* levels) const {
    const std::size_t frames = static_cast<std::size_t>(bars) * BEATS_PER_BAR * framesPerBeat;
    Random rng(mood.seed);
    LayerLevels measured;
    Signal send(2, frames, true);
    Signal out(2, frames, true);
    auto mixIn = [&](const Signal& layer, float sendGain) {
        out.mix(layer, 1);
        send.mix(layer, sendGain);
    };
    {
        Signal pads(2, frames, true);
        renderPads(pads);
        if (levels) measured.pads = pads.getRms();
        mixIn(pads, SEND_PADS);
    }
    // The bass takes no random numbers: rendering the plucks before it leaves every draw where it was.
    {
        Signal plucks(2, frames, true);
        renderArpeggio(plucks, rng);
        renderMelody(plucks, rng);
        Signal echoes(2, frames, true);
        EchoDelay(mood.echoBeats * beatSeconds(), mood.echoFeedback, ECHO_DAMPING)
            .apply(plucks, echoes, mood.echoLevel);
        if (levels) {
            measured.plucks = plucks.getRms();
            measured.echoes = echoes.getRms();
        }
        mixIn(plucks, SEND_PLUCKS);
        mixIn(echoes, SEND_ECHOES);
    }
    {
        Signal rhythm(2, frames, true);
        renderBass(rhythm);
        renderPulse(rhythm, rng);
        if (levels) measured.rhythm = rhythm.getRms();
        mixIn(rhythm, SEND_RHYTHM);
    }
    {
        Signal colour(2, frames, true);
        renderBirds(colour, rng);
        renderWind(colour, rng);
        if (levels) measured.colour = colour.getRms();
        mixIn(colour, SEND_COLOUR);
    }
    if (levels) *levels = measured;
    Reverb(mood.reverbSize, mood.reverbDecay, mood.reverbDamping).apply(send, out, mood.reverbLevel);
    return out;
}

void MusicPiece::playPluck(Signal& out, const Note& note) const {
    switch (mood.pluckVoice) {
    case PluckVoice::String:
        Instruments::pluck(out, note, mood.string);
        break;
    case PluckVoice::Mallet:
        Instruments::mallet(out, note, mood.mallet);
        break;
    case PluckVoice::Bell:
        Instruments::bell(out, note, mood.bell);
        break;
    }
}

void MusicPiece::renderPads(Signal& out) const {
    const double slot = barSeconds() * mood.barsPerChord;
    for (int bar = 0; bar < bars; bar += mood.barsPerChord) {
        const Chord& chord = chordAt(bar);
        const float velocity = mood.padLevel / std::sqrt(static_cast<float>(chord.pad.size()));
        for (std::size_t j = 0; j < chord.pad.size(); ++j) {
            Note note;
            // Starting early lets the slow attack arrive on the downbeat; the first chord's lead-in and
            // the last chord's release both wrap around the loop point.
            note.start = bar * barSeconds() - PAD_LEAD_IN * mood.pad.attack;
            note.length = slot;
            note.frequency = Instruments::midiToFrequency(chord.pad[j]);
            note.velocity = velocity;
            note.pan = chord.pad.size() > 1 ? static_cast<float>(j) / (chord.pad.size() - 1) - 0.5f : 0.0f;
            Instruments::pad(out, note, mood.pad);
        }
    }
}

void MusicPiece::renderBass(Signal& out) const {
    const std::string& pattern = mood.bassPattern;
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& chord = chordAt(bar);
        // Each onset starts a note that holds almost to the next one.
        for (int step = 0; step < STEPS_PER_BAR; ++step) {
            if (pattern[step] == '.') continue;
            int next = step + 1;
            while (next < STEPS_PER_BAR && pattern[next] == '.')
                ++next;
            Note note;
            note.start = bar * barSeconds() + step * stepSeconds();
            note.length = std::max(stepSeconds(), (next - step - 0.5) * stepSeconds());
            note.frequency = Instruments::midiToFrequency(chord.bass);
            note.velocity = pattern[step] == 'X' ? mood.bassLevel : mood.bassLevel * 0.7f;
            Instruments::bass(out, note, BASS_RELEASE);
        }
    }
}

void MusicPiece::renderArpeggio(Signal& out, Random& rng) const {
    int counter = 0;
    for (int bar = 0; bar < bars; ++bar) {
        std::vector<int> tones = chordAt(bar).pad;
        std::sort(tones.begin(), tones.end());
        const int span = static_cast<int>(tones.size());
        for (int step = 0; step < STEPS_PER_BAR; ++step) {
            const char mark = mood.arpPattern[step];
            if (mark == '.' || (mark == 'x' && !rng.chance(mood.arpDensity))) continue;
            // Up and back down through the voicing, never repeating the turning note.
            const int cycle = std::max(1, 2 * span - 2);
            const int position = counter++ % cycle;
            const int index = position < span ? position : cycle - position;
            Note note;
            note.start = bar * barSeconds() + step * stepSeconds() + rng.range(0.0, ARP_LATENESS);
            note.frequency = Instruments::midiToFrequency(tones[index] + mood.arpOctave);
            note.velocity = static_cast<float>(mood.arpLevel * rng.range(0.85, 1.05));
            note.velocity = soft(note, mark);
            note.pan = (counter % 2 == 0) ? 0.3f : -0.3f;
            playPluck(out, note);
        }
    }
}

void MusicPiece::renderMelody(Signal& out, Random& rng) const {
    if (mood.melodyScale.empty() || mood.melodyDensity <= 0) return;
    int position = static_cast<int>(mood.melodyScale.size()) / 2;
    const int top = static_cast<int>(mood.melodyScale.size()) - 1;
    const int eighths = STEPS_PER_BAR / STEPS_PER_EIGHTH;
    for (int bar = 0; bar < bars; ++bar) {
        const int phrase = bar / PHRASE_BARS;
        const bool lastBarOfPhrase = bar % PHRASE_BARS == PHRASE_BARS - 1;
        if (phrase % 2 == 0) continue;
        for (int e = 0; e < eighths; ++e) {
            if (lastBarOfPhrase && e >= eighths / 2)
                break; // the phrase stops half-way through its last bar: a breath
            const bool downbeat = e == 0;
            if (!downbeat && !rng.chance(mood.melodyDensity)) continue;
            // Mostly steps, now and then a leap of a third, as a hummed line would move.
            const int moves[] = {-2, -1, -1, 1, 1, 2, 0};
            position = std::clamp(position + moves[rng.below(7)], 0, top);
            Note note;
            note.start =
                bar * barSeconds() + e * STEPS_PER_EIGHTH * stepSeconds() + rng.range(0.0, MELODY_LATENESS);
            note.frequency = Instruments::midiToFrequency(mood.melodyScale[position]);
            note.velocity = static_cast<float>(mood.melodyLevel * (downbeat ? 1.0 : rng.range(0.7, 0.9)));
            note.pan = static_cast<float>(rng.range(-0.2, 0.2));
            playPluck(out, note);
        }
    }
}

void MusicPiece::renderPulse(Signal& out, Random& rng) const {
    for (int bar = 0; bar < bars; ++bar) {
        for (int step = 0; step < STEPS_PER_BAR; ++step) {
            const double at = bar * barSeconds() + step * stepSeconds();
            if (!mood.drumPattern.empty() && mood.drumPattern[step] != '.') {
                const float level = mood.drumPattern[step] == 'X' ? mood.drumLevel : mood.drumLevel * 0.55f;
                Instruments::drum(out, Note{at, 0, 0, level, 0}, mood.drum);
            }
            if (!mood.shakerPattern.empty() && mood.shakerPattern[step] != '.') {
                Note note{at + rng.range(0.0, SHAKER_LATENESS), 0, mood.shakerFrequency, 0, 0.25f};
                note.velocity = static_cast<float>(mood.shakerLevel * rng.range(0.8, 1.0));
                note.velocity = soft(note, mood.shakerPattern[step]);
                Instruments::shaker(out, note, mood.shakerPattern[step] == 'X' ? 0.12 : 0.07);
            }
        }
    }
}

void MusicPiece::renderBirds(Signal& out, Random& rng) const {
    if (mood.birdLevel <= 0) return;
    for (int bar = 0; bar < bars; ++bar) {
        if (!rng.chance(0.4)) continue;
        double at = bar * barSeconds() + rng.range(0, barSeconds() * 0.75);
        const int calls = 2 + rng.below(3);
        const double pitch = rng.range(2600, 4200);
        const float pan = static_cast<float>(rng.range(-0.8, 0.8));
        for (int c = 0; c < calls; ++c) {
            Note note{at, rng.range(0.05, 0.11), pitch * rng.range(0.92, 1.08), mood.birdLevel, pan};
            Instruments::chirp(out, note, rng.range(0.75, 1.35));
            at += note.length + rng.range(0.04, 0.12);
        }
    }
}

void MusicPiece::renderWind(Signal& out, Random& rng) const {
    if (mood.windLevel <= 0) return;
    const std::size_t frames = out.getFrames();
    const double loop = static_cast<double>(frames);
    for (int c = 0; c < 2; ++c) {
        std::vector<float> noise(frames);
        for (float& v : noise)
            v = rng.noise();
        Biquad band;
        // Gusts are slow sines with whole numbers of cycles per loop, and the filter runs over the loop
        // twice, so the wind at the end flows straight into the wind at the start.
        const double phase = c * 1.3;
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i = 0; i < frames; ++i) {
                const double x = 2 * std::numbers::pi * i / loop;
                if (i % 64 == 0) {
                    const double centre = mood.windFrequency * std::pow(2.0, 0.9 * std::sin(3 * x + phase));
                    band.set(Biquad::Kind::BandPass, centre, 2.5);
                }
                const float y = band.process(noise[i]);
                if (pass == 0) continue;
                const double gust = 0.55 + 0.45 * std::sin(5 * x + 2 * phase);
                out.channel(c)[i] += y * static_cast<float>(gust) * mood.windLevel;
            }
        }
    }
}
