// A static file server on 127.0.0.1 for the browser build, on a free port, as a deployment's server should
// be set up: a file with a .br or .gz copy beside it is sent as that copy with its Content-Encoding when
// the browser takes it. Counts the bytes it puts on the wire, so the test can tell what a load transfers;
// `setDown(true)` drops every request, as a network that is gone.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png', '.mp3': 'audio/mpeg',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

function isFile(file) {
  try {
    return fs.statSync(file).isFile();
  } catch (e) {
    return false;
  }
}

// The smallest copy of the file that the request accepts.
function chooseCopy(file, accepted) {
  let best = {file, encoding: null, size: fs.statSync(file).size};
  for (const [encoding, suffix] of ENCODINGS) {
    if (!accepted.includes(encoding) || !isFile(file + suffix)) continue;
    const size = fs.statSync(file + suffix).size;
    if (size < best.size) best = {file: file + suffix, encoding, size};
  }
  return best;
}

// `extra` maps a few more names to files outside the folder (the test's yardstick page).
function serve(root, extra = {}) {
  let sent = 0;
  let down = false;
  // Every request: its name, when it came (ms since the epoch) and the bytes sent for it.
  const requests = [];
  const server = http.createServer((request, response) => {
    if (down) {
      request.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = extra[name] || path.join(root, name === '/' ? 'index.html' : name);
    const entry = {name, at: Date.now(), bytes: 0};
    requests.push(entry);
    // Nothing outside the folder is ever served.
    if (!(extra[name] || file.startsWith(root + path.sep)) || !isFile(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    const copy = chooseCopy(file, String(request.headers['accept-encoding'] || ''));
    const body = fs.readFileSync(copy.file);
    sent += body.length;
    entry.bytes = body.length;
    const headers = {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                     'Content-Length': body.length, 'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding'};
    if (copy.encoding) headers['Content-Encoding'] = copy.encoding;
    response.writeHead(200, headers);
    response.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        bytesSent: () => sent,
        requests: () => requests.slice(),
        // The bytes sent for the requests that came in from `since` to `until`.
        bytesBetween: (since, until) =>
          requests.filter((r) => r.at >= since && r.at <= until).reduce((sum, r) => sum + r.bytes, 0),
        setDown: (value) => { down = value; },
        close: () => new Promise((done) => { server.closeAllConnections && server.closeAllConnections(); server.close(done); }),
      });
    });
  });
}

module.exports = {serve, chooseCopy};
