// Opens a web page in headless Chromium (software GL) at a given size and
// saves its frames, through the DevTools protocol on a pipe.
// Usage: node page_frames.js URL WIDTH HEIGHT OUT_PREFIX [STEP ...]
// Writes OUT_PREFIX-0.png once the page has drawn, then one more frame
// after each step: a number of milliseconds to wait, or #HASH to give the
// address. Prints {"loadMs": ...}: from navigation to the first frame drawn. The page marks a drawn frame with body data-drawn="yes".
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [url, width, height, prefix, ...steps] = process.argv.slice(2);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorin-chromium-'));
const flags = ['--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic',
  '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--user-data-dir=' + profile, '--remote-debugging-pipe', 'about:blank'];
if (process.getuid() === 0) flags.push('--no-sandbox');
const browser = spawn('chromium', flags, { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });

let nextId = 1;
const waiting = new Map();
let buffered = '';
browser.stdio[4].on('data', (chunk) => {
  buffered += chunk.toString('utf8');
  let end;
  while ((end = buffered.indexOf('\0')) >= 0) {
    const message = JSON.parse(buffered.slice(0, end));
    buffered = buffered.slice(end + 1);
    const answer = waiting.get(message.id);
    if (!answer) continue;
    waiting.delete(message.id);
    if (message.error) answer.reject(new Error(JSON.stringify(message.error)));
    else answer.resolve(message.result);
  }
});
function send(method, params = {}, sessionId) {
  const id = nextId++;
  browser.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const session = (method, params) => send(method, params, sessionId);
  await session('Emulation.setDeviceMetricsOverride',
    { width: Number(width), height: Number(height), deviceScaleFactor: 1, mobile: false });
  await session('Page.enable');
  const start = Date.now();
  await session('Page.navigate', { url });
  const drawn = 'document.body && document.body.dataset.drawn === "yes"';
  for (;;) {
    const { result } = await session('Runtime.evaluate', { expression: drawn });
    if (result.value === true) break;
    if (Date.now() - start > 120000) throw new Error('the page drew nothing');
    await sleep(20);
  }
  const loadMs = Date.now() - start;
  const shot = async (index) => {
    // Two more frames, so that the one captured is whole.
    await session('Runtime.evaluate', {
      expression: 'new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))',
      awaitPromise: true,
    });
    const { data } = await session('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(prefix + '-' + index + '.png', Buffer.from(data, 'base64'));
  };
  await shot(0);
  for (let i = 0; i < steps.length; ++i) {
    if (steps[i].startsWith('#'))
      await session('Runtime.evaluate', { expression: 'location.hash = ' + JSON.stringify(steps[i]) });
    else
      await sleep(Number(steps[i]));
    await shot(i + 1);
  }
  process.stdout.write(JSON.stringify({ loadMs }) + '\n');
}

main()
  .catch((error) => {
    process.stderr.write(String(error) + '\n');
    process.exitCode = 1;
  })
  .finally(async () => {
    try {
      await Promise.race([send('Browser.close'), sleep(5000)]);
    } catch (e) {
      // the browser is gone already
    }
    const exited = new Promise((resolve) => browser.once('exit', resolve));
    browser.kill();
    await Promise.race([exited, sleep(5000)]);
    // The browser's helpers may write a moment after it exits.
    for (let tries = 0; tries < 20; ++tries) {
      try {
        fs.rmSync(profile, { recursive: true, force: true });
        break;
      } catch (e) {
        await sleep(100);
      }
    }
  });
