#!/usr/bin/env node
// The page as a site: what a first visit fetches from a server that compresses nothing,
// the pictures unpacked in the page exactly as the build painted them, a second visit with
// the network cut, and a new build taking over from the old.  One run is one test case:
//
//     site_test.cjs <case> --page <built page folder> --pictures <painted pictures folder>
'use strict';

const childProcess = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { check, poll, withSession, openPage, runCaseFromCommandLine } = require('./page_session.cjs');
const { waitForRaceTime } = require('./browser_test.cjs');

const SITE_LIMIT = 1000000;
const WEB_SOURCES = path.join(__dirname, '..', '..', 'web');

// Once the page's service worker has kept the whole site, every file it lists.
async function siteKept(page) {
  return poll(() => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration || !registration.active || !navigator.serviceWorker.controller) return null;
    const names = await caches.keys();
    if (names.length !== 1) return null;
    const kept = await (await caches.open(names[0])).keys();
    return { cache: names[0], files: kept.map((request) => new URL(request.url).pathname) };
  }), 15000, 'the service worker to keep the site');
}

async function caseFirstVisitWeighsUnderAMegabyte({ browser, address, server }, args) {
  const page = await openPage(browser, address);
  await waitForRaceTime(page, 0);
  const kept = await siteKept(page);
  const total = server.bytesSent;
  // Every file but the worker itself, which the browser keeps on its own.
  const files = fs.readdirSync(args.page).length - 1;
  console.log(`a first visit fetched ${total} bytes, the service worker's copy of the site included; ` +
              `it keeps ${kept.files.length} addresses for the site's ${files} files`);
  check(kept.files.length === files, `the service worker keeps ${JSON.stringify(kept.files)}`);
  check(total < SITE_LIMIT, `a first visit fetched ${total} bytes, more than ${SITE_LIMIT}`);
}

const digest = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

async function casePicturesUnpackAsPainted({ browser, address }, args) {
  const page = await openPage(browser, address);
  await waitForRaceTime(page, 0);
  const unpacked = await page.evaluate(() => Module.FS.readdir('/').filter((name) => name.endsWith('.bmp'))
    .map((name) => [name, Array.from(Module.FS.readFile(`/${name}`))]));
  const painted = fs.readdirSync(args.pictures).filter((name) => name.endsWith('.bmp')).sort();
  check(JSON.stringify(unpacked.map(([name]) => name).sort()) === JSON.stringify(painted),
        `the page holds ${unpacked.map(([name]) => name)}, the build painted ${painted}`);
  for (const [name, bytes] of unpacked) {
    check(digest(Buffer.from(bytes)) === digest(fs.readFileSync(path.join(args.pictures, name))),
          `${name} unpacked in the page differs from the painted file`);
  }
  console.log(`the page's ${unpacked.length} pictures are byte for byte the painted ones`);
}

// After one visit the server is gone and the browser is offline: the page loads and races.
async function caseOfflineReloadPlays({ browser, address, server }) {
  const first = await openPage(browser, address);
  await waitForRaceTime(first, 0);
  await siteKept(first);
  await first.close();
  server.close();
  server.closeAllConnections();
  const page = await browser.newPage();
  page.consoleLines = [];
  page.on('console', (message) => page.consoleLines.push(message.text()));
  await page.setOfflineMode(true);
  await page.goto(address, { waitUntil: 'load' });
  await waitForRaceTime(page, 1);
  const errors = page.consoleLines.filter((line) => /error|failed/i.test(line));
  check(errors.length === 0, `offline, the page reports ${JSON.stringify(errors)}`);
  console.log('with the server gone and the browser offline, the page loaded and raced a second');
}

// A site whose page changed: its service worker is new, fetches the new site, and leaves
// the new cache alone in place of the old.
async function caseNewBuildReplacesOld(session, args) {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'balloons-site-'));
  try {
    fs.cpSync(args.page, site, { recursive: true });
    await withSession(site, async ({ browser, address }) => {
      const page = await openPage(browser, address);
      await waitForRaceTime(page, 0);
      const before = await siteKept(page);

      fs.appendFileSync(path.join(site, 'page.js'), '\nwindow.newBuild = true;\n');
      const files = fs.readdirSync(site).filter((name) => name !== 'service_worker.js').map((name) => path.join(site, name));
      childProcess.execFileSync(process.execPath, [path.join(WEB_SOURCES, 'make_service_worker.cjs'),
        path.join(WEB_SOURCES, 'service_worker.js'), path.join(site, 'service_worker.js'), ...files]);
      // The server tells files apart by their times to the second: the new ones are later.
      const later = new Date(Date.now() + 5000);
      for (const name of ['page.js', 'service_worker.js']) fs.utimesSync(path.join(site, name), later, later);
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      const after = await poll(async () => {
        const kept = await siteKept(page);
        return kept.cache !== before.cache ? kept : null;
      }, 15000, 'the new build to take over');
      await page.reload({ waitUntil: 'load' });
      await waitForRaceTime(page, 0);
      check(await page.evaluate(() => window.newBuild === true), 'the reloaded page is the old build');
      console.log(`the new build's cache ${after.cache} replaced ${before.cache}; the reloaded page is the new one`);
    });
  } finally {
    fs.rmSync(site, { recursive: true, force: true });
  }
}

const CASES = {
  first_visit_weighs_under_a_megabyte: caseFirstVisitWeighsUnderAMegabyte,
  pictures_unpack_as_painted: casePicturesUnpackAsPainted,
  offline_reload_plays: caseOfflineReloadPlays,
  new_build_replaces_old: caseNewBuildReplacesOld,
};

runCaseFromCommandLine('site_test.cjs', CASES);
