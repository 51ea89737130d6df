// The page around the game: the canvas laid out to fill the page at 4:3, the game's
// standard error shown on the page as well as on the console, and the end of the race.
//
// The game's exit status is kept in window.balloonsExitStatus and in the body's
// data-exit-status attribute.  ?without=trophy.bmp (any of the nine file names, as often
// as wanted) starts the game with that picture taken out of the packed files, to show how
// it reports a missing one.
'use strict';

const canvas = document.getElementById('screen');
const report = document.getElementById('report');

// The largest 4:3 rectangle the page's middle holds, placed on whole device pixels, so
// that at a whole scale every pixel of the game is a square of whole screen pixels.
function fitCanvas() {
  const area = canvas.parentElement.getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  const availableWidth = Math.floor(area.width * ratio);
  const availableHeight = Math.floor(area.height * ratio);
  const scale = Math.min(availableWidth / canvas.width, availableHeight / canvas.height);
  const width = Math.round(canvas.width * scale);
  const height = Math.round(canvas.height * scale);
  canvas.style.width = `${width / ratio}px`;
  canvas.style.height = `${height / ratio}px`;
  canvas.style.left = `${Math.floor((availableWidth - width) / 2) / ratio}px`;
  canvas.style.top = `${Math.floor((availableHeight - height) / 2) / ratio}px`;
}
window.addEventListener('resize', fitCanvas);
document.addEventListener('fullscreenchange', fitCanvas);
fitCanvas();

function raceOver(status, why) {
  if (window.balloonsExitStatus !== undefined) return;
  window.balloonsExitStatus = status;
  document.body.dataset.exitStatus = String(status);
  if (why) report.textContent += why;
  const ending = status === 0              ? 'The race is over.'
               : typeof status === 'number' ? `The game stopped (exit status ${status}).`
                                            : 'The game could not run.';
  document.getElementById('ending-text').textContent = ending;
  document.getElementById('ending').hidden = false;
  document.getElementById('again').focus();
}
document.getElementById('again').addEventListener('click', () => location.reload());

// The game ends by unwinding its stack with an ExitStatus exception; when the end comes in a
// resumed pause, nothing is left above it to catch that.  It is how the game stops, not an
// error of the page.
const isGameEnd = (thrown) => thrown instanceof Object && thrown.name === 'ExitStatus';
window.addEventListener('error', (event) => {
  if (isGameEnd(event.error)) event.preventDefault();
});
window.addEventListener('unhandledrejection', (event) => {
  if (isGameEnd(event.reason)) event.preventDefault();
});

const picturesLeftOut = new URLSearchParams(location.search).getAll('without');

var Module = {
  canvas,
  print: (line) => console.log(line),
  printErr: (line) => {
    console.error(line);
    report.textContent += `${line}\n`;
  },
  // The packed pictures are in place by now, and the game has not started.
  onRuntimeInitialized: () => {
    for (const name of picturesLeftOut) {
      if (Module.FS.analyzePath(`/${name}`).exists) Module.FS.unlink(`/${name}`);
    }
  },
  onExit: (status) => raceOver(status),
  onAbort: (what) => raceOver('abort', String(what)),
};
