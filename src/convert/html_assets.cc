#include "convert/html_assets.h"

namespace plimber::html {

// Light and dark from the system's setting, Japanese Gothic fonts the
// system has (no web fonts), widths a person reads well, and a layout that
// fits a phone.
const std::string_view kStyleSheet = R"css(:root {
  color-scheme: light dark;
  --bg: #fbfbf8;
  --fg: #1f1f1f;
  --muted: #5b5f66;
  --line: #d8d8d2;
  --card: #ffffff;
  --link: #0b57d0;
  --visited: #6b3fb0;
  --mark: #ffe07a;
  --focus: #c25400;
}
@media (prefers-color-scheme: dark) {
  :root {
    --bg: #17181a;
    --fg: #e8e8e4;
    --muted: #a6aab1;
    --line: #3b3e43;
    --card: #1f2124;
    --link: #8ab4f8;
    --visited: #c9a4f7;
    --mark: #6e5800;
    --focus: #ffb74d;
  }
}
html {
  font-family: "Hiragino Kaku Gothic ProN", "Hiragino Sans", "Yu Gothic UI",
    "Yu Gothic", YuGothic, Meiryo, "Noto Sans CJK JP", "Noto Sans JP",
    "IPAexGothic", "IPAPGothic", "IPAGothic", sans-serif;
  line-height: 1.7;
  background: var(--bg);
  color: var(--fg);
  -webkit-text-size-adjust: 100%;
  text-size-adjust: 100%;
}
body { margin: 0; padding-bottom: 3rem; }
header.site, main { max-width: 46rem; margin: 0 auto; padding: 0 1rem; }
header.site {
  display: flex; flex-wrap: wrap; justify-content: space-between;
  gap: .25rem 1rem; padding-top: .75rem; padding-bottom: .5rem;
  border-bottom: 1px solid var(--line); font-size: .9rem;
}
nav.views a { margin-inline-start: .75rem; }
nav.views a[aria-current="page"] { font-weight: bold; text-decoration: none; color: var(--fg); }
a { color: var(--link); text-underline-offset: .15em; }
a:visited { color: var(--visited); }
:focus-visible { outline: 3px solid var(--focus); outline-offset: 2px; border-radius: 2px; }
h1 { font-size: 1.45rem; line-height: 1.4; margin: 1.25rem 0 .5rem; overflow-wrap: anywhere; }
h1 .sub { font-size: 1rem; font-weight: normal; color: var(--muted); margin-inline-start: .5rem; }
h2 { font-size: 1.1rem; margin: 1.5rem 0 .4rem; }
.meta, .who, .id, .date, .count, .note, .none, .label { color: var(--muted); }
.id { font-size: .9em; }
.note { font-size: .9em; }
dl.fields { display: grid; grid-template-columns: max-content 1fr; gap: .15rem 1rem; margin: .5rem 0 1rem; }
dl.fields dt { color: var(--muted); }
dl.fields dd { margin: 0; overflow-wrap: anywhere; }
pre.body {
  font-family: "MS Gothic", "Osaka-Mono", "Noto Sans Mono CJK JP",
    "IPAGothic", "IPAexGothic", monospace;
  font-size: .95rem; line-height: 1.65; tab-size: 8;
  white-space: pre-wrap; overflow-wrap: anywhere;
  background: var(--card); border: 1px solid var(--line); border-radius: 6px;
  padding: .75rem 1rem; margin: 0 0 1rem;
}
section.replies ul, nav.pager p { margin: .25rem 0; }
nav.pager { border-top: 1px solid var(--line); margin-top: 1rem; padding-top: .5rem; }
nav.pager .label { display: inline-block; min-width: 6rem; }
nav.pager a, nav.pager .none { margin-inline-end: 1rem; }
ul.tree { list-style: none; padding: 0; margin: 1rem 0; }
ul.tree li {
  padding-inline-start: calc(min(var(--depth, 0), 12) * 1.1rem);
  margin: .1rem 0; overflow-wrap: anywhere;
}
ul.tree li:not(.root)::before { content: "↳ "; color: var(--muted); }
ul.tree li.root { margin-top: .8rem; }
.months ol, section.replies ul, details ul { padding-inline-start: 1.25rem; }
.months li, details li { overflow-wrap: anywhere; }
table { border-collapse: collapse; width: 100%; margin: 1rem 0; }
th, td { text-align: start; vertical-align: top; padding: .35rem .5rem; border-bottom: 1px solid var(--line); overflow-wrap: anywhere; }
th { font-weight: normal; color: var(--muted); }
.num { text-align: end; font-variant-numeric: tabular-nums; }
form.search { display: flex; flex-wrap: wrap; align-items: center; gap: .5rem; margin: 1rem 0 .5rem; }
form.search input {
  flex: 1 1 14rem; min-width: 0; font: inherit; padding: .35rem .6rem;
  border: 1px solid var(--line); border-radius: 6px; background: var(--card); color: var(--fg);
}
button { font: inherit; padding: .3rem .9rem; border-radius: 6px; border: 1px solid var(--line); background: var(--card); color: var(--fg); cursor: pointer; }
button[aria-pressed="true"] { font-weight: bold; border-color: var(--fg); }
.results ol { padding-inline-start: 1.5rem; }
.results li { margin: .6rem 0; overflow-wrap: anywhere; }
.results .snippet { margin: .1rem 0 0; font-size: .92rem; }
.results .status { color: var(--muted); }
mark { background: var(--mark); color: inherit; border-radius: 2px; }
@media (max-width: 36rem) {
  html { line-height: 1.6; }
  h1 { font-size: 1.25rem; }
  nav.views a { margin-inline-start: 0; margin-inline-end: .75rem; }
  dl.fields { grid-template-columns: 1fr; }
  dl.fields dd { margin-bottom: .35rem; }
  pre.body { font-size: .9rem; padding: .5rem .6rem; }
  table.logs thead, table.authors thead { display: none; }
  table.logs tr, table.authors tr { display: block; padding: .4rem 0; border-bottom: 1px solid var(--line); }
  table.logs td, table.authors td { display: inline-block; border: 0; padding: .1rem .5rem .1rem 0; }
  .num { text-align: start; }
}
)css";

// The date index's order, and the search: each log's search data is a
// script that hands its messages to plimberSearch.take, loaded only when
// the user searches (a page opened from a file may load scripts, but not
// fetch files). A word is found wherever it stands in a subject, handle,
// member ID or body, as Japanese has no blanks between words; letters are
// found without regard to case or full and half width.
const std::string_view kArchiveScript = R"js((function () {
  'use strict';

  function reverseChildren(element) {
    var children = Array.prototype.slice.call(element.children);
    for (var i = children.length - 1; i >= 0; i--) element.appendChild(children[i]);
  }

  var months = document.querySelector('.months');
  var order = document.querySelector('p.order');
  if (months && order) {
    var current = 'oldest';
    var setOrder = function (which) {
      if (which !== current) {
        reverseChildren(months);
        Array.prototype.forEach.call(months.querySelectorAll('ol'), reverseChildren);
        current = which;
      }
      Array.prototype.forEach.call(order.querySelectorAll('button'), function (b) {
        b.setAttribute('aria-pressed', String(b.getAttribute('data-order') === which));
      });
      try { localStorage.setItem('plimber-date-order', which); } catch (e) { /* not kept */ }
    };
    order.hidden = false;
    order.addEventListener('click', function (event) {
      var button = event.target.closest('button[data-order]');
      if (button) setOrder(button.getAttribute('data-order'));
    });
    var stored = null;
    try { stored = localStorage.getItem('plimber-date-order'); } catch (e) { /* none */ }
    if (stored === 'newest') setOrder('newest');
  }

  var form = document.querySelector('form.search');
  if (!form) return;
  var input = form.querySelector('input');
  var results = document.getElementById('results');
  var bases = (form.getAttribute('data-bases') || '').split(' ');
  var LIMIT = 300;
  var loaded = new Map();
  var taken = null;
  window.plimberSearch = {
    take: function (name, messages) { taken = { name: name, messages: messages }; }
  };

  // Case and width folded, one UTF-16 unit for one, so that places in the
  // folded text are places in the text.
  function fold(text) {
    return text
      .replace(/[\uFF01-\uFF5E]/g, function (c) { return String.fromCharCode(c.charCodeAt(0) - 0xFEE0); })
      .replace(/[\u3000\n\t]/g, ' ')
      .replace(/[A-Z]+/g, function (s) { return s.toLowerCase(); });
  }

  function load(base) {
    if (loaded.has(base)) return Promise.resolve(loaded.get(base));
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = base + 'search-data.js';
      script.onload = function () {
        var log = taken;
        taken = null;
        script.remove();
        if (!log) { reject(new Error(base)); return; }
        log.base = base;
        log.docs = log.messages.map(function (m) {
          var text = m[2] + '\n' + m[3] + ' ' + m[4] + '\n' + m[6];
          return { number: m[0], page: m[1], subject: m[2], handle: m[3], date: m[5],
                   text: text, folded: fold(text), bodyStart: text.length - m[6].length };
        });
        delete log.messages;
        loaded.set(base, log);
        resolve(log);
      };
      script.onerror = function () { script.remove(); reject(new Error(base)); };
      document.head.appendChild(script);
    });
  }

  // The text around the first place of the first word, the words marked.
  function snippet(doc, terms) {
    var at = doc.folded.indexOf(terms[0], doc.bodyStart);
    if (at < 0) at = doc.folded.indexOf(terms[0]);
    var start = Math.max(0, at - 30);
    var end = Math.min(doc.text.length, at + terms[0].length + 70);
    var text = doc.text.slice(start, end).replace(/\n/g, ' ');
    var folded = doc.folded.slice(start, end);
    var marks = [];
    terms.forEach(function (term) {
      for (var i = folded.indexOf(term); i >= 0; i = folded.indexOf(term, i + term.length))
        marks.push([i, i + term.length]);
    });
    marks.sort(function (a, b) { return a[0] - b[0]; });
    var p = document.createElement('p');
    p.className = 'snippet';
    if (start > 0) p.appendChild(document.createTextNode('…'));
    var done = 0;
    marks.forEach(function (m) {
      if (m[0] < done) return;
      p.appendChild(document.createTextNode(text.slice(done, m[0])));
      var mark = document.createElement('mark');
      mark.textContent = text.slice(m[0], m[1]);
      p.appendChild(mark);
      done = m[1];
    });
    p.appendChild(document.createTextNode(text.slice(done)));
    if (end < doc.text.length) p.appendChild(document.createTextNode('…'));
    return p;
  }

  function item(log, doc, terms) {
    var li = document.createElement('li');
    var a = document.createElement('a');
    a.href = log.base + encodeURIComponent(doc.page);
    a.textContent = 'No. ' + doc.number + ' ' + (doc.subject || '（件名なし）');
    li.appendChild(a);
    var who = document.createElement('span');
    who.className = 'who';
    who.textContent = ' ' + doc.handle + ' ';
    li.appendChild(who);
    var date = document.createElement('span');
    date.className = 'date';
    date.textContent = doc.date + (bases.length > 1 ? '　' + log.name : '');
    li.appendChild(date);
    li.appendChild(snippet(doc, terms));
    return li;
  }

  var generation = 0;
  function search(query) {
    var run = ++generation;
    var terms = fold(query).split(' ').filter(Boolean);
    results.textContent = '';
    results.removeAttribute('data-done');
    if (!terms.length) return;
    var started = performance.now();
    var status = document.createElement('p');
    status.className = 'status';
    status.textContent = '検索中…';
    var list = document.createElement('ol');
    results.appendChild(status);
    results.appendChild(list);
    var count = 0;
    var shown = 0;
    var failed = [];
    var tell = function (i) {
      var text = count + ' 件';
      if (shown < count) text += '（最初の ' + shown + ' 件を表示）';
      if (i + 1 < bases.length) text += '　' + (i + 1) + ' / ' + bases.length + ' ログを検索済み…';
      if (failed.length) text += '　読み込めなかったログ: ' + failed.join(', ');
      status.textContent = text;
    };
    var step = function (i) {
      if (run !== generation) return;
      if (i === bases.length) {
        tell(i);
        var ms = performance.now() - started;
        window.plimberLastSearch = { query: query, count: count, ms: ms };
        results.setAttribute('data-count', String(count));
        results.setAttribute('data-done', String(Math.round(ms)));
        return;
      }
      load(bases[i]).then(function (log) {
        if (run !== generation) return;
        log.docs.forEach(function (doc) {
          for (var t = 0; t < terms.length; t++)
            if (doc.folded.indexOf(terms[t]) < 0) return;
          count++;
          if (shown < LIMIT) { list.appendChild(item(log, doc, terms)); shown++; }
        });
        tell(i);
        step(i + 1);
      }, function () {
        failed.push(bases[i] || '.');
        step(i + 1);
      });
    };
    step(0);
  }

  var timer = 0;
  form.addEventListener('submit', function (event) {
    event.preventDefault();
    clearTimeout(timer);
    search(input.value);
  });
  input.addEventListener('input', function () {
    clearTimeout(timer);
    timer = setTimeout(function () { search(input.value); }, 200);
  });
})();
)js";

}  // namespace plimber::html
