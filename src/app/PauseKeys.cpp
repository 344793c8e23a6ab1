/*
 * Toggles the round's pause on a press, never on a release.
 */
#include "app/PauseKeys.h"

#include "spikes/Game.h"
#include "spikes/RoundPause.h"

bool PauseKeys::take(pf::Key key, bool down) {
    if (key != pf::Key::Back && key != pf::Key::Pause && key != pf::Key::PadStart) return false;
    if (!down || !Game::exists()) return false;
    Game& game = Game::getGame();
    if (game.isRoundHeld() && game.getRoundPause().isPaused()) {
        game.resumeRound();
        return true;
    }
    // When this is false, KeyControls goes on with the key.
    return game.pauseRound();
}
