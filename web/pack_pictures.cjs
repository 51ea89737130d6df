#!/usr/bin/env node
// Packs the game's pictures into the one file the page fetches for them: a small index and
// the files' bytes one after another, the whole compressed with gzip, which the page's
// browser unpacks itself.  Raw BMP pictures are nearly all of the page's weight, and a
// static server sends them as they are; packed, the whole site stays under a megabyte.
//
//     pack_pictures.cjs <output> <picture>...
//
// The packed file starts with the index's length in bytes (32 bits, little-endian) and
// the index in JSON, [{"name": "b0.bmp", "size": 82134}, ...], in the order of the bytes.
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
const contents = pictures.map((file) => fs.readFileSync(file));
const index = Buffer.from(JSON.stringify(
  pictures.map((file, i) => ({ name: path.basename(file), size: contents[i].length }))));
const indexLength = Buffer.alloc(4);
indexLength.writeUInt32LE(index.length);
const packed = zlib.gzipSync(Buffer.concat([indexLength, index, ...contents]), { level: 9 });
fs.writeFileSync(output, packed);
