// The page draws what the native program captures at the same show times:
// every event time of the built-in show and four times between them, each
// from ?start=T&paused. SwiftShader and Mesa round a level apart on most
// pixels; more than that is a fault. A failure keeps both pictures and their
// difference in build/web/test-output.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const path = require("path");
const { launch, servePage, openPage, waitFor, nativeFrame, compareCanvas, outputDir } = require("./lib.js");

const kTimes = [0, 2000, 9000, 10200, 14200, 17000, 20200, 24000, 25000, 26000, 29000, 34000, 39000, 40000, 44000];
const kMinPsnr = 40;
const kMaxFarShare = 0.001;  // of the pixels, more than 16 levels apart

test("frames at the show's event times match the native captures", async (t) => {
  const native = fs.mkdtempSync(path.join(require("os").tmpdir(), "velta-native-"));
  const extra = {};
  for (const ms of kTimes) extra[`native-${ms}.png`] = nativeFrame(ms, native);
  const site = await servePage(extra);
  const browser = await launch();
  const failures = [];
  try {
    for (const ms of kTimes) {
      const page = await openPage(browser, site.url(`?start=${ms}&paused`));
      await page.keyboard.press("Escape");  // No: in the page
      await waitFor(page, (s) => s.state === "playing" && /paused/.test(s.status), `the paused frame at ${ms}`);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      let result = await compareCanvas(page, `native-${ms}.png`);
      const bad = result.error || !(result.psnr >= kMinPsnr) || result.far > kMaxFarShare * result.pixels;
      if (bad) {
        result = await compareCanvas(page, `native-${ms}.png`, { saveAs: `frame-${ms}` });
        fs.copyFileSync(path.join(native, `native-${ms}.png`), path.join(outputDir, `frame-${ms}.native.png`));
        failures.push(`${ms} ms: ${JSON.stringify(result)}`);
      }
      t.diagnostic(`${ms} ms: PSNR ${result.psnr === Infinity ? "inf" : result.psnr?.toFixed(1)} dB, ${result.far} pixels over 16 levels, worst ${result.worst}`);
      await page.close();
    }
  } finally {
    await browser.close();
    site.close();
    fs.rmSync(native, { recursive: true, force: true });
  }
  assert.deepStrictEqual(failures, []);
});
