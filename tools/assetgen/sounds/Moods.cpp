#include "Moods.h"

namespace {

// City: a late-evening street, soft electric piano over jazzy seventh chords, a lazy kick and hats.
Mood city() {
    Mood m;
    m.name = "City";
    m.bpm = 80;
    m.chords = {
        {{55, 59, 62, 66}, 43}, {{54, 57, 61, 64}, 42}, {{52, 55, 59, 62, 66}, 40}, {{55, 57, 62, 64}, 45}};
    m.melodyScale = {69, 71, 74, 76, 78, 81, 83, 86};
    m.pad = {1.2, 2.0, 7, 3, 1200, 0.3, 0.6};
    m.pluckVoice = PluckVoice::Bell;
    m.bell = {1.0, 1.3, 1.8, 0.35};
    m.arpPattern = "X..x..x...x.x...";
    m.melodyDensity = 0.35;
    m.drum = {90, 48, 0.05, 0.35, 0.03};
    m.drumPattern = "X.......x.....x.";
    m.drumLevel = 0.14f;
    m.shakerPattern = "..x...x...x...x.";
    m.shakerLevel = 0.04f;
    m.shakerFrequency = 8000;
    m.reverbDecay = 3.0;
    m.reverbLevel = 0.3f;
    m.seed = 101;
    return m;
}

// Forest: a guitar-like string picking eighths under tall trees, birds far off, a slow heartbeat drum.
Mood forest() {
    Mood m;
    m.name = "Forest";
    m.bpm = 72;
    m.chords = {
        {{55, 62, 69, 71}, 43}, {{52, 59, 62, 67}, 40}, {{55, 59, 62, 64}, 36}, {{54, 57, 62, 64}, 38}};
    m.melodyScale = {67, 69, 71, 74, 76, 79, 81, 83};
    m.pad = {2.0, 3.0, 6, 3, 900, 0.3, 0.5};
    m.pluckVoice = PluckVoice::String;
    m.string = {2.0, 0.35};
    m.arpLevel = 0.6f;
    m.melodyLevel = 0.7f;
    m.arpPattern = "X.x.x.x.X.x.x.x.";
    m.arpDensity = 0.75;
    m.melodyDensity = 0.3;
    m.drum = {75, 55, 0.06, 0.5, 0.02};
    m.drumPattern = "X.......x.......";
    m.drumLevel = 0.1f;
    m.birdLevel = 0.15f;
    m.reverbSize = 1.3;
    m.reverbDecay = 4.0;
    m.echoFeedback = 0.3;
    m.seed = 202;
    return m;
}

// Savanna: warm open mixolydian chords, a kalimba, a hand drum and shaker in a loping groove.
Mood savanna() {
    Mood m;
    m.name = "Savanna";
    m.bpm = 90;
    m.chords = {
        {{57, 61, 64, 71}, 45}, {{55, 59, 62, 69}, 43}, {{54, 57, 62, 64}, 38}, {{55, 59, 62, 67}, 40}};
    m.melodyScale = {69, 71, 73, 76, 78, 81, 83, 85};
    m.pad = {1.5, 2.5, 8, 3, 1100, 0.3, 0.6};
    m.bassPattern = "X.......x..x....";
    m.pluckVoice = PluckVoice::Mallet;
    m.mallet = {5.6, 0.25, 1.1};
    m.arpPattern = "X..x..x.X..x.x..";
    m.arpDensity = 0.85;
    m.melodyDensity = 0.3;
    m.drum = {160, 110, 0.03, 0.25, 0.08};
    m.drumPattern = "X..x..x.X...x.x.";
    m.drumLevel = 0.11f;
    m.shakerPattern = "..x...x...x...x.";
    m.shakerLevel = 0.035f;
    m.shakerFrequency = 6000;
    m.reverbSize = 1.1;
    m.reverbLevel = 0.3f;
    m.seed = 303;
    return m;
}

// Desert: a wide, dry minor drone with an oud-like string, a frame drum, and wind over the dunes.
Mood desert() {
    Mood m;
    m.name = "Desert";
    m.bpm = 70;
    m.chords = {
        {{50, 57, 64, 65}, 38}, {{58, 62, 65, 69}, 34}, {{55, 60, 62, 64}, 36}, {{57, 60, 64, 67}, 33}};
    m.melodyScale = {62, 65, 67, 69, 72, 74, 77, 79};
    m.pad = {2.5, 3.5, 10, 3, 800, 0.35, 0.55};
    m.bassPattern = "X...............";
    m.pluckVoice = PluckVoice::String;
    m.string = {2.5, 0.6};
    m.arpLevel = 0.6f;
    m.melodyLevel = 0.7f;
    m.arpPattern = "X.....x...x.x...";
    m.arpDensity = 0.7;
    m.melodyDensity = 0.3;
    m.drum = {100, 60, 0.05, 0.45, 0.1};
    m.drumPattern = "X.........x.....";
    m.drumLevel = 0.1f;
    m.windLevel = 0.24f;
    m.windFrequency = 500;
    m.reverbSize = 1.6;
    m.reverbDecay = 5.0;
    m.reverbLevel = 0.4f;
    m.seed = 404;
    return m;
}

// Jungle: the liveliest piece, marimba in sixteenths over dorian chords, soft kick and shaker, birds.
Mood jungle() {
    Mood m;
    m.name = "Jungle";
    m.bpm = 100;
    m.chords = {
        {{52, 55, 59, 62, 66}, 40}, {{55, 59, 61, 64}, 45}, {{55, 59, 60, 64}, 36}, {{54, 57, 62, 64}, 38}};
    m.melodyScale = {64, 67, 69, 71, 74, 76, 79, 81};
    m.pad = {1.2, 2.0, 7, 3, 1000, 0.3, 0.55};
    m.bassPattern = "X.....x...X.....";
    m.pluckVoice = PluckVoice::Mallet;
    m.mallet = {3.93, 0.35, 0.8};
    m.arpPattern = "X.xx..x.X.x..xx.";
    m.arpDensity = 0.7;
    m.melodyDensity = 0.35;
    m.drum = {95, 50, 0.05, 0.3, 0.03};
    m.drumPattern = "X.....x...X.....";
    m.drumLevel = 0.11f;
    m.shakerPattern = "x.x.x.x.x.x.x.x.";
    m.shakerLevel = 0.035f;
    m.shakerFrequency = 7500;
    m.birdLevel = 0.12f;
    m.reverbLevel = 0.3f;
    m.seed = 505;
    return m;
}

// Tundra: cold and airy, lydian chords, glassy bells, a double heartbeat and a thin high wind.
Mood tundra() {
    Mood m;
    m.name = "Tundra";
    m.bpm = 60;
    m.chords = {
        {{53, 57, 60, 64, 67}, 41}, {{55, 59, 62, 69}, 41}, {{57, 60, 64, 67}, 45}, {{55, 60, 64, 71}, 40}};
    m.melodyScale = {72, 74, 76, 79, 81, 84, 86};
    m.pad = {3.0, 4.0, 12, 3, 1800, 0.35, 0.55};
    m.bassPattern = "X...............";
    m.pluckVoice = PluckVoice::Bell;
    m.bell = {3.5, 1.5, 3.0, 0.5};
    m.arpPattern = "X.......x.......";
    m.arpDensity = 0.8;
    m.melodyDensity = 0.25;
    m.drum = {70, 45, 0.06, 0.5, 0.0};
    m.drumPattern = "X..x............";
    m.drumLevel = 0.11f;
    m.windLevel = 0.2f;
    m.windFrequency = 1200;
    m.reverbSize = 1.6;
    m.reverbDecay = 6.0;
    m.reverbDamping = 0.25;
    m.reverbLevel = 0.45f;
    m.seed = 606;
    return m;
}

// Pole: the stillest piece, slow minor chords, sparse glass tones in a huge space, a faint pulse.
Mood pole() {
    Mood m;
    m.name = "Pole";
    m.bpm = 56;
    m.chords = {
        {{59, 62, 66, 73}, 35}, {{55, 59, 62, 66}, 31}, {{57, 62, 66, 69}, 38}, {{57, 61, 64, 69}, 33}};
    m.melodyScale = {71, 74, 76, 78, 81, 83, 86};
    m.pad = {3.5, 4.5, 9, 3, 1000, 0.35, 0.45};
    m.bassPattern = "X...............";
    m.pluckVoice = PluckVoice::Bell;
    m.bell = {2.0, 0.8, 4.0, 0.8};
    m.arpPattern = "X.......x.......";
    m.arpDensity = 0.6;
    m.melodyDensity = 0.2;
    m.drum = {60, 40, 0.08, 0.6, 0.0};
    m.drumPattern = "X...............";
    m.drumLevel = 0.075f;
    m.windLevel = 0.2f;
    m.windFrequency = 800;
    m.reverbSize = 2.0;
    m.reverbDecay = 7.0;
    m.reverbDamping = 0.3;
    m.reverbLevel = 0.5f;
    m.seed = 707;
    return m;
}

} // namespace

std::vector<Mood> Moods::all() {
    return {city(), forest(), savanna(), desert(), jungle(), tundra(), pole()};
}
