#include "app/Preloader.h"

#include "app/Constants.h"
#include "app/Main.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/services/Clock.h"
#include "spikes/Resources.h"
#include "spikes/TextTables.h"
#include "spikes/TextUtils.h"
#include "spikes/parser/ConfigParser.h"
#include "spikes/themes/ThemeSides.h"
#include "utils/LayoutHelper.h"

#include <cstdio>

namespace {
constexpr int EXIT_BAD_DATA = 1;
constexpr double LOAD_BUDGET_MS = 12;
// Once the game is up, a file loaded in play (a background) is taken when its thread has it ready: a frame
// waits for it this long at most, not a good part of its budget.
constexpr double PLAY_LOAD_BUDGET_MS = 1;
} // namespace

Preloader::Preloader(pf::Stage& stage, std::function<void(int)> quit)
    : stage_(stage), quit_(std::move(quit)) {
    stage_.setStageSize(Constants::WIDTH, Constants::HEIGHT);
    // The start image itself, not a copy of it: the pixels are not doubled for the hand-over, and the
    // texture the window has just shown it from draws it on.
    if ((intro_ = Resources::takeIntroAsImage(1))) {
        intro_->setScale(Constants::ASSET_SCALE);
        // A screen wider than the stage shows the start image's edges carried outward, as the game's
        // backgrounds do once the menu is up, rather than black.
        sides_ = std::make_unique<ThemeSides>();
        const pf::Rectangle drawn = intro_->getBounds(intro_.get());
        sides_->showEdgesOf(intro_->texture(), drawn.width * Constants::ASSET_SCALE,
                            drawn.height * Constants::ASSET_SCALE);
        addChild(sides_.get());
        addChild(intro_.get());
    }
    Resources::registerFonts();

    const std::string lang = TextTables::getLanguage();
    pf::TextFormat format =
        TextUtils::createTextFormat(Resources::FONT_NOTO_EL, TITLE_FONT_SIZE, TITLE_COLOR);
    format.hAlign = pf::HAlign::Center;
    format.vAlign = pf::VAlign::Center;
    title_ = std::make_unique<pf::TextField>(titleBoxWidth(), TITLE_HEIGHT, titleFor(lang), format);
    title_->setAutoScale(true);
    title_->setTouchable(false);
    title_->setPosition(LayoutHelper::round((Constants::WIDTH - titleBoxWidth()) / 2), titleTop());
    addChild(title_.get());

    bar_ = std::make_unique<ProgressBar>();
    bar_->setPosition(BAR_X, BAR_Y);
    addChild(bar_.get());

    // Playing, loading takes as much of each frame as it can spare; headless runs load one file a frame so
    // that a run repeats frame for frame.
    if (!pf::Clock::get().isVirtual()) Resources::assets().setStepBudgetMs(LOAD_BUDGET_MS);
    Resources::loadCommonAssets([this](double ratio) { onProgress(ratio); });
}

Preloader::~Preloader() = default;

std::string Preloader::titleFor(const std::string& code) {
    // The string tables are not loaded yet; the four localised names come with the text tables' code and
    // match each table's MAIN_TITLE.
    return TextTables::getTitleBeforeLoading(code);
}

double Preloader::titleTop() {
    return LayoutHelper::round(TITLE_CENTRE_SHARE * Constants::HEIGHT - TITLE_HEIGHT / 2);
}

double Preloader::titleBoxWidth() const {
    return LayoutHelper::round((Constants::WIDTH - 2.0 * Constants::SCREEN_X_OFFSET) * TITLE_WIDTH_SHARE);
}

void Preloader::onProgress(double ratio) {
    if (ratio < 1) {
        bar_->setRatio(ratio);
        return;
    }
    complete();
}

void Preloader::fail(const std::string& message) {
    std::fprintf(stderr, "brimvex: %s\n", message.c_str());
    exitStatus_ = EXIT_BAD_DATA;
    finished_ = true;
    if (quit_) quit_(exitStatus_);
}

void Preloader::complete() {
    if (finished_) return;
    const auto& errors = Resources::getLoadErrors();
    if (!errors.empty()) {
        fail(errors.front());
        return;
    }
    std::string error;
    // The atlas is read: a level whose ball would be drawn as nothing is refused with the others.
    // Backgrounds are read when first shown (on the web, fetched), so they are not asked for here.
    ConfigParser::getInstance().setPictures({Resources::hasBallPicture, {}});
    if (!ConfigParser::getInstance().isLoaded() &&
        !ConfigParser::getInstance().parse(Resources::getConfig(), Resources::getRoot() + "/config.xml",
                                           error)) {
        fail(error);
        return;
    }
    Resources::loadTexts();
    Main::registerSounds();

    removeChild(bar_.get());
    bar_.reset();
    finished_ = true;
    if (!pf::Clock::get().isVirtual()) {
        Resources::assets().setStepBudgetMs(PLAY_LOAD_BUDGET_MS);
        Resources::assets().setUploadBeforeUse(true);
    }
    main_ = std::make_unique<Main>(stage_);
    stage_.addChildAt(main_.get(), stage_.getChildIndex(this));
    // The loading screen's children go, then the screen itself; the main object stays on the stage.
    removeChildren();
    intro_.reset();
    title_.reset();
    removeFromParent();
    // A screen without its game controller has nothing to play: the program ends (the step said why).
    if (!main_->start()) {
        exitStatus_ = EXIT_BAD_DATA;
        if (quit_) quit_(exitStatus_);
    }
}
