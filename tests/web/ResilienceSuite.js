// A network that drops requests: each kind of file the page fetches is dropped once (request
// interception) and the game still reaches its menu and gets the file; dropped for good, the page says
// what could not be loaded, in the player's language, and its button, touched where it is drawn, goes on
// once the network is back, without a reload. And music that comes late comes in once it is here.
'use strict';
const {check, sleep, waitFor, phonePage, firstScreenAt, waitForFirstScreen} = require('./Harness');

// Every kind of request the page makes: before the game starts, the first screen's picture fetched with
// the start, the music asked for by the menu, a background fetched behind the first screen.
const KINDS = [
  ['the build list', /\/build\.json$/],
  ['the start picture', /\/lazy\/res\/sd\/intro\.png$/],
  ['the program', /\/brimvex\.js$/],
  ['the compiled code', /\/brimvex\.wasm$/],
  ['the packed data', /\/brimvex\.data$/],
  ['the first screen\'s background', /\/lazy\/res\/sd\/themes\/1\.png$/, '/res/sd/themes/1.png'],
  ['the menu\'s music', /\/lazy\/res\/sounds\/ambient1\.mp3$/, '/res/sounds/ambient1.mp3'],
  ['a background behind the first screen', /\/lazy\/res\/sd\/themes\/2\.png$/, '/res/sd/themes/2.png'],
];

// Aborts the requests matching `pattern` while `drop()` says so; counts them.
async function intercept(page, pattern, drop) {
  const counts = {dropped: 0, passed: 0};
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (pattern.test(new URL(request.url()).pathname) && drop()) {
      counts.dropped++;
      request.abort('failed');
    } else {
      if (pattern.test(new URL(request.url()).pathname)) counts.passed++;
      request.continue();
    }
  });
  return counts;
}

const fileArrived = (page, file) =>
  page.evaluate((f) => (window.Module && Module.FS ? Module.FS.analyzePath(f).exists : false), file).catch(() => false);

async function dropOnce(browser, server, [name, pattern, file]) {
  const {context, page} = await phonePage(browser);
  let dropped = false;
  const counts = await intercept(page, pattern, () => !dropped && (dropped = true));
  await page.goto(server.url);
  let reached = false;
  try {
    await waitForFirstScreen(page, 30000);
    // A file the game reads from its file system is there.
    if (file) await waitFor(file, () => fileArrived(page, file), 30000);
    reached = true;
  } catch (e) {
    reached = false;
  }
  check(`${name} dropped once: the game still reaches the menu and has the file`,
        reached && counts.dropped === 1 && counts.passed >= 1 && page.brimvex.errors.length === 0,
        `dropped ${counts.dropped}, then passed ${counts.passed}; ${page.brimvex.errors.join('; ')}`);
  await context.close();
}

async function troubleShown(page) {
  return page.evaluate(() => {
    const box = document.getElementById('trouble');
    if (getComputedStyle(box).display === 'none') return null;
    const r = document.getElementById('trouble-retry').getBoundingClientRect();
    return {text: document.getElementById('trouble-text').textContent,
            button: document.getElementById('trouble-retry').textContent,
            at: {x: r.x + r.width / 2, y: r.y + r.height / 2}};
  }).catch(() => null);
}

// Dropped until the button is touched: the message, in the language the browser asks for, then the menu.
async function dropForGood(browser, server, screenFor, {name, pattern, language, text, button, afterStart}) {
  const {context, page} = await phonePage(browser);
  if (language) {
    await page.evaluateOnNewDocument((lang) => {
      Object.defineProperty(navigator, 'languages', {get: () => [lang]});
      Object.defineProperty(navigator, 'language', {get: () => lang});
    }, language);
  }
  let networkBack = false;
  const counts = await intercept(page, pattern, () => !networkBack);
  await page.goto(server.url);
  await page.evaluate(() => { window.brimvexSamePage = true; });
  if (afterStart) await waitForFirstScreen(page, 30000);
  const shown = await waitFor('the message', () => troubleShown(page), 30000).catch(() => null);
  const screen = screenFor(page);
  if (shown) await screen.shot('failed-' + name.replace(/\W+/g, '-'));
  check(`${name} dropped for good: the page says so, "${text}", with "${button}"`,
        !!shown && shown.text === text && shown.button === button && counts.dropped >= 4,
        shown ? `"${shown.text}" / "${shown.button}", ${counts.dropped} tries` : 'no message');
  networkBack = true;
  let recovered = false;
  if (shown) {
    await screen.tap(shown.at);
    recovered = await waitFor('the game after "Try again"', async () =>
      (await firstScreenAt(page)) && !(await troubleShown(page)), 30000).then(() => true, () => false);
  }
  await sleep(300);
  check(`${name}: the button goes on once the network is back, without a reload`,
        recovered && counts.passed >= 1 && page.brimvex.errors.length === 0 &&
        (await page.evaluate(() => window.brimvexSamePage === true)),
        `passed ${counts.passed} after the button`);
  await context.close();
}

// The menu's music held back on the network: the menu comes, plays nothing while it waits, and brings the
// music in once it has come. A touch where nothing is (beside the best score) lets the page make sound.
const QUIET_POINT = {x: 370, y: 120};
async function musicComesLate(browser, server, screenFor) {
  const {context, page} = await phonePage(browser);
  let release = null;
  const held = new Promise((resolve) => { release = resolve; });
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (/\/lazy\/res\/sounds\/ambient1\.mp3$/.test(new URL(request.url()).pathname)) held.then(() => request.continue());
    else request.continue();
  });
  const heard = () => page.evaluate(() => {
    const stats = Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.brimvexFeedStats;
    return stats ? stats.heard : 0;
  });
  try {
    await page.goto(server.url);
    await waitForFirstScreen(page, 30000);
    await sleep(500);
    await screenFor(page).tap(QUIET_POINT);
    await sleep(1500);
    const whileWaiting = await heard();
    release();
    const arrived = await waitFor('the music', () => fileArrived(page, '/res/sounds/ambient1.mp3'), 30000).catch(() => false);
    await sleep(2500);
    const afterwards = await heard();
    check('the menu\'s music coming late: silent while it is on its way, heard once it is here',
          whileWaiting === 0 && arrived && afterwards > 0 && page.brimvex.errors.length === 0,
          `${whileWaiting} buffers heard while it was held back, ${afterwards} after it came`);
  } finally {
    await context.close();
  }
}

async function run(browser, server, screenFor) {
  await musicComesLate(browser, server, screenFor);
  for (const kind of KINDS) await dropOnce(browser, server, kind);
  await dropForGood(browser, server, screenFor, {name: 'the packed data', pattern: /\/brimvex\.data$/,
                    text: 'Could not load: the game', button: 'Try again'});
  await dropForGood(browser, server, screenFor, {name: 'the packed data, in German', pattern: /\/brimvex\.data$/,
                    language: 'de-DE', text: 'Konnte nicht geladen werden: das Spiel', button: 'Erneut versuchen'});
  await dropForGood(browser, server, screenFor, {name: 'a background behind the first screen',
                    pattern: /\/lazy\/res\/sd\/themes\/2\.png$/, afterStart: true,
                    text: 'Could not load: pictures', button: 'Try again'});
}

module.exports = {run};
