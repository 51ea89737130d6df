#!/usr/bin/env node
// Paints the page's icons from the game's own pictures: the player's balloon on the sky of
// the background, in PNG files of the sizes that phones and browsers ask for.  The balloon
// stays inside the middle four fifths, so that a launcher that cuts the icon to a circle
// or a rounded square keeps all of it.
//
//     make_icons.cjs <output folder> <background.bmp> <balloon.bmp> <size>...
//
// Writes icon-<size>.png for each size; the same pictures give the same bytes.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

// A 24-bit BMP file as rows of [r, g, b], top row first.
function readBmp(file) {
  const data = fs.readFileSync(file);
  if (data.toString('latin1', 0, 2) !== 'BM' || data.readUInt16LE(28) !== 24) {
    throw new Error(`${file} is not a 24-bit BMP file`);
  }
  const offset = data.readUInt32LE(10);
  const width = data.readInt32LE(18);
  const height = data.readInt32LE(22);
  const rows = Math.abs(height);
  const rowBytes = Math.floor((width * 3 + 3) / 4) * 4;
  const pixel = (x, y) => {
    const stored = height > 0 ? rows - 1 - y : y;
    const at = offset + stored * rowBytes + x * 3;
    return [data[at + 2], data[at + 1], data[at]];
  };
  return { width, height: rows, pixel };
}

const isKeyColour = ([r, g, b]) => r === 0xff && g === 0 && b === 0xff;

// The icon's pixels: the sky behind, the balloon scaled smoothly over it, its key colour
// left out (each source pixel weighs by how much of it is painted).
function paintIcon(size, sky, balloon) {
  const scale = (0.8 * size) / Math.max(balloon.width, balloon.height);
  const left = (size - balloon.width * scale) / 2;
  const top = (size - balloon.height * scale) / 2;
  const rgb = Buffer.alloc(size * size * 3);
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      // The source point under this pixel's centre, between four source pixels.
      const sx = (x + 0.5 - left) / scale - 0.5;
      const sy = (y + 0.5 - top) / scale - 0.5;
      const x0 = Math.floor(sx);
      const y0 = Math.floor(sy);
      let weight = 0;
      const sum = [0, 0, 0];
      for (const [dx, dy] of [[0, 0], [1, 0], [0, 1], [1, 1]]) {
        const px = x0 + dx;
        const py = y0 + dy;
        if (px < 0 || py < 0 || px >= balloon.width || py >= balloon.height) continue;
        const colour = balloon.pixel(px, py);
        if (isKeyColour(colour)) continue;
        const w = (1 - Math.abs(sx - px)) * (1 - Math.abs(sy - py));
        weight += w;
        for (let c = 0; c < 3; ++c) sum[c] += w * colour[c];
      }
      const skyColour = sky(y / size);
      for (let c = 0; c < 3; ++c) {
        const painted = weight > 0 ? sum[c] / weight : 0;
        const cover = Math.min(1, weight);
        rgb[3 * (y * size + x) + c] = Math.round(painted * cover + skyColour[c] * (1 - cover));
      }
    }
  }
  return rgb;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])));
  return Buffer.concat([head, body, crc]);
}

// An 8-bit RGB PNG, each row filtered by its upper neighbour.
function encodePng(size, rgb) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;
  header[9] = 2;
  const stride = size * 3;
  const raw = Buffer.alloc((stride + 1) * size);
  for (let y = 0; y < size; ++y) {
    raw[y * (stride + 1)] = 2;
    for (let i = 0; i < stride; ++i) {
      const above = y > 0 ? rgb[(y - 1) * stride + i] : 0;
      raw[y * (stride + 1) + 1 + i] = (rgb[y * stride + i] - above) & 0xff;
    }
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const [output, backgroundFile, balloonFile, ...sizes] = process.argv.slice(2);
if (!output || !balloonFile || sizes.length === 0) {
  console.error('usage: make_icons.cjs <output folder> <background.bmp> <balloon.bmp> <size>...');
  process.exit(2);
}
const background = readBmp(backgroundFile);
const balloon = readBmp(balloonFile);
// The sky of the background's first column, from its top to a third of the way down.
const sky = (share) => background.pixel(0, Math.floor((share * background.height) / 3));
for (const size of sizes.map(Number)) {
  fs.writeFileSync(path.join(output, `icon-${size}.png`), encodePng(size, paintIcon(size, sky, balloon)));
}
