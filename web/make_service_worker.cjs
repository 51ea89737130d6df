#!/usr/bin/env node
// Writes the page's service worker with the build's version and the site's files in it.
// The version is a digest of every file of the site, so that any change to any of them
// makes a new worker, and the same site gives the same worker.
//
//     make_service_worker.cjs <template> <output> <site file>...
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const [template, output, ...files] = process.argv.slice(2);
if (!template || !output || files.length === 0) {
  console.error('usage: make_service_worker.cjs <template> <output> <site file>...');
  process.exit(2);
}
const digest = crypto.createHash('sha256');
const names = files.map((file) => path.basename(file)).sort();
for (const name of names) {
  digest.update(`${name}\0`);
  digest.update(fs.readFileSync(path.join(path.dirname(files[0]), name)));
}
// The site's address itself stands for index.html.
const siteFiles = ['./', ...names.filter((name) => name !== 'index.html').map((name) => `./${name}`)];
const worker = fs.readFileSync(template, 'utf8')
  .replace('@SITE_VERSION@', digest.digest('hex').slice(0, 16))
  .replace('@SITE_FILES@', JSON.stringify(siteFiles));
fs.writeFileSync(output, worker);
