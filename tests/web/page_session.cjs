// What the browser tests and the page's measurements share: the built page served over
// HTTP on 127.0.0.1 at a free port, Debian's Chromium started headless with a fresh profile
// and driven through puppeteer-core, and the canvas read back as the player sees it.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch {
  throw new Error(`puppeteer-core is missing: run 'npm ci' in ${__dirname}`);
}

const WIDTH = 800;
const HEIGHT = 600;

class Failure extends Error {}

function check(condition, message) {
  if (!condition) throw new Failure(message);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Calls predicate until it gives something truthy, for at most timeoutMs.
async function poll(predicate, timeoutMs, what, intervalMs = 20) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const result = await predicate();
    if (result) return result;
    if (Date.now() > deadline) throw new Failure(`timed out after ${timeoutMs / 1000} s waiting for ${what}`);
    await sleep(intervalMs);
  }
}

// ---- The page over HTTP --------------------------------------------------------------

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// A static server of the page's folder, as any file server would serve it: it compresses
// nothing, and answers a browser that asks whether its copy is still the file's with "not
// modified" and no body.  The browser must ask every time, so that a file changed between
// two visits is the new one.  server.bytesSent counts the bytes of the files it has sent.
function servePage(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
    const headers = { 'Cache-Control': 'no-cache', 'Last-Modified': modified.toUTCString() };
    const since = Date.parse(request.headers['if-modified-since'] || '');
    if (since >= modified.getTime()) {
      response.writeHead(304, headers).end();
      return;
    }
    response.writeHead(200, {
      ...headers,
      'Content-Type': CONTENT_TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': fs.statSync(file).size,
    });
    const stream = fs.createReadStream(file);
    stream.on('data', (chunk) => { server.bytesSent += chunk.length; });
    stream.pipe(response);
  });
  server.bytesSent = 0;
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

// ---- The browser ---------------------------------------------------------------------

function findChromium() {
  const named = process.env.BROWSER;
  if (named) return named;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = childProcess.spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  throw new Failure("no Chromium found: install the Debian package chromium, or name one in BROWSER");
}

async function launchBrowser(profile) {
  const args = [
    '--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, `--window-size=${WIDTH + 40},${HEIGHT + 120}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: findChromium(),
    headless: false, // the flag above asks for the headless browser itself
    args,
    defaultViewport: { width: WIDTH + 40, height: HEIGHT + 120 },
    protocolTimeout: 60000,
  });
}

// One browser with a fresh profile for one test, gone again however the test ends.
async function withBrowser(body) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'balloons-chromium-'));
  let browser;
  try {
    browser = await launchBrowser(profile);
    return await body(browser);
  } finally {
    if (browser) await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// One browser and one server of the page for one test.
async function withSession(folder, body) {
  const server = await servePage(folder);
  try {
    const address = `http://127.0.0.1:${server.address().port}/`;
    return await withBrowser((browser) => body({ browser, address, server }));
  } finally {
    server.close();
  }
}

// A new tab on the page; what the game writes to the console is kept in page.consoleLines.
async function openPage(browser, url) {
  const page = await browser.newPage();
  page.consoleLines = [];
  page.on('console', (message) => page.consoleLines.push(message.text()));
  page.on('pageerror', (error) => page.consoleLines.push(`page error: ${error.message}`));
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// ---- Reading the canvas --------------------------------------------------------------

class Image {
  constructor(width, height, rgb) {
    Object.assign(this, { width, height, rgb });
  }

  pixel(x, y) {
    const i = 3 * (y * this.width + x);
    return [this.rgb[i], this.rgb[i + 1], this.rgb[i + 2]];
  }

  equals(other) {
    return this.rgb.equals(other.rgb);
  }
}

// The game's last frame in a rectangle, as red, green and blue bytes: the canvas's own
// pixels while the canvas holds the game's own size, else the frame it was reduced from.
async function readCanvas(page, x = 0, y = 0, width = WIDTH, height = HEIGHT) {
  await poll(() => page.evaluate(() => Boolean(window.Module && Module.screenView)), 10000, 'the canvas to show the game');
  const base64 = await page.evaluate((x, y, width, height) => {
    const view = Module.screenView;
    const ownSize = view.context.canvas.width === 800 && view.context.canvas.height === 600;
    const rgba = ownSize ? view.read(x, y, width, height) : view.readFrame(x, y, width, height);
    const rgb = new Uint8Array(width * height * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
      rgb[j] = rgba[i];
      rgb[j + 1] = rgba[i + 1];
      rgb[j + 2] = rgba[i + 2];
    }
    let text = '';
    for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
    return btoa(text);
  }, x, y, width, height);
  return new Image(width, height, Buffer.from(base64, 'base64'));
}

// The 24-bit uncompressed BMP files that the build paints.
function readBmp(file) {
  const data = fs.readFileSync(file);
  check(data.toString('latin1', 0, 2) === 'BM', `${file} is not a BMP file`);
  const offset = data.readUInt32LE(10);
  const width = data.readInt32LE(18);
  const height = data.readInt32LE(22);
  const bits = data.readUInt16LE(28);
  check(bits === 24 || bits === 32, `${file}: only 24- or 32-bit files are read here`);
  const step = bits / 8;
  const rowBytes = Math.floor((width * step + 3) / 4) * 4;
  const rows = Math.abs(height);
  const rgb = Buffer.alloc(3 * width * rows);
  for (let y = 0; y < rows; ++y) {
    const stored = height > 0 ? rows - 1 - y : y;
    for (let x = 0; x < width; ++x) {
      const at = offset + stored * rowBytes + x * step;
      rgb[3 * (y * width + x)] = data[at + 2];
      rgb[3 * (y * width + x) + 1] = data[at + 1];
      rgb[3 * (y * width + x) + 2] = data[at];
    }
  }
  return new Image(width, rows, rgb);
}

// The 8-bit RGB or RGBA, non-interlaced PNG pictures that the browser's screenshots are.
function decodePng(png) {
  check(png.readUInt32BE(0) === 0x89504e47, 'not a PNG picture');
  let width = 0;
  let height = 0;
  let channels = 0;
  const compressed = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
      check(body[8] === 8 && (body[9] === 2 || body[9] === 6) && body[12] === 0,
            'only 8-bit RGB or RGBA PNG pictures without interlacing are read here');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? rows[y * stride + x - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const upLeft = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      const paeth = () => {
        const p = left + up - upLeft;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        return a <= b && a <= c ? left : b <= c ? up : upLeft;
      };
      const predictor = [0, left, up, (left + up) >> 1, filter === 4 ? paeth() : 0][filter];
      rows[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  const rgb = Buffer.alloc(3 * width * height);
  for (let i = 0, j = 0; i < rows.length; i += channels, j += 3) rows.copy(rgb, j, i, i + 3);
  return new Image(width, height, rgb);
}

// The cheapest honest way to a win, a hook of the tests' alone: the race's state is found
// in the game's memory (the frame counter, the scroll, 12 racers, the place, then the
// unused racer 0 all zeros and every racer within the playfield's height), and the player's
// balloon is moved far ahead of the field, as the native tests do.  The game itself then
// wins on its next frame and shows the victory screen; nothing of the page is changed.
const RACER_BYTES = 40;
async function leadTheField(page) {
  const found = await page.evaluate((racerBytes) => {
    const heap = Module.HEAPU8.buffer;
    const ints = new Int32Array(heap);
    const doubles = new Float64Array(heap);
    for (let at = 0; at + 16 + 13 * racerBytes < heap.byteLength; at += 8) {
      const i = at >> 2;
      if (ints[i + 2] !== 12 || ints[i + 3] < 1 || ints[i + 3] > 12 || ints[i] < 1) continue;
      let zeros = true;
      for (let k = 0; k < racerBytes / 4; ++k) zeros = zeros && ints[i + 4 + k] === 0;
      if (!zeros) continue;
      let inside = true;
      for (let r = 1; r <= 12; ++r) {
        const y = doubles[(at + 16 + r * racerBytes + 8) >> 3];
        inside = inside && y >= -99 && y <= 501;
      }
      if (!inside) continue;
      doubles[(at + 16 + racerBytes) >> 3] = 100000;
      return at;
    }
    return null;
  }, RACER_BYTES);
  check(found !== null, "the race's state was not found in the game's memory");
}

// The main of a test program of page cases: `<program> <case> --page DIR --pictures DIR`
// runs the named case in a session of its own and ends with status 1 on a failure.
function runCaseFromCommandLine(program, cases) {
  async function run() {
    const [name, ...rest] = process.argv.slice(2);
    const args = {};
    for (let i = 0; i < rest.length; i += 2) args[rest[i].replace(/^--/, '')] = rest[i + 1];
    if (!cases[name] || !args.page || !args.pictures) {
      throw new Failure(`usage: ${program} <${Object.keys(cases).join('|')}> --page DIR --pictures DIR`);
    }
    const folders = { page: path.resolve(args.page), pictures: path.resolve(args.pictures) };
    const started = Date.now();
    await withSession(folders.page, (session) => cases[name](session, folders));
    console.log(`passed ${name} in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  }
  run().catch((error) => {
    console.error(error instanceof Failure ? `FAILED: ${error.message}` : error);
    process.exit(1);
  });
}

module.exports = {
  WIDTH, HEIGHT, Failure, check, sleep, poll, withBrowser, withSession, openPage, readCanvas, readBmp, decodePng,
  leadTheField, runCaseFromCommandLine, CONTENT_TYPES,
};
