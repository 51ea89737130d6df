// Makes the page installable and playable offline: its service worker keeps the whole
// site.  Where the browser has no service workers (or the page is not served from a
// secure origin such as 127.0.0.1 or https), the page plays as before, online only.
'use strict';

if ('serviceWorker' in navigator) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('service_worker.js').catch((error) => {
      console.log(`the page will not play offline: ${error.message}`);
    });
  });
}
