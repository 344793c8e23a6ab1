// A phone's manners: a round stops, sound and all, while the page is hidden, waits under the "Paused" card
// when it is shown again and goes on once Continue is touched;
// touching the screen holds a wake lock (the browser's own is stood in for, to see what the page asks of
// it), let go when the page is hidden; and the stage keeps clear of a notch and a home bar.
'use strict';
const {STRIP, sleep, check, phonePage, waitForFirstScreen} = require('./Harness');

const ROUND_START_MS = 1200;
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

async function standInWakeLock(page) {
  await page.evaluateOnNewDocument(() => {
    window.wakeLockLog = [];
    Object.defineProperty(navigator, 'wakeLock', {configurable: true, value: {
      request: (type) => {
        window.wakeLockLog.push('request ' + type);
        const held = new EventTarget();
        held.release = () => { window.wakeLockLog.push('release'); held.dispatchEvent(new Event('release')); return Promise.resolve(); };
        return Promise.resolve(held);
      },
    }});
  });
}

const audioState = (page) => page.evaluate(() => Module.SDL2.audioContext.state);

async function pageWithStandInLock(browser, screenFor) {
  const {context, page} = await phonePage(browser);
  await standInWakeLock(page);
  await page.goto('about:blank');
  return {context, page, screen: screenFor(page)};
}

async function run(browser, server, screenFor) {
  const {context, page, screen} = await pageWithStandInLock(browser, screenFor);
  try {
    await page.goto(server.url);
    await waitForFirstScreen(page);
    await sleep(1000);
    await screen.tap(STRIP);
    await sleep(ROUND_START_MS);
    const playing = await audioState(page);
    const touchLog = await page.evaluate(() => window.wakeLockLog.slice());
    await setHidden(page, true);
    await sleep(300);
    const hiddenA = await screen.shot('hidden-a');
    await sleep(700);
    const hiddenB = await screen.shot('hidden-b');
    const hiddenSound = await audioState(page);
    const hiddenLog = await page.evaluate(() => window.wakeLockLog.slice());
    check('a touch holds a wake lock, which is let go when the page is hidden',
          touchLog.length === 1 && touchLog[0] === 'request screen' && hiddenLog[hiddenLog.length - 1] === 'release',
          `after the touch: ${touchLog.join(', ')}; hidden: ${hiddenLog.join(', ')}`);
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
