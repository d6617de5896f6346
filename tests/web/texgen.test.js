// The texture generator as the page runs it (the web build's velta-texgen,
// under node) makes the built-in programs' pictures as the native program
// does: within 2 levels on all but 0.1% of the pixels (FreeType's
// rasterisation may round a glyph's edge a little differently).
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { launch, servePage, comparePictures, webTexgen, nativeTexgen, outputDir } = require("./lib.js");

const kPrograms = ["vote", "love", "credits"];

test("the built-in programs' pictures, web and native", async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "velta-texgen-"));
  const extra = {};
  for (const name of kPrograms) {
    execFileSync("node", ["--no-experimental-fetch", webTexgen, "--builtin", name, "-o", path.join(dir, `web-${name}.png`)]);
    execFileSync(nativeTexgen, ["--builtin", name, "-o", path.join(dir, `native-${name}.png`)]);
    extra[`web-${name}.png`] = path.join(dir, `web-${name}.png`);
    extra[`native-${name}.png`] = path.join(dir, `native-${name}.png`);
  }
  const site = await servePage(extra);
  const browser = await launch();
  const failures = [];
  try {
    const page = await browser.newPage();
    await page.goto(site.url("fonts-licence.txt"));  // any page of the site: the pictures are compared in it
    for (const name of kPrograms) {
      let result = await comparePictures(page, `web-${name}.png`, `native-${name}.png`, { levels: 2, channels: 4 });
      t.diagnostic(`${name}: ${result.far} of ${result.pixels} pixels more than 2 levels apart, worst ${result.worst}`);
      if (result.error || result.far > 0.001 * result.pixels) {
        result = await comparePictures(page, `web-${name}.png`, `native-${name}.png`, { levels: 2, channels: 4, saveAs: `texgen-${name}` });
        fs.copyFileSync(path.join(dir, `native-${name}.png`), path.join(outputDir, `texgen-${name}.native.png`));
        failures.push(`${name}: ${JSON.stringify(result)}`);
      }
    }
  } finally {
    await browser.close();
    site.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  assert.deepStrictEqual(failures, []);
});
