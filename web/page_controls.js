// The page's controls beside the keyboard: fingers, a pen or a mouse on the picture, and a
// button that gives the race up.  The handlers only queue what happened, as the screen row
// under the pointer; the game takes the queue on its own turn (web_controls.cpp), and the
// shared rules decide what a row means.  On a touch screen the page shows where to press:
// marks at the picture's edge, or in portrait two pads in the room below the picture,
// which stand for its upper and lower halves.
'use strict';

window.pageControls = { listening: false, queue: [] };

{
  const CONTROL = { press: 1, move: 2, lift: 3, giveUp: 4 };
  const SCREEN_ROWS = 600;
  const canvas = document.getElementById('screen');
  const main = canvas.parentElement;
  const controls = window.pageControls;

  const push = (event) => {
    if (controls.listening && controls.queue.length < 1024) controls.queue.push(event);
  };

  const giveUp = document.createElement('button');
  giveUp.id = 'give-up';
  giveUp.type = 'button';
  giveUp.textContent = '\u2715 Give up';
  giveUp.title = 'Give up the race (Escape)';
  giveUp.addEventListener('click', () => push({ kind: CONTROL.giveUp, pointer: 0, row: 0 }));
  main.append(giveUp);

  for (const [side, text] of [['climb', '\u25b2'], ['sink', '\u25bc']]) {
    const mark = document.createElement('div');
    mark.className = `touch-mark ${side}`;
    mark.textContent = text;
    main.append(mark);
  }

  const pads = document.createElement('div');
  pads.id = 'touch-pads';
  const halfRows = { climb: SCREEN_ROWS / 4, sink: (3 * SCREEN_ROWS) / 4 };
  for (const [side, text] of [['climb', '\u25b2 Climb'], ['sink', '\u25bc Sink']]) {
    const pad = document.createElement('div');
    pad.className = 'touch-pad';
    pad.dataset.row = String(halfRows[side]);
    pad.textContent = text;
    pads.append(pad);
  }
  main.after(pads);

  // The screen row under the pointer: on the picture, or beside it at the same height, or
  // the half a pad stands for.
  const rowUnder = (event) => {
    const pad = event.target.closest && event.target.closest('.touch-pad');
    if (pad) return Number(pad.dataset.row);
    // The canvas may hold the picture reduced: the rows are the screen's own.
    const box = canvas.getBoundingClientRect();
    const row = Math.floor(((event.clientY - box.top) / box.height) * SCREEN_ROWS);
    return Math.max(0, Math.min(SCREEN_ROWS - 1, row));
  };
  const steers = (event) => !(event.target.closest && event.target.closest('#ending, #give-up'));
  const down = new Set();

  const onDown = (event) => {
    if (!steers(event)) return;
    event.preventDefault();
    if (event.target.setPointerCapture) event.target.setPointerCapture(event.pointerId);
    down.add(event.pointerId);
    push({ kind: CONTROL.press, pointer: event.pointerId, row: rowUnder(event) });
  };
  const onMove = (event) => {
    if (!down.has(event.pointerId)) return;
    // A captured pointer reports over the element that captured it: a finger sliding off a
    // pad keeps that pad's half.
    push({ kind: CONTROL.move, pointer: event.pointerId, row: rowUnder(event) });
  };
  const onUp = (event) => {
    if (!down.delete(event.pointerId)) return;
    push({ kind: CONTROL.lift, pointer: event.pointerId, row: 0 });
  };
  for (const area of [main, pads]) {
    area.addEventListener('pointerdown', onDown);
    area.addEventListener('pointermove', onMove);
    area.addEventListener('pointerup', onUp);
    area.addEventListener('pointercancel', onUp);
  }
  // A long press would open the browser's menu instead of steering.
  document.addEventListener('contextmenu', (event) => event.preventDefault());
}
