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

const kExampleFiles = ["aurora.show", "sun.vtx", "title.vtx", "checker.vtx", "marble.vq"];
const kExampleTimes = [1000, 8000, 15000];
const kTimes = [0, 2000, 9000, 10200, 14200, 17000, 20200, 24000, 25000, 26000, 29000, 34000, 39000, 40000, 44000];
const kMinPsnr = 40;
const kMaxFarShare = 0.001;  // of the pixels, more than 16 levels apart

// Each (query, native picture) pair compared; returns the failures.
async function compareFrames(t, cases, extra, native) {
  const site = await servePage(extra);
  const browser = await launch();
  const failures = [];
  try {
    for (const { ms, query, name } of cases) {
      const page = await openPage(browser, site.url(`${query}start=${ms}&paused`));
      await page.keyboard.press("Escape");  // No: in the page
      await waitFor(page, (s) => s.state === "playing" && /paused/.test(s.status), `the paused frame at ${ms}`);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      let result = await compareCanvas(page, `${name}.png`);
      const bad = result.error || !(result.psnr >= kMinPsnr) || result.far > kMaxFarShare * result.pixels;
      if (bad) {
        result = await compareCanvas(page, `${name}.png`, { saveAs: `frame-${name}` });
        fs.copyFileSync(path.join(native, `${name}.png`), path.join(outputDir, `frame-${name}.native.png`));
        failures.push(`${name}: ${JSON.stringify(result)}`);
      }
      t.diagnostic(`${name}: PSNR ${result.psnr === Infinity ? "inf" : result.psnr?.toFixed(1)} dB, ${result.far} pixels over 16 levels, worst ${result.worst}`);
      await page.close();
    }
  } finally {
    await browser.close();
    site.close();
  }
  return failures;
}

test("frames at the show's event times match the native captures", async (t) => {
  const native = fs.mkdtempSync(path.join(require("os").tmpdir(), "velta-native-"));
  const extra = {};
  for (const ms of kTimes) extra[`native-${ms}.png`] = nativeFrame(ms, native);
  const cases = kTimes.map((ms) => ({ ms, query: "?", name: `native-${ms}` }));
  try {
    assert.deepStrictEqual(await compareFrames(t, cases, extra, native), []);
  } finally {
    fs.rmSync(native, { recursive: true, force: true });
  }
});

test("a show file named in the URL, with its pictures, matches the native captures", async (t) => {
  const native = fs.mkdtempSync(path.join(require("os").tmpdir(), "velta-native-"));
  const examples = path.join(__dirname, "../../examples");
  const extra = {};
  for (const file of kExampleFiles) extra[`examples/${file}`] = path.join(examples, file);
  for (const ms of kExampleTimes)
    extra[`aurora-${ms}.png`] = nativeFrame(ms, native, [path.join(examples, "aurora.show")], `aurora-${ms}`);
  const cases = kExampleTimes.map((ms) => ({ ms, query: "?show=examples/aurora.show&", name: `aurora-${ms}` }));
  try {
    assert.deepStrictEqual(await compareFrames(t, cases, extra, native), []);
  } finally {
    fs.rmSync(native, { recursive: true, force: true });
  }
});

// A show's own program may write in any face of the font table: the page
// fetches the font files for it (here the title in Liberation Mono, which
// the built-in show never uses).
test("a show's program in other faces matches the native captures", async (t) => {
  const native = fs.mkdtempSync(path.join(require("os").tmpdir(), "velta-native-"));
  const examples = path.join(__dirname, "../../examples");
  for (const file of kExampleFiles) fs.copyFileSync(path.join(examples, file), path.join(native, file));
  const title = fs.readFileSync(path.join(examples, "title.vtx"), "utf8");
  fs.writeFileSync(path.join(native, "title.vtx"), title.replace(
    /^Text .*$/m, 'Text        layer=0 x=24 y=84 size=64 weight=400 font=1 text="velta"'));
  const extra = {};
  for (const file of kExampleFiles) extra[`mine/${file}`] = path.join(native, file);
  const ms = 8000;
  extra[`faces-${ms}.png`] = nativeFrame(ms, native, [path.join(native, "aurora.show")], `faces-${ms}`);
  try {
    assert.deepStrictEqual(await compareFrames(t, [{ ms, query: "?show=mine/aurora.show&", name: `faces-${ms}` }], extra, native), []);
  } finally {
    fs.rmSync(native, { recursive: true, force: true });
  }
});

// Any size: the canvas's box at the device's pixel ratio, the picture
// letterboxed through the same mapping as a native capture of that size;
// a paused page draws again when its box changes.
const kSizes = [
  { box: [800, 480], ratio: 1, size: "800x480" },
  { box: [320, 400], ratio: 2, size: "640x800" },
];
test("the picture at other sizes and pixel ratios, letterboxed as native", async (t) => {
  const native = fs.mkdtempSync(path.join(require("os").tmpdir(), "velta-native-"));
  const ms = 24000;
  const extra = {};
  for (const { size } of kSizes)
    extra[`size-${size}.png`] = nativeFrame(ms, native, ["--size", size], `size-${size}`);
  const site = await servePage(extra);
  const browser = await launch();
  const failures = [];
  try {
    for (const { box, ratio, size } of kSizes) {
      const page = await browser.newPage({ viewport: { width: 1000, height: 1000 }, deviceScaleFactor: ratio });
      await page.goto(site.url(`?start=${ms}&paused`));
      await page.evaluate(() => {
        const style = document.getElementById("box").style;
        style.flex = "none";
        style.width = "640px";
        style.height = "480px";
      });
      await page.keyboard.press("Escape");
      await waitFor(page, (s) => s.state === "playing" && /paused/.test(s.status), "the paused frame");
      // Then the box changes while the show waits, paused.
      await page.evaluate(([w, h]) => {
        const style = document.getElementById("box").style;
        style.width = w + "px";
        style.height = h + "px";
        window.dispatchEvent(new Event("resize"));
      }, box);
      await page.waitForTimeout(300);
      let result = await compareCanvas(page, `size-${size}.png`);
      t.diagnostic(`${size}: PSNR ${result.psnr?.toFixed(1)} dB, ${result.far} pixels over 16 levels`);
      if (result.error || !(result.psnr >= kMinPsnr) || result.far > kMaxFarShare * result.pixels) {
        result = await compareCanvas(page, `size-${size}.png`, { saveAs: `size-${size}` });
        fs.copyFileSync(path.join(native, `size-${size}.png`), path.join(outputDir, `size-${size}.native.png`));
        failures.push(`${size}: ${JSON.stringify(result)}`);
      }
      await page.close();
    }
  } finally {
    await browser.close();
    site.close();
    fs.rmSync(native, { recursive: true, force: true });
  }
  assert.deepStrictEqual(failures, []);
});
