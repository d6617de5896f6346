// The show's keys reach it through the page as they reach the native window:
// a frame forward and back, the loop's ends set at the time shown.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const { launch, servePage, openPage, waitFor } = require("./lib.js");

const kSteps = [
  { key: "Period", status: /velta\s+10\.016 s.*paused/ },  // the next 60 fps frame
  { key: "Comma", status: /velta\s+10\.000 s.*paused/ },
  { key: "BracketLeft", status: /velta\s+10\.000 s/ },
  { key: "ArrowRight", status: /velta\s+11\.000 s/ },
  { key: "BracketRight", status: /loop 10\.000-11\.000 s/ },
];

test("frame steps and the loop's ends from the keys", async () => {
  const site = await servePage();
  const browser = await launch();
  try {
    const page = await openPage(browser, site.url("?start=10000&paused"));
    await page.keyboard.press("Escape");
    await waitFor(page, (s) => s.state === "playing" && /10\.000 s.*paused/.test(s.status), "the paused show");
    for (const { key, status } of kSteps) {
      await page.keyboard.press(key);
      const state = await waitFor(page, (s) => status.test(s.status), `${key}: ${status}`, 5000).catch((e) => e);
      assert.ok(!(state instanceof Error), String(state));
    }
    await page.close();
  } finally {
    await browser.close();
    site.close();
  }
});
