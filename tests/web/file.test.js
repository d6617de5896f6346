// The page opened as a file (file://): a browser that keeps a file page from
// reading the files beside it gets one message saying so and what to do;
// one that lets it (Chromium with --allow-file-access-from-files) plays the
// show (one of its own from ?show= too), with its music.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { pathToFileURL } = require("url");
const { launch, openPage, waitFor, pageState, pageDir } = require("./lib.js");

let dir;
test.before(() => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "velta-file-"));
  for (const name of fs.readdirSync(pageDir)) fs.symlinkSync(path.join(pageDir, name), path.join(dir, name));
  execFileSync("sox", ["-n", "-r", "44100", "-c", "2", "-b", "16", path.join(dir, "tone.wav"), "synth", "20", "sine", "440"]);
  execFileSync("lame", ["--quiet", "-b", "128", path.join(dir, "tone.wav"), path.join(dir, "tundrawaves.mp3")]);
  // A show of one's own beside it, with its own music (the same tone).
  fs.mkdirSync(path.join(dir, "mine"));
  for (const file of ["aurora.show", "sun.vtx", "title.vtx", "checker.vtx", "marble.vq"])
    fs.symlinkSync(path.join(__dirname, "../../examples", file), path.join(dir, "mine", file));
  fs.symlinkSync(path.join(dir, "tundrawaves.mp3"), path.join(dir, "mine/aurora.mp3"));
});
test.after(() => fs.rmSync(dir, { recursive: true, force: true }));

const pageUrl = (query) => pathToFileURL(path.join(dir, "index.html")).href + query;

test("a browser that keeps a file page from its files: the page says why and what to do", async () => {
  const browser = await launch();
  try {
    const page = await openPage(browser, pageUrl(""));
    let state = await pageState(page);
    for (let i = 0; i < 100 && state.state !== "failed"; ++i) {
      await page.waitForTimeout(50);
      state = await pageState(page);
    }
    const message = await page.evaluate(() => ({
      text: document.getElementById("message").textContent,
      shown: !document.getElementById("message").hidden,
      question: !document.getElementById("question").hidden,
    }));
    assert.strictEqual(state.state, "failed");
    assert.ok(message.shown && !message.question, JSON.stringify(message));
    assert.match(message.text, /file:\/\//);
    assert.match(message.text, /python3 -m http\.server/);
    assert.deepStrictEqual(page.veltaErrors, []);
  } finally {
    await browser.close();
  }
});

test("a browser that lets a file page read its files: the show plays, with its music", async () => {
  const browser = await launch(["--allow-file-access-from-files", "--autoplay-policy=user-gesture-required"]);
  try {
    for (const { query, from } of [{ query: "?start=5000", from: 5 }, { query: "?show=mine/aurora.show&start=3000", from: 3 }]) {
      const page = await openPage(browser, pageUrl(query));
      await waitFor(page, (s) => s.state === "question", `the question (${query})`);
      await page.keyboard.press("Escape");
      await waitFor(page, (s) => s.state === "playing" && s.audio === "running" && /velta\s+\d/.test(s.status), `the show (${query})`);
      await page.waitForTimeout(500);
      const channel = await page.evaluate(() => veltaPage.music());
      assert.ok(channel && channel.sounding && channel.position > from, `${query}: ${JSON.stringify(channel)}`);
      assert.deepStrictEqual(page.veltaErrors, []);
      await page.close();
    }
  } finally {
    await browser.close();
  }
});
