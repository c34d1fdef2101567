// Reads plimber-cli's HTML archive in Debian's Chromium, as a person would:
// opens index.html from file://, follows a log's thread index to a message,
// to its parent and its replies, checks the ways to the previous and next
// message, types words into the search boxes and compares the matches with
// the messages that hold them, and takes screenshots of each kind of page,
// light and dark, at a desktop's and a phone's width.
//
//   node archive_test.mjs SITE EXPECT_JSON SCREENSHOT_DIR
//   node archive_test.mjs --time SITE WORD PAGE...   (search times only)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (scripts/setup.sh --tests installs it)');
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'plimber-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update',
    '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args,
  });
  return { browser, profile };
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
}

const fileUrl = (site, page) => pathToFileURL(path.join(site, page)).href;
// The archive page a link leads to, relative to the archive.
const relative = (site, href) =>
  path.relative(site, decodeURIComponent(new URL(href).pathname)).split(path.sep).join('/');

async function search(page, word) {
  await page.click('#q', { clickCount: 3 });
  await page.type('#q', word);
  const started = Date.now();
  await page.keyboard.press('Enter');
  await page.waitForFunction(
    (w) => window.plimberLastSearch && window.plimberLastSearch.query === w &&
      document.getElementById('results').hasAttribute('data-done'),
    { timeout: 120000 }, word);
  const wall = Date.now() - started;
  const ms = await page.evaluate(() => window.plimberLastSearch.ms);
  const hrefs = await page.$$eval('#results li > a', (as) => as.map((a) => a.href));
  const marks = await page.$$eval('#results mark', (ms) => ms.map((m) => m.textContent));
  return { wall, ms, hrefs, marks };
}

async function readArchive(site, expect, shots) {
  const { browser, profile } = await launch();
  try {
    const page = await browser.newPage();
    const external = [];
    page.on('request', (r) => { if (!r.url().startsWith('file:')) external.push(r.url()); });
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.setViewport({ width: 1100, height: 900 });
    await page.goto(fileUrl(site, 'index.html'));
    // The log's thread index, from the list of logs.
    await Promise.all([page.waitForNavigation(),
      page.click(`a[href="${expect.log}"]`)]);
    check(relative(site, page.url()) === expect.log, 'the list of logs leads to the thread index');
    const message = path.basename(expect.message);
    await Promise.all([page.waitForNavigation(), page.click(`ul.tree a[href="${message}"]`)]);
    check(relative(site, page.url()) === expect.message, 'the thread index leads to the message');
    const pre = await page.$eval('pre.body', (p) => getComputedStyle(p).whiteSpace);
    check(pre === 'pre-wrap', 'the body keeps its line breaks and spaces');
    const links = async (selector) => (await page.$$eval(selector, (as) => as.map((a) => a.href)))
      .map((h) => relative(site, h));
    const parent = await links('dl.fields dd a');
    check(parent.length === 1 && parent[0] === expect.parent, `the message answers ${parent}`);
    check(JSON.stringify(await links('section.replies a')) === JSON.stringify(expect.replies),
      'the replies are listed');
    check((await links('a[rel=prev]'))[0] === expect.prevByDate, 'previous by date');
    check((await links('a[rel=next]'))[0] === expect.nextByDate, 'next by date');
    const thread = await links('nav.pager p:nth-child(2) a');
    check(thread.includes(expect.nextByThread), 'next in the thread');
    await Promise.all([page.waitForNavigation(), page.click('dl.fields dd a')]);
    check(relative(site, page.url()) === expect.parent, 'the parent opens');
    await page.goBack();
    await Promise.all([page.waitForNavigation(), page.click('section.replies a')]);
    check(relative(site, page.url()) === expect.replies[0], 'a reply opens');
    // Keyboard focus shows.
    await page.keyboard.press('Tab');
    const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
    check(outline !== 'none', 'the focused link shows its focus');

    for (const s of expect.searches) {
      await page.goto(fileUrl(site, s.page));
      const got = await search(page, s.query);
      const found = got.hrefs.map((h) => relative(site, h)).sort();
      check(JSON.stringify(found) === JSON.stringify([...s.found].sort()),
        `"${s.query}" on ${s.page} finds ${found.length} (${got.ms.toFixed(1)} ms)`);
      check(got.marks.length > 0, `"${s.query}" is marked in the matches`);
    }
    // The date index in both orders.
    await page.goto(fileUrl(site, path.dirname(expect.log) + '/dates.html'));
    const first = () => page.$eval('.months li a', (a) => a.getAttribute('href'));
    const oldest = await first();
    await page.click('button[data-order=newest]');
    const newest = await first();
    check(oldest !== newest, 'the date index turns to newest first');
    check(external.length === 0, `no request leaves the archive ${external}`);
    check(errors.length === 0, `no script error ${errors}`);

    if (shots) await screenshots(browser, site, expect, shots);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function screenshots(browser, site, expect, shots) {
  const log = path.dirname(expect.log);
  const kinds = [
    ['index', 'index.html', null],
    ['threads', `${log}/index.html`, null],
    ['dates', `${log}/dates.html`, null],
    ['authors', `${log}/authors.html`, null],
    ['message', expect.message, null],
    ['search', `${log}/index.html`, expect.searches[0].query],
  ];
  for (const [scheme, width, height, mobile] of [['light', 1100, 800, false],
    ['dark', 1100, 800, false], ['light', 390, 844, true], ['dark', 390, 844, true]]) {
    const page = await browser.newPage();
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    await page.setViewport({ width, height, isMobile: mobile, hasTouch: mobile, deviceScaleFactor: 1 });
    for (const [kind, file, query] of kinds) {
      await page.goto(fileUrl(site, file));
      if (kind === 'authors') await page.$$eval('details', (ds) => ds.slice(0, 1).forEach((d) => { d.open = true; }));
      if (query) await search(page, query);
      const name = `html-${kind}-${scheme}-${mobile ? 'phone' : 'desktop'}.png`;
      await page.screenshot({ path: path.join(shots, name) });
    }
    await page.close();
  }
}

// The time from Enter to the matches shown, for each page given.
async function timeSearches(site, word, pages) {
  const { browser, profile } = await launch();
  try {
    const page = await browser.newPage();
    for (const p of pages) {
      await page.goto(fileUrl(site, p));
      const got = await search(page, word);
      const again = await search(page, word);
      console.log(JSON.stringify({ page: p, word, matches: got.hrefs.length,
        first_ms: got.wall, script_ms: Math.round(got.ms), again_ms: again.wall }));
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const argv = process.argv.slice(2);
if (argv[0] === '--time') {
  await timeSearches(argv[1], argv[2], argv.slice(3));
} else {
  await readArchive(argv[0], JSON.parse(argv[1]), argv[2]);
  console.log(`${failures === 0 ? 'all passed' : failures + ' FAILED'}`);
  process.exit(failures === 0 ? 0 : 1);
}
