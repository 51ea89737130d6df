// The page around the game: it fetches the game's three files itself, showing how much has
// arrived, and says in a player's words whatever keeps the race from starting; then it
// runs the game, shows its standard error on the page as well as on the console, and
// says how the race ended.
//
// The game's exit status is kept in window.balloonsExitStatus and in the body's
// data-exit-status attribute.  ?without=trophy.bmp (any of the nine file names, as often
// as wanted) starts the game with that picture taken out of the packed files, to show how
// it reports a missing one; any other value changes nothing.
'use strict';

window.balloonsPage = true;

const canvas = document.getElementById('screen');
const report = document.getElementById('report');
const loading = document.getElementById('loading');

// The largest 4:3 rectangle the page's middle holds, placed on whole device pixels, so
// that at a whole scale every pixel of the game is a square of whole screen pixels.  The
// game is told the picture's size in device pixels: smaller than its own, it reduces the
// picture itself.  The title and the line of keys lie over the page; where they would
// cover the picture they fade once the race is on.
function fitCanvas() {
  const area = canvas.parentElement.getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  const availableWidth = Math.floor(area.width * ratio);
  const availableHeight = Math.floor(area.height * ratio);
  const scale = Math.min(availableWidth / 800, availableHeight / 600);
  const width = Math.max(1, Math.round(800 * scale));
  const height = Math.max(1, Math.round(600 * scale));
  const top = Math.floor((availableHeight - height) / 2) / ratio;
  canvas.style.width = `${width / ratio}px`;
  canvas.style.height = `${height / ratio}px`;
  canvas.style.left = `${Math.floor((availableWidth - width) / 2) / ratio}px`;
  canvas.style.top = `${top}px`;
  const lines = [document.querySelector('header'), document.querySelector('footer')];
  const crowded = lines.some((line) => line.getBoundingClientRect().height > top);
  document.body.classList.toggle('crowded', crowded);
  Module.pictureSize = { width, height };
  if (Module.screenView) Module._balloonsShowScreenAgain();
}

// ---- The end, and every failure ----------------------------------------------------------

// Says in one line what happened, with the game's own report under it when there is one.
// The first word stays: a failure that follows from another is not news.  The end of a
// race is said below the picture's middle, where the trophy stands after a win.
let keyAwaited = false;
function raceOver(status, why) {
  if (window.balloonsExitStatus !== undefined) return;
  window.balloonsExitStatus = status;
  document.body.dataset.exitStatus = String(status);
  loading.hidden = true;
  const ending = status === 0              ? (keyAwaited ? 'You won the race!' : 'You gave up the race.')
               : typeof status === 'number' ? `The game stopped (exit status ${status}).`
                                            : why;
  const box = document.getElementById('ending');
  box.classList.toggle('race-end', status === 0);
  document.getElementById('ending-text').textContent = ending;
  document.getElementById('again').textContent = status === 0 ? 'Race again' : 'Try again';
  box.hidden = false;
  document.getElementById('again').focus();
}
document.getElementById('again').addEventListener('click', () => location.reload());

const failed = (why) => raceOver('failed', why);

// The game ends by unwinding its stack with an ExitStatus exception; when the end comes in a
// resumed pause, nothing is left above it to catch that.  It is how the game stops, not an
// error of the page.  An abort has been said already by the time its error is thrown.
const isGameEnd = (thrown) => thrown instanceof Object && thrown.name === 'ExitStatus';
const isSaidAbort = (thrown) => window.balloonsExitStatus !== undefined &&
  thrown instanceof WebAssembly.RuntimeError;
function onUncaught(event, thrown) {
  if (runningScript) {
    scriptError = scriptError || thrown;
    event.preventDefault();
    return;
  }
  if (isGameEnd(thrown) || isSaidAbort(thrown)) {
    event.preventDefault();
    return;
  }
  failed(`The page stopped on an error: ${thrown instanceof Error ? thrown.message : thrown}`);
}
window.addEventListener('error', (event) => onUncaught(event, event.error || event.message));
window.addEventListener('unhandledrejection', (event) => onUncaught(event, event.reason));

// ---- Fetching the game's files -------------------------------------------------------

// Unpacked while it arrives, so that the unpacking hides behind the fetch.
const PICTURE_FILE = { name: PACKED_PICTURES, what: "The game's picture file", unpacker: pictureUnpacker() };
const GAME_FILES = [
  { name: 'balloons.js', what: "The game's script" },
  { name: 'balloons.wasm', what: "The game's code" },
  PICTURE_FILE,
];
// How long the title and the line of keys stay over the picture once the race is on.
const LINES_SHOWN_MS = 4000;
// A file that sends nothing at all for this long has stopped.
const STALL_MS = 10000;

const kilobytes = (bytes) => `${Math.round(bytes / 1024).toLocaleString('en')} KB`;

// What has arrived of every file, shown as one line over the black canvas.
const progress = {
  files: new Map(),
  show() {
    let received = 0;
    let total = 0;
    let known = true;
    for (const file of this.files.values()) {
      received += file.received;
      if (file.total === null) known = false;
      else total += file.total;
    }
    known = known && this.files.size === GAME_FILES.length;
    loading.textContent = known ? `Loading the race: ${kilobytes(received)} of ${kilobytes(total)}`
                                : `Loading the race: ${kilobytes(received)}`;
    loading.dataset.received = String(received);
    loading.dataset.total = known ? String(total) : '';
  },
};

class LoadFailure extends Error {}

// One file's bytes, counted as they arrive; a failure is a LoadFailure saying why.
async function fetchGameFile({ name, what, unpacker }) {
  const controller = new AbortController();
  let stalled = false;
  let timer = 0;
  const waitForMore = () => {
    clearTimeout(timer);
    timer = setTimeout(() => { stalled = true; controller.abort(); }, STALL_MS);
  };
  const state = { received: 0, total: null };
  const stopped = (why) => new LoadFailure(`${what} (${name}) ${why}`);
  const stalledWhy = () =>
    stopped(`stopped arriving: nothing came for ${STALL_MS / 1000} s` +
            (state.received ? ` after ${kilobytes(state.received)}` : '') +
            '. Check the connection and reload the page.');
  waitForMore();
  try {
    let response;
    try {
      response = await fetch(name, { signal: controller.signal, cache: 'no-cache' });
    } catch {
      throw stalled ? stalledWhy() : stopped('could not be fetched: the server did not answer.');
    }
    if (!response.ok) {
      const text = response.statusText ? ` ${response.statusText}` : '';
      throw stopped(`could not be loaded: the server answered ${response.status}${text}.`);
    }
    const length = response.headers.get('Content-Length');
    const encoded = response.headers.get('Content-Encoding');
    // A compressed answer's length counts other bytes than those the reader gives.
    state.total = length !== null && !encoded ? Number(length) : null;
    progress.files.set(name, state);
    progress.show();
    const chunks = [];
    const reader = response.body.getReader();
    for (;;) {
      let chunk;
      try {
        chunk = await reader.read();
      } catch {
        const of = state.total !== null ? ` of ${kilobytes(state.total)}` : '';
        throw stalled ? stalledWhy() : stopped(`was cut short: only ${kilobytes(state.received)}${of} arrived.`);
      }
      if (chunk.done) break;
      waitForMore();
      chunks.push(chunk.value);
      if (unpacker) unpacker.feed(chunk.value);
      state.received += chunk.value.length;
      progress.show();
    }
    if (state.total !== null && state.received < state.total) {
      throw stopped(`was cut short: only ${kilobytes(state.received)} of ${kilobytes(state.total)} arrived.`);
    }
    const bytes = new Uint8Array(state.received);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes;
  } finally {
    clearTimeout(timer);
  }
}

// ---- Running the game ----------------------------------------------------------------

// Only a picture the game reads, by its own name: anything else changes nothing.
function leavePicturesOut(fs) {
  for (const name of new URLSearchParams(location.search).getAll('without')) {
    if (!/^[\w-]+\.bmp$/.test(name)) continue;
    const found = fs.analyzePath(`/${name}`);
    if (found.exists && fs.isFile(found.object.mode)) fs.unlink(`/${name}`);
  }
}

var Module = {
  canvas,
  print: (line) => console.log(line),
  printErr: (line) => {
    console.error(line);
    report.textContent += `${line}\n`;
  },
  // The pictures are in place by now, and the game has not started.
  onRuntimeInitialized: () => {
    loading.hidden = true;
    leavePicturesOut(Module.FS);
    keepSiteForOffline();
    setTimeout(() => document.body.classList.add('racing'), LINES_SHOWN_MS);
  },
  onExit: (status) => raceOver(status),
  // Only the victory screen waits for any key.
  onKeyAwaited: () => {
    keyAwaited = true;
    loading.textContent = 'Press any key';
    loading.classList.add('prompt');
    loading.hidden = false;
  },
  onAbort: (what) => {
    console.error(`the game aborted: ${what}`);
    failed('The game stopped on an error of its own: reloading the page starts it afresh.');
  },
};

window.addEventListener('resize', fitCanvas);
document.addEventListener('fullscreenchange', fitCanvas);
new ResizeObserver(fitCanvas).observe(canvas.parentElement);
fitCanvas();

// Runs the game's script as the page's own, so that its errors are the page's to say.  What
// it throws while it runs is the script's fault, not the page's.
let scriptError = null;
let runningScript = false;
function runScript(text) {
  const script = document.createElement('script');
  script.textContent = text;
  runningScript = true;
  try {
    document.body.append(script);
  } catch (error) {
    scriptError = scriptError || error;
  } finally {
    runningScript = false;
  }
  if (scriptError !== null) {
    console.error('balloons.js:', scriptError);
    throw new LoadFailure("The game's script (balloons.js) is damaged: it does not run. Reload the page; " +
                          'if it stays so, the site is incomplete.');
  }
}

async function startGame() {
  if (pageScripts.problem) throw new LoadFailure(pageScripts.problem);
  if (location.protocol === 'file:') {
    const folder = decodeURIComponent(location.pathname.replace(/\/[^/]*$/, ''));
    throw new LoadFailure('This page has to come from a web server, not straight from a file. Run ' +
                          `scripts/play-web.sh, or: python3 -m http.server 8000 --bind 127.0.0.1 ` +
                          `--directory '${folder}' and open http://127.0.0.1:8000/`);
  }
  if (typeof WebAssembly !== 'object') {
    throw new LoadFailure('This browser cannot run the game: it has no WebAssembly.');
  }
  const [script, code] = await Promise.all(GAME_FILES.map(fetchGameFile));
  let compiled;
  try {
    compiled = await WebAssembly.compile(code);
  } catch (error) {
    console.error('balloons.wasm:', error);
    throw new LoadFailure("The game's code (balloons.wasm) is damaged: the browser cannot compile it. " +
                          'Reload the page; if it stays so, the site is incomplete.');
  }
  // The game's script runs while the pictures are still unpacking; the game itself starts
  // only once they are in its files.
  const picturesArrive = PICTURE_FILE.unpacker.finish();
  picturesArrive.catch(() => {});
  Module.preRun = [() => {
    Module.addRunDependency(PACKED_PICTURES);
    picturesArrive.then((pictures) => {
      putPictures(Module.FS, pictures);
      Module.removeRunDependency(PACKED_PICTURES);
    }, () => {});
  }];
  Module.instantiateWasm = (imports, done) => {
    WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled), (error) => {
      console.error('balloons.wasm:', error);
      failed("The game's code (balloons.wasm) does not fit its script (balloons.js): " +
             'reload the page; if it stays so, the site is incomplete.');
    });
    return {};
  };
  runScript(new TextDecoder().decode(script));
  try {
    await picturesArrive;
  } catch (error) {
    console.error(`${PACKED_PICTURES}:`, error);
    throw new LoadFailure(`The game's picture file (${PACKED_PICTURES}) is damaged: it does not unpack. ` +
                          'Reload the page; if it stays so, the site is incomplete.');
  }
}

startGame().catch((error) => {
  if (!(error instanceof LoadFailure)) console.error(error);
  failed(error instanceof LoadFailure ? error.message : `The page stopped on an error: ${error.message}`);
});
