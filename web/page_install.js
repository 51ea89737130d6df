// Makes the page installable and playable offline: its service worker keeps the whole
// site.  It is registered once the game's files have all arrived and the game starts, so
// that a site that cannot start is never kept, and its copying asks nothing of the server
// while the page is still loading.  Where the browser has no service workers (or the page
// does not come from a secure origin such as 127.0.0.1 or https), the page plays as
// before, online only.
'use strict';

function keepSiteForOffline() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('service_worker.js').catch((error) => {
    console.log(`the page will not play offline: ${error.message}`);
  });
}
