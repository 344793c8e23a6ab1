/*
 * Looks for the folder that holds the level configuration and makes it the root of the resources.
 */
#include "app/GameDataFolder.h"

#include "platform/assets/DataFolder.h"
#include "platform/sdl/SdlHost.h"
#include "spikes/Resources.h"
#include "spikes/parser/ConfigParser.h"

#include <cstdlib>

bool GameDataFolder::locate(std::string& error) {
    const pf::DataFolder::Names names{BESIDE_PROGRAM, SHARED_NAME, ConfigParser::FILE_NAME};
    const auto places = pf::DataFolder::places(pf::SdlHost::basePath(), names, std::getenv("XDG_DATA_DIRS"));
    const auto found = pf::DataFolder::find(places, names.marker);
    if (found.empty()) {
        error = pf::DataFolder::describeMissing(places, names.marker);
        return false;
    }
    // Reached only with a folder found; after a false result the root is as it was.
    Resources::setRoot(found.string());
    return true;
}
