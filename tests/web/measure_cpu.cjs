#!/usr/bin/env node
// The processor the page's race costs beside the desktop game's, side by side in one run:
// every page given runs in a headless Chromium of its own while the desktop game runs in
// a virtual X server, all at the same time, and each process's share of one core is read
// from its own accounting (/proc) over the same seconds.  For the page, the renderer (the
// page's scripts, the game and the canvas) and the GPU process (which composes the page,
// in software here); for the desktop, the game and its X server.
//
//     measure_cpu.cjs --game build/release/game/balloons --page build/web/page [--page DIR ...]
//                     [--seconds 30]
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { sleep, withSession, openPage } = require('./page_session.cjs');

const TICKS_PER_SECOND = Number(childProcess.execSync('getconf CLK_TCK', { encoding: 'utf8' }));
const WARM_UP_MS = 5000;

// Processor time used by a process so far, in seconds; its own threads' time, not its
// children's.
function cpuSeconds(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) / TICKS_PER_SECOND;
}

function descendants(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // Gone meanwhile.
    }
  }
  const all = [];
  const walk = (p) => (children.get(p) || []).forEach((child) => { all.push(child); walk(child); });
  walk(pid);
  return all;
}

// The browser's processes of one kind (--type=renderer, --type=gpu-process).
function browserProcesses(browser, type) {
  return descendants(browser.process().pid).filter((pid) => {
    try {
      // Processes forked from the zygote write their arguments back as one line.
      return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/).includes(`--type=${type}`);
    } catch {
      return false;
    }
  });
}

function startXServer() {
  const server = childProcess.spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp',
                                             '-noreset'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let number = '';
    server.stdio[3].on('data', (chunk) => {
      number += chunk;
      if (number.includes('\n')) resolve({ server, display: `:${number.trim()}` });
    });
    server.once('exit', () => reject(new Error('Xvfb did not start')));
  });
}

// Every page, each in its own browser, at once; body gets [{ folder, browser }].
async function withPages(folders, body, opened = []) {
  if (opened.length === folders.length) return body(opened);
  const folder = folders[opened.length];
  return withSession(folder, async ({ browser, address }) => {
    const page = await openPage(browser, address);
    // The page as large as shows the race at its own size, as the desktop window does.
    const around = await page.evaluate(() => {
      const area = document.getElementById('screen').parentElement.getBoundingClientRect();
      return { width: innerWidth - area.width, height: innerHeight - area.height };
    });
    await page.setViewport({ width: 800 + around.width, height: 600 + around.height });
    return withPages(folders, body, [...opened, { folder, browser }]);
  });
}

async function main() {
  const args = { page: [], seconds: '30' };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    if (name === 'page') args.page.push(path.resolve(argv[i + 1]));
    else args[name] = argv[i + 1];
  }
  if (!args.game || args.page.length === 0) {
    throw new Error('usage: measure_cpu.cjs --game GAME --page DIR [--page DIR ...] [--seconds N]');
  }
  const game = path.resolve(args.game);
  const seconds = Number(args.seconds);
  const { server, display } = await startXServer();
  const desktop = childProcess.spawn(game, [], { cwd: path.dirname(game), env: { ...process.env, DISPLAY: display },
                                                 stdio: 'ignore' });
  try {
    await withPages(args.page, async (pages) => {
      await sleep(WARM_UP_MS);
      const measured = [
        { name: 'desktop game', pids: () => [desktop.pid] },
        { name: 'its X server', pids: () => [server.pid] },
      ];
      for (const { folder, browser } of pages) {
        measured.push({ name: `${folder}: renderer`, pids: () => browserProcesses(browser, 'renderer') });
        measured.push({ name: `${folder}: GPU process`, pids: () => browserProcesses(browser, 'gpu-process') });
      }
      const total = (entry) => entry.pids().reduce((sum, pid) => sum + cpuSeconds(pid), 0);
      const before = measured.map(total);
      const started = process.hrtime.bigint();
      await sleep(seconds * 1000);
      const after = measured.map(total);
      const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
      const share = measured.map((entry, i) => (100 * (after[i] - before[i])) / elapsed);
      console.log(`share of one core over the same ${elapsed.toFixed(1)} s, all running side by side:`);
      measured.forEach((entry, i) => console.log(`  ${entry.name.padEnd(60)} ${share[i].toFixed(1).padStart(6)} %`));
      const desktopShare = share[0] + share[1];
      console.log(`  ${'desktop game and its X server together'.padEnd(60)} ${desktopShare.toFixed(1).padStart(6)} %`);
      pages.forEach(({ folder }, p) => {
        const pageShare = share[2 + 2 * p] + share[3 + 2 * p];
        console.log(`  ${`${folder}: renderer and GPU process together`.padEnd(60)} ${pageShare.toFixed(1).padStart(6)} %` +
                    ` (${(pageShare / desktopShare).toFixed(2)} x the desktop's)`);
      });
    });
  } finally {
    desktop.kill();
    server.kill();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
