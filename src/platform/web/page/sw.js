// Keeps one build of the game in the browser, so that it starts and plays with no network. Every build
// has a cache of its own, named by its version; a new build is fetched whole into its own cache while the
// old one goes on serving, and takes over only when the page asks for it at its next start (before it has
// fetched anything), when the old cache is dropped. So a page never runs on files of two builds.
'use strict';
var VERSION = '@VERSION@';
var FILES = ['@FILES@'];
var CACHE = 'brimvex-' + VERSION;

function urlOf(path) { return new URL(path, self.registration.scope).href; }

// What the page and the first visit already fetched into this build's cache is not fetched again.
function fill(cache) {
  return Promise.all(FILES.map(function (path) {
    var url = urlOf(path);
    return cache.match(url).then(function (hit) {
      if (hit) return;
      return fetch(url, {cache: 'no-cache'}).then(function (response) {
        if (!response.ok) throw new Error(path + ': status ' + response.status);
        return cache.put(url, response);
      });
    });
  }));
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(fill));
});

// The page waiting for this build reloads as soon as it is claimed; the old build's cache goes meanwhile.
self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim().then(function () { return caches.keys(); }).then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('brimvex-') === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }));
});

self.addEventListener('message', function (event) {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  var key = request.mode === 'navigate' ? urlOf('index.html') : url.origin + url.pathname;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key).then(function (hit) { return hit || fetch(request); });
  }));
});
