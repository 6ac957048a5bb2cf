'use strict';
(function () {
  const token = new URLSearchParams(location.search).get('k') || '';
  let names = [], scores = [], teams = 0;
  function render() {
    const rows = [];
    for (let i = 0; i < teams; i++) rows.push({ name: names[i] || String(i + 1), score: scores[i] ?? 0 });
    rows.sort((a, b) => b.score - a.score);
    const t = document.getElementById('board');
    t.textContent = '';
    for (const r of rows) {
      const tr = t.insertRow();
      tr.insertCell().textContent = r.name;
      tr.insertCell().textContent = r.score;
    }
  }
  function connect() {
    const ws = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/ws?k=' + encodeURIComponent(token));
    ws.onmessage = e => {
      const m = JSON.parse(e.data);
      if (m.t === 'names') { names = m.list; render(); }
      if (m.t === 'score') { scores = m.scores; teams = m.teams; render(); }
    };
    ws.onclose = () => setTimeout(connect, 1000);
  }
  connect();
})();
