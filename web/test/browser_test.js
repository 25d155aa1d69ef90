#!/usr/bin/env node
// browser_test.js - the web pages in headless Chromium, driven through the
// DevTools protocol: real key presses and clicks on the on-screen remote, the
// canvas read back pixel for pixel and compared with the native runner's dump
// of the same pass.
//
//   node browser_test.js CASE PAGE_DIR WORK_DIR [NATIVE_RUNNER | PAGE_NAME] [PAGE_NAME [KEYS [PASSES]]]
//
// CASE: quilmaro  the display at chosen passes equals the native runner's,
//                 the exit key of the remote ends it with the summary shown,
//                 and a disk chosen with the file chooser runs as natively;
//       menudemo  keys from the keyboard and the remote move the menu as the
//                 native runner's scripted keys do, pass for pass;
//       keys      every key of the keyboard table and every remote button
//                 reaches a probe application as its code, other keys nothing;
//       exit      the page named instead of the runner runs and ends on the
//                 remote's exit key;
//       video     pictures chosen as television show where the menu
//                 demonstration's display is clear, one per pass, its own
//                 pixels the native runner's;
//       app       the page PAGE_NAME of any application (trovask_page_test in
//                 a project of the kit's): the remote's KEYS (default
//                 right,down), then exit, show at the PASSES (default every
//                 one) and at the end what the native runner's --keys do.
// Exit status 0 passed, 1 failed, 77 skipped (no Chromium).
"use strict";

const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const [caseName, pageDir, workDir, nativeRunner, pageName, keysArgument, passesArgument] = process.argv.slice(2);
const W = 720, H = 576;

function fail(message) {
  console.error(`FAIL: ${message}`);
  process.exitCode = 1;
  throw new Error(message);
}

function findChromium() {
  for (const name of ["chromium", "chromium-browser"]) {
    for (const dir of (process.env.PATH || "").split(":")) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (_) { /* not here */ }
    }
  }
  return null;
}

// ---- the DevTools protocol over one WebSocket --------------------------------

class Browser {
  static async launch(executable, profile) {
    const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      `--user-data-dir=${profile}`, "--remote-debugging-port=0", "--window-size=1200,800"];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    const child = spawn(executable, [...args, "about:blank"], { stdio: ["ignore", "ignore", "pipe"] });
    const url = await new Promise((resolve, reject) => {
      let text = "";
      const timer = setTimeout(() => reject(new Error("Chromium did not open its DevTools port within 60 s")), 60000);
      child.stderr.on("data", (chunk) => {
        text += chunk;
        const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
        if (m) { clearTimeout(timer); resolve(m[1]); }
      });
      child.on("exit", (code) => { clearTimeout(timer); reject(new Error(`Chromium ended at once (status ${code}): ${text.slice(-300)}`)); });
    });
    const WebSocket = require("ws");
    const socket = new WebSocket(url, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
    await new Promise((resolve, reject) => { socket.once("open", resolve); socket.once("error", reject); });
    return new Browser(child, socket);
  }

  constructor(child, socket) {
    this.child = child;
    this.socket = socket;
    this.nextId = 1;
    this.pending = new Map();
    socket.on("message", (data) => {
      const msg = JSON.parse(data);
      const p = msg.id && this.pending.get(msg.id);
      if (!p) return;
      this.pending.delete(msg.id);
      msg.error ? p.reject(new Error(`${p.method}: ${msg.error.message}`)) : p.resolve(msg.result);
    });
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
  }

  async newPage() {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    return new Page(this, sessionId);
  }

  // Ends Chromium and waits for it, so its profile can go.
  async close() {
    const ended = new Promise((resolve) => this.child.once("exit", resolve));
    const timer = setTimeout(() => this.child.kill(), 5000);
    await this.send("Browser.close").catch(() => this.child.kill());
    await ended;
    clearTimeout(timer);
    this.socket.close();
  }
}

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
  }

  send(method, params) { return this.browser.send(method, params, this.sessionId); }

  async evaluate(expression) {
    const r = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text}`);
    return r.result.value;
  }

  async open(file, query) {
    await this.send("Page.enable");
    await this.send("Page.navigate", { url: `file://${path.resolve(file)}${query}` });
    await this.waitFor("window.trovask !== undefined", "the page's script");
  }

  async waitFor(condition, what, seconds = 60) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      if (await this.evaluate(`!!(${condition})`)) return;
      if (Date.now() > deadline) {
        const s = await this.evaluate("JSON.stringify(window.trovask && window.trovask.state)");
        fail(`waited ${seconds} s for ${what}; the page's state: ${s}`);
      }
      await new Promise((r) => setTimeout(r, 15));
    }
  }

  // Waits until the page stopped at the pass.
  async pausedAt(pass) {
    await this.waitFor(`trovask.state.paused && trovask.state.pass === ${pass}`, `the pause at pass ${pass}`);
  }

  resume() { return this.evaluate("trovask.resume()"); }

  async canvasPixels() {
    const b64 = await this.evaluate(`(() => {
      const d = document.getElementById("display").getContext("2d").getImageData(0, 0, ${W}, ${H}).data;
      let s = "";
      for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
      return btoa(s);
    })()`);
    return Buffer.from(b64, "base64");
  }

  // A real click in the middle of the remote's button.
  async click(keyName) {
    const box = await this.evaluate(`(() => {
      const button = document.querySelector('#remote button[data-key="${keyName}"]');
      if (!button) return null;
      const r = button.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    })()`);
    if (!box) fail(`the remote has no button ${keyName}`);
    for (const type of ["mousePressed", "mouseReleased"])
      await this.send("Input.dispatchMouseEvent", { type, x: box.x, y: box.y, button: "left", clickCount: 1 });
  }

  // A real key press: key as KeyboardEvent.key, code as KeyboardEvent.code.
  async key(key, code, keyCode) {
    const printable = key.length === 1;
    await this.send("Input.dispatchKeyEvent", { type: printable ? "keyDown" : "rawKeyDown", key, code,
      windowsVirtualKeyCode: keyCode, text: printable ? key : undefined });
    await this.send("Input.dispatchKeyEvent", { type: "keyUp", key, code, windowsVirtualKeyCode: keyCode });
  }

  async screenshot(file) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    fs.writeFileSync(file, Buffer.from(data, "base64"));
  }
}

// ---- what the viewer must see -------------------------------------------------

const widen5 = (v) => (v << 3) | (v >> 2);

// The canvas against a native dump (720 x 576 pixels, two bytes each, high
// byte first): opaque pixels in their exact colours, clear ones (opaque bit
// 0x8000 off) as the grey checkerboard of 8-pixel cells, or as the colour
// television ([r, g, b]) when given.
function compareWithDump(rgba, dump, what, television) {
  if (dump.length !== W * H * 2) fail(`${what}: the dump has ${dump.length} bytes`);
  let bad = 0, first = "";
  for (let y = 0; y < H; y++) {
    for (let x = 0; x < W; x++) {
      const i = y * W + x;
      const p = (dump[2 * i] << 8) | dump[2 * i + 1];
      let want;
      if (p & 0x8000) want = [widen5((p >> 10) & 31), widen5((p >> 5) & 31), widen5(p & 31)];
      else if (television) want = television;
      else want = (((x >> 3) + (y >> 3)) % 2 === 0) ? [0x66, 0x66, 0x66] : [0x99, 0x99, 0x99];
      const got = [rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]];
      if (got[0] !== want[0] || got[1] !== want[1] || got[2] !== want[2] || rgba[4 * i + 3] !== 255) {
        if (bad++ === 0) first = `first at (${x}, ${y}): pixel 0x${p.toString(16)} shown as ${got}, alpha ${rgba[4 * i + 3]}; expected ${want}`;
      }
    }
  }
  if (bad) fail(`${what}: ${bad} pixels differ from the native runner's; ${first}`);
  console.log(`ok: ${what} equals the native runner's display`);
}

// How many pixels of a dump are opaque: a comparison means something only
// where both kinds are on show.
function opaqueCount(dump) {
  let n = 0;
  for (let i = 0; i < dump.length; i += 2) if (dump[i] & 0x80) n++;
  return n;
}

function runNative(args) {
  return execFileSync(nativeRunner, args, { encoding: "utf8" });
}

function expectSummary(state, firstLine) {
  const lines = state.summary.trimEnd().split("\n");
  if (lines[0] !== firstLine) fail(`summary begins "${lines[0]}", expected "${firstLine}"`);
  if (!/ 0 live blocks,/.test(lines[1] || "")) fail(`summary's heap line: "${lines[1]}"`);
  if (lines[2] !== "display: clear at the end") fail(`summary's display line: "${lines[2]}"`);
  if (state.status !== 0) fail(`exit status ${state.status}`);
}

// ---- the cases -------------------------------------------------------------------

async function quilmaroCase(page) {
  const passes = [1, 100, 249, 250];
  const dumps = {};
  runNative(["--frames", "250", ...[...passes, "end"].flatMap((n) => ["--dump", `${n}:${workDir}/quilmaro-${n}.dump`])]);
  for (const n of [...passes, "end"]) dumps[n] = fs.readFileSync(`${workDir}/quilmaro-${n}.dump`);
  const opaque = opaqueCount(dumps[100]);
  if (opaque === 0 || opaque === W * H) fail("the fixture's pass 100 should show opaque and clear pixels");

  await page.open(path.join(pageDir, "quilmaro.html"), `?pause=${passes.join(",")}`);
  for (const n of passes) {
    await page.pausedAt(n);
    compareWithDump(await page.canvasPixels(), dumps[n], `Quilmaro at pass ${n}`);
    if (n === 100) await page.screenshot(path.join(workDir, "quilmaro-page.png"));
    if (n === 250) await page.click("exit");
    await page.resume();
  }
  await page.waitFor("trovask.state.finished", "the end of TAP_Main");
  const state = await page.evaluate("trovask.state");
  expectSummary(state, "quilmaro: 250 passes, TAP_Main returned 0");
  const shown = await page.evaluate(`[!document.getElementById("ended").hidden, document.getElementById("summary").textContent]`);
  if (!shown[0] || shown[1] !== state.summary) fail("the page does not show the summary");
  if (!/\| heap 0 bytes \| last key: exit \| ended$/.test(await page.evaluate("document.title")))
    fail("the title does not say the run ended with nothing on the heap");
  compareWithDump(await page.canvasPixels(), dumps.end, "Quilmaro after TAP_Main returned");
  await page.screenshot(path.join(workDir, "quilmaro-ended.png"));
  console.log("ok: the remote's exit key ends Quilmaro at pass 250 and the page shows the summary");

  // A disk of one's own from the file chooser: the font and one picture.
  const disk = fs.mkdtempSync(path.join(workDir, "disk-"));
  for (const f of ["font.fnt", "conan.img"]) fs.copyFileSync(path.join(__dirname, "../../data", f), path.join(disk, f));
  runNative(["--disk", disk, "--frames", "100", "--dump", `100:${workDir}/own-100.dump`]);
  const own = fs.readFileSync(`${workDir}/own-100.dump`);
  if (own.equals(dumps[100])) fail("the fixture's own disk should look different from the default one");
  const { root } = await page.send("DOM.getDocument", {});
  const { nodeId } = await page.send("DOM.querySelector", { nodeId: root.nodeId, selector: "#disk-files" });
  await page.send("DOM.setFileInputFiles", { nodeId, files: ["font.fnt", "conan.img"].map((f) => path.join(disk, f)) });
  for (const n of [1, 100]) {
    await page.pausedAt(n);
    if (n === 100) {
      compareWithDump(await page.canvasPixels(), own, "Quilmaro on a disk of one's own at pass 100");
      await page.key("Escape", "Escape", 27);
    }
    await page.resume();
  }
  await page.waitFor("trovask.state.finished", "the end of the second run");
  expectSummary(await page.evaluate("trovask.state"), "quilmaro: 100 passes, TAP_Main returned 0");
  console.log("ok: a disk chosen with the file chooser runs as on the native runner");

  // Files dropped on the page: the font and the other picture.
  const dropped = fs.mkdtempSync(path.join(workDir, "disk-"));
  for (const f of ["font.fnt", "rockhouse.img"]) fs.copyFileSync(path.join(__dirname, "../../data", f), path.join(dropped, f));
  runNative(["--disk", dropped, "--frames", "100", "--dump", `100:${workDir}/dropped-100.dump`]);
  const droppedDump = fs.readFileSync(`${workDir}/dropped-100.dump`);
  if (droppedDump.equals(own) || droppedDump.equals(dumps[100])) fail("the fixture's dropped disk should look different");
  const files = ["font.fnt", "rockhouse.img"].map((f) => path.join(dropped, f));
  for (const type of ["dragEnter", "dragOver", "drop"])
    await page.send("Input.dispatchDragEvent", { type, x: 300, y: 300, data: { items: [], files, dragOperationsMask: 1 } });
  await page.waitFor(`document.getElementById("disk-name").textContent === "font.fnt, rockhouse.img"`, "the dropped disk");
  for (const n of [1, 100]) {
    await page.pausedAt(n);
    if (n === 100) {
      compareWithDump(await page.canvasPixels(), droppedDump, "Quilmaro on a dropped disk at pass 100");
      await page.click("ok");
    }
    await page.resume();
  }
  await page.waitFor("trovask.state.finished", "the end of the third run");
  expectSummary(await page.evaluate("trovask.state"), "quilmaro: 100 passes, TAP_Main returned 0");
  console.log("ok: a disk dropped on the page runs as on the native runner");
}

async function menudemoCase(page) {
  // Key k during call k, then exit, as the native runner's --keys does.
  const presses = [
    ["key", "ArrowRight", "ArrowRight", 39], ["click", "down"], ["key", "Enter", "Enter", 13],
    ["click", "red"], ["key", "ArrowLeft", "ArrowLeft", 37], ["key", "Escape", "Escape", 27],
  ];
  const passes = presses.map((_, i) => i + 1);
  runNative(["--keys", "right,down,ok,red,left", ...passes.flatMap((n) => ["--dump", `${n}:${workDir}/menudemo-${n}.dump`])]);
  const dumps = passes.map((n) => fs.readFileSync(`${workDir}/menudemo-${n}.dump`));
  for (let i = 1; i < dumps.length; i++)
    if (dumps[i].equals(dumps[i - 1])) fail(`the fixture's key ${i} should change the menu`);

  await page.open(path.join(pageDir, "menudemo.html"), `?pause=${passes.join(",")}`);
  for (const n of passes) {
    await page.pausedAt(n);
    compareWithDump(await page.canvasPixels(), dumps[n - 1], `the menu at pass ${n}`);
    const [how, ...what] = presses[n - 1];
    how === "click" ? await page.click(what[0]) : await page.key(...what);
    await page.resume();
  }
  await page.waitFor("trovask.state.finished", "the end of TAP_Main");
  expectSummary(await page.evaluate("trovask.state"), "menudemo: 6 passes, TAP_Main returned 0");
  console.log("ok: keyboard and remote keys drive the menu as the native runner's keys do");
}

// A PNG of w x h pixels of one colour (8-bit RGB), for a file chooser.
function solidPng(file, w, h, [r, g, b]) {
  const zlib = require("zlib");
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xFFFFFFFF;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(w, 0);
  header.writeUInt32BE(h, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.from([0, ...Array(w).fill([r, g, b]).flat()]);
  const pixels = zlib.deflateSync(Buffer.concat(Array(h).fill(row)));
  fs.writeFileSync(file, Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
    chunk("IHDR", header), chunk("IDAT", pixels), chunk("IEND", Buffer.alloc(0))]));
}

// Two pictures chosen as television: the menu's clear pixels show the first
// at pass 1, the second at pass 2, the first again after the end (the pass
// that would come next); its opaque ones stay the native runner's.
async function videoCase(page) {
  const colours = [[17, 68, 119], [119, 34, 17]];
  const frames = colours.map((c, k) => {
    const file = path.join(workDir, `tv-${k + 1}.png`);
    solidPng(file, 9 + k, 7, c);
    return file;
  });
  // The exit key pressed at pass 2 arrives during call 2, as --frames 2 delivers it.
  runNative(["--frames", "2", ...[1, 2, "end"].flatMap((n) => ["--dump", `${n}:${workDir}/tv-menu-${n}.dump`])]);
  const dumps = Object.fromEntries([1, 2, "end"].map((n) => [n, fs.readFileSync(`${workDir}/tv-menu-${n}.dump`)]));
  const opaque = opaqueCount(dumps[1]);
  if (opaque === 0 || opaque === W * H) fail("the fixture's pass 1 should show opaque and clear pixels");
  await page.open(path.join(pageDir, "menudemo.html"), "?pause=1,2");
  await page.pausedAt(1);
  const { root } = await page.send("DOM.getDocument", {});
  const { nodeId } = await page.send("DOM.querySelector", { nodeId: root.nodeId, selector: "#video-files" });
  await page.send("DOM.setFileInputFiles", { nodeId, files: frames });
  await page.waitFor(`document.getElementById("video-name").textContent === "tv-1.png, tv-2.png"`, "the television chosen");
  for (const n of [1, 2]) {
    await page.pausedAt(n);
    compareWithDump(await page.canvasPixels(), dumps[n], `the menu over television at pass ${n}`, colours[n - 1]);
    if (n === 2) await page.key("Escape", "Escape", 27);
    await page.resume();
  }
  await page.waitFor("trovask.state.finished", "the end of TAP_Main");
  expectSummary(await page.evaluate("trovask.state"), "menudemo: 2 passes, TAP_Main returned 0");
  compareWithDump(await page.canvasPixels(), dumps.end, "the menu over television after TAP_Main returned", colours[0]);
  await page.screenshot(path.join(workDir, "menudemo-television.png"));
  console.log("ok: pictures chosen as television show where the display is clear, one per pass");
}

async function keysCase(page) {
  // Each remote key's code by its name, from the key table of docs/runners.md.
  const code = {};
  const runnersDoc = fs.readFileSync(path.join(__dirname, "../../docs/runners.md"), "utf8");
  for (const [, name, hex] of runnersDoc.matchAll(/^\| .* \| `([^`]+)` \| `RKEY_\w+` \((0x[0-9A-F]+)\) \|$/gm))
    code[name] = Number(hex);
  if (Object.keys(code).length !== 28) throw new Error(`docs/runners.md's key table has ${Object.keys(code).length} keys, not 28`);
  // [key, code, keyCode, remote key or null]; the key table of docs/runners.md.
  const keyboard = [];
  for (let d = 0; d <= 9; d++) keyboard.push([String(d), `Digit${d}`, 48 + d, String(d)], [String(d), `Numpad${d}`, 96 + d, String(d)]);
  keyboard.push(
    ["ArrowUp", "ArrowUp", 38, "up"], ["ArrowDown", "ArrowDown", 40, "down"],
    ["ArrowLeft", "ArrowLeft", 37, "left"], ["ArrowRight", "ArrowRight", 39, "right"],
    ["Enter", "Enter", 13, "ok"], ["Enter", "NumpadEnter", 13, "ok"],
    ["m", "KeyM", 77, "menu"], ["M", "KeyM", 77, "menu"], ["i", "KeyI", 73, "info"],
    ["F1", "F1", 112, "red"], ["F2", "F2", 113, "green"], ["F3", "F3", 114, "yellow"], ["F4", "F4", 115, "blue"],
    ["r", "KeyR", 82, "red"], ["g", "KeyG", 71, "green"], ["y", "KeyY", 89, "yellow"], ["b", "KeyB", 66, "blue"],
    ["+", "Equal", 187, "vol+"], ["=", "Equal", 187, "vol+"], ["+", "NumpadAdd", 107, "vol+"],
    ["-", "Minus", 189, "vol-"], ["-", "NumpadSubtract", 109, "vol-"],
    ["PageUp", "PageUp", 33, "ch+"], ["PageDown", "PageDown", 34, "ch-"],
    ["s", "KeyS", 83, "mute"], ["p", "KeyP", 80, "power"],
    // Keys the remote does not have.
    ["x", "KeyX", 88, null], ["Tab", "Tab", 9, null], ["q", "KeyQ", 81, null], ["F6", "F6", 117, null],
    ["Backspace", "Backspace", 8, "exit"], ["Escape", "Escape", 27, "exit"]);
  const buttons = Object.keys(code).filter((k) => k !== "exit");
  buttons.push("exit");  // the third exit ends the probe

  await page.open(path.join(pageDir, "keyprobe.html"), "");
  await page.waitFor("trovask.state.pass >= 1", "the first pass");
  const expected = [];
  for (const [key, kcode, keyCode, remote] of keyboard) {
    await page.key(key, kcode, keyCode);
    if (remote) expected.push(code[remote]);
  }
  for (const name of buttons) {
    await page.click(name);
    expected.push(code[name]);
  }
  await page.waitFor("trovask.state.finished", "the probe's end on the third exit key");
  const got = (await page.evaluate(`document.getElementById("output").textContent`))
    .split("\n").filter((l) => l.startsWith("key ")).map((l) => parseInt(l.slice(4), 16));
  const show = (list) => list.map((c) => c.toString(16)).join(" ");
  if (got.join() !== expected.join()) fail(`key codes received:\n  ${show(got)}\nexpected:\n  ${show(expected)}`);
  console.log(`ok: ${keyboard.length} keyboard keys and ${buttons.length} remote buttons, ${expected.length} codes in order`);
  expectSummary(await page.evaluate("trovask.state"), `keyprobe: ${await page.evaluate("trovask.state.pass")} passes, TAP_Main returned 0`);
  const title = await page.evaluate("document.title");
  if (!/^keyprobe \| pass \d+ \| \d+\.\d passes\/s \| heap \d+ bytes \| last key: exit \| ended$/.test(title))
    fail(`title "${title}"`);
  console.log(`ok: the title shows "${title}"`);
}

// Any application's page: it runs, and the remote's exit key ends it cleanly.
async function exitCase(page) {
  const name = nativeRunner;
  await page.open(path.join(pageDir, `${name}.html`), "");
  await page.waitFor("trovask.state.pass >= 2", "the second pass");
  await page.click("exit");
  await page.waitFor("trovask.state.finished", "the end of TAP_Main");
  const state = await page.evaluate("trovask.state");
  expectSummary(state, `${name}: ${state.pass} passes, TAP_Main returned 0`);
  console.log(`ok: ${name} ends on the remote's exit key after ${state.pass} passes`);
}

// Any application's page against its native runner, on the disk each has
// embedded: KEYS (default right,down) clicked on the remote, key k during
// pass k and exit after them, as the runner's --keys delivers them; the
// canvas at each of PASSES (default: every pass) and after the end equals
// the runner's dump.
async function appCase(page) {
  const keys = (keysArgument || "right,down").split(",");
  const all = keys.map((_, i) => i + 1).concat(keys.length + 1);
  const passes = passesArgument ? passesArgument.split(",").map(Number) : all;
  for (const n of passes) if (!all.includes(n)) fail(`pass ${n}: the keys ${keys} make passes 1 to ${all.length}`);
  runNative(["--keys", keys.join(","), ...[...passes, "end"].flatMap((n) => ["--dump", `${n}:${workDir}/${pageName}-${n}.dump`])]);
  const dumps = {};
  for (const n of [...passes, "end"]) dumps[n] = fs.readFileSync(`${workDir}/${pageName}-${n}.dump`);
  if (opaqueCount(dumps[passes[0]]) === 0) fail(`${pageName} shows nothing at pass ${passes[0]}: nothing to compare`);

  await page.open(path.join(pageDir, `${pageName}.html`), `?pause=${all.join(",")}`);
  for (const n of all) {
    await page.pausedAt(n);
    if (passes.includes(n)) compareWithDump(await page.canvasPixels(), dumps[n], `${pageName} at pass ${n}`);
    await page.click(n <= keys.length ? keys[n - 1] : "exit");
    await page.resume();
  }
  await page.waitFor("trovask.state.finished", "the end of TAP_Main");
  expectSummary(await page.evaluate("trovask.state"), `${pageName}: ${all.length} passes, TAP_Main returned 0`);
  compareWithDump(await page.canvasPixels(), dumps.end, `${pageName} after TAP_Main returned`);
  console.log(`ok: ${pageName}'s page shows what its native runner shows with the keys ${keys}`);
}

async function main() {
  const cases = { quilmaro: quilmaroCase, menudemo: menudemoCase, video: videoCase, keys: keysCase, exit: exitCase, app: appCase };
  if (!cases[caseName] || !pageDir || !workDir || (caseName !== "keys" && !nativeRunner) || (caseName === "app" && !pageName)) {
    console.error("usage: browser_test.js quilmaro|menudemo|video|keys|exit|app PAGE_DIR WORK_DIR [NATIVE_RUNNER | PAGE_NAME] [PAGE_NAME [KEYS [PASSES]]]");
    process.exit(2);
  }
  const chromium = findChromium();
  if (!chromium) {
    console.log("SKIP: no chromium on PATH (./scripts/deps.sh chromium installs it)");
    process.exit(77);
  }
  try {
    require.resolve("ws");
  } catch (_) {
    console.log("SKIP: the node module ws is missing (./scripts/deps.sh node-ws installs it)");
    process.exit(77);
  }
  fs.mkdirSync(workDir, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "trovask-chromium-"));
  let browser = null;
  try {
    browser = await Browser.launch(chromium, profile);
    const page = await browser.newPage();
    await page.send("Runtime.enable");
    await cases[caseName](page);
  } catch (e) {
    if (!process.exitCode) console.error(`FAIL: ${e.message}`);
    process.exitCode = 1;
  } finally {
    if (browser) await browser.close();
    // Its helper processes may still be writing for a moment.
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
}

main();
