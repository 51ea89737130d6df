// The game's pictures, fetched as one packed file (pack_pictures.cjs writes it at build
// time) and unpacked by the browser's own gzip stream, then put where the game reads them
// before it starts.  This is the page's one fetch of the pictures.
'use strict';

const PACKED_PICTURES = 'balloons.pictures';

// The unpacked pictures as [{name, bytes}].  Reports how far the fetch has got to
// Module.picturesProgress(loaded, total) where the page gives one.
async function fetchPictures() {
  const response = await fetch(PACKED_PICTURES);
  if (!response.ok) throw new Error(`${PACKED_PICTURES} could not be loaded (HTTP ${response.status})`);
  const total = Number(response.headers.get('Content-Length')) || 0;
  let loaded = 0;
  const counting = new TransformStream({
    transform(chunk, controller) {
      loaded += chunk.length;
      if (Module.picturesProgress) Module.picturesProgress(loaded, total);
      controller.enqueue(chunk);
    },
  });
  const unpacked = response.body.pipeThrough(counting).pipeThrough(new DecompressionStream('gzip'));
  const bytes = new Uint8Array(await new Response(unpacked).arrayBuffer());
  const view = new DataView(bytes.buffer);
  const indexLength = view.getUint32(0, true);
  const index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + indexLength)));
  let at = 4 + indexLength;
  return index.map(({ name, size }) => {
    const file = { name, bytes: bytes.subarray(at, at + size) };
    at += size;
    return file;
  });
}

{
  const picturesArrive = fetchPictures();
  picturesArrive.catch((error) => raceOver('missing', String(error.message || error)));
  // The game waits for its pictures: it starts once every run dependency is gone.
  Module.preRun = (Module.preRun || []).concat(() => {
    Module.addRunDependency('pictures');
    picturesArrive.then((files) => {
      for (const { name, bytes } of files) Module.FS.writeFile(`/${name}`, bytes);
      Module.removeRunDependency('pictures');
    });
  });
}
