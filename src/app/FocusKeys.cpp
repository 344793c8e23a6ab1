/*
 * Keeps one focus ring and feeds it key presses, with the rule for when keys may walk the buttons
 * shared by the ring and the key handler. attach() builds the ring, take() moves or presses it,
 * and detach() destroys it. Between detach() and the next attach() ring() is null and take()
 * leaves each key to others.
 */
#include "app/FocusKeys.h"

#include "platform/sdl/Engine.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/PopUpManager.h"
#include "spikes/Game.h"
#include "spikes/SavePopUp.h"

#include <memory>

namespace {

std::unique_ptr<pf::FocusRing>& theRing() {
    static std::unique_ptr<pf::FocusRing> ring;
    return ring;
}

// No round is being played by the player's hands: the menu and its screens, or a round held under the
// card or stopped under a pop-up (the second-chance offer). A watched round has keys of its own.
bool keysWalkButtons() {
    if (!Game::exists()) return false;
    Game& game = Game::getGame();
    if (game.isWatching()) return false;
    return game.isMenuState() || game.isRoundHeld() || game.getSavePopUp().isOpen() ||
           pf::PopUpManager::main().count() > 0;
}

pf::Rectangle visibleStage(pf::Engine& engine) {
    const pf::SdlHost& host = engine.host();
    const pf::Point topLeft = engine.pixelsToStage(0, 0);
    const pf::Point bottomRight = engine.pixelsToStage(host.drawableWidth(), host.drawableHeight());
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

} // namespace

void FocusKeys::attach(pf::Engine& engine) {
    // The visible area is passed as a function, so it is worked out from the current drawable size
    // whenever it is called.
    theRing() = std::make_unique<pf::FocusRing>(
        engine.stage(), engine.touches(), [&engine] { return visibleStage(engine); }, keysWalkButtons);
    // Looks the ring up at each pointer event instead of capturing it, so the handler does nothing
    // after detach().
    engine.onPointer = [] {
        if (pf::FocusRing* r = ring()) r->hide();
    };
}

void FocusKeys::detach() {
    theRing().reset();
}

pf::FocusRing* FocusKeys::ring() {
    return theRing().get();
}

bool FocusKeys::take(pf::Key key, bool down) {
    pf::FocusRing* r = ring();
    if (!r || !down) return false;
    if (!keysWalkButtons()) {
        r->hide();
        return false;
    }
    using Direction = pf::FocusNavigation::Direction;
    // Up and Down count as taken even if the ring cannot move; the other keys report what the ring
    // answers.
    switch (key) {
    case pf::Key::Left:
        return r->move(Direction::Left);
    case pf::Key::Right:
        return r->move(Direction::Right);
    case pf::Key::Up:
        r->move(Direction::Up);
        return true;
    case pf::Key::Down:
        r->move(Direction::Down);
        return true;
    case pf::Key::Confirm:
        return r->press();
    default:
        return false;
    }
}
