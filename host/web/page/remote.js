// The presenter's remote: the cue card of the show (question, answer before
// it is revealed, next question, buzz window, countdown, every team's answer
// with 对 / 错 in the all-teams round, teams) and the
// round's buttons. Every button is a request; the host runs it as the
// stage's own key and sends the card back. One page controls at a time.
'use strict';

(function () {
  var token = new URLSearchParams(location.search).get('k') || '';
  var ws = null;
  var card = null;
  var control = 'none';
  var chosen = 0;      // the team picked on the page for points (0: the host's default)
  var lastWinner = -1;
  var nextId = 1;
  var pending = {};    // command id -> its button
  var retry = 500;

  function $(id) { return document.getElementById(id); }
  function text(id, t) { var e = $(id); if (e.textContent !== t) e.textContent = t; }

  function send(msg) {
    if (ws && ws.readyState === 1) ws.send(JSON.stringify(msg));
  }

  function teamName(n) {
    var teams = (card && card.teams) || [];
    for (var i = 0; i < teams.length; i++) if (teams[i].station === n) return teams[i].name || (n + '号');
    return n + '号';
  }

  function pointsStation() {
    return chosen || (card ? card.pointsStation : 0);
  }

  function press(btn) {
    var cmd = btn.getAttribute('data-cmd');
    if (btn.disabled || control !== 'mine') return;
    var id = nextId++;
    var msg = { t: 'cmd', cmd: cmd, id: id };
    if (cmd === 'plus' || cmd === 'minus') msg.station = pointsStation();
    pending[id] = btn;
    btn.classList.add('busy');
    send(msg);
  }

  function buildButtons(commands) {
    var rows = { 1: $('row1'), 2: $('row2') };
    commands.forEach(function (c) {
      if (document.querySelector('button[data-cmd="' + c.name + '"]')) return;
      var b = document.createElement('button');
      b.type = 'button';
      b.setAttribute('data-cmd', c.name);
      b.textContent = c.caption;
      b.addEventListener('click', function () { press(b); });
      (rows[c.row] || rows[2]).appendChild(b);
    });
  }

  function renderButtons() {
    buildButtons(card.commands || []);
    var ps = pointsStation();
    (card.commands || []).forEach(function (c) {
      var b = document.querySelector('button[data-cmd="' + c.name + '"]');
      if (!b) return;
      var on = control === 'mine' && c.enabled && !((c.name === 'plus' || c.name === 'minus') && !ps);
      b.disabled = !on;
      var caption = c.caption;
      if (c.name === 'plus' || c.name === 'minus') {
        b.textContent = caption;
        var s = document.createElement('span');
        s.className = 'pts';
        s.textContent = ps ? ps + '号 ' + teamName(ps) : '未选队伍';
        b.appendChild(s);
      } else if (b.textContent !== caption) {
        b.textContent = caption;
      }
    });
  }

  function renderQuestion() {
    var q = card.question || {};
    var where = card.round >= 1 ? '第' + card.round + '环节 ' + (card.roundName || '') : (card.screen || '');
    if (card.number >= 1) where += ' · 第' + card.number + '题';
    text('where', where);
    text('qcap', q.kind ? '题目 · ' + q.kind + (q.hidden ? '（未在舞台上）' : '') : '题目');
    text('question', q.kind ? q.text || '' : '（舞台上没有题目）');
    var ul = $('options');
    while (ul.firstChild) ul.removeChild(ul.firstChild);
    var right = (q.kind === '选择题' && q.answer) ? q.answer.replace(/[^A-F]/g, '') : '';
    (q.options || []).forEach(function (o) {
      var li = document.createElement('li');
      li.textContent = o.letter + '. ' + o.text;
      if (right.indexOf(o.letter) >= 0) li.className = 'right';
      ul.appendChild(li);
    });
    var box = $('answerbox');
    box.className = 'box' + (q.revealed ? ' revealed' : '');
    text('acap', q.revealed ? '答案 · 已公布' : '答案 · 仅主持人可见');
    text('answer', q.kind ? (q.answer || '—') : '');
    var n = card.next || {};
    var line = n.state === 'known' ? n.title
      : n.state === 'random' ? '随机出题'
      : n.state === 'chosen' ? '由选题板决定'
      : n.state === 'empty' ? '本环节题目已出完' : '';
    text('next', '下一题：' + (line || '—'));
  }

  function renderBuzz() {
    var b = card.buzz || {};
    var t = b.text || '';
    if (b.countdownText) t += ' ' + b.countdownText;
    if (b.winner >= 1) {
      t = b.winner + '号 ' + (b.winnerName || '') + (b.foul ? ' 犯规' : ' 抢答成功');
      if (b.leadMs >= 0) t += '，领先 ' + (b.leadMs / 1000).toFixed(3) + ' 秒';
    }
    text('buzzstate', t);
    $('buzzstate').className = b.phase === 1 ? 'open' : b.phase === 3 ? 'decided' : '';
    var all = card.allAnswer || {};
    text('allcount', all.count ? '全员作答：' + all.count + (all.phase === 'scored' ? '（已记分）' : '') : '');
    var c = card.countdown || {};
    text('countdown', c.seconds >= 0 ? c.seconds + ' 秒' : '');
    $('countdown').className = c.running ? '' : 'paused';
    // A new winner: points follow the winner again.
    if (b.winner !== lastWinner) {
      lastWinner = b.winner;
      if (b.winner >= 1) chosen = 0;
    }
  }

  // The all-teams round's answers, each with 对 / 错 (a tap on the mark shown
  // takes it back, as on the console).
  function pressMark(btn) {
    if (btn.disabled || control !== 'mine') return;
    var station = Number(btn.getAttribute('data-station'));
    var value = Number(btn.getAttribute('data-mark'));
    if (btn.classList.contains('on')) value = -1;
    var id = nextId++;
    pending[id] = btn;
    btn.classList.add('busy');
    send({ t: 'cmd', cmd: 'mark', id: id, station: station, mark: value });
  }

  function markButton(station, value, caption) {
    var b = document.createElement('button');
    b.type = 'button';
    b.className = 'mark';
    b.setAttribute('data-station', String(station));
    b.setAttribute('data-mark', String(value));
    b.textContent = caption;
    b.addEventListener('click', function () { pressMark(b); });
    return b;
  }

  function renderAnswers() {
    var all = card.allAnswer || {};
    var list = all.answers || [];
    var any = list.some(function (a) { return !!a.answer; });
    var box = $('answers');
    box.hidden = !any;
    var rows = $('anslist');
    if (!any) {
      while (rows.firstChild) rows.removeChild(rows.firstChild);
      return;
    }
    var open = all.phase === 'open';
    text('anscap', '各队答案' + (open ? '（作答中，结束后可判对错）'
      : all.phase === 'scored' ? '（已记分）' : ''));
    while (rows.children.length > list.length) rows.removeChild(rows.lastChild);
    list.forEach(function (a, i) {
      var r = rows.children[i];
      if (!r || Number(r.getAttribute('data-station')) !== a.station) {
        var fresh = document.createElement('div');
        fresh.setAttribute('data-station', String(a.station));
        var who = document.createElement('div');
        who.className = 'who';
        who.appendChild(document.createElement('i'));
        who.appendChild(document.createElement('span'));
        fresh.appendChild(who);
        fresh.appendChild(markButton(a.station, 1, '对'));
        fresh.appendChild(markButton(a.station, 0, '错'));
        if (r) rows.replaceChild(fresh, r); else rows.appendChild(fresh);
        r = fresh;
      }
      r.className = 'ans' + (a.mark === 1 ? ' right' : a.mark === 0 ? ' wrong' : '');
      r.querySelector('i').textContent = a.station + '号 ' + (a.name || '');
      r.querySelector('span').textContent = a.answer || '（未作答）';
      var on = control === 'mine' && !!a.canMark;
      [1, 0].forEach(function (v) {
        var b = r.querySelector('button.mark[data-mark="' + v + '"]');
        b.disabled = !on;
        b.classList.toggle('on', a.mark === v);
      });
    });
  }

  function renderTeams() {
    var box = $('teams');
    var teams = card.teams || [];
    var ps = pointsStation();
    while (box.children.length > teams.length) box.removeChild(box.lastChild);
    teams.forEach(function (tm, i) {
      var b = box.children[i];
      if (!b) {
        b = document.createElement('button');
        b.type = 'button';
        b.className = 'team';
        b.addEventListener('click', function () {
          var n = Number(b.getAttribute('data-station'));
          chosen = chosen === n ? 0 : n;
          render();
        });
        box.appendChild(b);
      }
      b.setAttribute('data-station', String(tm.station));
      b.textContent = tm.station + ' ' + (tm.name || '');
      var s = document.createElement('b');
      s.textContent = String(tm.score);
      b.appendChild(s);
      b.className = 'team' + (tm.station === ps ? ' chosen' : '') + ((card.buzz || {}).winner === tm.station ? ' win' : '');
    });
  }

  function renderControl() {
    var bar = $('control');
    if (control === 'mine') {
      bar.hidden = true;
      return;
    }
    bar.hidden = false;
    text('controltext', control === 'other' ? '另一台设备正在控制' : '没有设备在控制');
  }

  function render() {
    if (!card) return;
    renderQuestion();
    renderBuzz();
    renderAnswers();
    renderTeams();
    renderButtons();
    renderControl();
  }

  function onMessage(ev) {
    var m;
    try { m = JSON.parse(ev.data); } catch (e) { return; }
    if (!m || m.t !== 'state' || !m.card) return;
    card = m.card;
    control = m.control;
    if (typeof m.ack === 'number' && pending[m.ack]) {
      pending[m.ack].classList.remove('busy');
      delete pending[m.ack];
    }
    if (control !== 'mine') {
      Object.keys(pending).forEach(function (k) { pending[k].classList.remove('busy'); });
      pending = {};
    }
    render();
    if (m.taken && navigator.vibrate) navigator.vibrate(200);
  }

  function connect() {
    var scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    try {
      ws = new WebSocket(scheme + location.host + '/ws?k=' + encodeURIComponent(token));
    } catch (e) {
      setTimeout(connect, retry);
      return;
    }
    ws.onopen = function () {
      retry = 500;
      text('link', '已连接');
      $('link').className = '';
    };
    ws.onmessage = onMessage;
    ws.onclose = function () {
      text('link', '连接中断');
      $('link').className = 'off';
      control = 'none';
      if (card) render();
      setTimeout(connect, retry);
      retry = Math.min(retry * 2, 4000);
    };
  }

  $('take').addEventListener('click', function () { send({ t: 'take' }); });
  connect();
})();
