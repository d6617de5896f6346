#!/usr/bin/env node
// Serves a folder on 127.0.0.1 only, as any static server would (no special
// headers: the page needs none). node serve.js DIR [PORT]; PORT 0 (the
// default) takes a free one. Prints "http://127.0.0.1:PORT/" once listening.
// Also require()d by the browser tests: serve(dir, port) -> Promise<server>.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const kTypes = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".txt": "text/plain; charset=utf-8",
  ".mp3": "audio/mpeg", ".png": "image/png", ".show": "text/plain; charset=utf-8", ".vtx": "text/plain; charset=utf-8",
};

function serve(dir, port = 0) {
  const root = path.resolve(dir);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(root, path.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      response.writeHead(200, { "Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
                                "Content-Length": bytes.length });
      response.end(request.method === "HEAD" ? undefined : bytes);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [dir, port] = process.argv.slice(2);
  if (!dir) {
    console.error("usage: serve.js DIR [PORT]");
    process.exit(2);
  }
  const wanted = Number(port || 0);
  // A port that is taken gives way to a free one.
  serve(dir, wanted).catch((error) => (error.code === "EADDRINUSE" && wanted ? serve(dir, 0) : Promise.reject(error))).then((server) => {
    console.log(`http://127.0.0.1:${server.address().port}/`);
  }, (error) => {
    console.error(`serve.js: cannot listen: ${error.message}`);
    process.exit(1);
  });
  for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"])
    process.on(signal, () => {
      console.error(`serve.js: ended by ${signal}`);
      process.exit(128 + require("os").constants.signals[signal]);
    });
}
