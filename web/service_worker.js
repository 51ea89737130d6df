// The page's service worker: it keeps the whole site in a cache of this build's own, so
// that a second visit starts with no network at all.  make_service_worker.cjs writes the
// build's version and its files in below; a new build is a new worker, which fetches the
// new site whole before it takes over and then drops every older cache.
'use strict';

const SITE_VERSION = '@SITE_VERSION@';
const SITE_FILES = @SITE_FILES@;
const CACHE = `balloons-${SITE_VERSION}`;

self.addEventListener('install', (event) => {
  // Past the browser's own cache, so that the files are this build's.
  const requests = SITE_FILES.map((file) => new Request(file, { cache: 'no-cache' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The site's own files come from the cache, whatever the query (?without= picks what the
// page does, not which file it is); anything else goes to the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(event.request)));
});
