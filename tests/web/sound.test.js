// The music through Web Audio: the context runs once the question is
// answered, the music's place moves with the show's clock and stands still
// while the show is paused, and the volume layer's fade takes the gain to 0
// at the end. The music is a tone made for the test (sox, lame).
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { launch, servePage, openPage, waitFor } = require("./lib.js");

let site, browser, dir;
test.before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "velta-sound-"));
  execFileSync("sox", ["-n", "-r", "44100", "-c", "2", "-b", "16", path.join(dir, "tone.wav"), "synth", "47", "sine", "440"]);
  execFileSync("lame", ["--quiet", "-b", "128", path.join(dir, "tone.wav"), path.join(dir, "tundrawaves.mp3")]);
  site = await servePage({ "tundrawaves.mp3": path.join(dir, "tundrawaves.mp3") });
  browser = await launch(["--autoplay-policy=user-gesture-required"]);
});
test.after(async () => {
  await browser.close();
  site.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

const showSeconds = (status) => Number((/velta\s+([\d.]+) s/.exec(status) || [])[1]);
const music = (page) => page.evaluate(() => veltaPage.music());
// The status line and the music's place read together: the line is written a
// few times a second, so the music is read the moment it is.
const syncedReading = (page) => page.evaluate(() => new Promise((resolve) => {
  const line = document.getElementById("status");
  const observer = new MutationObserver(() => {
    observer.disconnect();
    resolve({ status: line.textContent, music: veltaPage.music().position });
  });
  observer.observe(line, { childList: true, characterData: true, subtree: true });
}));

test("the music plays with the show, and stops with it when paused", async () => {
  const page = await openPage(browser, site.url("?start=5000"));
  await page.keyboard.press("Escape");
  let state = await waitFor(page, (s) => s.state === "playing" && s.audio === "running" && /velta\s+\d/.test(s.status), "the show with its sound");
  let before = await music(page);
  assert.ok(before && before.sounding, "a source plays the music");
  await page.waitForTimeout(1000);
  let after = await music(page);
  const moved = after.position - before.position;
  assert.ok(moved > 0.7 && moved < 1.3, `the music moved ${moved} s in a second`);
  // Picture and music: the show's clock is the music's.
  const sync = await syncedReading(page);
  assert.ok(Math.abs(showSeconds(sync.status) - sync.music) < 0.1, `show at ${sync.status}, music at ${sync.music}`);

  await page.keyboard.press("Space");
  await waitFor(page, (s) => /paused/.test(s.status), "the pause");
  before = await music(page);
  const pausedAt = showSeconds((await waitFor(page, () => true, "")).status);
  await page.waitForTimeout(600);
  after = await music(page);
  state = await waitFor(page, () => true, "");
  assert.strictEqual(after.sounding, false);
  assert.strictEqual(after.position, before.position);
  assert.strictEqual(showSeconds(state.status), pausedAt);

  await page.keyboard.press("Space");
  await waitFor(page, (s) => !/paused/.test(s.status), "the show to go on");
  await page.waitForTimeout(500);
  after = await music(page);
  assert.ok(after.sounding && after.position > before.position + 0.3, `played on to ${after.position}`);
  await page.close();
});

// A page that misses its frames for a while (here its main thread held for
// 2 s, as a hidden tab's or a busy page's would be) comes back with the
// show where the music is: the show's clock jumped with the audio clock, it
// did not crawl on from where the frames stopped.
test("a page that missed its frames for 2 s comes back in step with the music", async () => {
  const page = await openPage(browser, site.url("?start=5000"));
  await page.keyboard.press("Escape");
  await waitFor(page, (s) => s.state === "playing" && s.audio === "running" && /velta\s+\d/.test(s.status), "the show with its sound");
  await page.waitForTimeout(500);
  const reading = () => page.evaluate(() => new Promise((resolve) => {
    const line = document.getElementById("status");
    const observer = new MutationObserver(() => {
      observer.disconnect();
      resolve({ show: Number((/velta\s+([\d.]+) s/.exec(line.textContent) || [])[1]),
                music: veltaPage.music().position, at: performance.now() / 1000 });
    });
    observer.observe(line, { childList: true, characterData: true, subtree: true });
  }));
  const before = await reading();
  await page.evaluate(() => { const end = performance.now() + 2000; while (performance.now() < end); });
  const after = await reading();
  const wall = after.at - before.at;
  assert.ok(wall > 2, `the page was held ${wall} s`);
  // The show keeps to what is heard (the output's timestamp), a few
  // milliseconds behind the context's clock the music's place is read by,
  // and the line is written when the pass is done: within 0.1 s, as above
  // (a clock that crawled would be 2 s behind).
  assert.ok(Math.abs(after.show - after.music) < 0.1,
            `before the stall: show at ${before.show} s, music at ${before.music} s; after: ${after.show} s, ${after.music} s`);
  assert.ok(Math.abs(after.show - before.show - wall) < 0.1,
            `the show moved ${after.show - before.show} s in ${wall} s (from ${before.show} s)`);
  await page.close();
});

const kGains = [
  { ms: 30000, gain: (g) => g === 1 },
  { ms: 45000, gain: (g) => Math.abs(g - 128 / 255) < 0.02 },
  { ms: 45990, gain: (g) => g < 0.02 },
];
for (const { ms, gain } of kGains) {
  test(`the volume layer's gain at ${ms} ms`, async () => {
    const page = await openPage(browser, site.url(`?start=${ms}&paused`));
    await page.keyboard.press("Escape");
    await waitFor(page, (s) => s.state === "playing" && /paused/.test(s.status), "the paused show");
    await page.waitForTimeout(100);
    const channel = await music(page);
    assert.ok(gain(channel.gain), `gain ${channel.gain}`);
    await page.close();
  });
}

test("the keys seek picture and music together", async () => {
  const page = await openPage(browser, site.url("?start=10000&paused"));
  await page.keyboard.press("Escape");
  await waitFor(page, (s) => s.state === "playing" && /velta\s+10\.000 s.*paused/.test(s.status), "the paused show at 10 s");
  const kSteps = [
    { key: "ArrowRight", at: 11 },
    { key: "Shift+ArrowRight", at: 16 },
    { key: "ArrowLeft", at: 15 },
    { key: "Home", at: 0 },
  ];
  for (const step of kSteps) {
    await page.keyboard.press(step.key);
    const state = await waitFor(page, (s) => Math.abs(showSeconds(s.status) - step.at) < 0.005, `${step.key} to ${step.at} s`);
    // The title shows the time asked for at once; the next pass seeks.
    let channel = await music(page);
    // (A seek while paused sounds a moment of the music: that ends too.)
    for (let i = 0; i < 50 && (Math.abs(channel.position - step.at) >= 0.01 || channel.sounding); ++i) {
      await page.waitForTimeout(20);
      channel = await music(page);
    }
    assert.ok(Math.abs(channel.position - step.at) < 0.01, `${step.key}: show ${state.status}, music at ${channel.position}`);
    assert.strictEqual(channel.sounding, false);
  }
  await page.keyboard.press("Space");
  await page.waitForTimeout(400);
  const channel = await music(page);
  assert.ok(channel.sounding && channel.position > 0.2, `played on from 0 to ${channel.position}`);
  await page.close();
});

// The URL's transport options reach the music as they reach the picture.
const kTransports = [
  { query: "?start=10000&speed=0.5", check: (s, m) => s > 10.3 && s < 10.8 && Math.abs(m - s) < 0.1, what: "half speed" },
  { query: "?start=10000&loop=10000:10400", check: (s, m) => s >= 10 && s < 10.4 && m >= 10 && m < 10.45, what: "a loop" },
];
for (const { query, check, what } of kTransports) {
  test(`${what} (${query}): picture and music`, async () => {
    const page = await openPage(browser, site.url(query));
    await page.keyboard.press("Escape");
    await waitFor(page, (s) => s.state === "playing" && s.audio === "running" && /velta\s+\d/.test(s.status), "the show");
    await page.waitForTimeout(1100);
    const sync = await syncedReading(page);
    assert.ok(check(showSeconds(sync.status), sync.music), `show at ${sync.status}, music at ${sync.music}`);
    await page.close();
  });
}

test("a show from the URL plays the music it names", async () => {
  const examples = path.join(__dirname, "../../examples");
  const extra = { "mine/aurora.mp3": path.join(dir, "tundrawaves.mp3") };
  for (const file of ["aurora.show", "sun.vtx", "title.vtx", "checker.vtx", "marble.vq"])
    extra[`mine/${file}`] = path.join(examples, file);
  const own = await servePage(extra);
  try {
    const page = await openPage(browser, own.url("?show=mine/aurora.show&start=3000"));
    await page.keyboard.press("Escape");
    await waitFor(page, (s) => s.state === "playing" && s.audio === "running" && /velta\s+\d/.test(s.status), "the show");
    const sync = await syncedReading(page);
    assert.ok(sync.music > 3 && Math.abs(showSeconds(sync.status) - sync.music) < 0.1, `show at ${sync.status}, music at ${sync.music}`);
    assert.strictEqual((await music(page)).sounding, true);
    await page.close();
  } finally {
    own.close();
  }
});
