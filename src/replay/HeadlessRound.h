#pragma once
#include <string>

// What a round needs before it can be played with no window and no sound device: the level configuration
// and the atlas from the resource folder (Resources::setRoot), and a silent sound manager. `brimvex sim`,
// `replay --check` and a program that verifies records all set up through here.
namespace HeadlessRound {

// Reads the level configuration once; false with the reason when it cannot be read.
bool loadConfiguration(std::string& error);
// Loads the atlas when the resource folder has one: ball sizes follow their pictures, so a round played
// without them is not the round played with them.
void loadPictures();
// Sounds are played into nothing.
void silenceSounds();

} // namespace HeadlessRound
