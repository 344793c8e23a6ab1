// The page signed in to a real brimvex-server that this suite starts (SQLite, a free port), reached on the
// page's own origin: a front server sends /v1 to the server and everything else to the build folder, as
// `make web-serve` does with WEB_API. The page, opened with ?server=same-origin on a phone's viewport,
// makes an anonymous player, and a round started by a touch on the finger strip reaches the server's
// board of the first level with the server's score, through the browser's Fetch API.
'use strict';
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const {spawn} = require('child_process');
const {serve} = require('./StaticServer');
const {STRIP, sleep, check, report, waitFor, phonePage, waitForFirstScreen} = require('./Harness');

const ROUND_MS = 180000;

function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer();
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

function getJson(url) {
  return new Promise((resolve) => {
    http.get(url, (response) => {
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

// brimvex-server in a folder of its own; it plays rounds again with the desktop program beside it.
async function startServer(desktopProgram, folder) {
  const port = await freePort();
  const build = path.dirname(desktopProgram);
  fs.mkdirSync(path.join(folder, 'work'), {recursive: true});
  const secret = path.join(folder, 'secret');
  fs.writeFileSync(secret, '0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n', {mode: 0o600});
  const log = fs.openSync(path.join(folder, 'server.log'), 'a');
  const child = spawn(path.join(build, 'brimvex-server'),
                      ['--listen', `127.0.0.1:${port}`, '--db', 'sqlite:' + path.join(folder, 'server.db'),
                       '--secret-file', secret, '--game', desktopProgram, '--game-data', path.join(build, 'res'),
                       '--work-dir', path.join(folder, 'work'), '--workers', '2'],
                      {stdio: ['ignore', 'ignore', log]});
  const url = `http://127.0.0.1:${port}`;
  await waitFor('brimvex-server', async () => (await getJson(url + '/v1/health')) !== null, 20000);
  return {url, stop: () => child.kill('SIGKILL'), log: () => fs.readFileSync(path.join(folder, 'server.log'), 'utf8')};
}

// One origin for the page and the API: /v1 goes to the server, the rest to the static server.
function front(staticUrl, apiUrl) {
  const server = http.createServer((request, response) => {
    const target = new URL(request.url, request.url.startsWith('/v1') ? apiUrl : staticUrl);
    const upstream = http.request(target, {method: request.method, headers: {...request.headers, host: target.host}},
                                  (answer) => {
                                    response.writeHead(answer.statusCode, answer.headers);
                                    answer.pipe(response);
                                  });
    upstream.on('error', () => { response.writeHead(502); response.end(); });
    request.pipe(upstream);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({url: `http://127.0.0.1:${server.address().port}/`,
                                                 close: () => new Promise((done) => server.close(done))}));
  });
}

async function run(browser, root, desktopProgram, screenFor) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'brimvex-web-online-'));
  const api = await startServer(desktopProgram, folder);
  const files = await serve(root);
  const origin = await front(files.url, api.url);
  const {context, page} = await phonePage(browser);
  try {
    await page.goto(origin.url + '?server=same-origin', {waitUntil: 'load'});
    await waitForFirstScreen(page);
    const said = (text) => page.brimvex.console.some((line) => line.text.includes(text));
    await waitFor('the sign-in', () => said('online services: signed in'), 30000);
    check('the page signs in to the server on its own origin', said('game services: online, at ' + origin.url.slice(0, -1)));
    const players = await getJson(api.url + '/v1/boards/0?window=all');
    check('the board is empty before the round', players && players.entries && players.entries.length === 0);
    // The ticket of the first round comes right after the sign-in.
    await sleep(2000);
    const screen = screenFor(page, 'online');
    await screen.tap(STRIP);
    const started = Date.now();
    const board = await waitFor('the round on the board', async () => {
      const b = await getJson(api.url + '/v1/boards/0?window=all');
      return b && b.entries && b.entries.length > 0 ? b : null;
    }, ROUND_MS).catch(() => null);
    check('a round played in the page is on the server\'s board', !!board,
          board ? '' : 'server log: ' + api.log().split('\n').slice(-5).join(' | '));
    if (board) {
      const entry = board.entries[0];
      const round = await getJson(api.url + '/v1/rounds/' + entry.round);
      check('the board has the round the page played, at its replayed score',
            round && round.level === 0 && round.score === entry.score && entry.score >= 0,
            `score ${entry.score}, name ${entry.name}`);
      report(`from the touch to the board: ${((Date.now() - started) / 1000).toFixed(1)} s (the round included)`);
    }
    const failed = page.brimvex.console.filter((l) => l.text.includes('refused')).map((l) => l.text);
    check('the server refused nothing the page sent', failed.length === 0, failed.join(' | '));
  } finally {
    await context.close();
    await origin.close();
    await files.close();
    api.stop();
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

module.exports = {run, front, startServer, getJson};
