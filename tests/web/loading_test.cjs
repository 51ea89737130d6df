#!/usr/bin/env node
// The page as it loads.  On a slow line it shows how much of its files has come.  Served
// badly on purpose, it says so in words within a second of the fault: each of its files
// answered with an error status, cut off, stalled or damaged, and the page opened straight
// from its file.  A query string the page does not expect changes nothing.
//
//     loading_test.cjs <case> --page <built page folder>
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { Failure, check, sleep, poll, withBrowser, withSession, openPage } = require('./page_session.cjs');
const { serveWithFaults } = require('./faulty_server.cjs');

// The page waits this long for a file that sends nothing before it gives up on it.
const STALL_MS = 10000;
// A small window, so that the words are seen to fit one.
const PHONE = { width: 390, height: 844 };

// What the page says, where the player sees it: the line over the canvas while loading,
// or the box at the end; with whether it lies wholly inside the window.
async function pageWords(page) {
  const said = () => {
    for (const [boxId, textId] of [['ending', 'ending-text'], ['loading', 'loading']]) {
      const box = document.getElementById(boxId);
      const text = document.getElementById(textId).textContent.trim();
      if (box.hidden || !text) continue;
      const rect = box.getBoundingClientRect();
      const fits = rect.left >= 0 && rect.top >= 0 && rect.right <= innerWidth && rect.bottom <= innerHeight;
      return { text, fits };
    }
    return { text: '', fits: true };
  };
  // While the page is still being opened there is nothing to read.
  return page.evaluate(said).catch(() => ({ text: '', fits: true }));
}

// Opens the page without waiting for its load, which a stalled file holds back for ever.
async function startPage(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.goto(url, { timeout: 0 }).catch(() => {});
  return page;
}

// Each case: the file that fails, how, the words the page must say, and how long after the
// fault it may take to say them at the earliest and at the latest.
const PROMPT = { earliest: 0, latest: 1000 };
// The page starts its wait when it asks, a moment before the server hears it.
const AFTER_STALL = { earliest: STALL_MS - 500, latest: STALL_MS + 1000 };
const FAULT_CASES = {
  'pictures-404': { file: 'balloons.pictures', fault: 'status', status: 404, words: /balloons\.pictures.*answered 404/, ...PROMPT },
  'pictures-500': { file: 'balloons.pictures', fault: 'status', status: 500, words: /balloons\.pictures.*answered 500/, ...PROMPT },
  'pictures-cut': { file: 'balloons.pictures', fault: 'cut', words: /balloons\.pictures.*cut short/, ...PROMPT },
  'pictures-truncated': { file: 'balloons.pictures', fault: 'truncated', words: /balloons\.pictures.*does not unpack/, ...PROMPT },
  'wasm-404': { file: 'balloons.wasm', fault: 'status', status: 404, words: /balloons\.wasm.*answered 404/, ...PROMPT },
  'wasm-truncated': { file: 'balloons.wasm', fault: 'truncated', words: /balloons\.wasm.*cannot compile/, ...PROMPT },
  'script-404': { file: 'balloons.js', fault: 'status', status: 404, words: /balloons\.js.*answered 404/, ...PROMPT },
  'script-cut': { file: 'balloons.js', fault: 'cut', words: /balloons\.js.*cut short/, ...PROMPT },
  'script-truncated': { file: 'balloons.js', fault: 'truncated', words: /balloons\.js.*damaged/, ...PROMPT },
  'page-script-404': { file: 'page.js', fault: 'status', status: 404, words: /page\.js.*could not be loaded/, ...PROMPT },
  'page-script-truncated': { file: 'page.js', fault: 'truncated', words: /page\.js.*damaged/, ...PROMPT },
};
const STALL_CASES = {
  'pictures-stall': { file: 'balloons.pictures', fault: 'stall', words: /balloons\.pictures.*nothing came for 10 s/, ...AFTER_STALL },
  'pictures-silent': { file: 'balloons.pictures', fault: 'silent', words: /balloons\.pictures.*nothing came for 10 s/, ...AFTER_STALL },
  'page-script-silent': { file: 'page.js', fault: 'silent', words: /page\.js.*not arrived after 10 s/, ...AFTER_STALL },
};

// The toolchain's own words are no player's.
const TOOLCHAIN_WORDS = /ASSERTIONS|Aborted\(|RuntimeError|CompileError/;

// Quick faults are taken one after another, so that each page has the machine to itself;
// the stalls take their time, so they wait side by side.
async function checkFaults(folder, cases, sideBySide) {
  const server = await serveWithFaults(folder, cases);
  const problems = [];
  try {
    await withBrowser(async (browser) => {
      const checkCase = async ([name, want]) => {
        const page = await startPage(browser, `http://127.0.0.1:${server.address().port}/${name}/`);
        const seen = await poll(async () => {
          const words = await pageWords(page);
          return want.words.test(words.text) ? { ...words, at: Date.now() } : null;
        }, want.latest + 3000, `${name}: words matching ${want.words}`, 25).catch(async (error) => {
          problems.push(`${name}: ${error.message}; the page says ${JSON.stringify(await pageWords(page))}`);
          return null;
        });
        if (!seen) return;
        const after = seen.at - server.faultedAt(name);
        console.log(`${name}: ${(after / 1000).toFixed(2)} s after the fault the page says: ${seen.text}`);
        if (after > want.latest || after < want.earliest) {
          problems.push(`${name}: the words came ${(after / 1000).toFixed(2)} s after the fault`);
        }
        if (!seen.fits) problems.push(`${name}: the words do not fit a window of ${PHONE.width} x ${PHONE.height}`);
        if (TOOLCHAIN_WORDS.test(seen.text)) problems.push(`${name}: the page says ${JSON.stringify(seen.text)}`);
        await page.close();
      };
      if (sideBySide) await Promise.all(Object.entries(cases).map(checkCase));
      else for (const entry of Object.entries(cases)) await checkCase(entry);
    });
  } finally {
    server.closeAll();
  }
  check(problems.length === 0, problems.join('\n'));
}

// Opened from its file, the page tells at once how to serve it instead.
async function checkOpenedFromFile(folder) {
  await withBrowser(async (browser) => {
    const page = await startPage(browser, `file://${path.join(folder, 'index.html')}`);
    const opened = Date.now();
    const words = await poll(async () => {
      const said = await pageWords(page);
      return /web server/.test(said.text) ? said : null;
    }, 5000, 'the page opened from a file to say it needs a web server', 25);
    const after = Date.now() - opened;
    console.log(`opened from its file, ${(after / 1000).toFixed(2)} s after: ${words.text}`);
    check(words.text.includes('scripts/play-web.sh') && words.text.includes(`--directory '${folder}'`),
          `the page does not say how to serve it: ${words.text}`);
    check(words.fits, 'the words do not fit the window');
    check(after < 1000, `the words took ${after} ms`);
  });
}

// Odd values of ?without= leave every picture in place and throw nothing.
async function checkOddQueries(folder) {
  const queries = ['?without=', '?without', '?without=.', '?without=/', '?without=%2F', '?without=dev',
                   '?without=tmp', '?without=proc/self/fd/2', '?without=..', '?without=%00', '?x=1&&without=&'];
  await withSession(folder, async ({ browser, address }) => {
    const problems = [];
    for (const query of queries) {
      const page = await openPage(browser, `${address}${query}`);
      await poll(() => page.evaluate(() => window.Module && Module.framesShown >= 2 ||
                                            window.balloonsExitStatus !== undefined),
                 10000, `the race to start with ${query}`);
      await sleep(200);
      const status = await page.evaluate(() => window.balloonsExitStatus);
      const errors = page.consoleLines.filter((line) => line.startsWith('page error'));
      if (status !== undefined || errors.length) {
        problems.push(`${query}: exit status ${status}, ${JSON.stringify(errors)}`);
      }
      await page.close();
    }
    check(problems.length === 0, problems.join('\n'));
  });
}

// A slow line: the page's files take seconds to come.
const SLOW_LINE = { offline: false, latency: 400, downloadThroughput: 200 * 1024, uploadThroughput: 200 * 1024 };
const GAME_FILES = ['balloons.js', 'balloons.wasm', 'balloons.pictures'];

// On a slow line the line over the canvas counts the bytes come so far, of the whole of
// the game's files, until the race starts.
async function checkProgressOnSlowLine(folder) {
  const whole = GAME_FILES.reduce((sum, name) => sum + fs.statSync(path.join(folder, name)).size, 0);
  await withSession(folder, async ({ browser, address }) => {
    const page = await browser.newPage();
    const network = await page.createCDPSession();
    await network.send('Network.enable');
    await network.send('Network.emulateNetworkConditions', SLOW_LINE);
    page.goto(address, { timeout: 0 }).catch(() => {});
    const seen = [];
    const started = Date.now();
    for (;;) {
      const state = await page.evaluate(() => {
        const line = document.getElementById('loading');
        return { shown: !line.hidden, text: line.textContent, received: Number(line.dataset.received),
                 total: Number(line.dataset.total), started: Boolean(window.Module && Module.framesShown) };
      }).catch(() => null);
      if (state && state.started) break;
      if (state && state.shown && state.received) seen.push({ ...state, at: Date.now() - started });
      check(Date.now() - started < 60000, `the race has not started after a minute: ${JSON.stringify(seen.at(-1))}`);
      await sleep(100);
    }
    const counts = [...new Set(seen.map((state) => state.received))];
    console.log(`${counts.length} counts of the bytes come in ${((Date.now() - started) / 1000).toFixed(1)} s, ` +
                `first '${seen[0]?.text}' at ${seen[0]?.at} ms, last '${seen.at(-1)?.text}'`);
    check(counts.length >= 10, `the page showed only ${counts.length} counts of the bytes come`);
    check(counts.every((count, i) => i === 0 || count > counts[i - 1]), `the count went back: ${counts}`);
    check(seen[0].at < 2000, `the first count came ${seen[0].at} ms after the page was asked for`);
    check(seen.some((state) => state.total === whole), `the page never counted of the whole ${whole} bytes`);
    check(seen.at(-1).received > whole / 2, `the last count showed ${seen.at(-1).received} of ${whole} bytes`);
  });
}

const CASES = {
  progress_on_slow_line: checkProgressOnSlowLine,
  faulty_files: (folder) => checkFaults(folder, FAULT_CASES, false),
  stalled_files: (folder) => checkFaults(folder, STALL_CASES, true),
  opened_from_file: checkOpenedFromFile,
  odd_queries: checkOddQueries,
};

async function main() {
  const [name, flag, folder] = process.argv.slice(2);
  if (!CASES[name] || flag !== '--page' || !folder) {
    throw new Failure(`usage: loading_test.cjs <${Object.keys(CASES).join('|')}> --page DIR`);
  }
  const started = Date.now();
  await CASES[name](path.resolve(folder));
  console.log(`passed ${name} in ${((Date.now() - started) / 1000).toFixed(1)} s`);
}

main().catch((error) => {
  console.error(error instanceof Failure ? `FAILED: ${error.message}` : error);
  process.exit(1);
});
