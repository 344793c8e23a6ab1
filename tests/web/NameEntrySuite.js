// The side menu's name field on a phone, against a real brimvex-server on the page's own origin (as in
// OnlineSuite). The services row and "Change name" are touched where the game draws them (its layout
// report); the page's hidden input must then hold the focus, so that a phone opens its keyboard; a name
// typed there with Enter must be the server's name of the player; a name with a control character and one
// too long must show the server's refusal in the pop-up; and when the pop-up goes, the input is let go.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {serve} = require('./StaticServer');
const {front, startServer} = require('./OnlineSuite');
const {sleep, check, waitFor, phonePage, waitForFirstScreen} = require('./Harness');

const NEW_NAME = 'Ожина Kit猫';
const REFUSED = [
  {what: 'a control character', typed: 'Bad\u0007Name', answer: 'A name cannot hold control characters.', leave: 'Cancel'},
  {what: 'seventeen characters', typed: 'ABCDEFGHIJKLMNOPQ', answer: 'That name is too long: 16 characters at most.',
   leave: 'Escape'},
];
const FIELD_ID = 'brimvex-text-entry';
const MOST_RELOADS = 4;

const layoutOf = (page) => page.evaluate(() => (window.Module && Module.brimvexLayout ? Module.brimvexLayout() : null));

function findButton(layout, text) {
  return layout && layout.items.find((i) => i.kind === 'button' && (i.name === text || i.text.includes(text)));
}
function findText(layout, text) {
  return layout && layout.items.find((i) => i.text && i.text.includes(text));
}

// A touch at the middle of where the game drew the item, in the page's CSS pixels.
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

// Touches the button once it is drawn and stands still (a drawer may still be sliding in).
async function touchButton(page, text) {
  const layout = await waitFor(`"${text}" on the screen`, async () => {
    const first = await layoutOf(page);
    if (!findButton(first, text)) return null;
    await sleep(400);
    const second = await layoutOf(page);
    const a = findButton(first, text), b = findButton(second, text);
    return b && a.x === b.x && a.y === b.y ? second : null;
  }, 15000).catch(async () => {
    const buttons = ((await layoutOf(page)) || {items: []}).items.filter((i) => i.kind === 'button');
    const texts = ((await layoutOf(page)) || {items: []}).items.map((i) => i.text || i.name);
    throw new Error(`no button "${text}" among ${buttons.map((b) => b.name || b.text).join(', ')}; on the screen: ${texts.join(', ')}`);
  });
  await touch(page, findButton(layout, text), layout);
}

const fieldHasFocus = (page) => page.evaluate((id) => document.activeElement && document.activeElement.id === id, FIELD_ID);

function getMe(apiUrl, authorization) {
  return new Promise((resolve) => {
    http.get(apiUrl + '/v1/players/me', {headers: {authorization}}, (response) => {
      let body = '';
      response.on('data', (piece) => { body += piece; });
      response.on('end', () => {
        try {
          resolve(JSON.parse(body));
        } catch (e) {
          resolve(null);
        }
      });
    }).on('error', () => resolve(null));
  });
}

// Empties the pop-up's field by the erase key, as a player would.
async function eraseAll(page, count) {
  for (let i = 0; i < count; i++) await page.keyboard.press('Backspace');
}

async function run(browser, root, desktopProgram) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'brimvex-web-name-'));
  const api = await startServer(desktopProgram, folder);
  const files = await serve(root);
  const origin = await front(files.url, api.url);
  const {context, page} = await phonePage(browser);
  let authorization = '';
  page.on('request', (r) => {
    const said = r.headers().authorization;
    if (r.url().includes('/v1/') && said) authorization = said;
  });
  try {
    // The first launch shows its hint over the menu; the second one starts at the menu itself.
    await page.goto(origin.url + '?server=same-origin', {waitUntil: 'load'});
    await waitForFirstScreen(page);
    const said = (text) => page.brimvex.console.some((line) => line.text.includes(text));
    await waitFor('the sign-in', () => said('online services: signed in'), 30000).catch((e) => {
      throw new Error(e.message + ': ' + page.brimvex.console.map((l) => l.text).filter((t) => t.includes('online')).join(' | '));
    });
    // The profile reaches the page's storage a little after the launch: until then a reload is a first one.
    for (let launch = 0; launch < MOST_RELOADS; launch++) {
      await sleep(2000);
      page.brimvex.console.length = 0;
      await page.reload({waitUntil: 'load'});
      await waitForFirstScreen(page);
      await sleep(1500);
      if (findButton(await layoutOf(page), 'menu.settings')) break;
    }
    check('the hidden input is not focused before the field listens', !(await fieldHasFocus(page)));

    await touchButton(page, 'menu.settings');
    await touchButton(page, 'Achievements & Leaderboards');
    await waitFor('the player signed in, in the side menu', async () => findText(await layoutOf(page), 'Signed in as'), 15000);
    await touchButton(page, 'Change name');
    await waitFor('the name pop-up', async () => findText(await layoutOf(page), 'Your name on the boards'), 10000);
    const focused = await waitFor('the hidden input focused', () => fieldHasFocus(page), 5000).catch(() => false);
    check('"Change name" touched on the phone gives the page\'s hidden input the focus', focused);
    const shape = await page.evaluate((id) => {
      const e = document.getElementById(id);
      const s = e && getComputedStyle(e);
      return s ? {display: s.display, opacity: s.opacity} : null;
    }, FIELD_ID);
    check('the hidden input is laid out but not seen', shape && shape.display !== 'none' && shape.opacity === '0',
          JSON.stringify(shape));

    // What the field showed before: the player's present name, which the erase key takes away.
    const before = findText(await layoutOf(page), '|');
    const shownChars = before ? Array.from(before.text).length - 1 : 0;
    await eraseAll(page, shownChars + 2);
    await page.keyboard.type('Ожина');
    await page.keyboard.sendCharacter(' Kit');
    // As a Japanese keyboard writes: a composition shown in the input, then the chosen word; only the
    // word reaches the game.
    const session = await page.target().createCDPSession();
    await session.send('Input.imeSetComposition', {text: 'ねこ', selectionStart: 2, selectionEnd: 2});
    await sleep(200);
    await session.send('Input.insertText', {text: '猫'});
    await session.detach();
    const shown = await waitFor('the typed name in the field', async () => ((await layoutOf(page)) || {items: []}).items.find((i) => i.text === NEW_NAME + '|'), 5000)
                      .catch(() => null);
    check('text typed and composed in the hidden input shows in the game\'s field, once', !!shown);
    check('the hidden input keeps none of it', (await page.$eval('#' + FIELD_ID, (e) => e.value)) === '');
    await page.keyboard.press('Enter');
    const me = await waitFor('the new name on the server', async () => {
      const m = await getMe(api.url, authorization);
      return m && m.name === NEW_NAME ? m : null;
    }, 15000).catch(() => null);
    check('Enter in the hidden input sends the name, and the server has it', !!me, authorization ? '' : 'no authorization seen');
    const blurred = await waitFor('the input let go', async () => !(await fieldHasFocus(page)), 5000).catch(() => false);
    check('the pop-up gone, the hidden input has lost the focus', blurred);

    for (const c of REFUSED) {
      await waitFor('the pop-up gone', async () => !findText(await layoutOf(page), 'Your name on the boards'), 10000);
      await touchButton(page, 'Change name');
      await waitFor('the name pop-up', async () => findText(await layoutOf(page), 'Your name on the boards'), 10000);
      check(`the field listens again for ${c.what}`,
            await waitFor('the hidden input focused', () => fieldHasFocus(page), 5000).catch(() => false));
      await eraseAll(page, Array.from(NEW_NAME).length + 2);
      await page.keyboard.sendCharacter(c.typed);
      await page.keyboard.press('Enter');
      const refusal = await waitFor(`the refusal of ${c.what}`, async () => findText(await layoutOf(page), c.answer), 15000)
                          .catch(() => null);
      check(`a name with ${c.what} shows the server's refusal`, !!refusal);
      const still = await getMe(api.url, authorization);
      check(`after the refusal of ${c.what} the server keeps the name`, still && still.name === NEW_NAME,
            still ? still.name : 'no answer');
      // The pop-up is left by its button or, from the hidden input, by Escape as on the desktop.
      if (c.leave === 'Escape')
        await page.keyboard.press('Escape');
      else
        await touchButton(page, c.leave);
      const letGo = await waitFor('the input let go', async () => !(await fieldHasFocus(page)), 5000).catch(() => false);
      const gone = await waitFor('the pop-up gone', async () => !findText(await layoutOf(page), 'Your name on the boards'), 5000)
                       .catch(() => false);
      check(`${c.leave} after ${c.what} closes the pop-up and lets the hidden input go, empty`,
            letGo && gone && (await page.$eval('#' + FIELD_ID, (e) => e.value)) === '');
    }
    check('no script error on the page', page.brimvex.errors.length === 0, page.brimvex.errors.join(' | '));
  } finally {
    await context.close();
    await origin.close();
    await files.close();
    api.stop();
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

module.exports = {run};
