#!/usr/bin/env node
// Packs the game's pictures into the one file the page fetches for them: a small index and
// the files' bytes one after another, the whole compressed with gzip, which the page's
// browser unpacks itself.  Raw BMP pictures are nearly all of the page's weight, and a
// static server sends them as they are; packed, the whole site stays under a megabyte.
//
//     pack_pictures.cjs <output> <picture>...
//
// The packed file starts with the index's length in bytes (32 bits, little-endian) and
// the index in JSON, [{"name": "b0.bmp", "size": 82134, "pixelsAt": 54, "rowBytes": 480},
// ...], in the order of the bytes.  Each row of a picture's pixels is stored as its
// bytes' differences from the row above, modulo 256, as PNG's "up" filter does: the
// landscape and the sprites change little from row to row, and gzip finds the runs of
// small numbers that leaves, a sixth less to fetch.  The page adds the rows back up.
// The output depends on the pictures alone, so the same pictures pack to the same bytes.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const [output, ...pictures] = process.argv.slice(2);
if (!output || pictures.length === 0) {
  console.error('usage: pack_pictures.cjs <output> <picture>...');
  process.exit(2);
}
// The pixel rows of a BMP file, bottom-up or top-down alike: where they start, how long.
function pixelRows(bytes) {
  const width = bytes.readInt32LE(18);
  const bits = bytes.readUInt16LE(28);
  return { pixelsAt: bytes.readUInt32LE(10), rowBytes: Math.floor((width * bits + 31) / 32) * 4 };
}

function filterRows(bytes, { pixelsAt, rowBytes }) {
  const filtered = Buffer.from(bytes);
  for (let i = pixelsAt + rowBytes; i < bytes.length; ++i) filtered[i] = (bytes[i] - bytes[i - rowBytes]) & 0xff;
  return filtered;
}

const entries = pictures.map((file) => {
  const bytes = fs.readFileSync(file);
  const rows = pixelRows(bytes);
  return { name: path.basename(file), size: bytes.length, ...rows, packed: filterRows(bytes, rows) };
});
const index = Buffer.from(JSON.stringify(entries.map(({ packed, ...entry }) => entry)));
const indexLength = Buffer.alloc(4);
indexLength.writeUInt32LE(index.length);
const packed = zlib.gzipSync(Buffer.concat([indexLength, index, ...entries.map((e) => e.packed)]), { level: 9 });
fs.writeFileSync(output, packed);
