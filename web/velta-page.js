// The page around the show: its first screen asks the show's question; the
// answer (the gesture browsers want before sound and full screen) starts the
// audio, full screen for Yes, and a fresh instance of velta (velta.js and
// velta.wasm, app/main.cpp) with the URL's options as its command line. When
// the show ends (Escape, or its last event) the instance is dropped whole and
// the question comes back.
"use strict";

(function () {
  // URL options that make sense in a page, each a velta option: a value, or
  // a flag (present without one).
  const kUrlOptions = [
    { name: "start", option: "--start" },
    { name: "paused", option: "--paused", flag: true },
    { name: "loop", option: "--loop" },
    { name: "speed", option: "--speed" },
    { name: "music", option: "--music" },
  ];
  const kDefaultMusic = "tundrawaves.mp3";
  const kWebMemoryLimit = "256M";

  const $ = (id) => document.getElementById(id);
  const page = {
    state: "loading",   // loading, question, starting, playing, ended, failed
    audio: null,        // the AudioContext of the show playing
    module: null,       // the velta instance playing
    fullScreenAsked: false,
    status: "",
    errors: [],
    shows: 0,           // how many shows were started
    answeredAt: null,   // performance.now() of the answer, and of the first frame after it
    firstFrameAt: null,
  };
  window.veltaPage = page;
  // The music channel as it stands (for those who test the page): its place
  // in seconds, its gain, whether a source plays; null before the show.
  page.music = () => {
    const c = page.module && page.module.veltaChannel;
    if (!c || !page.audio) return null;
    const position = c.source ? c.offset + (page.audio.currentTime - c.started) * c.rate : c.offset;
    return { position, gain: c.gain.gain.value, sounding: !!c.source, paused: c.paused };
  };

  // A page opened as a file (file://) reads the files beside it only where
  // the browser lets it (Chromium with --allow-file-access-from-files);
  // elsewhere it cannot play, and says why.
  const overFile = location.protocol === "file:";
  const kFileRefused = "velta cannot play from a page opened as a file (file://): this browser does not let " +
    "a page read the files beside it (velta.wasm, velta.data, the music, the show). Open it through a web " +
    "server instead, e.g. run python3 -m http.server in this folder and open http://127.0.0.1:8000/";

  const params = new URLSearchParams(location.search);
  const musicPath = params.get("music") || kDefaultMusic;
  // ?show=PATH: a show file on the same server; it and every file it names
  // (its pictures, programs and music) are fetched before velta reads them
  // from its own file system, under /show.
  // An exported page (velta --export-web) names its show and its title.
  const exported = window.veltaExport || null;
  const showPath = params.get("show") || (exported && exported.show);
  const kShowFolder = "/show";

  const showFile = () => `${kShowFolder}/${showPath.split("/").pop()}`;

  function commandLine(fullScreen) {
    const args = [fullScreen ? "--fullscreen" : "--windowed", "--size", "640x480", "--no-vsync"];
    // A browser tab holds less than a machine: the pictures' limit is lower.
    args.push("--max-memory", params.get("max-memory") || kWebMemoryLimit);
    if (showPath) args.push(showFile());
    for (const entry of kUrlOptions) {
      if (!params.has(entry.name)) continue;
      if (entry.flag) args.push(entry.option);
      else args.push(entry.option, params.get(entry.name));
    }
    return args;
  }

  function showMessage(text) {
    const message = $("message");
    message.textContent = text;
    message.hidden = false;
    $("question").hidden = true;
  }

  function webglMissing() {
    const probe = document.createElement("canvas");
    let gl = null;
    try { gl = probe.getContext("webgl") || probe.getContext("experimental-webgl"); } catch (e) { gl = null; }
    return !gl;
  }

  // The canvas's drawing buffer: its box at the device's pixel ratio.
  function sizeCanvas() {
    const canvas = $("canvas");
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
  }

  // The music's bytes are fetched while the question waits; decoding needs
  // the audio context, which only the answer may make. A show from ?show=
  // (an export's too) brings its own music, unless the URL names another.
  const musicBytes = showPath && !params.has("music") ? Promise.resolve(null)
    : fetch(musicPath).then((r) => (r.ok ? r.arrayBuffer() : null)).catch(() => null);
  const wasmReady = typeof createVelta === "function";

  // The show's files: {path under /show: bytes}, or null without ?show: the
  // show, the files it includes, and every file they name, each relative to
  // the file naming it (as velta resolves them), fetched before velta reads
  // them. A file that cannot be fetched is the page's fault, named with the
  // server's answer; missing music is a silent show, as native.
  const showFiles = !showPath ? Promise.resolve(null) : (async () => {
    const base = new URL(showPath, location.href);
    const folder = new URL(".", base).href;
    // A path under the show's folder; null outside it (velta says so itself).
    const inside = (url) => (url.href.startsWith(folder) ? decodeURIComponent(url.href.slice(folder.length)) : null);
    const files = {};
    const missing = [];
    const queue = [{ url: base, by: null, text: true }];
    while (queue.length) {
      const { url, by, text } = queue.shift();
      const name = inside(url);
      if (name === null || name in files) continue;
      let response = null;
      try { response = await fetch(url); } catch (e) { response = null; }
      if (!response || !response.ok) {
        const why = response ? `HTTP ${response.status} ${response.statusText}`.trim() : "the server did not answer";
        if (!by) throw new Error(`cannot fetch the show ${showPath}: ${why}`);
        if (!/\.mp3$/i.test(name)) missing.push(`cannot fetch ${name} (named by ${by}): ${why}`);
        continue;
      }
      files[name] = new Uint8Array(await response.arrayBuffer());
      if (!text) continue;
      for (const { path, text: isShow } of namedFiles(new TextDecoder().decode(files[name])))
        if (!path.startsWith("/")) queue.push({ url: new URL(path, url), by: name, text: isShow });
    }
    if (missing.length) throw new Error(missing.join("\n"));
    return files;
  })();

  // The files a show text names: file= and music= operands, and include
  // statements (show text themselves); comments left out.
  function namedFiles(text) {
    const found = [];
    for (let line of text.split("\n")) {
      const comment = /^((?:[^"#]|"(?:[^"\\]|\\.)*")*)#/.exec(line);
      if (comment) line = comment[1];
      for (const match of line.matchAll(/(?:\b(file|music)=|\b(include)\s+)"((?:[^"\\]|\\.)*)"/g))
        found.push({ path: match[3].replace(/\\(.)/g, "$1"), text: match[2] === "include" });
    }
    return found;
  }

  // A show of one's own may draw with any face of the font table: once its
  // files are in velta's file system, velta lists the font files its
  // programs and text pictures use, and only those not in velta.data (the
  // built-in programs' face) are fetched, from fonts/ at their own paths. A
  // face that cannot be had draws nothing, as native.
  async function fetchShowFonts(module) {
    const list = module.ccall("veltaShowFonts", "string", ["string"], [showFile()]);
    const wanted = list.split("\n").filter((file) => file.startsWith("/") && !module.FS.analyzePath(file).exists);
    const fonts = await Promise.all(wanted.map((file) => fetch("fonts" + file).then(
      async (r) => (r.ok ? new Uint8Array(await r.arrayBuffer()) : null), () => null)));
    return wanted.map((file, i) => [file, fonts[i]]).filter(([, bytes]) => bytes);
  }

  // A file the show needs and cannot have is said at once, in place of the question.
  for (const files of [showFiles])
    files.catch((e) => {
      if (page.state !== "loading" && page.state !== "question") return;
      page.errors = [e.message];
      failed();
    });

  if (exported && exported.title) {
    document.title = exported.title;
    $("caption").textContent = exported.title;
  }

  function ask() {
    page.state = "question";
    $("message").hidden = true;
    $("question").hidden = false;
    $("yes").focus();
  }

  function onQuestionKey(event) {
    if (page.state !== "question") return;
    if (event.code === "Enter" || event.code === "NumpadEnter") {
      event.preventDefault();
      answer(true);
    } else if (event.code === "Escape") {
      event.preventDefault();
      answer(false);
    }
  }

  async function answer(fullScreen) {
    if (page.state !== "question") return;
    page.state = "starting";
    $("question").hidden = true;
    // Both while the gesture counts.
    if (fullScreen) requestFullScreen(true);
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    let audio = null;
    try { audio = new AudioContextClass(); audio.resume(); } catch (e) { audio = null; }
    page.audio = audio;
    const music = {};
    const decode = async (path, bytes) => {
      if (!audio || !bytes) return;
      try { music[path] = await audio.decodeAudioData(bytes.slice(0).buffer || bytes.slice(0)); } catch (e) { /* a silent show */ }
    };
    let files = null;
    try {
      files = await showFiles;
    } catch (e) {
      page.errors = [e.message];
      failed();
      return;
    }
    await decode(musicPath, await musicBytes);
    for (const [name, bytes] of Object.entries(files || {}))
      if (/\.mp3$/i.test(name)) await decode(`${kShowFolder}/${name}`, bytes);
    start(fullScreen, audio, music, files);
  }

  function requestFullScreen(on) {
    const stage = $("stage");
    if (on && !document.fullscreenElement) {
      page.fullScreenAsked = true;
      if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
    } else if (!on && document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    }
  }

  function start(fullScreen, audio, music, files) {
    page.shows += 1;
    page.answeredAt = performance.now();
    page.firstFrameAt = null;  // the status line comes with the first frame
    page.errors = [];
    sizeCanvas();
    const canvas = $("canvas");
    canvas.focus();
    createVelta({
      canvas: canvas,
      veltaAudio: audio,
      veltaMusic: music,
      veltaStatus: (text) => {
        if (page.firstFrameAt === null) page.firstFrameAt = performance.now();
        page.status = text;
        $("status").textContent = text;
      },
      veltaFullScreen: (on) => requestFullScreen(on),
      veltaEnded: () => ended(),
      print: (line) => console.log(line),
      printErr: (line) => {
        // A saved frame (F12 or S) is in velta's own file system: the page
        // hands it to the browser as a download.
        const saved = /^velta: saved the frame at .* as (\S+) \(/.exec(line);
        if (saved && page.module) {
          offerDownload(saved[1], page.module.FS.readFile(saved[1]));
          return;
        }
        page.errors.push(line);
        console.warn(line);
      },
      onExit: (code) => { if (code !== 0) failed(); else ended(); },
      quit: (code) => { if (code !== 0) failed(); },
    }).then(async (module) => {
      page.module = module;
      const place = (file, bytes) => {
        module.FS.mkdirTree(file.slice(0, file.lastIndexOf("/")));
        module.FS.writeFile(file, bytes);
      };
      for (const [name, bytes] of Object.entries(files || {})) place(`${kShowFolder}/${name}`, bytes);
      if (showPath) for (const [file, bytes] of await fetchShowFonts(module)) place(file, bytes);
      page.state = "playing";
      try {
        module.callMain(commandLine(fullScreen));
      } catch (e) {
        if (e !== "unwind" && !(e && e.name === "ExitStatus")) page.errors.push(String(e));
      }
      // velta ended before its first pass (a bad option, no WebGL context):
      // what it said is the page's message.
      if (!module.veltaLooping && page.state === "playing") failed();
    }, (error) => {
      // velta.wasm or velta.data did not load (a file:// page, a server without them).
      page.state = "playing";
      page.errors.push(`velta could not start: ${error && error.message ? error.message : error}`);
      failed();
    });
  }

  function offerDownload(name, bytes) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
    link.download = name.split("/").pop();
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // The show is over: its instance, sound and canvas go; the question comes back.
  function ended() {
    if (page.state !== "playing") return;
    page.state = "ended";
    drop();
    ask();
  }

  function failed() {
    if (page.state === "failed") return;
    page.state = "failed";
    drop();
    showMessage(page.errors.length ? page.errors.join("\n") : "velta stopped.");
  }

  function drop() {
    if (page.audio) page.audio.close().catch(() => {});
    page.audio = null;
    page.module = null;
    requestFullScreen(false);
    // A fresh canvas: the old one's WebGL context goes with the old instance.
    const old = $("canvas");
    const canvas = document.createElement("canvas");
    canvas.id = "canvas";
    canvas.tabIndex = -1;
    old.replaceWith(canvas);
    $("status").textContent = "";
  }

  window.addEventListener("resize", sizeCanvas);
  document.addEventListener("fullscreenchange", sizeCanvas);
  document.addEventListener("keydown", onQuestionKey);
  $("yes").addEventListener("click", () => answer(true));
  $("no").addEventListener("click", () => answer(false));

  if (webglMissing()) {
    page.state = "failed";
    showMessage("velta needs WebGL, and this browser does not offer it to the page " +
                "(it may be turned off, or the graphics driver refused). Try another browser, " +
                "or turn on hardware acceleration.");
  } else if (!wasmReady) {
    page.state = "failed";
    showMessage("velta.js did not load: serve this folder from a web server (python3 -m http.server).");
  } else if (overFile) {
    // Whether this browser lets a file page read its neighbours, asked once
    // before the question: a page that cannot play says why at once.
    fetch("velta-page.css").then((r) => r.ok, () => false).then((readable) => {
      if (readable) ask();
      else {
        page.state = "failed";
        showMessage(kFileRefused);
      }
    });
  } else {
    ask();
  }
})();
