#!/usr/bin/env node
// Pictures of the page as a player meets it where things go less than well, for the
// README: a load that failed (the pictures cut short), the count of what has come on a
// slow line, and the race in a small window (500 x 375), reduced by averaging.
//
//     take_page_screenshots.cjs --page <built page folder> --out docs
'use strict';

const path = require('node:path');
const { sleep, poll, withBrowser, withSession } = require('./page_session.cjs');
const { serveWithFaults } = require('./faulty_server.cjs');

const WINDOW = { width: 800, height: 600 };
const SLOW_LINE = { offline: false, latency: 400, downloadThroughput: 100 * 1024, uploadThroughput: 100 * 1024 };

async function failedLoad(folder, file) {
  const server = await serveWithFaults(folder, { cut: { file: 'balloons.pictures', fault: 'cut' } });
  try {
    await withBrowser(async (browser) => {
      const page = await browser.newPage();
      await page.setViewport(WINDOW);
      await page.goto(`http://127.0.0.1:${server.address().port}/cut/`);
      await poll(() => page.evaluate(() => !document.getElementById('ending').hidden), 10000, 'the failure to be said');
      await page.screenshot({ path: file });
    });
  } finally {
    server.closeAll();
  }
}

async function progress(folder, file) {
  await withSession(folder, async ({ browser, address }) => {
    const page = await browser.newPage();
    await page.setViewport(WINDOW);
    const network = await page.createCDPSession();
    await network.send('Network.enable');
    await network.send('Network.emulateNetworkConditions', SLOW_LINE);
    page.goto(address, { timeout: 0 }).catch(() => {});
    await poll(() => page.evaluate(() => {
      const line = document.getElementById('loading');
      return Number(line.dataset.received) > 0.4 * Number(line.dataset.total);
    }).catch(() => false), 30000, 'two fifths of the files to come');
    await page.screenshot({ path: file });
  });
}

async function smallWindow(folder, file) {
  await withSession(folder, async ({ browser, address }) => {
    const page = await browser.newPage();
    await page.setViewport({ width: 500, height: 375 });
    await page.goto(address);
    await poll(() => page.evaluate(() => window.Module && Module.framesShown >= 360), 15000, 'six seconds of the race');
    await page.keyboard.down('ArrowUp');
    await sleep(300);
    await page.keyboard.up('ArrowUp');
    await sleep(1000);
    await page.screenshot({ path: file });
  });
}

async function main() {
  const args = {};
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) args[argv[i].replace(/^--/, '')] = argv[i + 1];
  if (!args.page || !args.out) throw new Error('usage: take_page_screenshots.cjs --page DIR --out DIR');
  const folder = path.resolve(args.page);
  const out = path.resolve(args.out);
  for (const [take, name] of [[failedLoad, 'web-failed-load.png'], [progress, 'web-loading.png'],
                              [smallWindow, 'web-small-window.png']]) {
    await take(folder, path.join(out, name));
    console.log(`wrote ${path.join(out, name)}`);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
