// velta --export-web: the folder it writes, moved elsewhere and served by a
// static server from there, plays in headless Chromium as the native program
// plays the show; and the export's faults (a broken show, a folder that is
// not its own, a signal) leave nothing behind.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { spawn, spawnSync } = require("child_process");
const { launch, openPage, servePage, waitFor, nativeFrame, compareCanvas, outputDir, nativeVelta } = require("./lib.js");
const { serve } = require("../../web/serve.js");

const root = path.resolve(__dirname, "../..");
// The examples' music is made, not kept in the tree: every export below
// carries it.
if (!fs.existsSync(path.join(root, "examples/aurora.mp3"))) spawnSync(path.join(root, "scripts/example-music"));
const kMinPsnr = 40;
const kMaxFarShare = 0.001;  // of the pixels, more than 16 levels apart
// The web runtime's own files, in every export.
const kRuntime = ["index.html", "velta.js", "velta.wasm", "velta.data", "velta-page.js", "velta-page.css",
                  "fonts-licence.txt"];

const temporaryFolder = (name) => fs.mkdtempSync(path.join(os.tmpdir(), `velta-export-${name}-`));

function exportShow(show, folder, extra = []) {
  return spawnSync(nativeVelta, [show, "--export-web", folder, ...extra], { encoding: "utf8" });
}

// Every file under `dir`, relative, sorted.
function filesUnder(dir) {
  const found = [];
  const walk = (sub) => {
    for (const entry of fs.readdirSync(path.join(dir, sub), { withFileTypes: true })) {
      const name = path.join(sub, entry.name);
      if (entry.isDirectory()) walk(name);
      else found.push(name);
    }
  };
  walk("");
  return found.sort();
}

// A small RGBA PNG: a disc of `colour` on transparent black.
function discPng(size, colour) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, "ascii");
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, tail]);
  };
  const rows = [];
  for (let y = 0; y < size; ++y) {
    const row = Buffer.alloc(1 + size * 4);
    for (let x = 0; x < size; ++x) {
      const inside = (x - size / 2 + 0.5) ** 2 + (y - size / 2 + 0.5) ** 2 < (size / 2 - 1) ** 2;
      if (inside) Buffer.from([...colour, 255]).copy(row, 1 + x * 4);
    }
    rows.push(row);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;
  header[9] = 6;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", header),
                        chunk("IDAT", zlib.deflateSync(Buffer.concat(rows))), chunk("IEND", Buffer.alloc(0))]);
}

// A show of a maker's own: a PNG in a sub-folder, a texture program that
// writes text in a face of its own from a folder beside the show's (outside
// it), and a title.
const kOwnShow = `# a maker's show
show length=6s title="Dots & <friends>" music="tune.mp3"
picture dot  file="pics/dot.png"   # was file="pics/old.png"
picture word file="../shared/title.vtx" wrap=clamp
slot back
slot front
sprite dot
sprite word
at 0s
set  dot texture=dot rect=0,0,64,64 blend=on
keys dot.scale 0s=0.2 6s=0.6
keys dot.rotation 0s=0 6s=90
put  dot slot=back
set  word texture=word rect=0,0,128,64 units=128x128 blend=on
keys word.alpha 0s=0 3s=1
put  word slot=front
`;

function makeOwnShow() {
  const dir = temporaryFolder("own");
  fs.mkdirSync(path.join(dir, "show/pics"), { recursive: true });
  fs.mkdirSync(path.join(dir, "shared"));
  fs.writeFileSync(path.join(dir, "show/mine.show"), kOwnShow);
  fs.writeFileSync(path.join(dir, "show/pics/dot.png"), discPng(64, [40, 160, 255]));
  // In a face the page does not carry itself (Times New Roman: Liberation Serif).
  const title = fs.readFileSync(path.join(root, "examples/title.vtx"), "utf8");
  assert.ok(title.includes("font=0"));
  fs.writeFileSync(path.join(dir, "shared/title.vtx"), title.replace("font=0", "font=5"));
  fs.copyFileSync(path.join(root, "examples/aurora.mp3"), path.join(dir, "show/tune.mp3"));
  return dir;
}

// The export, moved from where it was written into `served`/site, and the
// native captures beside it (never inside the export).
async function exportAndServe(show, names, times, captureArgs) {
  const work = temporaryFolder("site");
  const written = path.join(work, "written");
  const result = exportShow(show, written);
  assert.strictEqual(result.status, 0, result.stderr);
  const served = path.join(work, "served");
  fs.mkdirSync(path.join(served, "native"), { recursive: true });
  fs.renameSync(written, path.join(served, "site"));
  for (const ms of times) nativeFrame(ms, path.join(served, "native"), captureArgs, `${names}-${ms}`);
  const server = await serve(served);
  return {
    result, work, site: path.join(served, "site"),
    url: (query) => `http://127.0.0.1:${server.address().port}/site/index.html${query}`,
    close: () => { server.close(); fs.rmSync(work, { recursive: true, force: true }); },
  };
}

async function compareTimes(t, served, name, times) {
  const browser = await launch();
  const failures = [];
  try {
    for (const ms of times) {
      const page = await openPage(browser, served.url(`?start=${ms}&paused`));
      await page.keyboard.press("Escape");  // No: in the page
      await waitFor(page, (s) => s.state === "playing" && /paused/.test(s.status), `the paused frame at ${ms}`);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const reference = `../native/${name}-${ms}.png`;
      let result = await compareCanvas(page, reference);
      if (result.error || !(result.psnr >= kMinPsnr) || result.far > kMaxFarShare * result.pixels) {
        result = await compareCanvas(page, reference, { saveAs: `export-${name}-${ms}` });
        failures.push(`${name} at ${ms} ms: ${JSON.stringify(result)}`);
      }
      t.diagnostic(`${name} at ${ms} ms: PSNR ${result.psnr === Infinity ? "inf" : result.psnr?.toFixed(1)} dB, ${result.far} pixels over 16 levels`);
      await page.close();
    }
  } finally {
    await browser.close();
  }
  return failures;
}

// The page plays with its music: the context runs and the music's place moves.
async function musicPlays(served) {
  const browser = await launch();
  try {
    const page = await openPage(browser, served.url("?start=1000"));
    await page.keyboard.press("Escape");
    await waitFor(page, (s) => s.state === "playing" && s.audio === "running" && /velta\s+\d/.test(s.status), "the show with its sound");
    const before = await page.evaluate(() => veltaPage.music());
    await page.waitForTimeout(1000);
    const after = await page.evaluate(() => veltaPage.music());
    // Every file the page asked for is in the folder (the browser's own
    // favicon.ico aside).
    const failedRequests = await page.evaluate(() => performance.getEntriesByType("resource")
      .filter((e) => !(e.responseStatus >= 200 && e.responseStatus < 300) && !/\/favicon\.ico$/.test(e.name))
      .map((e) => `${e.name}: ${e.responseStatus}`));
    return { before, after, title: await page.title(), failedRequests };
  } finally {
    await browser.close();
  }
}

test("examples/aurora.show exported plays from another folder as native, with its music", async (t) => {
  const times = [1000, 3000, 8000, 15000];
  const show = path.join(root, "examples/aurora.show");
  const served = await exportAndServe(show, "aurora", times, [show]);
  try {
    assert.match(served.result.stderr, /^velta: exported aurora\.show to .*written\/: 15 files, [\d.]+ MB \([\d.]+ MB gzipped\), open .*written\/index\.html through a web server\n$/);
    assert.deepStrictEqual(filesUnder(served.site), [
      ...kRuntime, "aurora.mp3", "aurora.show", "checker.vtx", "fonts/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
      "licences/fonts-liberation2.txt", "marble.vq", "sun.vtx", "title.vtx"].sort());
    assert.deepStrictEqual(await compareTimes(t, served, "aurora", times), []);
    const { before, after, title, failedRequests } = await musicPlays(served);
    assert.strictEqual(title, "aurora.show");
    assert.deepStrictEqual(failedRequests, []);
    assert.ok(before && before.sounding && after.sounding, "a source plays the music");
    const moved = after.position - before.position;
    assert.ok(moved > 0.7 && moved < 1.3, `the music moved ${moved} s in a second`);
  } finally {
    served.close();
  }
});

test("a show of a maker's own: a PNG in a sub-folder, a program outside its folder, its title", async (t) => {
  const own = makeOwnShow();
  const show = path.join(own, "show/mine.show");
  const times = [1500, 4500];
  const served = await exportAndServe(show, "mine", times, [show]);
  try {
    assert.deepStrictEqual(filesUnder(served.site), [
      ...kRuntime, "fonts/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
      "licences/fonts-liberation2.txt", "mine.show",
      "outside/2-title.vtx", "pics/dot.png", "tune.mp3"].sort());
    // The copy names its own copy of the outside file; the original is unchanged.
    assert.strictEqual(fs.readFileSync(show, "utf8"), kOwnShow);
    assert.strictEqual(fs.readFileSync(path.join(served.site, "mine.show"), "utf8"),
                       kOwnShow.replace('"../shared/title.vtx"', '"outside/2-title.vtx"'));
    assert.deepStrictEqual(await compareTimes(t, served, "mine", times), []);
    const browser = await launch();
    try {
      const page = await openPage(browser, served.url(""));
      assert.strictEqual(await page.title(), "Dots & <friends>");
      assert.strictEqual(await page.textContent("#caption"), "Dots & <friends>");
      assert.ok(await page.isVisible("#yes") && await page.isVisible("#no"), "the question's two answers");
    } finally {
      await browser.close();
    }
  } finally {
    served.close();
    fs.rmSync(own, { recursive: true, force: true });
  }
});

// The same show from the URL on the page's own folder, which carries every
// face of the font table: the page fetches the one face its program writes
// in (Liberation Serif Bold) and no other, and the show draws as native.
test("a show from the URL fetches only the faces it draws with", async () => {
  const own = makeOwnShow();
  const show = path.join(own, "show/mine.show");
  const work = temporaryFolder("fonts");
  const written = path.join(work, "site");
  try {
    const result = exportShow(show, written);
    assert.strictEqual(result.status, 0, result.stderr);
    const extra = { "native-mine.png": nativeFrame(4500, work, [show], "mine-4500") };
    for (const file of ["mine.show", "outside/2-title.vtx", "pics/dot.png", "tune.mp3"]) extra[`own/${file}`] = path.join(written, file);
    const site = await servePage(extra);
    const browser = await launch();
    try {
      const page = await openPage(browser, site.url("?show=own/mine.show&start=4500&paused"));
      await page.keyboard.press("Escape");
      await waitFor(page, (s) => s.state === "playing" && /paused/.test(s.status), "the paused show");
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const fonts = await page.evaluate(() => performance.getEntriesByType("resource")
        .map((e) => new URL(e.name).pathname).filter((name) => name.startsWith("/fonts/")));
      assert.deepStrictEqual(fonts, ["/fonts/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf"]);
      let compared = await compareCanvas(page, "native-mine.png");
      if (compared.error || !(compared.psnr >= kMinPsnr) || compared.far > kMaxFarShare * compared.pixels)
        compared = await compareCanvas(page, "native-mine.png", { saveAs: "url-fonts-mine-4500" });
      assert.ok(!compared.error && compared.psnr >= kMinPsnr && compared.far <= kMaxFarShare * compared.pixels,
                JSON.stringify(compared));
    } finally {
      await browser.close();
      site.close();
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
    fs.rmSync(own, { recursive: true, force: true });
  }
});

// An included file in a sub-folder naming a program outside the show's
// folder, and a text picture: the include travels, its own path to the
// outside file points at the copy from where the include now lies, and the
// text picture's face comes along.
const kIncludingShow = `show length=4s
include "parts/sky.show"
slot back
slot front
sprite sky
sprite word
at 0s
set  sky texture=sky rect=0,0,128,128 blend=on
put  sky slot=back
set  word texture=word rect=0,0,128,128 aspect=picture blend=on scale=0.5 colour=#ffd080
put  word slot=front
`;

test("a show with an include in a sub-folder and a text picture exports whole and plays as native", async (t) => {
  const dir = temporaryFolder("including");
  fs.mkdirSync(path.join(dir, "show/parts"), { recursive: true });
  fs.mkdirSync(path.join(dir, "shared"));
  fs.copyFileSync(path.join(root, "examples/sun.vtx"), path.join(dir, "shared/sun.vtx"));
  const part = 'picture sky file="../../shared/sun.vtx"\npicture word text="Hello\\nagain" font=5 size=48 weight=700\n';
  fs.writeFileSync(path.join(dir, "show/parts/sky.show"), part);
  const show = path.join(dir, "show/mine.show");
  fs.writeFileSync(show, kIncludingShow);
  const times = [1000, 3000];
  const served = await exportAndServe(show, "including", times, [show]);
  try {
    const files = filesUnder(served.site);
    // The text picture's face among them.
    for (const file of ["mine.show", "parts/sky.show", "outside/1-sun.vtx",
                        "fonts/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf"])
      assert.ok(files.includes(file), `${file} in ${files.join(", ")}`);
    assert.strictEqual(fs.readFileSync(path.join(served.site, "mine.show"), "utf8"), kIncludingShow);
    assert.strictEqual(fs.readFileSync(path.join(served.site, "parts/sky.show"), "utf8"),
                       part.replace('"../../shared/sun.vtx"', '"../outside/1-sun.vtx"'));
    assert.strictEqual(fs.readFileSync(path.join(dir, "show/parts/sky.show"), "utf8"), part, "the original include");
    assert.deepStrictEqual(await compareTimes(t, served, "including", times), []);
  } finally {
    served.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test("a file that cannot be fetched or is not what it claims is named on the page, never a blank canvas", async () => {
  const own = makeOwnShow();
  const cases = [
    { what: "a missing picture", answer: false, says: /^cannot fetch pics\/dot\.png \(named by mine\.show\): HTTP 404 /,
      spoil: (site) => fs.rmSync(path.join(site, "pics/dot.png")) },
    { what: "a picture that is no PNG", answer: true, says: /mine\.show:3:1: picture 'dot': not a PNG file/,
      spoil: (site) => fs.writeFileSync(path.join(site, "pics/dot.png"), "<html>not found</html>") },
    { what: "a broken show", answer: true, says: /mine\.show:11:19: 0s: bad number 'one'/,
      spoil: (site) => fs.writeFileSync(path.join(site, "mine.show"),
                                        fs.readFileSync(path.join(site, "mine.show"), "utf8").replace("0s=0.2", "0s=one")) },
  ];
  const browser = await launch();
  try {
    for (const { what, answer, says, spoil } of cases) {
      const served = await exportAndServe(path.join(own, "show/mine.show"), "spoilt", [], []);
      try {
        spoil(served.site);
        const page = await openPage(browser, served.url(""));
        if (answer) await page.keyboard.press("Escape");
        await page.waitForFunction(() => veltaPage.state === "failed", null, { timeout: 20000 });
        const message = await page.textContent("#message");
        assert.match(message, says, what);
        assert.ok(!message.includes("old.png"), "a comment names no file");
        assert.ok(await page.isVisible("#message"), `${what}: the message is shown, not a blank canvas`);
        await page.close();
      } finally {
        served.close();
      }
    }
  } finally {
    await browser.close();
    fs.rmSync(own, { recursive: true, force: true });
  }
});

test("the export refuses a broken show and a folder not its own, and replaces an earlier export", () => {
  const dir = temporaryFolder("faults");
  try {
    const broken = path.join(dir, "broken.show");
    fs.writeFileSync(broken, 'show length=2s\npicture p file="nothing.bmp"\n');
    const good = path.join(dir, "good.show");
    fs.writeFileSync(good, "show length=2s\n");
    const full = path.join(dir, "full");
    fs.mkdirSync(full);
    fs.writeFileSync(path.join(full, "notes.txt"), "mine");
    const cases = [
      { show: broken, folder: path.join(dir, "site"), status: 1, line: /^velta: .*broken\.show:2:16: file: 'nothing\.bmp' is none of the picture files/ },
      { show: good, folder: full, status: 1, line: /^velta: '.*full' holds files and is no earlier export: refusing to replace it/ },
    ];
    for (const { show, folder, status, line } of cases) {
      const before = fs.existsSync(folder) ? filesUnder(folder) : null;
      const result = exportShow(show, folder);
      assert.strictEqual(result.status, status, result.stderr);
      assert.match(result.stderr, line);
      assert.strictEqual(result.stderr.split("\n").length, 2, "one line");
      assert.deepStrictEqual(fs.existsSync(folder) ? filesUnder(folder) : null, before);
    }
    // An empty folder takes an export; an earlier export is replaced whole,
    // quietly with --quiet.
    const site = path.join(dir, "site");
    fs.mkdirSync(site);
    assert.strictEqual(exportShow(path.join(root, "examples/aurora.show"), site).status, 0);
    const again = exportShow(good, site, ["--quiet"]);
    assert.strictEqual(again.status, 0, again.stderr);
    assert.strictEqual(again.stderr, "");
    assert.deepStrictEqual(filesUnder(site), [...kRuntime, "good.show"].sort());
    assert.deepStrictEqual(fs.readdirSync(dir).sort(), ["broken.show", "full", "good.show", "site"]);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test("SIGTERM during the export leaves no folder and no temporary", async () => {
  const dir = temporaryFolder("signal");
  try {
    // Music large enough that the export is still writing when the signal comes.
    fs.writeFileSync(path.join(dir, "big.mp3"), require("crypto").randomBytes(96 << 20));
    fs.writeFileSync(path.join(dir, "big.show"), 'show length=2s music="big.mp3"\n');
    const child = spawn(nativeVelta, [path.join(dir, "big.show"), "--export-web", path.join(dir, "site")]);
    let stderr = "";
    child.stderr.on("data", (d) => { stderr += d; });
    const ended = new Promise((resolve) => child.on("close", (code, signal) => resolve({ code, signal })));
    // The temporary beside the folder shows the export is under way.
    const started = Date.now();
    while (!fs.readdirSync(dir).some((name) => name.startsWith(".velta-"))) {
      assert.ok(Date.now() - started < 10000, "the export never started writing");
      await new Promise((r) => setTimeout(r, 5));
    }
    const signalled = Date.now();
    child.kill("SIGTERM");
    const { code } = await ended;
    assert.ok(Date.now() - signalled < 1000, "ended within a second");
    assert.strictEqual(code, 128 + 15);
    assert.strictEqual(stderr, "velta: interrupted by signal 15 (Terminated)\n");
    assert.deepStrictEqual(fs.readdirSync(dir).sort(), ["big.mp3", "big.show"]);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
