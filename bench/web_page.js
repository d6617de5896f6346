#!/usr/bin/env node
// The web version in headless Chromium (Debian's, SwiftShader), from a local
// server: how soon the first frame comes after navigation (the question
// answered as soon as it shows), what the page transfers gzipped, and the
// frame rate at 640 x 480 over 20 s of the show, per whole second.
//
//   node bench/web_page.js [PAGE_DIR] [--runs N]      (default build/web/page, 7 runs)
// Run it under `taskset -c 0,1` for two cores.
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const args = process.argv.slice(2);
const runsAt = args.indexOf("--runs");
const runs = runsAt >= 0 ? Number(args.splice(runsAt, 2)[1]) : 7;
if (args[0]) process.env.VELTA_WEB_PAGE = path.resolve(args[0]);
const lib = require("../tests/web/lib.js");
const pageDir = lib.pageDir;

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const percentile = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor((s.length - 1) * p)]; };

(async () => {
  let transfer = 0;
  const parts = [];
  for (const name of fs.readdirSync(pageDir).sort()) {
    // What the built-in show fetches: not the music (not ours), nor the fonts
    // and licences that only a show of one's own fetches.
    if (name === "tundrawaves.mp3" || fs.statSync(path.join(pageDir, name)).isDirectory()) continue;
    const bytes = fs.readFileSync(path.join(pageDir, name));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    transfer += gz;
    parts.push(`${name} ${(gz / 1024).toFixed(0)} KiB`);
  }
  console.log(`transfer: ${(transfer / 1048576).toFixed(2)} MiB gzipped (${parts.join(", ")})`);

  const site = await lib.servePage();
  const browser = await lib.launch();
  try {
    const firsts = [], afterAnswer = [];
    for (let i = 0; i < runs; ++i) {
      const context = await browser.newContext({ viewport: { width: 680, height: 600 } });
      const page = await context.newPage();
      await page.goto(site.url());
      await lib.waitFor(page, (s) => s.state === "question", "the question");
      await page.keyboard.press("Escape");
      let t;
      do {
        t = await page.evaluate(() => ({ first: veltaPage.firstFrameAt, answered: veltaPage.answeredAt }));
      } while (t.first === null && (await page.waitForTimeout(10), true));
      firsts.push(t.first);  // performance.now() counts from the navigation's start
      afterAnswer.push(t.first - t.answered);
      await context.close();
    }
    console.log(`first frame: median ${median(firsts).toFixed(0)} ms after navigation ` +
                `(${Math.min(...firsts).toFixed(0)}-${Math.max(...firsts).toFixed(0)}), ` +
                `median ${median(afterAnswer).toFixed(0)} ms after the answer, ${runs} runs`);

    const page = await lib.openPage(browser, site.url(), { width: 640, height: 480 });
    await page.keyboard.press("Escape");
    await lib.waitFor(page, (s) => s.state === "playing" && /fps/.test(s.status), "the show");
    const perSecond = await page.evaluate(() => new Promise((resolve) => {
      const counts = [];
      let count = 0, second = null;
      const tick = (now) => {
        if (second === null) second = now;
        ++count;
        if (now - second >= 1000) { counts.push(count); count = 0; second += 1000; }
        if (counts.length < 20) requestAnimationFrame(tick); else resolve(counts);
      };
      requestAnimationFrame(tick);
    }));
    console.log(`frame rate 640x480: median ${median(perSecond)} fps a second, 5th percentile ${percentile(perSecond, 0.05)} fps, ` +
                `slowest second ${Math.min(...perSecond)} fps, fastest ${Math.max(...perSecond)} fps, ${perSecond.length} seconds`);
  } finally {
    await browser.close();
    site.close();
  }
})().catch((e) => { console.error(`web_page: ${e.message}`); process.exit(1); });
