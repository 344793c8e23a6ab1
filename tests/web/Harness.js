// What every part of the browser test shares: the checks and their count, waiting, a phone's page in a
// browser context of its own (a first visit: nothing cached, no service worker), and the moment the
// game's first screen is up, as the page itself records it.
'use strict';
const path = require('path');

const VIEWPORT = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const TIMEOUT_MS = 60000;
// The menu's finger strip on 390×844: a touch there starts a round.
const STRIP = {x: 195, y: 757};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let failures = 0;
function check(name, ok, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ' (' + detail + ')' : ''}`);
  if (!ok) failures++;
}
function report(line) {
  console.log(`     ${line}`);
}

async function waitFor(what, test, timeoutMs = TIMEOUT_MS) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    const value = await test();
    if (value) return value;
    await sleep(50);
  }
  throw new Error('timed out waiting for ' + what);
}

function puppeteer() {
  return require(path.join(__dirname, '../../third_party/web/node_modules/puppeteer-core'));
}

async function launch(userDataDir) {
  return puppeteer().launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    userDataDir,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'],
  });
}

// A page on the phone's viewport in a fresh incognito context; script errors and console lines are kept.
async function phonePage(browser, viewport = VIEWPORT) {
  const context = await browser.createIncognitoBrowserContext();
  const page = await context.newPage();
  page.brimvex = {console: [], errors: []};
  page.on('console', (m) => page.brimvex.console.push({type: m.type(), text: m.text()}));
  page.on('pageerror', (e) => page.brimvex.errors.push(e.message));
  await page.setViewport(viewport);
  return {context, page};
}

// The wall-clock moment (ms) the game's first interactive screen was up on this page, once it is.
function firstScreenAt(page) {
  return page.evaluate(() =>
    (window.Module && Module.brimvexOnDemand && Module.brimvexOnDemand.firstScreenAt) || 0).catch(() => 0);
}

async function waitForFirstScreen(page, timeoutMs) {
  return waitFor('the first screen', () => firstScreenAt(page), timeoutMs);
}

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

module.exports = {VIEWPORT, STRIP, sleep, check, report, waitFor, launch, phonePage, firstScreenAt,
                  waitForFirstScreen, median, failures: () => failures};
