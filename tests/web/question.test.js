// The page's first screen is the show's question, and its answer is the
// gesture that starts everything: before it no sound and no show; No (Escape
// or a click) plays in the page, Yes (Return) asks for full screen; Escape
// during the show ends it and the question comes back.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const { launch, servePage, openPage, pageState, waitFor } = require("./lib.js");

let site, browser;
test.before(async () => {
  site = await servePage();
  browser = await launch();
});
test.after(async () => {
  await browser.close();
  site.close();
});

test("before the answer: the question, no sound, no show", async () => {
  const page = await openPage(browser, site.url());
  await page.waitForTimeout(500);
  const state = await pageState(page);
  assert.strictEqual(state.state, "question");
  assert.strictEqual(state.audio, null);
  assert.strictEqual(state.shows, 0);
  assert.strictEqual(state.status, "");
  assert.strictEqual(await page.isVisible("#question"), true);
  assert.match(await page.textContent("#caption"), /^Dialog::Query\(FULLSCREEN\)$/);
  assert.match(await page.textContent("#text"), /^pleasure all over the place\?$/);
  await page.close();
});

const kAnswers = [
  { name: "Escape answers No: the show plays in the page", act: (p) => p.keyboard.press("Escape"), fullScreen: false },
  { name: "a click on No plays in the page", act: (p) => p.click("#no"), fullScreen: false },
  { name: "Return answers Yes: the page asks for full screen", act: (p) => p.keyboard.press("Enter"), fullScreen: true },
];
for (const answer of kAnswers) {
  test(answer.name, async () => {
    const page = await openPage(browser, site.url());
    await answer.act(page);
    const state = await waitFor(page, (s) => s.state === "playing" && /velta\s+\d/.test(s.status), "the show to play");
    assert.strictEqual(state.fullScreenAsked, answer.fullScreen);
    assert.strictEqual(await page.isVisible("#question"), false);
    if (answer.fullScreen) await waitFor(page, (s) => s.fullScreen, "full screen");
    else assert.strictEqual(state.fullScreen, false);
    await waitFor(page, (s) => s.audio === "running", "the audio context to run");
    await page.close();
  });
}

test("Escape during the show ends it: the question comes back, the sound goes", async () => {
  const page = await openPage(browser, site.url());
  await page.keyboard.press("Escape");
  await waitFor(page, (s) => s.state === "playing" && /velta\s+\d/.test(s.status), "the show to play");
  await page.keyboard.press("Escape");
  const state = await waitFor(page, (s) => s.state === "question", "the question again");
  assert.strictEqual(state.audio, null);
  assert.strictEqual(await page.isVisible("#question"), true);
  // Nothing of the show stays on the page: only the page's own key listener.
  const cdp = await page.context().newCDPSession(page);
  const { result } = await cdp.send("Runtime.evaluate", { expression: "document" });
  const { listeners } = await cdp.send("DOMDebugger.getEventListeners", { objectId: result.objectId });
  assert.deepStrictEqual(listeners.filter((l) => l.type.startsWith("key")).map((l) => l.type), ["keydown"]);
  // And it plays again from the start on the next answer.
  await page.keyboard.press("Escape");
  const again = await waitFor(page, (s) => s.state === "playing" && /velta\s+\d/.test(s.status), "the second show");
  assert.strictEqual(again.shows, 2);
  await page.close();
});

test("a page without WebGL says so instead of asking", async () => {
  const noGl = await launch(["--disable-webgl", "--disable-3d-apis"]);
  try {
    const page = await openPage(noGl, site.url());
    const state = await pageState(page);
    assert.strictEqual(state.state, "failed");
    assert.strictEqual(await page.isVisible("#question"), false);
    assert.match(await page.textContent("#message"), /needs WebGL/);
  } finally {
    await noGl.close();
  }
});

test("a URL option velta refuses is the page's message", async () => {
  const page = await openPage(browser, site.url("?speed=9"));
  await page.keyboard.press("Escape");
  const state = await waitFor(page, (s) => s.state === "failed", "the refusal", 10000).catch((e) => e);
  assert.ok(!(state instanceof Error), String(state));
  assert.match(await page.textContent("#message"), /--speed/);
  await page.close();
});

test("the show's end brings the question back", async () => {
  const page = await openPage(browser, site.url("?start=45500"));
  await page.keyboard.press("Escape");
  await waitFor(page, (s) => s.state === "playing" && /velta\s+45\.\d/.test(s.status), "the show's last half second");
  const state = await waitFor(page, (s) => s.state === "question", "the question after 46 s", 5000);
  assert.strictEqual(state.audio, null);
  assert.strictEqual(state.shows, 1);
  await page.close();
});

test("F12 saves the frame on the screen as a download", async () => {
  const page = await openPage(browser, site.url("?start=24000&paused"));
  await page.keyboard.press("Escape");
  await waitFor(page, (s) => s.state === "playing" && /paused/.test(s.status), "the paused show");
  const [download] = await Promise.all([page.waitForEvent("download", { timeout: 10000 }), page.keyboard.press("F12")]);
  assert.strictEqual(download.suggestedFilename(), "velta-024000.png");
  const bytes = require("fs").readFileSync(await download.path());
  assert.deepStrictEqual([...bytes.subarray(1, 4)], [...Buffer.from("PNG")]);
  // 640 x 480, as the canvas is drawn.
  assert.strictEqual(bytes.readUInt32BE(16), 640);
  assert.strictEqual(bytes.readUInt32BE(20), 480);
  await page.close();
});

test("the page plays from a plain static server (python3 -m http.server)", async () => {
  const { spawn } = require("child_process");
  const { pageDir } = require("./lib.js");
  const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1"], { cwd: pageDir, stdio: ["ignore", "pipe", "ignore"] });
  try {
    const port = await new Promise((resolve, reject) => {
      let text = "";
      server.stdout.on("data", (chunk) => {
        text += chunk;
        const found = /port (\d+)/.exec(text);
        if (found) resolve(found[1]);
      });
      server.on("exit", () => reject(new Error(`python3 -m http.server ended: ${text}`)));
    });
    const page = await openPage(browser, `http://127.0.0.1:${port}/?start=24000&paused`);
    await page.keyboard.press("Escape");
    await waitFor(page, (s) => s.state === "playing" && /24\.000 s.*paused/.test(s.status), "the paused show");
    await page.close();
  } finally {
    server.kill();
  }
});
