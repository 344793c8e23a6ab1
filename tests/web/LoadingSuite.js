// A first visit as a phone on a slow link and on localhost: the bytes over the wire before the first
// interactive frame, the time to it, and the time of a yardstick page that does the same fetches (through
// the same loader), compiles the same code, decodes the same pictures (the start picture, the first
// screen's background, the atlas pages) and draws them in one frame on the same kind of WebGL context as
// the game's renderer, in the same browser with the same renderer (SwiftShader), each measured up to its
// first frame; and the loading bar, which must show the bytes received.
'use strict';
const {check, report, waitFor, phonePage, firstScreenAt, median} = require('./Harness');
const {Picture} = require('./Screen');
const {decode} = require('./Png');

const SLOW_LINK = {download: 10e6 / 8, upload: 10e6 / 8, latency: 40};
const MAX_START_BYTES = 6e6;
const MAX_SLOW_MENU_MS = 5000;
const MAX_YARDSTICK_RATIO = 1.2;
const LOCAL_RUNS = 5;
const SLOW_RUNS = 3;
const LIGHT = [0xe7, 0xe6, 0xda];
// The page's own files, which the yardstick has as well.
const PAGE_FILES = /^\/(|index\.html|texts\.js|loader\.js|phone\.js|start\.js|manifest\.webmanifest|icons\/.*)$/;

const yardstickDone = (page) => page.evaluate(() => window.yardstickDoneAt || 0).catch(() => 0);

async function load(browser, server, address, done, {slow = false, whileLoading = null} = {}) {
  const {context, page} = await phonePage(browser);
  if (slow) await page.emulateNetworkConditions(SLOW_LINK);
  const started = Date.now();
  await page.goto(address);
  if (whileLoading) await whileLoading(page);
  const at = await waitFor('the first frame of ' + address, () => done(page));
  const names = server.requests().filter((r) => r.at >= started && r.at <= at).map((r) => r.name);
  await context.close();
  return {ms: at - started, bytes: server.bytesBetween(started, at), names};
}

// The share of the bar's middle row in the light colour, from a screenshot.
async function barFill(page, shots, name) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('bar').getBoundingClientRect();
    return {x: r.x, y: r.y, width: r.width, height: r.height, ratio: BrimvexPage.progress.ratio()};
  });
  const file = `${shots}/${name}.png`;
  await page.screenshot({path: file});
  const picture = new Picture(decode(require('fs').readFileSync(file)));
  const scale = picture.width / page.viewport().width;
  const y = Math.floor((box.y + box.height / 2) * scale);
  const x0 = Math.ceil(box.x * scale), x1 = Math.floor((box.x + box.width) * scale);
  let light = 0;
  for (let x = x0; x < x1; x++) {
    const i = (y * picture.width + x) * 4;
    if (LIGHT.every((v, c) => Math.abs(picture.rgba[i + c] - v) < 24)) light++;
  }
  const after = await page.evaluate(() => BrimvexPage.progress.ratio());
  return {fill: light / Math.max(1, x1 - x0), before: box.ratio, after};
}

// On the slow link, the bar at about a third and at about two thirds of the bytes.
function watchBar(shots, seen) {
  return async (page) => {
    const ratio = () => page.evaluate(() => (window.BrimvexPage ? BrimvexPage.progress.ratio() : 0)).catch(() => 0);
    await waitFor('a third of the bytes', async () => (await ratio()) >= 0.3, 30000);
    seen.push(await barFill(page, shots, 'loading-bar-early'));
    await waitFor('two thirds of the bytes', async () => (await ratio()) >= 0.65, 30000);
    seen.push(await barFill(page, shots, 'loading-bar-late'));
  };
}

// A Korean player: the page brings the Korean faces with the start (the other languages' come behind the
// first screen), and the menu's title is drawn in them.
async function ownLanguageFaces(browser, server, shots) {
  const {context, page} = await phonePage(browser);
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, 'languages', {get: () => ['ko-KR']});
    Object.defineProperty(navigator, 'language', {get: () => 'ko-KR'});
  });
  try {
    await page.goto(server.url);
    await waitFor('the first screen', () => firstScreenAt(page));
    const sizes = await page.evaluate(() => ['Light', 'Bold'].map((w) =>
      Module.FS.stat('/res/fonts/NotoSansCJK-' + w + '-1.ttf').size));
    await new Promise((r) => setTimeout(r, 1500));
    const file = `${shots}/menu-korean.png`;
    await page.screenshot({path: file});
    const title = new Picture(decode(require('fs').readFileSync(file))).brightExtent(0.02, 0.11);
    const unopened = page.brimvex.console.filter((l) => l.text.includes('cannot open font'));
    check('a Korean player\'s faces come with the start, and the menu\'s title is drawn in them',
          sizes.every((n) => n > 0) && unopened.length === 0 && title.width > 200,
          `faces of ${sizes.join(' and ')} bytes at the first screen; title ${title.width} px wide; ` +
          unopened.map((l) => l.text).join('; '));
  } finally {
    await context.close();
  }
}

async function run(browser, server, shots) {
  await ownLanguageFaces(browser, server, shots);
  const first = await load(browser, server, server.url, firstScreenAt);
  check('at most 6 MB over the wire before the first interactive frame', first.bytes <= MAX_START_BYTES,
        `${(first.bytes / 1e6).toFixed(2)} MB: ${first.names.join(' ')}`);
  const fetched = first.names.filter((n) => !PAGE_FILES.test(n)).map((n) => n.slice(1));
  const yardstick = server.url + 'yardstick.html?files=' + fetched.join(',');

  const game = [], stick = [];
  for (let i = 0; i < LOCAL_RUNS; i++) {
    game.push((await load(browser, server, server.url, firstScreenAt)).ms);
    stick.push((await load(browser, server, yardstick, yardstickDone)).ms);
  }
  const ratio = median(game) / median(stick);
  report(`localhost, ${LOCAL_RUNS} runs each, side by side (same browser and renderer, SwiftShader WebGL 1; the same ` +
         `fetches, compile and picture decodes; both up to their first frame): menu ${Math.min(...game)} / ${median(game)} ms (min / median), yardstick ` +
         `${Math.min(...stick)} / ${median(stick)} ms, ratio ${(Math.min(...game) / Math.min(...stick)).toFixed(2)} / ` +
         `${ratio.toFixed(2)}x (target ${MAX_YARDSTICK_RATIO}x: ${ratio <= MAX_YARDSTICK_RATIO ? 'met' : 'NOT met'})`);

  const bar = [];
  const slow = [];
  for (let i = 0; i < SLOW_RUNS; i++)
    slow.push((await load(browser, server, server.url, firstScreenAt, {slow: true, whileLoading: i === 0 ? watchBar(shots, bar) : null})).ms);
  check('the menu within 5 s on a 10 Mbit/s, 40 ms link', median(slow) <= MAX_SLOW_MENU_MS,
        `${slow.join(', ')} ms, median ${median(slow)} ms`);
  const [early, late] = bar;
  const truthful = (b) => b.fill >= b.before - 0.04 && b.fill <= b.after + 0.04;
  check('the loading bar shows the bytes received, and moves with them',
        bar.length === 2 && truthful(early) && truthful(late) && late.fill > early.fill + 0.2,
        bar.map((b) => `bar ${(b.fill * 100).toFixed(0)} % at ${(b.before * 100).toFixed(0)}-${(b.after * 100).toFixed(0)} % of the bytes`).join('; '));
  return {bytes: first.bytes, slowMs: median(slow), localMs: median(game), yardstickMs: median(stick), ratio};
}

module.exports = {run};
