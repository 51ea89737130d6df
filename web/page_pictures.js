// The game's pictures, as pack_pictures.cjs packed them at build time (it says how):
// unpacked by the browser's own gzip stream from the bytes the page fetched, their rows
// added up again, then put where the game reads them before it starts.
'use strict';

const PACKED_PICTURES = 'balloons.pictures';

// The unpacked pictures of the packed file's bytes, as [{name, bytes}]; rejects when the
// bytes are not a whole packed file.
async function unpackPictures(packed) {
  const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
  const bytes = new Uint8Array(await new Response(unpacked).arrayBuffer());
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
