#!/usr/bin/env node
// The page's game in a real browser, checked the way a player meets it: real key events
// through the browser's input, the canvas's pixels read back, the page's text, the exit
// status and the console.  One run is one test case:
//
//     browser_test.cjs <case> --page <built page folder> --pictures <painted pictures folder>
//
// Every wait is a bounded poll; a key is held only until the balloon has moved.
'use strict';

const path = require('node:path');
const {
  WIDTH, HEIGHT, check, sleep, poll, openPage, readCanvas, readBmp, decodePng, leadTheField, runCaseFromCommandLine,
} = require('./page_session.cjs');

const PLAYER_COLUMN = 100;
const KEY_COLOUR = [0xff, 0x00, 0xff];
const WHITE = [0xff, 0xff, 0xff];
const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

// ---- The status line -----------------------------------------------------------------

// The rows of the 8 x 8 glyphs the status line uses, top to bottom, leftmost pixel in the
// high bit: the IBM PC character set the game draws its text in.
const GLYPHS = {
  ' ': '00 00 00 00 00 00 00 00', '/': '06 0C 18 30 60 C0 80 00',
  '0': '7C C6 CE DE F6 E6 7C 00', '1': '30 70 30 30 30 30 FC 00',
  '2': '78 CC 0C 38 60 CC FC 00', '3': '78 CC 0C 38 0C CC 78 00',
  '4': '1C 3C 6C CC FE 0C 1E 00', '5': 'FC C0 F8 0C 0C CC 78 00',
  '6': '38 60 C0 F8 CC CC 78 00', '7': 'FC CC 0C 18 30 30 30 00',
  '8': '78 CC CC 78 CC CC 78 00', '9': '78 CC CC 7C 0C 18 70 00',
  ':': '00 30 30 00 00 30 30 00', 'P': 'FC 66 66 7C 60 60 F0 00',
  'T': 'FC B4 30 30 30 30 78 00', 'a': '00 00 78 0C 7C CC 76 00',
  'c': '00 00 78 CC C0 CC 78 00', 'e': '00 00 78 CC FC C0 78 00',
  'i': '30 00 70 30 30 30 78 00', 'l': '70 30 30 30 30 30 78 00',
  'm': '00 00 CC FE FE D6 C6 00',
};
const GLYPH_BY_ROWS = new Map(Object.entries(GLYPHS).map(([ch, rows]) => [rows.replace(/ /g, ''), ch]));
const STATUS_PREFIX = 'Place: 12 / 12 Time: ';
// The player may pass a rival in a long race.
const STATUS_LINE = /^Place: (1[0-2]|[1-9]) [/] 12 Time: ([0-9]+)$/;
const STATUS_CELLS = STATUS_PREFIX.length + 4;

// The status line as drawn at (2, 2): each 8 x 8 cell read back by its white pixels.
function statusText(shot, left = 2, top = 2) {
  let text = '';
  for (let cell = 0; cell < STATUS_CELLS; ++cell) {
    let rows = '';
    for (let row = 0; row < 8; ++row) {
      let bits = 0;
      for (let column = 0; column < 8; ++column) {
        if (same(shot.pixel(left + 8 * cell + column, top + row), WHITE)) bits |= 0x80 >> column;
      }
      rows += bits.toString(16).toUpperCase().padStart(2, '0');
    }
    text += GLYPH_BY_ROWS.get(rows) || '?';
  }
  return text.trimEnd();
}

// The seconds the status line shows, or null while it does not read as it should.
function raceTime(shot, left, top) {
  const match = STATUS_LINE.exec(statusText(shot, left, top));
  return match ? Number(match[2]) : null;
}

// Only the status line's cells, read quickly enough to see the second change.
async function readRaceTime(page) {
  const shot = await readCanvas(page, 2, 2, 8 * STATUS_CELLS, 8);
  return raceTime(shot, 0, 0);
}

async function waitForRaceTime(page, seconds, timeoutMs = 10000) {
  return poll(async () => {
    await checkStillRunning(page);
    const shot = await readCanvas(page);
    const shown = raceTime(shot);
    return shown !== null && shown >= seconds ? shot : null;
  }, timeoutMs, `the status line to read '${STATUS_PREFIX}${seconds}'`);
}

// ---- The page's own state ------------------------------------------------------------

const exitStatus = (page) => page.evaluate(() => window.balloonsExitStatus);

async function checkStillRunning(page) {
  const status = await exitStatus(page);
  check(status === undefined, `the game ended with status ${status}: ${page.consoleLines.join('\n')}`);
}

async function waitForExit(page, timeoutMs) {
  await poll(async () => (await exitStatus(page)) !== undefined, timeoutMs, 'the game to end');
  return page.evaluate(() => ({
    status: window.balloonsExitStatus,
    attribute: document.body.dataset.exitStatus,
    ending: document.getElementById('ending').hidden ? '' : document.getElementById('ending-text').textContent,
    report: document.getElementById('report').textContent,
  }));
}

// ---- What the first frames show ------------------------------------------------------

function roundHalfAway(value) {
  return value >= 0 ? Math.floor(value + 0.5) : -Math.floor(-value + 0.5);
}

// How much brighter (column, row) is than the pixel below it, as a share of the room the
// pixel below leaves to white; null where that room is too small to tell.
function brightening(shot, column, row) {
  const here = shot.pixel(column, row);
  const below = shot.pixel(column, row + 1);
  const room = below.reduce((sum, c) => sum + 255 - c, 0);
  if (room < 60) return null;
  return (here.reduce((a, b) => a + b) - below.reduce((a, b) => a + b)) / room;
}

// On every second row a translucent white line runs from column 0 to the wind strength
// at that height: 32 x |sin(P / 1000 + (row - 85) / 100)| for the player's distance P.
function checkWindGauge(shot) {
  const lengths = new Map();
  for (let row = 0; row < HEIGHT; row += 2) {
    const shares = [];
    for (let column = 0; column < 40; ++column) shares.push(brightening(shot, column, row));
    if (shares.slice(0, 34).some((s) => s === null)) continue;
    let lit = 0;
    while (lit < 40 && shares[lit] > 0.35) ++lit;
    lengths.set(row, lit);
  }
  check(lengths.size > 200, 'too few gauge rows can be told from the background');
  const matches = (distance) => {
    let n = 0;
    for (const [row, lit] of lengths) {
      const wind = roundHalfAway(32 * Math.abs(Math.sin(distance / 1000 + (row - 85) / 100)));
      if (lit === wind + 1) ++n;
    }
    return n;
  };
  // A first-frame bounce can push the player behind the start line.
  let best = -500;
  for (let distance = -500; distance < 1500; ++distance) {
    if (matches(distance) > matches(best)) best = distance;
  }
  const share = matches(best) / lengths.size;
  check(share > 0.85, `the gauge lines fit the wind at no distance: best ${best} px matches ` +
        `${Math.round(share * 100)}% of ${lengths.size} rows`);
  let litPixels = 0;
  let opaque = 0;
  for (const [row, lit] of lengths) {
    for (let column = 0; column < lit; ++column) {
      ++litPixels;
      if (same(shot.pixel(column, row), WHITE)) ++opaque;
    }
  }
  check(opaque < litPixels / 10, 'the gauge lines are opaque white, not translucent');
  console.log(`gauge lines fit the wind at the player's distance ${best} px on ` +
              `${Math.round(share * 100)}% of ${lengths.size} rows`);
}

// Away from the gauge and the status line, most of the canvas shows the background at
// nearly full strength, at the scroll offset that fits best.
function checkBackgroundFadedIn(shot, background) {
  const samples = [];
  for (let y = 20; y < HEIGHT; y += 29) for (let x = 40; x < WIDTH; x += 31) samples.push([x, y]);
  const close = (offset) => samples.filter(([x, y]) => {
    const want = background.pixel((((x + offset) % background.width) + background.width) % background.width, y);
    const got = shot.pixel(x, y);
    return got.every((g, i) => Math.abs(g - want[i]) <= 6);
  }).length;
  let best = -200;
  for (let offset = -200; offset < 200; ++offset) if (close(offset) > close(best)) best = offset;
  const share = close(best) / samples.length;
  check(share > 0.55, `the background has not faded in: at best ${Math.round(share * 100)}% of ` +
        `the canvas matches it (offset ${best})`);
  console.log(`background matches ${Math.round(share * 100)}% of the canvas at scroll offset ${best}`);
}

// The top row of the player's balloon: where the columns of its picture, drawn at column
// 100, match the canvas best.  Picture copies keep their colours exactly.
function playerBalloonTop(shot, balloon) {
  const columns = [40, 80, 120];
  const wanted = columns.map((k) => {
    const opaque = [];
    for (let j = 0; j < balloon.height; ++j) {
      const colour = balloon.pixel(k, j);
      if (!same(colour, KEY_COLOUR)) opaque.push([j, colour]);
    }
    return opaque;
  });
  let bestTop = null;
  let bestShare = 0;
  for (let top = -99; top < HEIGHT - 98; ++top) {
    let hits = 0;
    let total = 0;
    columns.forEach((k, c) => {
      for (const [j, colour] of wanted[c]) {
        if (top + j < 0 || top + j >= HEIGHT) continue;
        ++total;
        if (same(shot.pixel(PLAYER_COLUMN + k, top + j), colour)) ++hits;
      }
    });
    if (total && hits / total > bestShare) [bestTop, bestShare] = [top, hits / total];
  }
  check(bestShare > 0.6, `the player's balloon is not at column ${PLAYER_COLUMN} ` +
        `(best match ${Math.round(bestShare * 100)}%)`);
  return bestTop;
}

// Holds the key down until the player's balloon reaches a row, and gives that row.
async function holdKeyUntilBalloon(page, balloon, key, reached, what, timeoutMs = 5000) {
  await page.keyboard.down(key);
  try {
    return (await poll(async () => {
      const top = playerBalloonTop(await readCanvas(page), balloon);
      return reached(top) ? [top] : null;
    }, timeoutMs, what))[0];
  } finally {
    await page.keyboard.up(key);
  }
}

// ---- The cases -----------------------------------------------------------------------

async function caseFirstFrames({ browser, address }, args) {
  const page = await openPage(browser, address);
  const shot = await waitForRaceTime(page, 1);
  checkBackgroundFadedIn(shot, readBmp(path.join(args.pictures, 'background.bmp')));
  checkWindGauge(shot);
}

async function caseArrowKeysSteer({ browser, address }, args) {
  const balloon = readBmp(path.join(args.pictures, 'b0.bmp'));
  const page = await openPage(browser, address);
  let top = playerBalloonTop(await waitForRaceTime(page, 0), balloon);
  // The arrows and the keypad's 8 and 2, each by the key itself.
  for (const [key, direction] of [['ArrowUp', -1], ['ArrowDown', 1], ['Numpad8', -1], ['Numpad2', 1]]) {
    const from = top;
    const started = Date.now();
    top = await holdKeyUntilBalloon(page, balloon, key, (row) => (row - from) * direction > 100,
                                    `holding ${key} to move the balloon from row ${from}`);
    console.log(`${key} moved the player's balloon from row ${from} to ${top} in ` +
                `${((Date.now() - started) / 1000).toFixed(1)} s`);
  }
  await checkStillRunning(page);
}

async function caseEscapeEndsRace({ browser, address }) {
  const page = await openPage(browser, address);
  await waitForRaceTime(page, 0);
  const pressed = Date.now();
  await page.keyboard.press('Escape');
  const end = await waitForExit(page, 5000);
  const took = (Date.now() - pressed) / 1000;
  check(end.status === 0 && end.attribute === '0', `Escape ended the game with status ${end.status}`);
  check(end.ending === 'You gave up the race.', `the page says '${end.ending}' at the end`);
  check(end.report === '', `the page shows a report: ${JSON.stringify(end.report)}`);
  check(took <= 1.0, `the game took ${took.toFixed(2)} s to end after Escape`);
  const errors = page.consoleLines.filter((line) => line.startsWith('page error'));
  check(errors.length === 0, `the page reports ${JSON.stringify(errors)}`);
  console.log(`the race ended ${took.toFixed(2)} s after Escape; the page says '${end.ending}'`);
  // The page offers another race, and it starts.
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#again')]);
  await waitForRaceTime(page, 0);
}

async function caseMissingPicture({ browser, address }) {
  const problems = [];
  for (const [picture, line] of [['background.bmp', 27], ['b3.bmp', 30], ['basket.bmp', 33], ['trophy.bmp', 35]]) {
    const page = await openPage(browser, `${address}?without=${picture}`);
    const end = await waitForExit(page, 10000);
    const report = `Aborting due to runtime error 2 (file not found) at line ${line} of balloons()`;
    if (end.status !== 2 || end.attribute !== '2') problems.push(`${picture}: exit status ${end.status}`);
    if (end.report !== `\n${report}\n\n`) problems.push(`${picture}: the page shows ${JSON.stringify(end.report)}`);
    if (!page.consoleLines.includes(report)) problems.push(`${picture}: the console has ${JSON.stringify(page.consoleLines)}`);
    if (end.ending !== 'The game stopped (exit status 2).') problems.push(`${picture}: the page says '${end.ending}'`);
    await page.close();
  }
  check(problems.length === 0, problems.join('\n'));
}

// A key held while the page loses the focus counts as released, and stays so when the
// page has the focus again until it is pressed anew; the race goes on meanwhile.
async function caseFocusLossReleasesKeys({ browser, address }, args) {
  const balloon = readBmp(path.join(args.pictures, 'b0.bmp'));
  const page = await openPage(browser, address);
  const start = playerBalloonTop(await waitForRaceTime(page, 0), balloon);
  await page.keyboard.down('ArrowUp');
  const rising = await poll(async () => {
    const top = playerBalloonTop(await readCanvas(page), balloon);
    return top < start - 20 ? [top] : null;
  }, 5000, 'held Up to lift the balloon');
  const elsewhere = await browser.newPage();
  await elsewhere.bringToFront();
  await poll(() => page.evaluate(() => !document.hasFocus()), 5000, 'the page to lose the focus');
  await sleep(500);
  await page.bringToFront();
  await poll(() => page.evaluate(() => document.hasFocus()), 5000, 'the page to get the focus back');
  // Up is still down on the keyboard, but the balloon coasts to a stop far from the top.
  const still = await poll(async () => {
    const first = playerBalloonTop(await readCanvas(page), balloon);
    await sleep(300);
    const second = playerBalloonTop(await readCanvas(page), balloon);
    return first === second ? [second] : null;
  }, 10000, 'the balloon to stop rising');
  await page.keyboard.up('ArrowUp');
  check(still[0] > -99, `the balloon rose to the top (row ${still[0]}): Up was held on`);
  console.log(`Up held: the balloon rose from row ${start} to ${rising[0]}; the page lost the ` +
              `focus and the balloon coasted to row ${still[0]} and stopped`);
  await checkStillRunning(page);
}

// The status line's seconds against the clock: the race counts frames at 60 a second,
// so they are real seconds only if the page keeps a steady 60 frames a second.
async function caseStatusSecondsAreRealSeconds({ browser, address }) {
  const first = 1;
  const span = 8;
  const page = await openPage(browser, address);
  const secondBegins = async (seconds) => {
    await poll(async () => (await readRaceTime(page)) >= seconds, 1000 * (span + 5),
               `the status line to read '${STATUS_PREFIX}${seconds}'`, 5);
    return performance.now();
  };
  const began = await secondBegins(first);
  const framesBefore = await page.evaluate(() => Module.framesShown);
  const ended = await secondBegins(first + span);
  const frames = (await page.evaluate(() => Module.framesShown)) - framesBefore;
  const real = (ended - began) / 1000;
  console.log(`${span} seconds of the status line took ${real.toFixed(3)} s; ` +
              `${(frames / real).toFixed(1)} frames a second`);
  check(Math.abs(real - span) / span < 0.03, `${span} status seconds took ${real.toFixed(3)} s`);
}

// The canvas as the page lays it out, and the page's middle that it has to fit.
const canvasBox = (page) => page.$eval('#screen', (canvas) => {
  const box = canvas.getBoundingClientRect();
  const area = canvas.parentElement.getBoundingClientRect();
  return { x: box.x - area.x, y: box.y - area.y, width: box.width, height: box.height,
           areaWidth: area.width, areaHeight: area.height };
});

const toggleFullScreen = async (page) => {
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
};

// Whatever the page's size, the canvas is the largest 4:3 rectangle of the page, centred,
// and at least 1 x in a window of the game's size or larger; at twice the game's size
// every pixel of the game is a sharp 2 x 2 square of the same colour.  Alt+Enter takes the
// page to full screen and back.
async function caseCanvasFillsPage({ browser, address }) {
  const page = await openPage(browser, address);
  await waitForRaceTime(page, 0);
  const problems = [];
  for (const [width, height] of [[1000, 700], [700, 1000], [1111, 555], [800, 600], [1024, 768], [1600, 1264]]) {
    await page.setViewport({ width, height });
    const box = await poll(async () => {
      const b = await canvasBox(page);
      return Math.abs(b.width - b.areaWidth) <= 1 || Math.abs(b.height - b.areaHeight) <= 1 ? b : null;
    }, 2000, `the canvas to fill a page of ${width} x ${height}`);
    const where = `page ${width} x ${height}: canvas ${box.width} x ${box.height} at (${box.x}, ${box.y})`;
    if (box.width > box.areaWidth || box.height > box.areaHeight) problems.push(`${where} does not fit`);
    if (Math.abs(box.width * 3 - box.height * 4) > 4) problems.push(`${where} is not 4:3`);
    // The title and the line of keys take no room from the race in a window of its size.
    if (width >= WIDTH && height >= HEIGHT && box.width < WIDTH) problems.push(`${where} is smaller than 1 x`);
    if (Math.abs(2 * box.x + box.width - box.areaWidth) > 2 ||
        Math.abs(2 * box.y + box.height - box.areaHeight) > 2) problems.push(`${where} is not centred`);
  }
  check(problems.length === 0, problems.join('\n'));

  await toggleFullScreen(page);
  await poll(() => page.evaluate(() => document.fullscreenElement !== null), 2000, 'Alt+Enter to go full screen');
  await toggleFullScreen(page);
  await poll(() => page.evaluate(() => document.fullscreenElement === null), 2000, 'Alt+Enter to leave full screen');

  // The last frame stays on the canvas when the race is over: a still picture to compare.
  await page.keyboard.press('Escape');
  await waitForExit(page, 5000);
  await page.$eval('#ending', (ending) => { ending.hidden = true; });
  const frame = await readCanvas(page);
  const box = await page.$eval('#screen', (canvas) => canvas.getBoundingClientRect().toJSON());
  check(box.width === 2 * WIDTH && box.height === 2 * HEIGHT, `the canvas is ${box.width} x ${box.height}`);
  const shot = decodePng(await page.screenshot({ clip: { x: box.x, y: box.y, width: box.width, height: box.height } }));
  let unlike = 0;
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) if (!same(shot.pixel(x, y), frame.pixel(x >> 1, y >> 1))) ++unlike;
  }
  check(unlike === 0, `${unlike} of the page's pixels differ from the game's pixel they show`);
}

// ---- Small windows -------------------------------------------------------------------

// The picture reduced by averaging: each pixel of a width x height picture the mean of
// the picture's pixels it covers, each weighed by the share of it that it covers.
function averagedReduction(image, width, height) {
  const out = Buffer.alloc(3 * width * height);
  const stepX = image.width / width;
  const stepY = image.height / height;
  for (let y = 0; y < height; ++y) {
    const fromY = y * stepY;
    const toY = fromY + stepY;
    for (let x = 0; x < width; ++x) {
      const fromX = x * stepX;
      const toX = fromX + stepX;
      const sum = [0, 0, 0];
      for (let sy = Math.floor(fromY); sy < toY; ++sy) {
        const high = Math.min(toY, sy + 1) - Math.max(fromY, sy);
        for (let sx = Math.floor(fromX); sx < toX; ++sx) {
          const wide = Math.min(toX, sx + 1) - Math.max(fromX, sx);
          const pixel = image.pixel(sx, sy);
          for (let c = 0; c < 3; ++c) sum[c] += wide * high * pixel[c];
        }
      }
      for (let c = 0; c < 3; ++c) out[3 * (y * width + x) + c] = Math.round(sum[c] / (stepX * stepY));
    }
  }
  return { width, height, rgb: out, pixel(x, y) { const i = 3 * (y * width + x); return [out[i], out[i + 1], out[i + 2]]; } };
}

// The canvas as the page shows it, nothing over it.
async function shownPicture(page) {
  await page.evaluate(() => {
    for (const element of document.querySelectorAll('header, footer, #ending, #loading, #give-up')) {
      element.style.visibility = 'hidden';
    }
  });
  const box = await page.$eval('#screen', (canvas) => canvas.getBoundingClientRect().toJSON());
  return decodePng(await page.screenshot({ clip: { x: box.x, y: box.y, width: box.width, height: box.height } }));
}

// A phone upright and a small window show the last frame of a race reduced by averaging:
// compared with an averaged reduction of the frame as shown at 1 x, the gauge's lines at
// the left edge and the whole picture keep their brightness, where dropping pixels would
// lose or double them.
async function caseSmallWindowsKeepGaugeLines({ browser, address }) {
  const page = await openPage(browser, address);
  await poll(() => page.evaluate(() => window.Module && Module.framesShown >= 60), 10000, 'a second of the race');
  await page.keyboard.press('Escape');
  await waitForExit(page, 5000);
  // A window that shows the picture at 1 x.
  const around = await page.evaluate(() => {
    const area = document.getElementById('screen').parentElement.getBoundingClientRect();
    return { width: innerWidth - area.width, height: innerHeight - area.height };
  });
  await page.setViewport({ width: WIDTH + around.width, height: HEIGHT + around.height });
  await sleep(300);
  const whole = await shownPicture(page);
  check(whole.width === WIDTH && whole.height === HEIGHT, `the picture is ${whole.width} x ${whole.height} at 1 x`);
  const problems = [];
  for (const [width, height] of [[390, 844], [500, 375]]) {
    await page.setViewport({ width, height });
    await poll(async () => (await page.$eval('#screen', (canvas) => {
      const box = canvas.getBoundingClientRect();
      return box.right <= innerWidth + 1 && box.bottom <= innerHeight + 1;
    })), 2000, `the picture to fit a window of ${width} x ${height}`);
    await sleep(500);
    const shot = await shownPicture(page);
    const want = averagedReduction(whole, shot.width, shot.height);
    const gaugeColumns = Math.ceil((40 * shot.width) / WIDTH);
    let gaugeDifference = 0;
    let gaugeCount = 0;
    let far = 0;
    for (let y = 0; y < shot.height; ++y) {
      for (let x = 0; x < shot.width; ++x) {
        const got = shot.pixel(x, y);
        const expected = want.pixel(x, y);
        const difference = Math.max(...got.map((g, c) => Math.abs(g - expected[c])));
        if (difference > 3) ++far;
        if (x < gaugeColumns) {
          gaugeDifference += difference;
          ++gaugeCount;
        }
      }
    }
    const gaugeMean = gaugeDifference / gaugeCount;
    const farShare = far / (shot.width * shot.height);
    console.log(`${width} x ${height}: picture ${shot.width} x ${shot.height}; the gauge's columns differ from ` +
                `the averaged reduction by ${gaugeMean.toFixed(2)} levels on average; ` +
                `${(100 * farShare).toFixed(2)}% of all pixels by more than 3`);
    if (gaugeMean > 1 || farShare > 0.005) problems.push(`${width} x ${height}: the picture is not the averaged reduction`);
  }
  check(problems.length === 0, problems.join('\n'));
}

// ---- Winning ------------------------------------------------------------------------

// The trophy on the canvas as the page lays it out, in the page's pixels.
const TROPHY = { left: 277, top: 147, right: 523, bottom: 453 };
async function trophyOnPage(page) {
  const box = await page.$eval('#screen', (canvas) => canvas.getBoundingClientRect().toJSON());
  const scale = box.width / WIDTH;
  return { left: box.x + TROPHY.left * scale, top: box.y + TROPHY.top * scale,
           right: box.x + TROPHY.right * scale, bottom: box.y + TROPHY.bottom * scale };
}
const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const boxOf = (page, selector) => page.$eval(selector, (element) => element.getBoundingClientRect().toJSON());

// After a win the page says so, below the trophy, and neither its word that a key is
// wanted nor its box at the end covers any of the trophy.  The win is reached the
// cheapest way, by moving the player's balloon ahead in the game's memory: the game's
// own frame then finds it leading.
async function caseWinIsSaidClearOfTheTrophy({ browser, address }, args) {
  const trophy = readBmp(path.join(args.pictures, 'trophy.bmp'));
  const page = await openPage(browser, address);
  await page.setViewport({ width: WIDTH, height: HEIGHT });
  await waitForRaceTime(page, 0);
  await leadTheField(page);
  await poll(() => page.evaluate(() => document.getElementById('loading').classList.contains('prompt')), 5000,
             'the victory screen to wait for a key');
  const frame = await readCanvas(page, TROPHY.left, TROPHY.top, trophy.width, trophy.height);
  let drawn = 0;
  let same_ = 0;
  for (let y = 0; y < trophy.height; ++y) {
    for (let x = 0; x < trophy.width; ++x) {
      if (same(trophy.pixel(x, y), KEY_COLOUR)) continue;
      ++drawn;
      if (same(trophy.pixel(x, y), frame.pixel(x, y))) ++same_;
    }
  }
  check(same_ > 0.9 * drawn, `the trophy is not on the canvas (${same_} of ${drawn} of its pixels)`);
  const onPage = await trophyOnPage(page);
  const prompt = await boxOf(page, '#loading');
  check(!overlaps(prompt, onPage), `the word that a key is wanted covers the trophy: ${JSON.stringify(prompt)}`);
  await sleep(2500);
  await page.keyboard.press('Space');
  const end = await waitForExit(page, 3000);
  check(end.status === 0 && end.ending === 'You won the race!', `after the win the page says '${end.ending}'`);
  const ending = await boxOf(page, '#ending');
  check(!overlaps(ending, onPage), `the end box ${JSON.stringify(ending)} covers the trophy ${JSON.stringify(onPage)}`);
  check(ending.bottom <= HEIGHT && ending.left >= 0 && ending.right <= WIDTH, 'the end box leaves the window');
  console.log(`won; the page says '${end.ending}' clear of the trophy`);
}

const CASES = {
  small_windows_keep_gauge_lines: caseSmallWindowsKeepGaugeLines,
  win_is_said_clear_of_the_trophy: caseWinIsSaidClearOfTheTrophy,
  first_frames: caseFirstFrames,
  arrow_keys_steer: caseArrowKeysSteer,
  escape_ends_race: caseEscapeEndsRace,
  missing_picture: caseMissingPicture,
  focus_loss_releases_keys: caseFocusLossReleasesKeys,
  status_seconds_are_real_seconds: caseStatusSecondsAreRealSeconds,
  canvas_fills_page: caseCanvasFillsPage,
};

// The other drivers read the race as these cases do.
module.exports = { playerBalloonTop, waitForRaceTime, waitForExit, checkStillRunning, raceTime };

if (require.main === module) runCaseFromCommandLine('browser_test.cjs', CASES);
