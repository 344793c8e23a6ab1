/*
 * Prepares what a round needs without a window or sound: the parsed configuration, the atlas
 * pictures and a sound manager on a silent device.
 */
#include "replay/HeadlessRound.h"

#include "platform/assets/AssetManager.h"
#include "platform/audio/SilentAudioDevice.h"
#include "spikes/Resources.h"
#include "spikes/mode/Bonus.h"
#include "spikes/parser/ConfigParser.h"
#include "utils/sound/SoundManager.h"

#include <filesystem>
#include <memory>

// Parses the file only if the shared parser is not loaded yet, so repeated calls are cheap.
bool HeadlessRound::loadConfiguration(std::string& error) {
    ConfigParser& parser = ConfigParser::getInstance();
    return parser.isLoaded() || parser.parseFile(Resources::getRoot() + "/" + ConfigParser::FILE_NAME, error);
}

void HeadlessRound::loadPictures() {
    const std::string xml =
        Resources::getRoot() + "/" + Resources::getResolutionDir() + Resources::ATLAS + ".xml";
    std::error_code ec;
    // A missing atlas is no error: the round goes on without pictures. The error code keeps
    // exists() from throwing.
    if (!std::filesystem::exists(xml, ec)) return;
    pf::AssetManager& assets = Resources::assets();
    assets.enqueueAtlas(xml);
    assets.loadQueue({});
    assets.finishLoading();
    // Comes after finishLoading(), so that Bonus looks its pictures up once the atlas is loaded.
    Bonus::reloadPictures();
}

void HeadlessRound::silenceSounds() {
    SoundManager::setInstance(std::make_unique<SoundManager>(std::make_unique<pf::SilentAudioDevice>()));
}
