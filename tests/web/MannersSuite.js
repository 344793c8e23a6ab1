// A phone's manners: a round stops, sound and all, while the page is hidden, waits under the "Paused" card
// when it is shown again and goes on once Continue is touched; a round holds the browser's screen wake lock
// (counted to see what the page asks of it), let go when the page is hidden and taken again when it is
// shown; and the stage keeps clear of a notch and a home bar.
'use strict';
const {STRIP, sleep, check, waitFor, phonePage, waitForFirstScreen} = require('./Harness');

const ROUND_START_MS = 1200;
// An unsteered round ends well within this: its balls die, and the second chance declines itself.
const ROUND_END_MS = 90000;
// Beside the best score on 390×844, clear of the small figure: a touch there starts nothing.
const MENU_POINT = {x: 370, y: 120};
const ROUND = {x0: 0.05, x1: 0.95, y0: 0.2, y1: 0.7};
// The pause card's Continue on the 390x844 phone, in CSS pixels, and a piece of its light face beside the
// label; the count-in before the round goes on.
const CONTINUE = {x: 195, y: 383};
const CONTINUE_FACE = {x0: 0.05, x1: 0.2, y0: 0.43, y1: 0.48};
const LIGHT = 0xE7E6DA;
const COUNT_IN_MS = 1500;
// An iPhone's insets in CSS pixels: the notch above, the home bar below.
const INSETS = {top: 47, bottom: 34, left: 0, right: 0};

// The page sees itself hidden or shown, as it does when the phone's screen goes off or another app comes.
function setHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The browser's own wake lock, wrapped to count what the page asks of it: each request, and each lock let
// go (by the page, or by the browser when the page is hidden).
async function countWakeLocks(page) {
  await page.evaluateOnNewDocument(() => {
    window.wakeLockLog = [];
    if (!navigator.wakeLock) return;
    const request = navigator.wakeLock.request.bind(navigator.wakeLock);
    navigator.wakeLock.request = (type) => {
      window.wakeLockLog.push('request ' + type);
      return request(type).then((held) => {
        held.addEventListener('release', () => window.wakeLockLog.push('release'));
        return held;
      });
    };
  });
}

const wakeLocks = (page) => page.evaluate(() => {
  const log = window.wakeLockLog;
  const requests = log.filter((l) => l.startsWith('request')).length;
  return {log: log.join(', '), requests, held: requests - log.filter((l) => l === 'release').length};
});

const audioState = (page) => page.evaluate(() => Module.SDL2.audioContext.state);

async function pageCountingWakeLocks(browser, screenFor) {
  const {context, page} = await phonePage(browser);
  await countWakeLocks(page);
  await page.goto('about:blank');
  return {context, page, screen: screenFor(page)};
}

async function run(browser, server, screenFor) {
  const {context, page, screen} = await pageCountingWakeLocks(browser, screenFor);
  try {
    await page.goto(server.url);
    await waitForFirstScreen(page);
    await sleep(1000);
    const wakeAtStart = await page.evaluate(() => !!navigator.wakeLock);
    await screen.tap(MENU_POINT);
    await sleep(300);
    const menuTouched = await wakeLocks(page);
    await screen.tap(STRIP);
    await sleep(ROUND_START_MS);
    const playing = await audioState(page);
    const roundStarted = await wakeLocks(page);
    await setHidden(page, true);
    await sleep(300);
    const hiddenA = await screen.shot('hidden-a');
    await sleep(700);
    const hiddenB = await screen.shot('hidden-b');
    const hiddenSound = await audioState(page);
    const hidden = await wakeLocks(page);
    const still = hiddenA.changedFraction(hiddenB, ROUND);
    check('hidden, the round stands still and the sound stops', playing === 'running' && hiddenSound === 'suspended' && still < 0.002,
          `sound ${playing} then ${hiddenSound}; ${(still * 100).toFixed(2)} % of the round changed while hidden`);
    await setHidden(page, false);
    await sleep(600);
    const shown = await screen.shot('shown-again');
    const shownSound = await audioState(page);
    const held = hiddenB.changedFraction(shown, ROUND), face = shown.meanDistance(CONTINUE_FACE, LIGHT);
    check('shown again, the round waits under the "Paused" card and the sound is back',
          shownSound === 'running' && page.brimvex.errors.length === 0 && held < 0.002 && face < 12,
          `sound ${shownSound}; ${(held * 100).toFixed(2)} % of the round changed; Continue's face ${face.toFixed(1)} from the light colour`);
    await screen.tap(CONTINUE);
    await sleep(COUNT_IN_MS + 600);
    const goingOnA = await screen.shot('going-on-a');
    await sleep(300);
    const goingOnB = await screen.shot('going-on-b');
    // The card has gone, and the round itself moves between two pictures.
    const moved = goingOnA.changedFraction(goingOnB, ROUND);
    check('Continue touched, the round goes on after its count-in',
          page.brimvex.errors.length === 0 && moved > 0.002 && goingOnA.meanDistance(CONTINUE_FACE, LIGHT) >= 12,
          `${(moved * 100).toFixed(2)} % of the round changed in 300 ms`);
    const shownAgain = await wakeLocks(page);
    // Left alone, the round ends (its second chance declining itself), and the menu is back.
    await waitFor('the end of the round', async () => (await wakeLocks(page)).held === 0, ROUND_END_MS);
    const ended = await wakeLocks(page);
    await sleep(2000);
    await screen.tap(MENU_POINT);
    await sleep(300);
    const menuAgain = await wakeLocks(page);
    check('a round holds a wake lock from its start to its end, taken again when shown, and a touch in the menu asks none',
          wakeAtStart && menuTouched.requests === 0 && roundStarted.requests === 1 && roundStarted.held === 1 &&
          hidden.held === 0 && shownAgain.requests === 2 && shownAgain.held === 1 &&
          ended.held === 0 && menuAgain.requests === 2 && menuAgain.held === 0,
          `menu touched: ${menuTouched.requests} requests; round started: ${roundStarted.held} held; hidden: ` +
          `${hidden.held} held; shown: ${shownAgain.requests} requests, ${shownAgain.held} held; round ended: ` +
          `${ended.held} held; menu touched again: ${menuAgain.requests} requests (${menuAgain.log})`);
  } finally {
    await context.close();
  }
  await safeArea(browser, server, screenFor);
}

async function safeArea(browser, server, screenFor) {
  const {context, page} = await phonePage(browser);
  try {
    const session = await page.target().createCDPSession();
    await session.send('Emulation.setSafeAreaInsetsOverride', {insets: INSETS});
    await page.goto(server.url);
    await waitForFirstScreen(page);
    await sleep(1000);
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return {top: r.top, bottom: r.bottom, height: innerHeight};
    });
    const picture = await screenFor(page).shot('safe-area');
    const band = (y0, y1) => ({x0: 0, x1: 1, y0: y0 / box.height, y1: y1 / box.height});
    const notch = picture.meanDistance(band(0, INSETS.top - 1), 0x000000);
    const homeBar = picture.meanDistance(band(box.height - INSETS.bottom + 1, box.height), 0x000000);
    check('the stage keeps clear of the notch and the home bar',
          box.top === INSETS.top && box.bottom === box.height - INSETS.bottom && notch < 2 && homeBar < 2,
          `canvas from ${box.top} to ${box.bottom} of ${box.height}; under the notch ${notch.toFixed(1)}, the home bar ${homeBar.toFixed(1)} from black`);
  } finally {
    await context.close();
  }
}

module.exports = {run};
