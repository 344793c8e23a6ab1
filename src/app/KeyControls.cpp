/*
 * Offers each key event to the pause keys, then the focus keys, and passes what neither takes to
 * the game.
 */
#include "app/KeyControls.h"

#include "app/FocusKeys.h"
#include "app/PauseKeys.h"
#include "spikes/Game.h"

void KeyControls::route(pf::Key key, bool down) {
    // The order keeps one press of Back from both holding a round and reaching backKey().
    if (!Game::exists() || PauseKeys::take(key, down) || FocusKeys::take(key, down)) return;
    Game& game = Game::getGame();
    switch (key) {
    case pf::Key::Left:
        game.keyTurn(-1, down);
        break;
    case pf::Key::Right:
        game.keyTurn(1, down);
        break;
    case pf::Key::Start:
    case pf::Key::PadStart:
    case pf::Key::Confirm:
        if (down) game.startKey();
        break;
    case pf::Key::Back:
        if (down) game.backKey();
        break;
    case pf::Key::Replay:
        if (down) game.replayKey();
        break;
    default:
        break;
    }
}
