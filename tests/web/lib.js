// What the browser tests share: the page served on 127.0.0.1, Debian's
// headless Chromium on SwiftShader driven by playwright-core (never a browser
// of its own), and pictures compared in the page.
"use strict";
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");
const { chromium } = require("playwright-core");
const { serve } = require("../../web/serve.js");

const root = path.resolve(__dirname, "../..");
const pageDir = process.env.VELTA_WEB_PAGE || path.join(root, "build/web/page");
const nativeVelta = process.env.VELTA_NATIVE || path.join(root, "build/test-release/velta");
// The web build's velta-texgen (for node) and the native one beside velta.
const webTexgen = process.env.VELTA_WEB_TEXGEN || path.join(pageDir, "../velta-texgen.js");
const nativeTexgen = path.join(path.dirname(nativeVelta), "velta-texgen");
const outputDir = process.env.VELTA_WEB_OUTPUT || path.join(root, "build/web/test-output");

// The chromium on PATH (Debian's /usr/bin/chromium), or CHROMIUM.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (e) { /* next */ }
    }
  }
  throw new Error("no chromium on PATH (scripts/setup installs Debian's)");
}

async function launch(extraArgs = []) {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--no-first-run", ...extraArgs],
  });
}

// Serves the page's folder, with `extra` (name -> file path) beside it.
async function servePage(extra = {}) {
  const dir = fs.mkdtempSync(path.join(require("os").tmpdir(), "velta-web-"));
  for (const name of fs.readdirSync(pageDir)) fs.symlinkSync(path.join(pageDir, name), path.join(dir, name));
  for (const [name, file] of Object.entries(extra)) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.symlinkSync(path.resolve(file), path.join(dir, name));
  }
  const server = await serve(dir);
  return {
    url: (query = "") => `http://127.0.0.1:${server.address().port}/${query}`,
    dir,
    close: () => { server.close(); fs.rmSync(dir, { recursive: true, force: true }); },
  };
}

// A page whose canvas box is exactly width x height CSS pixels at ratio 1.
async function openPage(browser, url, { width = 640, height = 480 } = {}) {
  const page = await browser.newPage({ viewport: { width: width + 40, height: height + 120 }, deviceScaleFactor: 1 });
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url);
  await page.evaluate(([w, h]) => {
    const box = document.getElementById("box");
    box.style.flex = "none";
    box.style.width = w + "px";
    box.style.height = h + "px";
  }, [width, height]);
  page.veltaErrors = errors;
  return page;
}

const pageState = (page) => page.evaluate(() => ({
  state: veltaPage.state, status: veltaPage.status, errors: veltaPage.errors,
  audio: veltaPage.audio ? veltaPage.audio.state : null, fullScreenAsked: veltaPage.fullScreenAsked,
  fullScreen: !!document.fullscreenElement, shows: veltaPage.shows,
}));

async function waitFor(page, predicate, what, timeoutMs = 20000) {
  const started = Date.now();
  for (;;) {
    const state = await pageState(page);
    if (predicate(state)) return state;
    if (Date.now() - started > timeoutMs || state.state === "failed")
      throw new Error(`waited for ${what}: ${JSON.stringify(state)}`);
    await page.waitForTimeout(50);
  }
}

// The native program's frame at `ms` (of the built-in show, or of the show
// `args` name), captured into dir/NAME.png.
function nativeFrame(ms, dir, args = [], name = `native-${ms}`) {
  const file = path.join(dir, `${name}.png`);
  if (!fs.existsSync(file)) execFileSync(nativeVelta, [...args, "--capture", file, "--from", String(ms)], { stdio: "pipe" });
  return file;
}

// Compares the canvas with the picture at `referenceUrl` in the page: PSNR
// over the colour channels (with `channels: 4` alpha too) and how many pixels differ by more than
// `levels` in a channel. With `saveAs`, writes both pictures and their
// difference (x8) into the output folder.
async function compareCanvas(page, referenceUrl, options = {}) {
  return comparePictures(page, null, referenceUrl, options);
}

// The same for the picture at `actualUrl` (null: the canvas).
async function comparePictures(page, actualUrl, referenceUrl, { levels = 16, saveAs = null, channels = 3 } = {}) {
  const result = await page.evaluate(async ([actualUrl, url, levels, save, channels]) => {
    const load = async (src) => {
      const image = new Image();
      image.src = src;
      await image.decode();
      return image;
    };
    const image = await load(url);
    const canvas = actualUrl ? await load(actualUrl) : document.getElementById("canvas");
    const w = canvas.width, h = canvas.height;
    const read = (source) => {
      const c = document.createElement("canvas");
      c.width = w;
      c.height = h;
      const g = c.getContext("2d");
      g.drawImage(source, 0, 0, w, h);
      return { c, g, data: g.getImageData(0, 0, w, h).data };
    };
    if (image.width !== w || image.height !== h) return { error: `reference is ${image.width}x${image.height}, canvas ${w}x${h}` };
    const a = read(canvas), b = read(image);
    let sum = 0, far = 0, worst = 0;
    const diff = a.g.createImageData(w, h);
    for (let i = 0; i < a.data.length; i += 4) {
      let pixelFar = false;
      for (let k = 0; k < channels; ++k) {
        const d = a.data[i + k] - b.data[i + k];
        sum += d * d;
        if (Math.abs(d) > levels) pixelFar = true;
        worst = Math.max(worst, Math.abs(d));
        diff.data[i + k] = Math.min(255, Math.abs(d) * 8);
      }
      diff.data[i + 3] = 255;
      if (pixelFar) ++far;
    }
    const mse = sum / (w * h * channels);
    const out = { psnr: mse === 0 ? Infinity : 10 * Math.log10(255 * 255 / mse), far, pixels: w * h, worst };
    if (save) {
      const d = document.createElement("canvas");
      d.width = w;
      d.height = h;
      d.getContext("2d").putImageData(diff, 0, 0);
      out.actual = a.c.toDataURL("image/png");
      out.difference = d.toDataURL("image/png");
    }
    return out;
  }, [actualUrl, referenceUrl, levels, !!saveAs, channels]);
  if (saveAs && result.actual) {
    fs.mkdirSync(outputDir, { recursive: true });
    const write = (name, dataUrl) => fs.writeFileSync(path.join(outputDir, `${saveAs}.${name}.png`),
                                                      Buffer.from(dataUrl.split(",")[1], "base64"));
    write("web", result.actual);
    write("difference", result.difference);
    result.saved = path.join(outputDir, saveAs);
    delete result.actual;
    delete result.difference;
  }
  return result;
}

module.exports = { launch, servePage, openPage, pageState, waitFor, nativeFrame, compareCanvas, comparePictures, outputDir, nativeVelta, pageDir, webTexgen, nativeTexgen };
