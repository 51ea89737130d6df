#!/usr/bin/env node
// Figures of the page as a visitor meets it, in Debian's headless Chromium: what it weighs,
// how long a load takes to its first frame of the race, and the frame rate it holds; and,
// with --screenshot FILE, a picture of the page in the middle of a race, and with
// --phone-screenshots DIR, the page on a phone held both ways.
//
//     measure_page.cjs --page <built page folder> [--screenshot docs/web.png] [--phone-screenshots docs]
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { WIDTH, HEIGHT, sleep, poll, withSession, openPage } = require('./page_session.cjs');

const LOADS = 5;
const RATE_SECONDS = 10;

function pageWeight(folder) {
  const rows = fs.readdirSync(folder).sort().map((name) => {
    const bytes = fs.readFileSync(path.join(folder, name));
    return { name, bytes: bytes.length, gzipped: zlib.gzipSync(bytes, { level: 9 }).length };
  });
  console.log('page weight (bytes as served; gzipped, as a compressing server would send them):');
  for (const row of rows) console.log(`  ${row.name.padEnd(14)} ${String(row.bytes).padStart(9)} ${String(row.gzipped).padStart(9)}`);
  const total = (key) => rows.reduce((sum, row) => sum + row[key], 0);
  console.log(`  ${'total'.padEnd(14)} ${String(total('bytes')).padStart(9)} ${String(total('gzipped')).padStart(9)}`);
}

// From the start of the navigation to the second frame shown: the first is the black
// screen that opening the display shows, the second the race's first.  Each first visit
// is made in a fresh browser context, with nothing kept from before; each second visit
// follows a first in the same context, with what the page keeps for playing offline.
async function timeToFirstFrame(context, address, line) {
  const page = await openPage(context, 'about:blank');
  if (line) await page.emulateNetworkConditions(line);
  await page.goto(address, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.framesShown >= 2, { polling: 'raf', timeout: 30000 });
  const time = await page.evaluate(() => performance.now());
  await page.close();
  return time;
}

// The line from the machine itself, and one of 20 Mbit/s with 20 ms each way, as a good
// home or mobile connection gives.
const LINES = { 'this machine': null, '20 Mbit/s': { download: 2.5e6, upload: 1e6, latency: 20 } };

async function loadToFirstFrame(browser, address) {
  for (const [lineName, line] of Object.entries(LINES)) {
    const visits = { first: [], second: [] };
    for (let i = 0; i < LOADS; ++i) {
      const context = await browser.createBrowserContext();
      visits.first.push(await timeToFirstFrame(context, address, line));
      // Once the site is kept, the second visit comes from it.
      await sleep(1000);
      visits.second.push(await timeToFirstFrame(context, address, line));
      await context.close();
    }
    for (const [visit, times] of Object.entries(visits)) {
      times.sort((a, b) => a - b);
      console.log(`load to first frame over ${lineName}, ${visit} visit: median ${times[LOADS >> 1].toFixed(0)} ms ` +
                  `of ${LOADS} loads (${times.map((t) => t.toFixed(0)).join(', ')} ms)`);
    }
  }
}

async function frameRate(browser, address) {
  const page = await openPage(browser, address);
  await page.waitForFunction(() => window.Module && Module.framesShown >= 2, { timeout: 10000 });
  const count = () => page.evaluate(() => [Module.framesShown, performance.now()]);
  const [framesBefore, before] = await count();
  await sleep(RATE_SECONDS * 1000);
  const [framesAfter, after] = await count();
  const seconds = (after - before) / 1000;
  console.log(`frame rate: ${((framesAfter - framesBefore) / seconds).toFixed(2)} frames a second ` +
              `over ${seconds.toFixed(1)} s`);
  await page.close();
}

// A few seconds into a race, the player's balloon lifted for a moment, the page as wide as
// the canvas so that every pixel of the game is one of the picture.
async function screenshot(browser, address, file) {
  const page = await openPage(browser, address);
  await page.setViewport({ width: WIDTH, height: HEIGHT });
  await page.waitForFunction(() => window.Module && Module.framesShown >= 240, { timeout: 10000 });
  await page.keyboard.down('ArrowUp');
  await sleep(250);
  await page.keyboard.up('ArrowUp');
  await sleep(1500);
  await page.screenshot({ path: file });
  console.log(`screenshot of the page mid-race: ${file}`);
  await page.close();
}

// The page on a phone with a touch screen, held sideways and upright, a few seconds into
// a race: phone-landscape.png and phone-portrait.png in the folder.
async function phoneScreenshots(browser, address, folder) {
  const phones = {
    'phone-landscape.png': { width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true },
    'phone-portrait.png': { width: 390, height: 844, isMobile: true, hasTouch: true },
  };
  for (const [name, viewport] of Object.entries(phones)) {
    const page = await openPage(browser, 'about:blank');
    await page.setViewport(viewport);
    await page.goto(address, { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.framesShown >= 240, { timeout: 10000 });
    const file = path.join(folder, name);
    await page.screenshot({ path: file });
    console.log(`screenshot of the page on a phone: ${file}`);
    await page.close();
  }
}

async function main() {
  const args = {};
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) args[argv[i].replace(/^--/, '')] = argv[i + 1];
  if (!args.page) throw new Error('usage: measure_page.cjs --page DIR [--screenshot FILE] [--phone-screenshots DIR]');
  const folder = path.resolve(args.page);
  pageWeight(folder);
  await withSession(folder, async ({ browser, address }) => {
    await loadToFirstFrame(browser, address);
    await frameRate(browser, address);
    if (args.screenshot) await screenshot(browser, address, path.resolve(args.screenshot));
    if (args['phone-screenshots']) await phoneScreenshots(browser, address, path.resolve(args['phone-screenshots']));
  });
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
