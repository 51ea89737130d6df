// The game's pictures, as pack_pictures.cjs packed them at build time (it says how):
// unpacked while the packed bytes arrive, by the browser's own gzip stream in a worker of
// their own, so that the page's thread is free meanwhile to start the game's script; then
// put where the game reads them before it starts.
'use strict';

const PACKED_PICTURES = 'balloons.pictures';

// The worker: takes the packed bytes piece by piece, and at the end answers with the
// unpacked bytes, every picture's rows added up again, or with why they did not unpack.
function unpackingWorker() {
  const stream = new DecompressionStream('gzip');
  const writer = stream.writable.getWriter();
  const unpacked = new Response(stream.readable).arrayBuffer();
  const ignore = () => {};
  unpacked.catch(ignore);
  self.onmessage = async ({ data }) => {
    if (data !== 'end') {
      writer.write(data).catch(ignore);
      return;
    }
    writer.close().catch(ignore);
    try {
      const bytes = new Uint8Array(await unpacked);
      const indexLength = new DataView(bytes.buffer).getUint32(0, true);
      const index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + indexLength)));
      let at = 4 + indexLength;
      for (const { size, pixelsAt, rowBytes } of index) {
        const file = bytes.subarray(at, Math.min(at + size, bytes.length));
        at += size;
        // Each row was stored as its difference from the row above.
        for (let i = pixelsAt + rowBytes; i < file.length; ++i) file[i] += file[i - rowBytes];
      }
      if (at !== bytes.length) throw new Error(`the index names ${at} bytes of ${bytes.length}`);
      self.postMessage({ bytes, index, indexLength }, [bytes.buffer]);
    } catch (error) {
      self.postMessage({ error: String(error.message || error) });
    }
  };
}

// Takes the packed file's bytes piece by piece as they arrive (feed); finish() gives the
// pictures as [{name, bytes}], or rejects when the bytes were not a whole packed file.
function pictureUnpacker() {
  const source = `'use strict';(${unpackingWorker.toString()})();`;
  const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
  const answer = new Promise((resolve, reject) => {
    worker.onmessage = ({ data }) => (data.error ? reject(new Error(data.error)) : resolve(data));
    worker.onerror = (event) => reject(new Error(event.message));
  });
  answer.catch(() => {});
  return {
    feed(chunk) {
      worker.postMessage(chunk);
    },
    async finish() {
      worker.postMessage('end');
      const { bytes, index, indexLength } = await answer;
      worker.terminate();
      let at = 4 + indexLength;
      return index.map(({ name, size }) => {
        const file = { name, bytes: bytes.subarray(at, at + size) };
        at += size;
        return file;
      });
    },
  };
}

// The pictures into the game's files: the game starts only after this.
function putPictures(fs, files) {
  for (const { name, bytes } of files) fs.writeFile(`/${name}`, bytes);
}
