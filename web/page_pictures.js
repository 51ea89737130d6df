// The game's pictures, as pack_pictures.cjs packed them at build time (it says how):
// unpacked by the browser's own gzip stream while the packed bytes arrive, their rows
// added up again, then put where the game reads them before it starts.
'use strict';

const PACKED_PICTURES = 'balloons.pictures';

// Takes the packed file's bytes piece by piece as they arrive (feed); finish() gives the
// pictures as [{name, bytes}], or rejects when the bytes were not a whole packed file.
function pictureUnpacker() {
  const stream = new DecompressionStream('gzip');
  const writer = stream.writable.getWriter();
  const unpacked = new Response(stream.readable).arrayBuffer();
  // A file that fails to arrive is said by the fetch; one that does not unpack, by finish.
  const ignore = () => {};
  unpacked.catch(ignore);
  return {
    feed(chunk) {
      writer.write(chunk).catch(ignore);
    },
    async finish() {
      writer.close().catch(ignore);
      return splitPictures(new Uint8Array(await unpacked));
    },
  };
}

// The pictures of the unpacked bytes: the index, then each file with its rows added up.
function splitPictures(bytes) {
  const view = new DataView(bytes.buffer);
  const indexLength = view.getUint32(0, true);
  const index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + indexLength)));
  let at = 4 + indexLength;
  const files = index.map(({ name, size, pixelsAt, rowBytes }) => {
    const file = bytes.subarray(at, Math.min(at + size, bytes.length));
    at += size;
    // Each row was stored as its difference from the row above.
    for (let i = pixelsAt + rowBytes; i < file.length; ++i) file[i] += file[i - rowBytes];
    return { name, bytes: file };
  });
  if (at !== bytes.length) throw new Error(`the index names ${at} bytes of ${bytes.length}`);
  return files;
}

// The pictures into the game's files: the game starts only after this.
function putPictures(fs, files) {
  for (const { name, bytes } of files) fs.writeFile(`/${name}`, bytes);
}
