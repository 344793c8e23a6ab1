/*
 * Plays a record back in a running game under a text mark, with pause, single step and leave. The
 * mark is built once but joins the layer only after playback has accepted the record. Pausing acts
 * on the current frame scheduler, which is not the viewer's own, so leaving and destruction both
 * lift the pause.
 */
#include "app/ReplayViewer.h"

#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "spikes/Messages.h"
#include "spikes/Resources.h"
#include "spikes/TextUtils.h"
#include "utils/EnterFrameManager.h"
#include "utils/LayoutHelper.h"

namespace {
constexpr pf::Rgb MARK_COLOR = 0xFFFFFF;
} // namespace

ReplayViewer::ReplayViewer(Game& game, pf::Sprite& layer) : playback_(game), layer_(layer) {
    pf::TextFormat format = TextUtils::createTextFormat(TextUtils::FONT_BOLD, MARK_SIZE, MARK_COLOR);
    format.hAlign = pf::HAlign::Left;
    format.vAlign = pf::VAlign::Top;
    mark_ = std::make_unique<pf::TextField>(MARK_WIDTH, 2 * MARK_SIZE,
                                            Resources::getText(Messages::REPLAY_MARK), format);
    mark_->setAutoScale(true);
    mark_->setWordWrap(false);
    mark_->setAlpha(MARK_ALPHA);
    mark_->setTouchable(false);
    LayoutHelper::placeTopLeft(*mark_, MARK_MARGIN, MARK_MARGIN);
}

ReplayViewer::~ReplayViewer() {
    setPaused(false);
    mark_->removeFromParent();
}

bool ReplayViewer::start(const ReplayRecord& record, std::string* error) {
    if (!playback_.start(record, error)) return false;
    layer_.addChild(mark_.get());
    return true;
}

void ReplayViewer::setPaused(bool paused) {
    // Repeated calls stop here, so the scheduler gets one unpause for each pause.
    if (paused_ == paused) return;
    paused_ = paused;
    // The frame scheduler drives the round, its spikes, bonuses and bursts: paused, the round stands still.
    if (EnterFrameManager* frames = EnterFrameManager::current())
        paused ? frames->pause() : frames->unpause();
}

void ReplayViewer::togglePause() {
    if (playback_.isStarted()) setPaused(!paused_);
}

void ReplayViewer::step() {
    // Stepping works only while paused and does nothing once the round has finished.
    if (paused_ && !playback_.finished()) playback_.advance();
}

void ReplayViewer::leave() {
    setPaused(false);
    mark_->removeFromParent();
    playback_.stop();
}
