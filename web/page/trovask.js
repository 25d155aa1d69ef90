// trovask.js - the web page around an application on the simulated receiver:
// the display on a canvas, paced at 50 passes per second from the browser's
// animation frames; the on-screen remote control and the keyboard as the
// remote; the status line; the summary when TAP_Main returns; a disk of the
// viewer's own from a file chooser or dropped files; television under the
// display from a file chooser of pictures (the runners' --video).
//
//   <script src="trovask.js"></script>
//   <script src="quilmaro.js"></script>          <!-- defines createTrovaskApp -->
//   <script>trovaskPage(createTrovaskApp, "quilmaro");</script>
//
// The address may name passes at which the page stops, ?pause=1,100,250; it
// goes on with the pause button, Space, or window.trovask.resume().
"use strict";

// The name a keyboard key goes by in the remote's key table (sim/simkeys.h):
// a character key by its character, the keypad's with "Keypad " before. The
// keypad is told apart by its code, so it works with Num Lock off too.
function trovaskKeyboardName(event) {
  const pad = /^Numpad([0-9])$/.exec(event.code);
  if (pad) return "Keypad " + pad[1];
  const padKeys = { NumpadEnter: "Keypad Enter", NumpadAdd: "Keypad +", NumpadSubtract: "Keypad -" };
  if (padKeys[event.code]) return padKeys[event.code];
  const named = { ArrowUp: "Up", ArrowDown: "Down", ArrowLeft: "Left", ArrowRight: "Right", PageUp: "Page Up", PageDown: "Page Down" };
  if (named[event.key]) return named[event.key];
  return event.key.length === 1 ? event.key.toUpperCase() : event.key;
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
  let videoFiles = null;         // [{name, bytes}] of the television's pictures, or null
  // The remote's keys, from the program (trovaskKeys): code by name, and
  // the remote key's name by the keyboard key's.
  const keyCodes = Object.create(null);
  const keyOfKeyboard = Object.create(null);

  function takeKeys(table) {
    const help = [];
    for (const k of table) {
      keyCodes[k.name] = k.code;
      for (const key of k.keyboard) keyOfKeyboard[key] = k.name;
      help.push(`${k.keyboard.join(", ")} = ${k.name}`);
    }
    $("keyboard-keys").textContent = help.concat("Space = pause").join(" · ");
  }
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
    const files = diskFiles, frames = videoFiles;
    if (files) args.push("--disk", "/mydisk");
    if (frames) args.push("--video", "/video");
    createApp({
      arguments: args,
      print: (line) => { if (run === me) output(line); },
      printErr: (line) => { if (run === me) output(line); },
      preRun: [(m) => {
        if (files) {
          m.FS.mkdir("/mydisk");
          for (const f of files) m.FS.writeFile("/mydisk/" + f.name, f.bytes);
        }
        if (frames) {
          m.FS.mkdir("/video");
          for (const f of frames) m.FS.writeFile("/video/" + f.name, f.bytes);
        }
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
      trovaskKeys(table) {
        if (run === me) takeKeys(table);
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
    if (!run || state.finished || !(name in keyCodes)) return;
    run.keys.push(keyCodes[name]);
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
    const name = keyOfKeyboard[trovaskKeyboardName(event)];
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
  // Television: the pictures chosen, read whole, shown in name order.
  $("video-files").addEventListener("change", async (event) => {
    const files = Array.from(event.target.files);
    if (!files.length) return;
    videoFiles = await Promise.all(files.map(async (f) => ({ name: f.name, bytes: new Uint8Array(await f.arrayBuffer()) })));
    $("video-name").textContent = files.map((f) => f.name).sort().join(", ");
    start();
  });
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
