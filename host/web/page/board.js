// Live scoreboard: team names and scores in rank order, updated as the host
// sends them. Read only: this page sends nothing.
'use strict';

(function () {
  var params = new URLSearchParams(location.search);
  var token = params.get('k') || '';
  // ?bg=none gives a transparent page for overlays in streaming software.
  if (params.get('bg') === 'none') document.body.className = 'transparent';

  var names = [];
  var scores = [];
  var teams = 0;
  var winner = 0;
  var rows = document.getElementById('rows');
  var link = document.getElementById('link');

  function label(n) { return names[n - 1] || (n + '号'); }

  function num(v) {
    var x = Number(v);
    return isFinite(x) ? x : 0;
  }

  // Highest score first; equal scores share a rank and keep station order.
  function ranking() {
    var list = [];
    for (var i = 1; i <= teams; i++) list.push({ n: i, score: num(scores[i - 1]), text: scores[i - 1] });
    list.sort(function (a, b) { return b.score - a.score || a.n - b.n; });
    var rank = 0;
    list.forEach(function (r, i) {
      if (i === 0 || r.score !== list[i - 1].score) rank = i + 1;
      r.rank = rank;
    });
    return list;
  }

  function render() {
    // Twelve teams still fit the screen: the type shrinks with the rows.
    rows.style.setProperty('--fs', Math.min(6, 48 / Math.max(teams, 1)).toFixed(2) + 'vh');
    while (rows.firstChild) rows.removeChild(rows.firstChild);
    ranking().forEach(function (r) {
      var row = document.createElement('div');
      row.className = 'row' + (r.n === winner ? ' win' : '');
      row.setAttribute('data-station', String(r.n));
      var rank = document.createElement('span');
      rank.className = 'rank';
      rank.textContent = String(r.rank);
      var name = document.createElement('span');
      name.className = 'name';
      name.textContent = label(r.n);
      var pts = document.createElement('span');
      pts.className = 'points';
      pts.textContent = r.text === undefined || r.text === null || r.text === '' ? '0' : String(r.text);
      row.appendChild(rank);
      row.appendChild(name);
      row.appendChild(pts);
      rows.appendChild(row);
    });
  }

  function handle(m) {
    if (m.t === 'names' && Array.isArray(m.list)) {
      names = m.list.map(function (x) { return x == null ? '' : String(x); });
    } else if (m.t === 'score' && Array.isArray(m.scores)) {
      scores = m.scores.slice(0, 12);
      teams = Math.max(0, Math.min(12, m.teams | 0));
    } else if (m.t === 'state') {
      winner = m.state === 'won' || m.state === 'countdown' ? (m.winner | 0) : 0;
    } else {
      return;
    }
    render();
  }

  var retry = 0;
  function connect() {
    var scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    var ws;
    try {
      ws = new WebSocket(scheme + location.host + '/ws?k=' + encodeURIComponent(token));
    } catch (e) {
      setTimeout(connect, 2000);
      return;
    }
    ws.onopen = function () { retry = 0; link.textContent = ''; };
    ws.onmessage = function (ev) {
      try { handle(JSON.parse(ev.data)); } catch (e) { /* ignore a bad frame */ }
    };
    ws.onclose = function () {
      link.textContent = '连接中断，正在重连…';
      var delay = Math.min(5000, 500 * Math.pow(2, retry++)) * (0.8 + 0.4 * Math.random());
      setTimeout(connect, delay);
    };
  }

  if (!token) {
    document.getElementById('heading').hidden = true;
    document.getElementById('nokey').hidden = false;
    return;
  }
  connect();
})();
