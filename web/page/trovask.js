// trovask.js - the web page around an application on the simulated receiver:
// the display on a canvas, paced at 50 passes per second from the browser's
// animation frames; the on-screen remote control and the keyboard as the
// remote; the status line; the summary when TAP_Main returns; a disk of the
// viewer's own from a file chooser or dropped files.
//
//   <script src="trovask.js"></script>
//   <script src="quilmaro.js"></script>          <!-- defines createTrovaskApp -->
//   <script>trovaskPage(createTrovaskApp, "quilmaro");</script>
//
// The address may name passes at which the page stops, ?pause=1,100,250; it
// goes on with the pause button, Space, or window.trovask.resume().
"use strict";

// The remote's keys and their codes (host/remote_keys.h).
const TROVASK_KEYS = {
  "0": 0x10000, "1": 0x10001, "2": 0x10002, "3": 0x10003, "4": 0x10004,
  "5": 0x10005, "6": 0x10006, "7": 0x10007, "8": 0x10008, "9": 0x10009,
  up: 0x10100, down: 0x10101, left: 0x10102, right: 0x10103,
  ok: 0x10104, exit: 0x10105, menu: 0x10106, info: 0x10107,
  red: 0x10200, green: 0x10201, yellow: 0x10202, blue: 0x10203,
  "vol+": 0x10300, "vol-": 0x10301, "ch+": 0x10302, "ch-": 0x10303,
  mute: 0x10304, power: 0x10305,
};

// The remote key of a keyboard key, as the live window maps it; null for a
// key the remote does not have. The keypad is told apart by its code, so it
// works with Num Lock off too.
function trovaskRemoteKeyOf(event) {
  const pad = /^Numpad([0-9])$/.exec(event.code);
  if (pad) return pad[1];
  if (event.code === "NumpadEnter") return "ok";
  if (event.code === "NumpadAdd") return "vol+";
  if (event.code === "NumpadSubtract") return "vol-";
  const k = event.key;
  if (/^[0-9]$/.test(k)) return k;
  const byKey = {
    ArrowUp: "up", ArrowDown: "down", ArrowLeft: "left", ArrowRight: "right",
    Enter: "ok", Escape: "exit", Backspace: "exit",
    F1: "red", F2: "green", F3: "yellow", F4: "blue",
    "+": "vol+", "=": "vol+", "-": "vol-", PageUp: "ch+", PageDown: "ch-",
  };
  if (byKey[k]) return byKey[k];
  const byLetter = { m: "menu", i: "info", r: "red", g: "green", y: "yellow", b: "blue", s: "mute", p: "power" };
  return byLetter[k.length === 1 ? k.toLowerCase() : ""] || null;
}

function trovaskPage(createApp, appName) {
  const FIELD_MS = 20;           // one pass of the receiver's 50 per second
  const MAX_LAG_MS = 100;        // behind by more (a hidden tab), pacing starts afresh
  const W = 720, H = 576;
  const $ = (id) => document.getElementById(id);
  const canvas = $("display");
  const ctx = canvas.getContext("2d");
  const pauseAt = new Set((new URLSearchParams(location.search).get("pause") || "")
    .split(",").filter((s) => /^[0-9]+$/.test(s)).map(Number));

  // One run: a fresh instance of the program, so the application's own
  // state starts anew. A run that was replaced is left waiting for ever.
  let run = null;
  let diskFiles = null;          // [{name, bytes}] of the viewer's own disk, or null
  const state = { pass: 0, paused: false, finished: false, summary: "", status: null, lastKey: "–", heap: 0 };
  const rate = { since: performance.now(), passes: 0, value: 0 };

  function showStatus() {
    const text = `${appName} | pass ${state.pass} | ${rate.value.toFixed(1)} passes/s | heap ${state.heap} bytes | last key: ${state.lastKey}` +
      (state.finished ? " | ended" : state.paused ? " | paused" : "");
    $("status").textContent = text;
    document.title = text;
  }

  // 720 x 576 RGBA bytes at rgba in the program's memory onto the canvas.
  function draw(module, rgba) {
    ctx.putImageData(new ImageData(new Uint8ClampedArray(module.HEAPU8.buffer, rgba, W * H * 4), W, H), 0, 0);
  }

  function output(line) {
    const out = $("output");
    out.textContent += line + "\n";
    out.scrollTop = out.scrollHeight;
  }

  function start() {
    const me = { keys: [], waiting: null, due: 0 };
    run = me;
    Object.assign(state, { pass: 0, paused: false, finished: false, summary: "", status: null, heap: 0 });
    $("ended").hidden = true;
    $("output").textContent = "";
    const args = [];
    const files = diskFiles;
    if (files) args.push("--disk", "/mydisk");
    createApp({
      arguments: args,
      print: (line) => { if (run === me) output(line); },
      printErr: (line) => { if (run === me) output(line); },
      preRun: [(m) => {
        if (!files) return;
        m.FS.mkdir("/mydisk");
        for (const f of files) m.FS.writeFile("/mydisk/" + f.name, f.bytes);
      }],
      // The display as this call of TAP_SystemProc begins; the call goes on
      // when its pass is due.
      trovaskPass(call, rgba, heapBytes) {
        if (run !== me) return new Promise(() => {});
        draw(this, rgba);
        state.pass = call;
        state.heap = heapBytes;
        rate.passes++;
        if (pauseAt.has(call)) state.paused = true;
        showStatus();
        return new Promise((resolve) => { me.waiting = resolve; });
      },
      trovaskNextKey() {
        return me.keys.length ? me.keys.shift() : 0;
      },
      trovaskFinished(summary, status, rgba, heapBytes) {
        if (run !== me) return;
        draw(this, rgba);
        Object.assign(state, { finished: true, summary, status, heap: heapBytes });
        me.waiting = null;
        $("ended-title").textContent = `${appName} ended: TAP_Main returned` +
          (status === 0 ? ", nothing left on the heap." : "; something went wrong (exit status " + status + ").");
        $("summary").textContent = summary;
        $("ended").hidden = false;
        showStatus();
      },
    });
  }

  // Each animation frame lets at most one pass go on, when it is due.
  function frame(now) {
    requestAnimationFrame(frame);
    if (now - rate.since >= 500) {
      rate.value = rate.passes * 1000 / (now - rate.since);
      rate.passes = 0;
      rate.since = now;
      showStatus();
    }
    const r = run;
    if (!r || !r.waiting || state.paused || now < r.due) return;
    r.due = now - r.due > MAX_LAG_MS ? now + FIELD_MS : r.due + FIELD_MS;
    const go = r.waiting;
    r.waiting = null;
    go();
  }

  function press(name) {
    if (!run || state.finished || !(name in TROVASK_KEYS)) return;
    run.keys.push(TROVASK_KEYS[name]);
    state.lastKey = name;
    showStatus();
  }

  function resume() {
    state.paused = false;
    showStatus();
  }

  for (const button of document.querySelectorAll("#remote button")) {
    button.addEventListener("click", () => press(button.dataset.key));
  }
  window.addEventListener("keydown", (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.key === " ") {
      event.preventDefault();
      state.paused ? resume() : (state.paused = true, showStatus());
      return;
    }
    if (event.target instanceof HTMLInputElement) return;
    const name = trovaskRemoteKeyOf(event);
    if (!name) return;
    event.preventDefault();   // F1 is no help page here, Backspace no way back
    press(name);
  });
  $("pause").addEventListener("click", () => (state.paused ? resume() : (state.paused = true, showStatus())));
  $("again").addEventListener("click", start);

  // A disk of the viewer's own: the files chosen or dropped, read whole.
  async function takeDisk(fileList) {
    const files = Array.from(fileList);
    if (!files.length) return;
    diskFiles = await Promise.all(files.map(async (f) => ({ name: f.name, bytes: new Uint8Array(await f.arrayBuffer()) })));
    $("disk-name").textContent = files.map((f) => f.name).join(", ");
    start();
  }
  $("disk-files").addEventListener("change", (event) => takeDisk(event.target.files));
  window.addEventListener("dragover", (event) => { event.preventDefault(); document.body.classList.add("dragging"); });
  window.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  window.addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dragging");
    takeDisk(event.dataTransfer.files);
  });

  window.trovask = { state, resume, press };
  start();
  requestAnimationFrame(frame);
}
