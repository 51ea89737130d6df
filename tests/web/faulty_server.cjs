// A server of the built page that fails on purpose: under /<case>/ it serves the page as
// any file server would, except the one file that the case names, which it answers with
// an error status, cuts off, stalls or sends damaged.  It notes when it did so, so that a
// test can time the page's answer from the moment of the fault.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const { CONTENT_TYPES } = require('./page_session.cjs');

// How each fault answers; `faulted` is called at the moment the fault takes effect.
const FAULTS = {
  // An error status and an empty body.
  status: (response, bytes, fault, faulted) => {
    response.writeHead(fault.status).end();
    faulted();
  },
  // The whole length announced, half of it sent, and the connection closed.
  cut: (response, bytes, fault, faulted) => {
    response.writeHead(200, { 'Content-Length': bytes.length });
    response.write(bytes.subarray(0, bytes.length >> 1), () => {
      setTimeout(() => {
        response.socket.destroy();
        faulted();
      }, 100);
    });
  },
  // The whole length announced, half of it sent, then nothing more.
  stall: (response, bytes, fault, faulted) => {
    response.writeHead(200, { 'Content-Length': bytes.length });
    response.write(bytes.subarray(0, bytes.length >> 1), () => faulted());
  },
  // No answer at all.
  silent: (response, bytes, fault, faulted) => faulted(),
  // The first half, sent as if it were the whole file.
  truncated: (response, bytes, fault, faulted) => {
    response.writeHead(200, { 'Content-Length': bytes.length >> 1 });
    response.end(bytes.subarray(0, bytes.length >> 1), () => faulted());
  },
};

// cases: { name: { file, fault: 'status' | 'cut' | 'stall' | 'silent' | 'truncated', status } }
// Resolves to the server, whose faultedAt(name) gives the time of that case's fault.
function serveWithFaults(folder, cases) {
  const faultTimes = new Map();
  const hanging = new Set();
  const server = http.createServer((request, response) => {
    const [, caseName, ...rest] = new URL(request.url, 'http://127.0.0.1').pathname.split('/');
    const name = rest.join('/') || 'index.html';
    const file = path.join(folder, name);
    const fault = cases[caseName];
    if (!fault || !file.startsWith(folder + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    const bytes = fs.readFileSync(file);
    const type = CONTENT_TYPES[path.extname(file)] || 'application/octet-stream';
    response.setHeader('Content-Type', type);
    response.setHeader('Cache-Control', 'no-store');
    if (fault.file !== name) {
      response.writeHead(200, { 'Content-Length': bytes.length }).end(bytes);
      return;
    }
    hanging.add(response.socket);
    FAULTS[fault.fault](response, bytes, fault, () => faultTimes.set(caseName, Date.now()));
  });
  server.faultedAt = (caseName) => faultTimes.get(caseName);
  server.closeAll = () => {
    for (const socket of hanging) socket.destroy();
    server.close();
  };
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serveWithFaults };
