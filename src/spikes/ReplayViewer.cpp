/*
 * Plays a recorded round through the playback, with a mark over it and a sign beside the mark
 * while paused. Pausing holds the current frame scheduler, and step then advances the playback by
 * hand, one frame a call. leave frees the scheduler, takes the mark and sign off the layer and
 * stops the playback.
 */
#include "spikes/ReplayViewer.h"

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

ReplayViewer::ReplayViewer(PlaybackHost& host, pf::Sprite& layer)
    : playback_(host), layer_(layer), leftBar_(PAUSE_BAR_WIDTH, MARK_SIZE, MARK_COLOR),
      rightBar_(PAUSE_BAR_WIDTH, MARK_SIZE, MARK_COLOR) {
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

    const pf::Rectangle letters = mark_->textBounds();
    rightBar_.setX(PAUSE_BAR_WIDTH + PAUSE_BAR_GAP);
    pauseSign_.addChild(&leftBar_);
    pauseSign_.addChild(&rightBar_);
    // Centres the bars on the letters: letters 40 high put the 30 high bars 5 below their top.
    pauseSign_.setPosition(mark_->x() + letters.right() + PAUSE_SIGN_GAP,
                           mark_->y() + letters.y + (letters.height - MARK_SIZE) / 2);
    pauseSign_.setAlpha(MARK_ALPHA);
    pauseSign_.setTouchable(false);
    pauseSign_.setVisible(false);
}

ReplayViewer::~ReplayViewer() {
    // The scheduler is not owned here, so a viewer destroyed while paused must not leave it held.
    setPaused(false);
    mark_->removeFromParent();
    pauseSign_.removeFromParent();
}

bool ReplayViewer::start(const ReplayRecord& record, std::string* error) {
    if (!playback_.start(record, error)) return false;
    // Added only after a successful start, so a refused record leaves the layer as it was.
    layer_.addChild(mark_.get());
    layer_.addChild(&pauseSign_);
    return true;
}

void ReplayViewer::setPaused(bool paused) {
    // Repeated calls stop here, so each pause of the scheduler is matched by one unpause.
    if (paused_ == paused) return;
    paused_ = paused;
    pauseSign_.setVisible(paused);
    // The frame scheduler drives the round, its spikes, bonuses and bursts: paused, the round stands still.
    if (EnterFrameManager* frames = EnterFrameManager::current())
        paused ? frames->pause() : frames->unpause();
}

void ReplayViewer::togglePause() {
    if (playback_.isStarted()) setPaused(!paused_);
}

void ReplayViewer::step() {
    // While playing, the scheduler already drives the frames, and past the end there is none to
    // step to.
    if (paused_ && !playback_.finished()) playback_.advance();
}

void ReplayViewer::leave() {
    setPaused(false);
    mark_->removeFromParent();
    pauseSign_.removeFromParent();
    playback_.stop();
}
