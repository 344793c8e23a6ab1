// Plays the browser build the way a player's phone would: Debian's chromium, headless, with a 390×844
// viewport at pixel ratio 3 and a touch screen, the page served on 127.0.0.1. Every check goes through
// what the player sees and touches: screenshots, and touches at the screen positions where things are
// drawn.
//   node tests/web/play.test.js BUILD_WEB_DIR [DESKTOP_PROGRAM]
'use strict';
const path = require('path');
const fs = require('fs');
const {serve} = require('./StaticServer');
const {execFileSync} = require('child_process');
const {Screen, Picture} = require('./Screen');
const {decode} = require('./Png');
const harness = require('./Harness');
const LoadingSuite = require('./LoadingSuite');
const ResilienceSuite = require('./ResilienceSuite');
const OfflineSuite = require('./OfflineSuite');
const MannersSuite = require('./MannersSuite');
const OnlineSuite = require('./OnlineSuite');
const TextSuite = require('./TextSuite');
const NameEntrySuite = require('./NameEntrySuite');

const DESKTOP_PROGRAM = path.resolve(process.argv[3] || 'build/brimvex');
const VIEWPORT = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
// A tablet, exactly 3:4: the finger strip is where the stage puts it, 919 of 1024 points down.
const TABLET = {width: 1024, height: 1366, deviceScaleFactor: 1, isMobile: true, hasTouch: true};
const TABLET_STRIP = {x: 512, y: 1226};
const TABLET_TUTORIAL_BAND = {x0: 0.05, x1: 0.95, y0: 0.72, y1: 0.82};
// CSS pixels on 390×844 (the shape of a 1080×2340 phone): the finger strip, and a point of the menu
// beside the best score, clear of the small figure (a touch there would start a round), where a sideways
// drag belongs to the drawers.
const STRIP = {x: 195, y: 757};
const MENU_POINT = {x: 370, y: 120};
// Parts of the screen, as fractions of its width and height.
const TUTORIAL_BAND = {x0: 0.05, x1: 0.95, y0: 0.66, y1: 0.82};
const TITLE = {x0: 0.1, x1: 0.9, y0: 0.02, y1: 0.2};
const FIGURE = {x0: 0.1, x1: 0.9, y0: 0.25, y1: 0.62};
const RIGHT_SIDE = {x0: 0.45, x1: 0.98, y0: 0.05, y1: 0.6};
const LIGHT = 0xe7e6da;
const SETTLE_MS = 2000;
const ROUND_START_MS = 1200;
const TIMEOUT_MS = 60000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const {check} = harness;

async function waitFor(what, test) {
  const until = Date.now() + TIMEOUT_MS;
  while (Date.now() < until) {
    if (await test()) return true;
    await sleep(100);
  }
  throw new Error('timed out waiting for ' + what);
}

// Waits until the game has reported its main screen to analytics (the browser console), which it does
// once the loading is over and the controller that builds the menu is made.
async function loadToMenu(page, consoleLines, load) {
  const before = consoleLines.length;
  const started = Date.now();
  await load();
  await waitFor('the main screen', () =>
    consoleLines.slice(before).some((l) => l.includes('"hit":"screenview"') && l.includes('"screen":"main"')));
  const menuMs = Date.now() - started;
  await sleep(SETTLE_MS);
  return menuMs;
}

// The desktop program's own picture of the same first menu on the same screen (1170×2532 pixels, the
// phone's viewport at pixel ratio 3): the title and the best-score line are as wide, to the pixel, as the
// page draws them, which only a text shaped with kerning (HarfBuzz) on both sides gives.
async function sameLinesAsTheDesktop(webMenu, work) {
  const folder = path.join(work, 'desktop');
  fs.mkdirSync(folder, {recursive: true});
  const picture = path.join(folder, 'menu-first.png');
  execFileSync(DESKTOP_PROGRAM, ['shot', '--screen', `${webMenu.width}x${webMenu.height}`, '--frames', '400',
                                 '--profile', path.join(folder, 'profile.db'), '--out', picture],
               {env: {...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy'}, stdio: 'ignore'});
  const desktop = new Picture(decode(fs.readFileSync(picture)));
  const lines = [['the title', 0.02, 0.11], ['the best score', 0.12, 0.19]].map(([name, y0, y1]) => {
    const web = webMenu.brightExtent(y0, y1), desk = desktop.brightExtent(y0, y1);
    return {name, web, desk, same: Math.abs(web.left - desk.left) <= 1 && Math.abs(web.width - desk.width) <= 1};
  });
  check('a line of text measures as on the desktop', lines.every((l) => l.same),
        lines.map((l) => `${l.name} ${l.web.width} px from ${l.web.left}, on the desktop ${l.desk.width} px from ${l.desk.left}`).join('; '));
}

async function main() {
  const root = path.resolve(process.argv[2] || 'build-web');
  if (!fs.existsSync(path.join(root, 'index.html'))) throw new Error('no web build in ' + root);
  // Everything the test writes stays in the build folder: the browser's profile (removed at the end),
  // the screenshots and the deployed copies (kept for a look).
  const work = path.join(root, 'web-test');
  const shots = path.join(work, 'shots');
  const profile = path.join(work, 'profile');
  fs.rmSync(work, {recursive: true, force: true});
  fs.mkdirSync(shots, {recursive: true});
  const server = await serve(root, {'/yardstick.html': path.join(__dirname, 'yardstick.html')});
  const browser = await harness.launch(profile);
  try {
    const page = await browser.newPage();
    const consoleLines = [];
    const warnings = [];
    const errors = [];
    page.on('console', (m) => {
      consoleLines.push(m.text());
      if (m.type() === 'warning' || m.type() === 'error') warnings.push(m.text());
    });
    page.on('pageerror', (e) => errors.push(e.message));
    await page.setViewport(VIEWPORT);
    const screen = new Screen(page, VIEWPORT, shots);

    // --- first launch: loading, then the menu under the first-launch overlay
    const menuMs = await loadToMenu(page, consoleLines, () => page.goto(server.url, {waitUntil: 'load'}));
    const firstLoadBytes = server.bytesSent();
    check('no console warnings in a normal load', warnings.length === 0, warnings.join('; '));
    const menu = await screen.shot('menu-first');
    await sameLinesAsTheDesktop(menu, work);
    const band = menu.meanDistance(TUTORIAL_BAND, LIGHT);
    check('loading reaches the menu, with the first-launch overlay', band < 40,
          `band's mean distance from the light colour ${band.toFixed(1)}`);

    // --- a touch in the finger strip starts a round: the title leaves, the overlay goes; and sound, which
    // a browser holds back until the page is first touched, starts
    const audioState = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    const soundBefore = await audioState();
    await screen.tap(STRIP);
    // Long enough for the figure to grow into its place, short enough that the unsteered ball is still
    // alive for the drag below.
    await sleep(ROUND_START_MS);
    const round = await screen.shot('round-start');
    const titleGone = menu.changedFraction(round, TITLE);
    check('a touch in the finger strip starts a round', titleGone > 0.02 && round.meanDistance(TUTORIAL_BAND, LIGHT) > 80,
          `title area changed ${(titleGone * 100).toFixed(1)} %`);

    const soundAfter = await audioState();
    check('sound starts at the first touch', soundBefore === 'suspended' && soundAfter === 'running',
          `audio ${soundBefore} before the touch, ${soundAfter} after it`);
    // The menu's music came after the first screen and the touch; it is heard through the worklet.
    const feed = await page.evaluate(() => Module.SDL2.audioContext.brimvexFeedStats || null);
    check('the sound goes through an AudioWorklet, and is heard', !!feed && feed.heard > 0,
          feed ? `${feed.buffers} buffers, ${feed.heard} not silent` : 'no worklet');

    // --- a touch drag along the strip turns the figure: the first level's figure is a square in the
    // light colour, standing straight until it is turned, which a ball, spikes or a shake of the screen
    // never do. A touch that does not move leaves it straight.
    // The unsteered ball may die on a spike before the drag (then the touch turns nothing): a new round is
    // started for another try. A drag that never turns the figure fails every try.
    const FIGURE_TOLERANCE = 12;
    const DRAG_TRIES = 3;
    let straight = 0, turned = 1;
    for (let attempt = 1; attempt <= DRAG_TRIES; attempt++) {
      if (attempt > 1) {
        await sleep(3 * SETTLE_MS); // the burst, then the menu coming back
        await screen.tap(STRIP);
        await sleep(ROUND_START_MS);
      }
      await screen.drag(STRIP, {x: STRIP.x, y: STRIP.y + 2}, 5);
      const beforeDrag = await screen.shot('round-before-drag-' + attempt);
      await screen.drag(STRIP, {x: STRIP.x + 90, y: STRIP.y}, 15);
      const afterDrag = await screen.shot('round-after-drag-' + attempt);
      straight = beforeDrag.boxFill(FIGURE, LIGHT, FIGURE_TOLERANCE);
      turned = afterDrag.boxFill(FIGURE, LIGHT, FIGURE_TOLERANCE);
      if (straight > 0.85 && turned < 0.75) break;
    }
    check('a touch drag turns the figure', straight > 0.85 && turned < 0.75,
          `the figure fills ${(straight * 100).toFixed(0)} % of its box before the drag, ${(turned * 100).toFixed(0)} % after it`);

    const viewState = await page.evaluate(() => ({x: window.scrollX, y: window.scrollY, zoom: window.visualViewport.scale,
                                                selected: String(window.getSelection())}));
    check('the page neither scrolls, zooms nor selects under the finger',
          viewState.x === 0 && viewState.y === 0 && viewState.zoom === 1 && viewState.selected === '', JSON.stringify(viewState));

    // --- the profile is saved in the browser and read back after a reload
    await waitFor('the profile to be saved', () =>
      page.evaluate(() => Module.brimvexStorage.saves() > 0 && Module.brimvexStorage.isIdle()));
    await loadToMenu(page, consoleLines, () => page.reload({waitUntil: 'load'}));
    const menuAgain = await screen.shot('menu-reloaded');
    // The first screen's background is remembered, and so fetched with the start, at every later start.
    const remembered = await page.evaluate(() => localStorage.getItem('brimvex-first-screen'));
    check('the page remembers what the first screen read, start after start', remembered === '["lazy/res/sd/themes/1.png"]',
          String(remembered));
    const bandAgain = menuAgain.meanDistance(TUTORIAL_BAND, LIGHT);
    check('after a reload the first launch is over (no overlay)', bandAgain > 80,
          `band's mean distance from the light colour ${bandAgain.toFixed(1)}, was ${band.toFixed(1)}`);

    // --- the level drawer opens by a touch drag from right to left over the menu
    await screen.drag(MENU_POINT, {x: 40, y: MENU_POINT.y}, 12);
    await sleep(SETTLE_MS);
    const drawer = await screen.shot('level-drawer');
    const covered = menuAgain.changedFraction(drawer, RIGHT_SIDE);
    check('the level drawer opens by a touch drag', covered > 0.3, `right side changed ${(covered * 100).toFixed(1)} %`);

    // --- the same on a tablet's viewport, with a profile of its own: the menu, and a round by a touch
    const tablet = await (await browser.createIncognitoBrowserContext()).newPage();
    tablet.on('console', (m) => consoleLines.push(m.text()));
    tablet.on('pageerror', (e) => errors.push(e.message));
    await tablet.setViewport(TABLET);
    const tabletScreen = new Screen(tablet, TABLET, shots);
    await loadToMenu(tablet, consoleLines, () => tablet.goto(server.url, {waitUntil: 'load'}));
    const tabletMenu = await tabletScreen.shot('tablet-menu');
    await tabletScreen.tap(TABLET_STRIP);
    await sleep(SETTLE_MS);
    const tabletRound = await tabletScreen.shot('tablet-round');
    check('on 1024x1366 the menu shows and a touch in the strip starts a round',
          tabletMenu.meanDistance(TABLET_TUTORIAL_BAND, LIGHT) < 40 &&
          tabletRound.meanDistance(TABLET_TUTORIAL_BAND, LIGHT) > 80 && tabletMenu.changedFraction(tabletRound, TITLE) > 0.02);

    check('no script errors on the page', errors.length === 0, errors.join('; '));
    const unloaded = consoleLines.filter((l) => l.includes('cannot load') || l.includes('could not be fetched'));
    check('every file the game asked for was loaded', unloaded.length === 0, unloaded.join('; '));
    console.log(`first load: ${(firstLoadBytes / 1e6).toFixed(2)} MB transferred in all, main screen after ${menuMs} ms`);
    // A page left playing would take the processor from the timed loads.
    await tablet.browserContext().close();
    await page.close();

    const screenFor = (p) => new Screen(p, VIEWPORT, shots);
    const figures = await LoadingSuite.run(browser, server, shots);
    await ResilienceSuite.run(browser, server, screenFor);
    await MannersSuite.run(browser, server, screenFor);
    await TextSuite.run(browser, server);
    await OfflineSuite.run(browser, root, work, screenFor);
    await OnlineSuite.run(browser, root, DESKTOP_PROGRAM, screenFor);
    await NameEntrySuite.run(browser, root, DESKTOP_PROGRAM);
    console.log(`bytes before the menu ${(figures.bytes / 1e6).toFixed(2)} MB; menu at 10 Mbit/s, 40 ms ` +
                `${figures.slowMs} ms; on localhost ${figures.localMs} ms against the yardstick's ` +
                `${figures.yardstickMs} ms (${figures.ratio.toFixed(2)}x)`);
    console.log(`screenshots in ${shots}`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  if (harness.failures()) {
    console.log(`${harness.failures()} check(s) failed`);
    process.exit(1);
  }
  console.log('all checks passed');
}

main().catch((e) => {
  console.error('web test: ' + e.message);
  process.exit(1);
});
