// The screen table's text checks on the browser's own text (shaped by HarfBuzz, drawn on the page's
// canvas), on a phone (390×844 at pixel ratio 3) and on a 768×1024 tablet: each screen, reached by
// touching where its buttons are drawn, shows every text and button whole on the screen, no two texts over
// each other, every line high enough to read, and in the level drawer the tiles and texts 12 points clear
// of the screen's right edge while its rows reach it. What the frame shows comes from the game itself
// (Module.brimvexLayout(), the same report as `brimvex shot --layout`).
'use strict';
const {VIEWPORT, sleep, check, phonePage, waitForFirstScreen} = require('./Harness');

const SHAPES = [
  {name: '390x844 at pixel ratio 3', viewport: VIEWPORT},
  {name: '768x1024', viewport: {width: 768, height: 1024, deviceScaleFactor: 1, isMobile: true, hasTouch: true}},
];
// The buttons to touch in turn from the menu, each found by its name or its text; every screen on the way
// is checked.
const ROUTES = [
  ['menu.settings', 'Options'],
  ['menu.settings', 'Credits'],
  ['menu.settings', 'Shop'],
  ['menu.settings', 'Achievements & Leaderboards', 'Leaderboards'],
  ['menu.levels', 'City'],
  ['menu.gift'],
];
const LEVEL_SCREENS = ['menu.levels', 'menu.levels > City'];
// As on the desktop: a line at least 3 % of the screen's shorter side high, or 22 points where the stage
// is drawn smaller than that; texts overlapping by a fifth of the smaller one's height at most.
const READABLE_SHARE = 0.03;
const READABLE_POINTS = 22;
const OVERLAP_SLACK = 0.2;
const EDGE_POINTS = 12;
const STAGE = {width: 768, height: 1024};
const SETTLED_MS = 600;
const MOST_SETTLE_MS = 4000;

const layoutOf = (page) => page.evaluate(() => (window.Module && Module.brimvexLayout ? Module.brimvexLayout() : null));

// The frame once drawers have slid and screens have flipped: the same texts and buttons in the same places
// for a while.
async function settledLayout(page) {
  const until = Date.now() + MOST_SETTLE_MS;
  let last = JSON.stringify(await layoutOf(page)), since = Date.now();
  while (Date.now() < until) {
    await sleep(150);
    const now = JSON.stringify(await layoutOf(page));
    if (now !== last) {
      last = now;
      since = Date.now();
    } else if (Date.now() - since >= SETTLED_MS) {
      break;
    }
  }
  return JSON.parse(last);
}

function findButton(layout, nameOrText) {
  const buttons = layout.items.filter((i) => i.kind === 'button');
  return buttons.find((i) => i.name === nameOrText) || buttons.find((i) => i.text.includes(nameOrText));
}

async function touch(page, item, layout) {
  const canvas = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {x: r.x, y: r.y, width: r.width};
  });
  const scale = layout.width / canvas.width;
  const point = {x: canvas.x + (item.x + item.w / 2) / scale, y: canvas.y + (item.y + item.h / 2) / scale};
  const session = await page.target().createCDPSession();
  await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{...point, id: 1}]});
  await sleep(60);
  await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await session.detach();
}

const describe = (i) => `${i.kind} "${i.text || i.name}" at (${i.x.toFixed(1)}, ${i.y.toFixed(1)}) ${i.w.toFixed(1)}x${i.h.toFixed(1)}`;

// What the desktop's table checks on every screen, and on the level drawer's two screens its edge rule. The
// page lays the stage out on the viewport's CSS pixels and draws it at the pixel ratio: a text's place
// rounded to a whole pixel of that layout (`layoutPixel` canvas pixels) may be off by one of them, as on the
// desktop by one of its screen's pixels. The drawers' rows stand on the stage's hidden margin, which the
// fitting rounds down twice, to a whole layout pixel and then to a whole point: a row may reach past each
// edge by up to one of each (1.4 points on 390×844, on the desktop as in the page).
function faultsOf(layout, screen, layoutPixel) {
  const k = layout.height / STAGE.height, rounding = Math.max(layoutPixel, k), margin = k + layoutPixel;
  const faults = [];
  const texts = layout.items.filter((i) => i.kind === 'text');
  if (!texts.length) faults.push('no text at all');
  for (const i of layout.items) {
    const off = i.kind === 'text' ? rounding : margin;
    if (i.x < -off || i.y < -off || i.x + i.w > layout.width + off || i.y + i.h > layout.height + off)
      faults.push('not whole on the screen: ' + describe(i));
  }
  for (let a = 0; a < texts.length; a++) {
    for (let b = a + 1; b < texts.length; b++) {
      const p = texts[a], q = texts[b];
      const across = Math.min(p.x + p.w, q.x + q.w) - Math.max(p.x, q.x);
      const down = Math.min(p.y + p.h, q.y + q.h) - Math.max(p.y, q.y);
      if (across > rounding && down > rounding + OVERLAP_SLACK * Math.min(p.h, q.h))
        faults.push(`${describe(p)} overlaps ${describe(q)}`);
    }
  }
  const readable = Math.min(READABLE_SHARE * Math.min(layout.width, layout.height), READABLE_POINTS * k);
  for (const t of texts) if (t.h < readable) faults.push(`too small to read (under ${readable.toFixed(1)} px): ${describe(t)}`);
  if (LEVEL_SCREENS.includes(screen)) {
    const visible = Math.min(STAGE.width, layout.width / k);
    const right = (layout.width + visible * k) / 2;
    let rows = 0, tiles = 0;
    for (const i of layout.items) {
      if (i.kind !== 'button' || i.x < layout.width / 4) continue;
      if (i.w >= 340 * k) {
        rows++;
        if (Math.abs(i.x + i.w - right) > margin) faults.push(`a row short of the right edge (${right.toFixed(0)}): ${describe(i)}`);
      } else if (screen !== 'menu.levels' && i.w >= 100 * k) {
        tiles++;
        if (right - (i.x + i.w) < EDGE_POINTS * k) faults.push(`a tile within ${EDGE_POINTS} points of the edge: ${describe(i)}`);
      }
    }
    if (screen === 'menu.levels' ? rows < 3 : rows < 2 || tiles < 2) faults.push(`${rows} rows and ${tiles} tiles: not the level drawer`);
    for (const t of texts) {
      if (t.x + t.w > right - 100 * k && right - (t.x + t.w) < EDGE_POINTS * k)
        faults.push(`a text within ${EDGE_POINTS} points of the edge: ${describe(t)}`);
    }
  }
  return faults;
}

async function run(browser, server) {
  for (const shape of SHAPES) {
    const {context, page} = await phonePage(browser, shape.viewport);
    const checked = {};
    const layoutPixel = shape.viewport.deviceScaleFactor;
    const note = (screen, layout) => {
      if (!(screen in checked)) checked[screen] = faultsOf(layout, screen, layoutPixel);
    };
    const unreached = [];
    try {
      await page.goto(server.url);
      await waitForFirstScreen(page);
      note('the first-launch hint', await settledLayout(page));
      for (const route of ROUTES) {
        await page.reload();
        await waitForFirstScreen(page);
        let layout = await settledLayout(page);
        note('menu', layout);
        for (let step = 0; step < route.length; step++) {
          const button = findButton(layout, route[step]);
          if (!button) {
            unreached.push(`no button "${route[step]}" on ${route.slice(0, step).join(' > ') || 'the menu'}`);
            break;
          }
          await touch(page, button, layout);
          layout = await settledLayout(page);
          note(route.slice(0, step + 1).join(' > '), layout);
        }
      }
    } finally {
      await context.close();
    }
    const faults = Object.entries(checked).flatMap(([screen, list]) => list.map((f) => `${screen}: ${f}`));
    check(`on ${shape.name} every screen's text is whole, apart and readable, and the level drawer keeps ` +
          `${EDGE_POINTS} points from the edge`, faults.length === 0 && unreached.length === 0,
          `${Object.keys(checked).length} screens: ${Object.keys(checked).join(', ')}` +
          (faults.length || unreached.length ? '; ' + unreached.concat(faults).join('; ') : ''));
  }
}

module.exports = {run};
