// The phone station: choose a free station, then buzz. The page keeps one
// socket to the host it was loaded from, keeps its clock in step with the
// host's, and sends each press with the time the finger touched the screen.
'use strict';

(function () {
  var token = new URLSearchParams(location.search).get('k') || '';

  // ---- Device id: the same phone gets its station back after a reload.
  function randomId() {
    var b = new Uint8Array(16);
    if (window.crypto && crypto.getRandomValues) crypto.getRandomValues(b);
    else for (var i = 0; i < b.length; i++) b[i] = Math.floor(Math.random() * 256);
    return Array.prototype.map.call(b, function (x) { return (x + 256).toString(16).slice(1); }).join('');
  }
  var deviceId = (function () {
    var key = 'quizdesk.device';
    try {
      var id = localStorage.getItem(key);
      if (!id || !/^[0-9a-f]{32}$/.test(id)) {
        id = randomId();
        localStorage.setItem(key, id);
      }
      return id;
    } catch (e) {
      return randomId(); // storage off: a reload joins as a new device
    }
  })();

  // ---- Elements.
  function $(id) { return document.getElementById(id); }
  var el = {
    link: $('link'), pick: $('pick'), pickNote: $('pickNote'), stations: $('stations'),
    play: $('play'), seat: $('seat'), team: $('team'), score: $('score'), state: $('state'),
    detail: $('detail'), countdown: $('countdown'), buzz: $('buzz'), question: $('question'),
    answer: $('answer'), scores: $('scores'), leave: $('leave'), nokey: $('nokey'),
    elsewhere: $('elsewhere'), replacedNote: $('replacedNote'), takeBack: $('takeBack')
  };

  // ---- What the page knows (all of it from the host).
  var model = {
    station: 0,        // the station this device holds (0: none)
    stations: [],      // [{n, name, taken, mine}]
    names: [],         // team names, station 1 first
    scores: [],
    teams: 0,
    state: 'waiting',
    winner: 0,
    final: false,      // this station cannot press again in this question
    pressLost: false,  // pressed while the socket was down
    countdown: null
  };

  function show(section) {
    el.pick.hidden = section !== 'pick';
    el.play.hidden = section !== 'play';
    el.nokey.hidden = section !== 'nokey';
    el.elsewhere.hidden = section !== 'elsewhere';
  }

  function teamName(n) {
    var name = model.names[n - 1];
    if (name) return name;
    for (var i = 0; i < model.stations.length; i++)
      if (model.stations[i].n === n && model.stations[i].name) return model.stations[i].name;
    return '';
  }

  // ---- Station list.
  function renderStations() {
    var box = el.stations;
    while (box.firstChild) box.removeChild(box.firstChild);
    model.stations.forEach(function (s) {
      var b = document.createElement('button');
      b.type = 'button';
      b.className = 'station' + (s.taken && !s.mine ? ' taken' : '') + (s.mine ? ' mine' : '');
      b.setAttribute('data-station', String(s.n));
      b.disabled = !!(s.taken && !s.mine);
      var num = document.createElement('span');
      num.className = 'num';
      num.textContent = s.n + '号';
      var name = document.createElement('span');
      name.className = 'name';
      name.textContent = s.name || teamName(s.n) || ('第' + s.n + '台');
      b.appendChild(num);
      b.appendChild(name);
      if (b.disabled) {
        var tag = document.createElement('span');
        tag.className = 'tag';
        tag.textContent = '已被占用';
        b.appendChild(tag);
      }
      b.addEventListener('click', function () { claim(s.n); });
      box.appendChild(b);
    });
    if (!model.stations.length) {
      var p = document.createElement('p');
      p.className = 'note';
      p.textContent = '主持人还没有设置参赛队伍。';
      box.appendChild(p);
    }
  }

  function claim(n) {
    el.pickNote.textContent = '正在加入 ' + n + '号…';
    send({ t: 'claim', station: n });
  }

  // ---- Buzzer view.
  var stateTexts = {
    waiting: '等待',
    open: '开始抢答',
    won: '抢答成功',
    locked: '已锁定',
    early: '抢答犯规',
    countdown: '答题倒计时'
  };

  function renderState() {
    var st = model.state;
    var mine = model.station > 0 && model.winner === model.station;
    var text = stateTexts[st] || stateTexts.waiting;
    var cls = st;
    var detail = '';
    if (st === 'won' && !mine) {
      text = stateTexts.locked;
      cls = 'locked';
    }
    if ((st === 'won' || st === 'locked' || st === 'countdown') && model.winner > 0 && !mine)
      detail = model.winner + '号 ' + teamName(model.winner) + ' 抢答成功';
    if (st === 'countdown' && mine) detail = '请作答';
    if (st === 'early') detail = model.final ? '提前抢答，本题不能再抢' : '提前抢答';
    if (model.pressLost) {
      // Not lost silently: the player knows the press did not count.
      text = '未连接，未抢答';
      cls = 'offline';
      detail = '';
    }
    el.state.textContent = text;
    el.state.className = cls + (mine && (st === 'won' || st === 'countdown') ? ' mine' : '');
    el.detail.textContent = detail;
    el.buzz.className = st === 'open' ? 'armed' : '';
    renderCountdown();
  }

  function renderCountdown() {
    var c = model.countdown;
    el.countdown.hidden = c === null;
    if (c !== null) el.countdown.textContent = c + ' 秒';
  }

  function renderScores() {
    var n = model.station;
    el.seat.textContent = n ? n + '号' : '';
    el.team.textContent = n ? (teamName(n) || ('第' + n + '台')) : '';
    var s = n ? model.scores[n - 1] : undefined;
    el.score.textContent = s === undefined || s === null || s === '' ? '0' : String(s);
    var box = el.scores;
    while (box.firstChild) box.removeChild(box.firstChild);
    for (var i = 1; i <= model.teams; i++) {
      var cell = document.createElement('span');
      cell.className = 'cell' + (i === n ? ' mine' : '');
      var a = document.createElement('i');
      a.textContent = i + '号';
      var b = document.createElement('b');
      b.textContent = model.scores[i - 1] === undefined ? '0' : String(model.scores[i - 1]);
      cell.appendChild(a);
      cell.appendChild(b);
      box.appendChild(cell);
    }
  }

  function setText(node, text) {
    node.textContent = text || '';
    node.hidden = !text;
  }

  // ---- Pressing.
  var lastPress = -1e9;
  function press(at) {
    if (!model.station) return;
    var now = performance.now();
    // One press per touch; a finger resting on the glass does not repeat.
    if (now - lastPress < 150) return;
    lastPress = now;
    el.buzz.classList.add('down');
    setTimeout(function () { el.buzz.classList.remove('down'); }, 160);
    if (!send({ t: 'buzz', at: at })) {
      model.pressLost = true;
      renderState();
    }
  }

  // The event's own time stamp is the moment of the touch on the same clock as
  // performance.now(); it is used when it is plausible.
  function touchTime(e) {
    var now = performance.now();
    var ts = e && typeof e.timeStamp === 'number' ? e.timeStamp : 0;
    return ts > 0 && ts <= now && now - ts < 1000 ? ts : now;
  }

  el.buzz.addEventListener('pointerdown', function (e) {
    e.preventDefault();
    press(touchTime(e));
  });
  el.buzz.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('keydown', function (e) {
    if (e.repeat || el.play.hidden) return;
    if (e.key === ' ' || e.key === 'Enter' || e.code === 'Space') {
      e.preventDefault();
      press(touchTime(e));
    }
  });
  el.leave.addEventListener('click', function () {
    send({ t: 'release' });
    model.station = 0;
    el.pickNote.textContent = '';
    show('pick');
    renderStations();
  });

  // ---- Socket, reconnect and clock sync.
  var ws = null;
  var replaced = false; // another page of this device took the socket over
  var retry = 0;
  var retryTimer = null;
  var syncTimer = null;
  var burstLeft = 0;
  var syncEvery = 2000;
  var burstSize = 6;

  function setLink(up) {
    el.link.textContent = up ? '正常' : '断开';
    el.link.className = up ? 'up' : 'down';
    if (up && model.pressLost) {
      model.pressLost = false;
      renderState();
    }
  }

  // Another tab or page of this device has the socket: this one waits for
  // the player's word instead of taking it back by itself.
  function showReplaced() {
    replaced = true;
    if (retryTimer) { clearTimeout(retryTimer); retryTimer = null; }
    el.replacedNote.textContent = '已在其他页面打开';
    el.link.textContent = '已在其他页面打开';
    el.link.className = 'down';
    show('elsewhere');
  }
  el.takeBack.addEventListener('click', function () {
    replaced = false;
    retry = 0;
    show(model.station ? 'play' : 'pick');
    connect();
  });

  function send(msg) {
    if (ws && ws.readyState === 1) {
      try { ws.send(JSON.stringify(msg)); return true; } catch (e) { /* reconnect below */ }
    }
    return false;
  }

  // The previous exchange (its request time, the host's receive and send
  // times, and when the reply arrived here) goes with the next request, so
  // the host knows that exchange's exact round trip.
  var lastExchange = null;
  function sendSync() {
    var msg = { t: 'sync', c: performance.now() };
    if (lastExchange) msg.p = lastExchange;
    send(msg);
  }

  function connect() {
    retryTimer = null;
    var scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    try {
      ws = new WebSocket(scheme + location.host + '/ws?k=' + encodeURIComponent(token));
    } catch (e) {
      scheduleReconnect();
      return;
    }
    ws.onopen = function () {
      retry = 0;
      lastExchange = null;
      setLink(true);
      send({ t: 'hello', device: deviceId });
      // A burst on connect: each reply is answered at once with the next
      // request, so the host sees round trips in both directions.
      burstLeft = burstSize - 1;
      sendSync();
      clearInterval(syncTimer);
      syncTimer = setInterval(function () {
        burstLeft = 1; // a pair: the reply is answered at once
        sendSync();
      }, syncEvery);
    };
    ws.onmessage = function (ev) {
      var m;
      try { m = JSON.parse(ev.data); } catch (e) { return; }
      if (m && typeof m.t === 'string') handle(m);
    };
    ws.onclose = function (ev) {
      clearInterval(syncTimer);
      syncTimer = null;
      ws = null;
      if (replaced || (ev && ev.reason === 'replaced')) {
        showReplaced();
        return;
      }
      setLink(false);
      scheduleReconnect();
    };
    ws.onerror = function () { /* onclose follows */ };
  }

  function scheduleReconnect() {
    if (retryTimer) return;
    // 0.5 s, 1 s, 2 s, 4 s, then every 5 s, with a little spread so that a
    // hall full of phones does not come back in one instant.
    var delay = Math.min(5000, 500 * Math.pow(2, retry)) * (0.8 + 0.4 * Math.random());
    retry = Math.min(retry + 1, 10);
    retryTimer = setTimeout(connect, delay);
  }

  // A phone that wakes up or gets its network back tries at once.
  function reconnectNow() {
    if (ws || !token || replaced) return;
    if (retryTimer) { clearTimeout(retryTimer); retryTimer = null; }
    retry = 0;
    connect();
  }
  window.addEventListener('online', reconnectNow);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible') reconnectNow();
  });

  // ---- Messages from the host.
  function handle(m) {
    switch (m.t) {
    case 'sync':
      var d = performance.now();
      if (typeof m.c === 'number' && typeof m.r === 'number' && typeof m.s === 'number' &&
          m.c >= 0 && d >= m.c && m.s >= m.r && m.r >= 0)
        lastExchange = [m.c, m.r, m.s, d];
      if (burstLeft > 0) {
        burstLeft--;
        sendSync();
      }
      break;
    case 'stations':
      if (!Array.isArray(m.list)) break;
      model.stations = m.list.filter(function (s) { return s && typeof s.n === 'number'; });
      var mine = model.stations.filter(function (s) { return s.mine; })[0];
      if (mine && model.station !== mine.n) {
        model.station = mine.n;
        show('play');
        renderScores();
        renderState();
      } else if (!model.station) {
        show('pick');
      }
      // A station is lost only by "released": a list sent while the host
      // restores this device's station must not send the player away.
      renderStations();
      break;
    case 'claimed':
      model.station = m.station | 0;
      if (m.name) model.names[model.station - 1] = String(m.name);
      el.pickNote.textContent = '';
      show('play');
      renderScores();
      renderState();
      send({ t: 'answerState' }); // answering may be open already (answer.js)
      break;
    case 'released':
      // Given back by this page, or freed by the operator.
      if (model.station && (m.station | 0) === model.station) {
        model.station = 0;
        el.pickNote.textContent = '你的台号已释放，请重新选择。';
        show('pick');
        renderStations();
      }
      break;
    case 'replaced':
      replaced = true;
      break;
    case 'refused':
      el.pickNote.textContent = m.reason === 'taken'
        ? (m.station + '号已被另一部手机占用，请选择其他台号。')
        : m.reason === 'closed' ? '请联系主持人开放加入'
        : '没有这个台号，请重新选择。';
      if (model.station === (m.station | 0)) model.station = 0;
      show('pick');
      break;
    case 'state':
      var before = model.state + ':' + model.winner;
      model.state = typeof m.state === 'string' ? m.state : 'waiting';
      model.winner = m.winner | 0;
      model.final = m.final === true;
      if (model.state === 'open' || model.state === 'waiting') model.countdown = null;
      if (model.state === 'open') {
        setText(el.answer, '');
      }
      if (model.state === 'won' && model.winner === model.station && model.station &&
          before !== model.state + ':' + model.winner && navigator.vibrate) {
        try { navigator.vibrate([180, 80, 180]); } catch (e) { /* not offered */ }
      }
      renderState();
      break;
    case 'score':
      if (Array.isArray(m.scores)) model.scores = m.scores.slice(0, 12);
      model.teams = Math.max(0, Math.min(12, m.teams | 0));
      renderScores();
      break;
    case 'names':
      if (Array.isArray(m.list)) model.names = m.list.map(function (x) { return x == null ? '' : String(x); });
      renderScores();
      if (!el.pick.hidden) renderStations();
      renderState();
      break;
    case 'question':
      setText(el.question, m.text);
      setText(el.answer, '');
      break;
    case 'answer':
      setText(el.answer, m.text);
      break;
    case 'countdown':
      model.countdown = typeof m.s === 'number' ? m.s : null;
      renderCountdown();
      break;
    default:
      // Every team answering at once: answer.js.
      if (window.quizAnswer) window.quizAnswer.handle(m);
    }
  }

  // ---- Start.
  setLink(false);
  if (!token) {
    show('nokey');
    el.link.textContent = '';
    return;
  }
  renderState();
  connect();

  // What answer.js uses: the socket and the station of this page.
  window.quizPage = {
    send: send,
    station: function () { return model.station; }
  };

  // For tests and the curious: what the page currently shows.
  window.quizdesk = {
    device: deviceId,
    station: function () { return model.station; },
    connected: function () { return !!ws && ws.readyState === 1; },
    replaced: function () { return replaced; }
  };
})();
