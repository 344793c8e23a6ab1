/*
 * Builds the menu's groups of rows (main, options, game services, support, credits) and a shop,
 * and shows one of them at a time through switcher_. Each build function fills its group from top
 * to bottom with startGroup() and addRow(). Some rows are found again by index, so the order of
 * the calls and the index constants must agree. A tap leads to another group, changes a setting,
 * calls the host or starts a helper program. The option rows show state kept elsewhere, so
 * refreshOptionTexts() writes them anew after each change.
 */
#include "spikes/drawers/MenuDrawer.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "platform/services/Settings.h"
#include "spikes/ConfirmPopUp.h"
#include "spikes/Game.h"
#include "spikes/Messages.h"
#include "spikes/OnlineMessages.h"
#include "spikes/Resources.h"
#include "spikes/TextTables.h"
#include "spikes/TextUtils.h"
#include "spikes/drawers/AccountRows.h"
#include "spikes/drawers/LanguageChoice.h"
#include "spikes/drawers/ReportMail.h"
#include "spikes/drawers/TitleButton.h"
#include "utils/GameServicesHandler.h"
#include "utils/sound/SoundManager.h"

#include <cstdio>

namespace {

using RowOptions = drawers::MenuButton::Options;

RowOptions sized(double size, bool down = true, double height = drawers::MenuButton::BACK_HEIGHT) {
    RowOptions o;
    o.textSize = size;
    o.down = down;
    o.backHeight = height;
    return o;
}

} // namespace

MenuDrawer::MenuDrawer(DrawerHost host)
    : host_(std::move(host)), band_(DRAWER_WIDTH, Constants::HEIGHT, 0x000000) {
    // The band begins where the screen does; the drawer's box reaches back over the hidden margin.
    setSize(Constants::SCREEN_X_OFFSET + DRAWER_WIDTH, Constants::HEIGHT);
    band_.setAlpha(BAND_ALPHA);
    band_.setX(Constants::SCREEN_X_OFFSET);
    addChild(&band_);
    buildMain();
    buildOptions();
    buildGameServices();
    buildSupport();
    buildCredits();
    // This runs after the build functions because startGroup() sets g.coins, which the switcher
    // needs here.
    for (RowGroup& g : groups_) {
        g.sprite.setPosition(Constants::SCREEN_X_OFFSET, Constants::SCREEN_TOP_Y_OFFSET);
        addChild(&g.sprite);
        switcher_.add(&g.sprite, g.coins);
    }
    shop_ = std::make_unique<ShopGroup>(true, DRAWER_WIDTH, host_);
    shop_->setPosition(Constants::SCREEN_X_OFFSET, Constants::SCREEN_TOP_Y_OFFSET);
    addChild(shop_.get());
    switcher_.add(shop_.get(), nullptr);
    pug_ = std::make_unique<PugPopUp>();
    // The option rows were built with their bare labels; this adds the current values, and needs
    // the rows to exist.
    refreshOptionTexts();
}

MenuDrawer::MenuDrawer() : MenuDrawer(DrawerHost::fromGame()) {}

MenuDrawer::~MenuDrawer() {
    // The delayed reset captures this drawer, so it must not fire once the drawer is gone.
    pf::Tweens::main().remove(easterReset_);
    // Sprites and rows are members and are destroyed before the base class; both levels of the
    // tree are taken apart while everything in it still exists.
    removeChildren();
    for (RowGroup& g : groups_)
        g.sprite.removeChildren();
}

std::string MenuDrawer::fromArray(const std::vector<std::uint8_t>& bytes, bool colons) {
    return ReportMail::fromArray(bytes, colons);
}

void MenuDrawer::place(RowGroup& g, Button* row, double height) {
    // g.bottom is the running lower edge of the group: each row starts there and pushes it down by
    // its own height, so rows stack in the order of the calls.
    row->setY(g.bottom);
    g.bottom += height;
    g.sprite.addChild(row);
}

void MenuDrawer::startGroup(Group group, const char* title) {
    // The coin row and the title take indexes 0 and 1, so the first row that addRow() puts in a
    // group has index 2. This must be called once per group, before its other rows.
    RowGroup& g = groups_[index(group)];
    auto coins = std::make_unique<ShopButton>(DRAWER_WIDTH);
    coins->setClickFunction([this] { openShop(); });
    g.coins = coins.get();
    place(g, coins.get(), ShopButton::BACK_HEIGHT);
    g.rows.push_back(std::move(coins));
    auto heading = std::make_unique<TitleButton>(title, DRAWER_WIDTH);
    place(g, heading.get(), TitleButton::BACK_HEIGHT);
    g.rows.push_back(std::move(heading));
}

drawers::MenuButton& MenuDrawer::addRow(Group group, const char* key, const RowOptions& options,
                                        std::function<void()> click) {
    RowGroup& g = groups_[index(group)];
    auto row = std::make_unique<drawers::MenuButton>(key, DRAWER_WIDTH, options);
    // The reference outlives the move into g.rows, as the row stays at its place on the heap even
    // when the vector grows.
    drawers::MenuButton& ref = *row;
    // A row with an empty click gets no click function here: labels need none, and the account
    // rows are handed on to AccountRows.
    if (click) row->setClickFunction(std::move(click));
    place(g, row.get(), options.backHeight);
    g.rows.push_back(std::move(row));
    return ref;
}

void MenuDrawer::buildMain() {
    const Group g = Group::Main;
    startGroup(g, Messages::MENU_TITLE);
    addRow(g, Messages::SHOP_TITLE, {}, [this] { openShop(); });
    addRow(g, Messages::MENU_GIFT, {}, [this] {
        if (host_.showScreen) host_.showScreen(Game::SCREEN_GIFT);
    });
    // A long name in most languages: it takes two lines rather than shrinking.
    RowOptions services;
    services.wordWrap = true;
    addRow(g, GAME_SERVICES_TITLE, services, [this] { showGroup(Group::GameServices); });
    addRow(g, Messages::MENU_OPTIONS, {}, [this] { showGroup(Group::Options); });
    addRow(g, Messages::MENU_SUPPORT, {}, [this] { showGroup(Group::Support); });
    addRow(g, Messages::MENU_CREDITS, {}, [this] { showGroup(Group::Credits); });
}

void MenuDrawer::buildOptions() {
    const Group g = Group::Options;
    startGroup(g, Messages::OPTIONS_TITLE);
    // refreshOptionTexts() finds these rows by index, so a new row placed among them shifts the
    // constants of those below it.
    addRow(g, Messages::OPTIONS_SOUND, sized(SMALL_TEXT_SIZE), [this] { toggleSound(); });
    addRow(g, Messages::OPTIONS_MUSIC, sized(SMALL_TEXT_SIZE), [this] { toggleMusic(); });
    RowOptions invert = sized(SMALL_TEXT_SIZE);
    invert.wordWrap = true;
    addRow(g, Messages::OPTIONS_INVERT, invert, [this] { toggleInvert(); });
    // The desktop's own rows; a phone's options stay as they are.
    if (hasDesktopRows()) {
        addRow(g, Messages::OPTIONS_FULLSCREEN, sized(SMALL_TEXT_SIZE), [this] { toggleFullscreen(); });
        addRow(g, Messages::OPTIONS_LANGUAGE, sized(SMALL_TEXT_SIZE), [this] { chooseNextLanguage(); });
        // The reset row depends on the host and comes after the rows that are looked up by index,
        // so leaving it out moves only the back row.
        if (host_.resetProgress)
            addRow(g, Messages::OPTIONS_RESET, sized(SMALL_TEXT_SIZE), [this] { askResetProgress(); });
    }
    addRow(g, Messages::OPTIONS_BACK, sized(SMALL_TEXT_SIZE), [this] { showMenu(); });
}

void MenuDrawer::buildGameServices() {
    const Group g = Group::GameServices;
    startGroup(g, GAME_SERVICES_TITLE);
    addRow(g, Messages::GC_ACHIEV, {}, [this] { showAchievements(); });
    addRow(g, Messages::GC_LEADERBOARDS, {}, [this] { showLeaderboard(); });
    buildAccountRows();
    addRow(g, Messages::GC_BACK, {}, [this] { showMenu(); });
}

void MenuDrawer::buildAccountRows() {
    GameServicesHandler& services = GameServicesHandler::getInstance();
    pf::PlayerAccount* account = services.playerAccount();
    // Without a player account the group keeps just its achievements, leaderboards and back rows.
    if (!account) return;
    const Group g = Group::GameServices;
    RowOptions label = sized(CREDITS_SIZE, false, ACCOUNT_ROW_HEIGHT);
    label.wordWrap = true;
    drawers::AccountRows::Rows rows;
    // The four rows start with placeholder texts and no click; AccountRows receives them together
    // with the account, the daily challenge and the way to sign in.
    rows.status = &addRow(g, OnlineMessages::ONLINE_SIGNED_OUT, label, nullptr);
    rows.rename = &addRow(g, OnlineMessages::ONLINE_CHANGE_NAME, sized(SMALL_TEXT_SIZE), nullptr);
    rows.signOut = &addRow(g, OnlineMessages::ONLINE_SIGN_OUT, sized(SMALL_TEXT_SIZE), nullptr);
    rows.rank = &addRow(g, OnlineMessages::DAILY_NO_RANK, label, nullptr);
    accountRows_ = std::make_unique<drawers::AccountRows>(
        *account, services.dailyChallenge(), rows, [] { GameServicesHandler::getInstance().signIn(); });
}

void MenuDrawer::buildSupport() {
    const Group g = Group::Support;
    startGroup(g, Messages::SUPPORT_TITLE);
    addRow(g, Messages::SUPPORT_MESSAGE, sized(SMALL_TEXT_SIZE), [this] { sendReport(); });
    addRow(g, Messages::SUPPORT_RATE, sized(SMALL_TEXT_SIZE), [this] { rate(); });
    addRow(g, Messages::SUPPORT_MORE_GAMES, sized(SMALL_TEXT_SIZE),
           [this] { openAddress(MORE_GAMES_ADDRESS); });
    addRow(g, Messages::SUPPORT_BACK, {}, [this] { showMenu(); });
    // A row with nothing behind it on this platform is not offered: no mail composer to start, no store
    // page to rate, no address for our other games.
    const pf::Settings& settings = host_.getSettings();
    // A host that does not say whether it can start programs is taken to be able to, so the
    // message row stays.
    const bool noMail = host_.canStartPrograms && !host_.canStartPrograms();
    if (!settings.getText(pf::Settings::STORE_ADDRESS, pf::Settings::Form::WebAddress))
        collapseRow(g, RATE_INDEX);
    // "Our games" is optional: left out of the settings, its row goes without a word.
    if (!settings.has(MORE_GAMES_ADDRESS) ||
        !settings.getText(MORE_GAMES_ADDRESS, pf::Settings::Form::WebAddress))
        collapseRow(g, MORE_GAMES_INDEX);
    if (noMail) collapseRow(g, MESSAGE_INDEX);
}

void MenuDrawer::collapseRow(Group group, unsigned i) {
    RowGroup& g = groups_[index(group)];
    Button& hidden = *g.rows.at(i);
    // The height is measured as the distance to the next row, or to the group's bottom for the
    // last one. With rows at 300, 400 and 500, collapsing the first moves the others to 300 and
    // 400. Collapsing it again would measure 0 and move nothing.
    const double height = (i + 1 < g.rows.size() ? g.rows[i + 1]->y() : g.bottom) - hidden.y();
    // The row is hidden but stays in g.rows, so the indexes of the others hold and several rows
    // can be collapsed in any order.
    hidden.setVisible(false);
    hidden.setTouchable(false);
    for (std::size_t k = i + 1; k < g.rows.size(); ++k)
        g.rows[k]->setY(g.rows[k]->y() - height);
    g.bottom -= height;
}

void MenuDrawer::buildCredits() {
    const Group g = Group::Credits;
    startGroup(g, Messages::CREDITS_TITLE);
    // Headings and plain names are built without a pressed look and cannot be touched; only the
    // names that lead somewhere use the link options.
    const RowOptions heading = sized(SMALL_TEXT_SIZE, false, CREDITS_ROW_HEIGHT);
    const RowOptions name = sized(CREDITS_SIZE, false, CREDITS_ROW_HEIGHT);
    const RowOptions link = sized(CREDITS_SIZE, true, CREDITS_ROW_HEIGHT);
    addRow(g, Messages::CREDITS_CODE, heading, nullptr);
    addRow(g, Messages::CREDITS_NAME_1, link, [this] { openAddress(pf::Settings::CREDITS_CODE); });
    addRow(g, Messages::CREDITS_ART, heading, nullptr);
    addRow(g, Messages::CREDITS_NAME_2, name, nullptr);
    addRow(g, Messages::CREDITS_NAME_3, name, nullptr);
    addRow(g, Messages::CREDITS_SOUND, heading, nullptr);
    addRow(g, Messages::CREDITS_NAME_4, link, [this] { openAddress(pf::Settings::CREDITS_SOUND); });
    addRow(g, Messages::CREDITS_THANKS, heading, nullptr);
    addRow(g, Messages::CREDITS_NAME_5, link, [this] { countEasterClick(); });
    RowOptions others = sized(CREDITS_SIZE, false, OTHERS_HEIGHT);
    others.verticalAlign = pf::VAlign::Top;
    others.wordWrap = true;
    addRow(g, Messages::CREDITS_OTHERS, others, nullptr);
    addRow(g, Messages::CREDITS_BACK, {}, [this] { showMenu(); });
}

Button& MenuDrawer::row(Group group, unsigned i) {
    // at() throws std::out_of_range for an index past the group's last row.
    return *groups_[index(group)].rows.at(i);
}

drawers::MenuButton& MenuDrawer::textRow(Group group, unsigned i) {
    // Casting a reference throws std::bad_cast when the row is of another type, so a wrong index
    // shows at once.
    return dynamic_cast<drawers::MenuButton&>(row(group, i));
}

drawers::MenuButton& MenuDrawer::getGiftButton() {
    return textRow(Group::Main, GIFT_INDEX);
}

void MenuDrawer::showMenu() {
    showGroup(Group::Main);
}

void MenuDrawer::showGroup(Group group) {
    // F11 may have changed the window since the options were last shown.
    if (group == Group::Options) refreshOptionTexts();
    switcher_.show(&groups_[index(group)].sprite);
}

void MenuDrawer::openShop() {
    // Wherever the shop was opened from, leaving it goes back to the main group.
    shop_->show([this] { showMenu(); });
    switcher_.show(shop_.get());
}

// --- options -------------------------------------------------------------------------------------------

std::string MenuDrawer::optionText(const char* key, bool on) const {
    return Resources::getText(key) + ": " +
           Resources::getText(on ? Messages::OPTIONS_ON : Messages::OPTIONS_OFF);
}

void MenuDrawer::refreshOptionTexts() {
    const GlobalProfile& p = GlobalProfile::getInstance();
    // The profile keeps sound and music as muted flags, so they are turned round for the text; the
    // invert flag already means "on".
    textRow(Group::Options, SOUND_INDEX).setText(optionText(Messages::OPTIONS_SOUND, !p.isSoundMuted()));
    textRow(Group::Options, MUSIC_INDEX).setText(optionText(Messages::OPTIONS_MUSIC, !p.isMusicMuted()));
    textRow(Group::Options, INVERT_INDEX)
        .setText(optionText(Messages::OPTIONS_INVERT, p.isControlsInverted()));
    // Without the desktop rows the indexes below would point at other rows or past the end.
    if (!hasDesktopRows()) return;
    // A host that cannot tell whether the window is fullscreen shows as off.
    textRow(Group::Options, FULLSCREEN_INDEX)
        .setText(optionText(Messages::OPTIONS_FULLSCREEN, host_.isFullscreen && host_.isFullscreen()));
    // A language's own name may need its own script's font: the row takes that language's.
    const std::string chosen = LanguageChoice::stored();
    drawers::MenuButton& language = textRow(Group::Options, LANGUAGE_INDEX);
    // For "automatic" the name is written in the language now in use, so that language picks the
    // font.
    const std::string font =
        TextUtils::adaptFont(TextUtils::FONT_LIGHT, chosen.empty() ? TextTables::getLanguage() : chosen);
    // The font comes before setText(), which places the badges by the measured width of the text.
    for (pf::TextField* field : {&language.upField(), language.downField()}) {
        if (!field) continue;
        pf::TextFormat f = field->format();
        f.font = font;
        field->setFormat(f);
    }
    language.setText(Resources::getText(Messages::OPTIONS_LANGUAGE) + ": " + LanguageChoice::nameOf(chosen));
}

bool MenuDrawer::hasDesktopRows() const {
    // This one callback decides both whether the desktop rows are built and whether they are
    // refreshed, so the two cannot disagree as long as host_ keeps it.
    return static_cast<bool>(host_.toggleFullscreen);
}

void MenuDrawer::toggleFullscreen() {
    if (host_.toggleFullscreen) host_.toggleFullscreen();
    // The text is read back from the host instead of being flipped here, so a change that did not
    // happen is not shown as done.
    refreshOptionTexts();
}

void MenuDrawer::askResetProgress() {
    if (!host_.resetProgress) return;
    // The question is built the first time it is needed and kept for later ones.
    if (!resetQuestion_)
        resetQuestion_ =
            std::make_unique<ConfirmPopUp>(Messages::RESET_QUESTION, Messages::RESET_YES, Messages::RESET_NO);
    resetQuestion_->ask([this] { host_.resetProgress(); });
}

void MenuDrawer::chooseNextLanguage() {
    // Each tap moves one step on from the stored code: from automatic to the first table, and from
    // the last table back to automatic. The running game keeps its language, hence the message.
    LanguageChoice::store(LanguageChoice::next(LanguageChoice::stored()));
    refreshOptionTexts();
    popUp(Messages::OPTIONS_NEXT_START);
}

void MenuDrawer::toggleSound() {
    GlobalProfile& p = GlobalProfile::getInstance();
    // refreshVolume() takes both volumes at once, so the music's current one is passed along
    // unchanged, as 0 while it is muted.
    const double music = p.isMusicMuted() ? 0 : p.getMusic();
    // Read before the flag changes: if the sound is muted now, unmute is true, muteSound(false)
    // follows and the kept volume comes back; otherwise the volume drops to 0.
    const bool unmute = p.isSoundMuted();
    p.muteSound(!unmute);
    SoundManager::getInstance().refreshVolume(unmute ? p.getSound() : 0, music);
    refreshOptionTexts();
}

void MenuDrawer::toggleMusic() {
    GlobalProfile& p = GlobalProfile::getInstance();
    // The mirror image of toggleSound(): here the sound volume is passed along and the music
    // changes.
    const double sound = p.isSoundMuted() ? 0 : p.getSound();
    const bool unmute = p.isMusicMuted();
    p.muteMusic(!unmute);
    SoundManager::getInstance().refreshVolume(sound, unmute ? p.getMusic() : 0);
    refreshOptionTexts();
}

void MenuDrawer::toggleInvert() {
    GlobalProfile::getInstance().invertControls();
    refreshOptionTexts();
}

// --- game services and rating --------------------------------------------------------------------------

void MenuDrawer::showAchievements() {
    GameServicesHandler& gs = GameServicesHandler::getInstance();
    if (!gs.isSupported()) return;
    // A player who is not signed in gets the sign-in instead; the achievements are not opened
    // after it, so that takes another tap.
    if (gs.isAuthenticated())
        gs.showAchievments();
    else
        gs.signIn();
}

void MenuDrawer::showLeaderboard() {
    GameServicesHandler& gs = GameServicesHandler::getInstance();
    if (!gs.isSupported()) return;
    if (!gs.isAuthenticated()) {
        gs.signIn();
        return;
    }
    const std::optional<unsigned> level = host_.currentLevel ? host_.currentLevel() : std::nullopt;
    // The host's own board goes first, and only when it is absent or returns false does the
    // service's leaderboard follow.
    if (level && host_.showOnlineBoard && host_.showOnlineBoard(*level)) return;
    // With no current level the id stays empty and no board is opened.
    const std::string id = level ? GameServicesHandler::getLevelHighScoreId(static_cast<int>(*level)) : "";
    if (!id.empty()) gs.showLeaderboard(id);
}

void MenuDrawer::rate() {
    // The store page would not open (no browser helper): the player is told, not only the debug output.
    if (!host_.rate || !host_.rate()) popUp(Messages::REPORT_NO_STORE);
}

// --- report mail, addresses ----------------------------------------------------------------------------

void MenuDrawer::popUp(const std::string& text, bool label) {
    if (host_.showPopUp) host_.showPopUp(text, true, label);
}

std::optional<ReportMail::Device> MenuDrawer::describeDevice() const {
    // A screen not known yet reads 0x0: the rest of the description still helps.
    const auto screen = host_.screenPixels ? host_.screenPixels() : std::nullopt;
    // The optional pair is unpacked to width and height, with 0 for each when there is none.
    return ReportMail::describeDevice(screen ? screen->first : 0, screen ? screen->second : 0);
}

std::string MenuDrawer::buildDeviceText() const {
    return ReportMail::deviceText(host_.pushToken ? host_.pushToken() : "", describeDevice());
}

void MenuDrawer::sendReport() {
    const auto address = host_.getSettings().getText(pf::Settings::SUPPORT_EMAIL, pf::Settings::Form::Email);
    // Without a valid address no helper is started, and the player hears of it at once.
    if (!address) {
        popUp(Messages::REPORT_NO_EMAIL);
        return;
    }
    const auto device = describeDevice();
    const std::string body = ReportMail::body(buildDeviceText());
    // Every text after --utf8 is read as UTF-8 whatever the desktop's locale.
    HelperLauncher::run(
        {MAIL_HELPER, "--utf8", "--subject", ReportMail::subject(device), "--body", body, *address},
        [this](HelperLauncher::Result r) { onMailResult(r); });
}

void MenuDrawer::onMailResult(HelperLauncher::Result result) {
    // In both cases no mail program took the job, so the player gets the same message. Done stays
    // silent, and that includes a helper still running when its watch ended.
    if (result == HelperLauncher::Result::NotStarted || result == HelperLauncher::Result::Unavailable)
        popUp(Messages::REPORT_NO_EMAIL);
    else if (result == HelperLauncher::Result::Failed)
        popUp(Messages::REPORT_EMAIL_FAIL);
}

void MenuDrawer::openAddress(const std::string& pointer) {
    // A missing or malformed address is reported once by the settings; the row then does nothing.
    const auto address = host_.getSettings().getText(pointer, pf::Settings::Form::WebAddress);
    if (!address) return;
    // The callback may run on a later frame, when address is gone, so it carries its own copy of
    // the text.
    const std::string url = *address;
    HelperLauncher::run({BROWSER_HELPER, url}, [this, url](HelperLauncher::Result r) {
        // No browser to open it: the address itself, so the player can open it by hand.
        if (r != HelperLauncher::Result::Done) popUp(url, false);
    });
}

// --- easter egg ----------------------------------------------------------------------------------------

void MenuDrawer::countEasterClick() {
    ++easterClickCounter_;
    // The test is for equality, so the pop-up opens once per window: further taps before the reset
    // count on past EASTER_CLICKS without opening it again.
    if (easterClickCounter_ == EASTER_CLICKS) {
        if (host_.sendEvent) host_.sendEvent(EVENT_PUG, EVENT_PUG);
        pug_->show();
    }
    // The window opens with the first tap of a series and does not move with later ones.
    if (easterReset_ == 0) {
        // An id of 0 means no reset is pending. The call clears the id along with the counter, so
        // the next tap starts a new window.
        easterReset_ = pf::Tweens::main().delayedCall(
            [this] {
                easterClickCounter_ = 0;
                easterReset_ = 0;
            },
            EASTER_RESET_TIME);
    }
}
