// The game kept by its service worker: after one visit it starts and plays with the network gone; a new
// build deployed to the server is taken at a later start, whole, and the old one's cache is dropped. The
// build is served from a copy of its own, into which the changed build is deployed.
'use strict';
const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');
const {serve} = require('./StaticServer');
const {STRIP, sleep, check, waitFor, phonePage, waitForFirstScreen} = require('./Harness');

const ROUND_START_MS = 1200;
const TITLE = {x0: 0.1, x1: 0.9, y0: 0.02, y1: 0.2};
// What a deployment serves of a build folder.
const SERVED = /^(lazy|icons)$|\.(html|js|wasm|data|json|webmanifest|br|gz)$/;

function deployCopy(root, into) {
  fs.rmSync(into, {recursive: true, force: true});
  fs.mkdirSync(path.join(into, 'data', 'res'), {recursive: true});
  for (const name of fs.readdirSync(root)) {
    if (SERVED.test(name) && name !== 'compile_commands.json')
      fs.cpSync(path.join(root, name), path.join(into, name), {recursive: true});
  }
  // The publishing step reads the level configuration for its guess at the first screen.
  fs.copyFileSync(path.join(root, 'data', 'res', 'config.xml'), path.join(into, 'data', 'res', 'config.xml'));
}

// A changed program, published as a new build the way the build publishes one.
function deployChanged(folder) {
  fs.appendFileSync(path.join(folder, 'brimvex.js'), "\nself.brimvexDeployed = 'second';\n");
  const repo = path.join(__dirname, '../..');
  execFileSync(path.join(repo, 'scripts/web-publish'), [folder, path.join(repo, 'src/platform/web/page')]);
  return JSON.parse(fs.readFileSync(path.join(folder, 'build.json'), 'utf8')).version;
}

// The build this page runs, the caches the browser keeps for it, and whether the worker is done.
function state(page) {
  return page.evaluate(async () => {
    const registration = navigator.serviceWorker ? await navigator.serviceWorker.getRegistration() : null;
    return {
      version: window.brimvexBuild ? window.brimvexBuild.version : '',
      deployed: self.brimvexDeployed || '',
      caches: await caches.keys(),
      active: !!(registration && registration.active),
      waiting: !!(registration && registration.waiting),
      backgroundDone: !!(window.Module && Module.brimvexOnDemand && Module.brimvexOnDemand.isBackgroundDone()),
    };
  }).catch(() => ({}));
}

// Chromium's own verdict on installing the page as an app, and the manifest it read.
async function installable(page) {
  const session = await page.target().createCDPSession();
  // The test's browser context is an incognito one, where nothing installs: that says nothing of the page.
  const installabilityErrors = (await session.send('Page.getInstallabilityErrors')).installabilityErrors
    .filter((e) => e.errorId !== 'in-incognito');
  const {data} = await session.send('Page.getAppManifest');
  const manifest = JSON.parse(data || '{}');
  const icons = (manifest.icons || []).map((i) => `${i.sizes} ${i.purpose}`).sort().join(', ');
  const loaded = await page.evaluate(async (list) => Promise.all(list.map((icon) => new Promise((resolve) => {
    const picture = new Image();
    picture.onload = () => resolve(`${picture.naturalWidth}x${picture.naturalHeight}` === icon.sizes);
    picture.onerror = () => resolve(false);
    picture.src = icon.src;
  }))), manifest.icons || []);
  check('the page installs as an app: full screen, portrait, icons at 192 and 512 and a maskable one',
        installabilityErrors.length === 0 && manifest.display === 'fullscreen' && manifest.orientation === 'portrait' &&
        manifest.name === 'Brimvex' && manifest.short_name === 'Brimvex' &&
        icons === '192x192 any, 512x512 any, 512x512 maskable' && loaded.every(Boolean),
        `${installabilityErrors.map((e) => e.errorId).join(' ') || 'no installability errors'}; icons ${icons}`);
  await session.detach();
}

async function run(browser, buildRoot, work, screenFor) {
  const folder = path.join(work, 'deploy');
  deployCopy(buildRoot, folder);
  const server = await serve(folder);
  const {context, page} = await phonePage(browser);
  try {
    await page.goto(server.url);
    await waitForFirstScreen(page);
    const kept = await waitFor('the build kept by the service worker', async () => {
      const s = await state(page);
      return s.backgroundDone && s.active && s.caches.length === 1 ? s : null;
    });

    await installable(page);

    server.setDown(true);
    await page.setOfflineMode(true);
    await page.reload();
    await waitForFirstScreen(page);
    await sleep(1000);
    const screen = screenFor(page);
    const menu = await screen.shot('offline-start');
    await screen.tap(STRIP);
    await sleep(ROUND_START_MS);
    const round = await screen.shot('offline-round');
    const titleGone = menu.changedFraction(round, TITLE);
    check('after one visit the game starts with the network off, and a touch starts a round',
          titleGone > 0.02 && page.brimvex.errors.length === 0,
          `title area changed ${(titleGone * 100).toFixed(1)} %; ${page.brimvex.errors.join('; ')}`);

    await page.setOfflineMode(false);
    server.setDown(false);
    const second = deployChanged(folder);
    await page.reload();
    await waitForFirstScreen(page);
    const during = await waitFor('the new build fetched beside the old one', async () => {
      const s = await state(page);
      return s.waiting ? s : null;
    });
    await page.reload();
    const after = await waitFor('the new build running', async () => {
      if (process.env.BRIMVEX_WEB_DEBUG) console.log(JSON.stringify(await state(page)));
      const s = await state(page);
      const running = s.version === second && s.caches.length === 1 &&
        (await page.evaluate(() => !!Module.brimvexOnDemand.firstScreenAt).catch(() => false));
      return running ? s : null;
    });
    check('a new build is fetched while the old one runs, and taken whole at the next start',
          during.version === kept.version && during.deployed === '' && after.deployed === 'second' &&
          after.caches.length === 1 && after.caches[0] === 'brimvex-' + second && second !== kept.version,
          `ran ${kept.version}, then ${during.version} beside the waiting ${second}, then ${after.version}; caches ${after.caches.join(' ')}`);
  } finally {
    await context.close();
    await server.close();
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

module.exports = {run};
