#!/usr/bin/env node
// The page's controls beside the keyboard, in a real browser: touches through the
// browser's own input on an emulated phone, the give-up button, and gamepads fed to the
// page at navigator.getGamepads, the browser's boundary.  One run is one test case:
//
//     controls_test.cjs <case> --page <built page folder> --pictures <painted pictures folder>
'use strict';

const path = require('node:path');
const {
  check, sleep, poll, openPage, readCanvas, readBmp, leadTheField, runCaseFromCommandLine,
} = require('./page_session.cjs');
const { playerBalloonTop, waitForRaceTime, waitForExit, checkStillRunning } = require('./browser_test.cjs');

// A phone held sideways and upright, with a touch screen.
const LANDSCAPE_PHONE = { width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true };
const PORTRAIT_PHONE = { width: 390, height: 844, isMobile: true, hasTouch: true };

const HOLD_MS = 200;

// A new tab that is a phone from the start: turning an open page into one reloads it.
async function openPhonePage(browser, address, viewport) {
  const page = await openPage(browser, 'about:blank');
  await page.setViewport(viewport);
  await page.goto(address, { waitUntil: 'load' });
  return page;
}
const balloonOf = (args) => readBmp(path.join(args.pictures, 'b0.bmp'));
// Only the player's columns are read, so that a hold is let go soon after the balloon moved.
const PLAYER_COLUMN = 100;
async function balloonTop(page, balloon) {
  const strip = await readCanvas(page, PLAYER_COLUMN, 0, balloon.width, 600);
  return playerBalloonTop({ pixel: (x, y) => strip.pixel(x - PLAYER_COLUMN, y) }, balloon);
}

// Where on the page a share of the canvas's width and height lies.
async function onCanvas(page, across, down) {
  const box = await page.$eval('#screen', (canvas) => canvas.getBoundingClientRect().toJSON());
  return { x: Math.round(box.x + across * box.width), y: Math.round(box.y + down * box.height) };
}

// Touches through the DevTools protocol, which takes several fingers at once: each call
// gives the fingers that touch now.  New fingers go down with all those that touch, and
// lifted ones are named as they go.
async function touchScreen(page) {
  const client = await page.createCDPSession();
  let touching = [];
  return async (points) => {
    const now = points.map(({ x, y, id }) => ({ x, y, id }));
    const lifted = touching.filter((old) => !now.some((p) => p.id === old.id));
    const pressed = now.filter((p) => !touching.some((old) => old.id === p.id));
    touching = now;
    if (lifted.length) await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: lifted });
    if (pressed.length) await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: now });
  };
}

// Waits until the balloon has moved more than `by` rows in `direction` from `from`.
async function balloonMoves(page, balloon, from, direction, what, by = 20) {
  return (await poll(async () => {
    const top = await balloonTop(page, balloon);
    return (top - from) * direction > by ? [top] : null;
  }, 5000, what))[0];
}

// Waits until two reads 300 ms apart find the balloon at the same row.
async function balloonStops(page, balloon, what) {
  return (await poll(async () => {
    const first = await balloonTop(page, balloon);
    await sleep(300);
    const second = await balloonTop(page, balloon);
    return first === second ? [second] : null;
  }, 10000, what))[0];
}

async function caseTouchSteersByHalf({ browser, address }, args) {
  const balloon = balloonOf(args);
  const page = await openPhonePage(browser, address, LANDSCAPE_PHONE);
  let top = playerBalloonTop(await waitForRaceTime(page, 0), balloon);
  const upper = { ...(await onCanvas(page, 0.5, 0.25)), id: 1 };
  const lower = { ...(await onCanvas(page, 0.5, 0.75)), id: 2 };
  const touch = await touchScreen(page);

  // Each finger is held for a fifth of a second: long enough to move the balloon, short
  // enough that it coasts to a stop well inside the playfield once the finger lifts.
  await touch([upper]);
  await sleep(HOLD_MS);
  await touch([]);
  const risen = await balloonMoves(page, balloon, top, -1, 'a touch on the upper half to lift the balloon');
  const restedHigh = await balloonStops(page, balloon, 'the balloon to stop once the finger lifted');
  check(restedHigh > -99, `the balloon went on to the top (row ${restedHigh}) after the finger lifted`);
  console.log(`upper half: the balloon rose from row ${top} past ${risen}, and stopped at ${restedHigh} once the finger lifted`);

  top = restedHigh;
  await touch([lower]);
  await sleep(HOLD_MS);
  await touch([]);
  const sunk = await balloonMoves(page, balloon, top, 1, 'a touch on the lower half to sink the balloon');
  const restedLow = await balloonStops(page, balloon, 'the balloon to stop once the finger lifted');
  check(restedLow < 501, `the balloon went on to the bottom (row ${restedLow}) after the finger lifted`);
  console.log(`lower half: the balloon sank from row ${top} past ${sunk}, and stopped at ${restedLow}`);

  // A finger on the lower half, then one on the upper: the last one pressed steers, and
  // when it lifts, the first steers again.
  top = restedLow;
  await touch([lower]);
  await touch([lower, upper]);
  const climbing = await balloonMoves(page, balloon, top, -1, 'the second finger, on the upper half, to lift the balloon');
  await touch([lower]);
  const sinking = await balloonMoves(page, balloon, climbing, 1, 'the first finger to sink the balloon again');
  await touch([]);
  console.log(`two fingers: the last pressed lifted the balloon to row ${climbing}; lifting it, the first sank it to ${sinking}`);
  await checkStillRunning(page);
}

async function caseGiveUpControlEndsRace({ browser, address }) {
  const page = await openPhonePage(browser, address, LANDSCAPE_PHONE);
  await waitForRaceTime(page, 0);
  check(await page.$eval('#give-up', (b) => getComputedStyle(b).display !== 'none'),
        'the give-up button is not shown on a touch screen');
  await page.tap('#give-up');
  const end = await waitForExit(page, 5000);
  check(end.status === 0, `the give-up button ended the game with status ${end.status}`);
  check(end.ending === 'You gave up the race.', `the page says '${end.ending}' at the end`);
  console.log(`the give-up button ended the race; the page says '${end.ending}'`);
}

async function caseTapLeavesVictoryScreen({ browser, address }) {
  const page = await openPhonePage(browser, address, LANDSCAPE_PHONE);
  await waitForRaceTime(page, 0);
  const middle = await onCanvas(page, 0.5, 0.5);
  const tap = async () => {
    const touch = await touchScreen(page);
    await touch([{ ...middle, id: 1 }]);
    await touch([]);
  };
  await leadTheField(page);
  // The race stops: its frames are shown no more.
  const framesAtWin = await poll(async () => {
    const before = await page.evaluate(() => Module.framesShown);
    await sleep(300);
    const after = await page.evaluate(() => Module.framesShown);
    return before === after ? [after] : null;
  }, 3000, 'the race to stop at the win');
  const won = Date.now();
  // A tap during the victory's pause of two seconds is thrown away with the keys.
  await tap();
  await sleep(2500 - (Date.now() - won));
  await checkStillRunning(page);
  const tapped = Date.now();
  await tap();
  const end = await waitForExit(page, 2000);
  check(end.status === 0 && end.ending === 'You won the race!',
        `the tap ended the game with status ${end.status}, the page saying '${end.ending}'`);
  console.log(`the race was won (${framesAtWin[0]} frames shown); a tap during the pause was ignored, ` +
              `one after it left the victory screen in ${((Date.now() - tapped) / 1000).toFixed(2)} s`);
}

// The test's own gamepads stand in for the browser's: navigator.getGamepads gives what
// window.testPads holds, in the standard layout.
const FAKE_GAMEPADS = () => {
  window.testPads = [];
  const pad = (state) => ({
    connected: true, mapping: 'standard', id: 'test pad',
    axes: [0, state.stickY || 0, 0, 0],
    buttons: Array.from({ length: 17 }, (_, i) => ({ pressed: !!(state.buttons || []).includes(i), value: 0 })),
  });
  navigator.getGamepads = () => [0, 1, 2, 3].map((i) => (window.testPads[i] ? pad(window.testPads[i]) : null));
};
const setPads = (page, pads) => page.evaluate((pads) => { window.testPads = pads; }, pads);
const DPAD_UP = 12;
const BACK = 8;

async function caseGamepadSteersAndGivesUp({ browser, address }, args) {
  const balloon = balloonOf(args);
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(FAKE_GAMEPADS);
  page.consoleLines = [];
  await page.goto(address, { waitUntil: 'load' });
  let top = playerBalloonTop(await waitForRaceTime(page, 0), balloon);

  // Each control is held for a fifth of a second, as the fingers are.
  await setPads(page, [{ buttons: [DPAD_UP] }]);
  await sleep(HOLD_MS);
  await setPads(page, [{}]);
  const risen = await balloonMoves(page, balloon, top, -1, 'the d-pad held up to lift the balloon');
  top = await balloonStops(page, balloon, 'the balloon to stop once the d-pad was let go');
  check(top > -99, `the balloon went on to the top (row ${top}) after the d-pad was let go`);
  console.log(`d-pad up lifted the balloon past row ${risen}; let go, it stopped at ${top}`);

  // The second pad's stick, past its dead zone, while the first pad sits idle; unplugged
  // while held, it lets go.
  await setPads(page, [{}, { stickY: 0.9 }]);
  await sleep(HOLD_MS);
  await setPads(page, [{}]);
  const sunk = await balloonMoves(page, balloon, top, 1, "the second pad's stick pushed down to sink the balloon");
  const rested = await balloonStops(page, balloon, 'the balloon to stop once the pad was unplugged');
  check(rested < 501, `the balloon went on to the bottom (row ${rested}) after its pad was unplugged`);
  console.log(`the second pad's stick sank the balloon past row ${sunk}; unplugged, it stopped at ${rested}`);

  // A stick resting inside the dead zone steers nothing.
  await setPads(page, [{ stickY: -0.3 }]);
  await sleep(500);
  const idle = await balloonStops(page, balloon, 'the balloon to stay still with the stick in its dead zone');
  check(Math.abs(idle - rested) <= 2, `a stick in its dead zone moved the balloon from row ${rested} to ${idle}`);

  await setPads(page, [{ buttons: [BACK] }]);
  const end = await waitForExit(page, 5000);
  check(end.status === 0 && end.ending === 'You gave up the race.',
        `Back ended the game with status ${end.status}, the page saying '${end.ending}'`);
  console.log(`Back gave the race up; the page says '${end.ending}'`);
}

// Upright and sideways on a phone: nothing scrolls, the picture keeps its shape, sideways
// it takes the screen's whole height, upright the pads fill the room below it.  On a
// desktop page none of the touch controls shows.
async function casePhoneLayout({ browser, address }, args) {
  const page = await openPage(browser, address);
  await waitForRaceTime(page, 0);
  const layout = () => page.evaluate(() => {
    const box = (selector) => document.querySelector(selector).getBoundingClientRect().toJSON();
    const shown = (selector) => getComputedStyle(document.querySelector(selector)).display !== 'none';
    return {
      canvas: box('#screen'), pads: shown('#touch-pads') ? box('#touch-pads') : null,
      giveUp: shown('#give-up'), marks: shown('.touch-mark'),
      scrolls: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
      width: innerWidth, height: innerHeight,
    };
  });
  const problems = [];
  const desktop = await layout();
  if (desktop.giveUp || desktop.marks || desktop.pads) problems.push('a desktop page shows touch controls');

  // Turned into a phone, the page reloads.
  await page.setViewport(LANDSCAPE_PHONE);
  await waitForRaceTime(page, 0);
  const sideways = await poll(async () => {
    const l = await layout();
    // The page lays the picture out again on its next turn after the screen turned.
    return l.width === LANDSCAPE_PHONE.width && l.canvas.height <= l.height + 1 ? l : null;
  }, 2000, 'the page to take the phone held sideways');
  if (Math.abs(sideways.canvas.height - sideways.height) > 1) {
    problems.push(`sideways the picture is ${sideways.canvas.height} of the screen's ${sideways.height} pixels high`);
  }
  if (!sideways.giveUp || !sideways.marks) problems.push('sideways the give-up button or the marks are missing');

  await page.setViewport(PORTRAIT_PHONE);
  await waitForRaceTime(page, 0);
  const upright = await poll(async () => {
    const l = await layout();
    return l.width === PORTRAIT_PHONE.width && l.canvas.width <= l.width + 1 ? l : null;
  }, 2000, 'the page to take the phone held upright');
  if (Math.abs(upright.canvas.width - upright.width) > 1) {
    problems.push(`upright the picture is ${upright.canvas.width} of the screen's ${upright.width} pixels wide`);
  }
  if (!upright.pads || upright.pads.top < upright.canvas.bottom - 1 || upright.pads.bottom < upright.height - 1) {
    problems.push(`upright the pads do not fill the room below the picture: ${JSON.stringify(upright.pads)}`);
  }
  for (const [name, l] of [['sideways', sideways], ['upright', upright]]) {
    if (l.scrolls) problems.push(`${name} the page scrolls`);
    if (Math.abs(l.canvas.width * 3 - l.canvas.height * 4) > 4) problems.push(`${name} the picture is not 4:3`);
  }
  check(problems.length === 0, problems.join('\n'));

  // Upright, the pad below the picture that says climb lifts the balloon.
  const balloon = balloonOf(args);
  const from = await balloonTop(page, balloon);
  const pad = await page.$eval('.touch-pad', (p) => p.getBoundingClientRect().toJSON());
  const touch = await touchScreen(page);
  await touch([{ x: pad.x + pad.width / 2, y: pad.y + pad.height / 2, id: 1 }]);
  await sleep(HOLD_MS);
  await touch([]);
  await balloonMoves(page, balloon, from, -1, 'the climb pad to lift the balloon');
  await checkStillRunning(page);
  console.log(`sideways the picture is ${sideways.canvas.width} x ${sideways.canvas.height} on a ` +
              `${sideways.width} x ${sideways.height} screen; upright ${upright.canvas.width} x ` +
              `${upright.canvas.height} with the pads below`);
}

const CASES = {
  touch_steers_by_half: caseTouchSteersByHalf,
  give_up_control_ends_race: caseGiveUpControlEndsRace,
  tap_leaves_victory_screen: caseTapLeavesVictoryScreen,
  gamepad_steers_and_gives_up: caseGamepadSteersAndGivesUp,
  phone_layout: casePhoneLayout,
};

runCaseFromCommandLine('controls_test.cjs', CASES);
