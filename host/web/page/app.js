'use strict';
(function () {
  const token = new URLSearchParams(location.search).get('k') || '';
  let device = localStorage.getItem('device');
  if (!device || !/^[A-Za-z0-9_-]{8,64}$/.test(device)) {
    const a = new Uint8Array(16);
    crypto.getRandomValues(a);
    device = Array.from(a, b => b.toString(16).padStart(2, '0')).join('');
    localStorage.setItem('device', device);
  }
  const $ = id => document.getElementById(id);
  const stateText = { waiting: '等待', open: '抢答开始', won: '抢答成功', locked: '已锁定', early: '抢答过早', countdown: '答题倒计时' };
  let ws = null, station = 0, prev = null, syncTimer = null, scores = [], names = [];

  function send(o) { if (ws && ws.readyState === 1) ws.send(JSON.stringify(o)); }
  function sync() {
    const o = { t: 'sync', c: performance.now() };
    if (prev) o.p = prev;
    send(o);
  }
  function showScore() { if (station > 0) $('score').textContent = scores[station - 1] ?? ''; }
  function handle(m) {
    switch (m.t) {
    case 'sync': prev = [m.c, m.r, m.s, performance.now()]; break;
    case 'stations': {
      station = 0; $('buzzer').hidden = true; $('choose').hidden = false;
      const box = $('stations'); box.textContent = '';
      for (const s of m.list) {
        const b = document.createElement('button');
        b.className = 'station'; b.dataset.station = s.n; b.disabled = s.taken && !s.mine;
        b.textContent = s.n + ' ' + s.name;
        b.onclick = () => send({ t: 'claim', station: s.n });
        box.appendChild(b);
      }
      break;
    }
    case 'claimed':
      station = m.station; $('team').textContent = m.name;
      $('choose').hidden = true; $('buzzer').hidden = false; showScore(); break;
    case 'refused': $('notice').textContent = m.reason === 'taken' ? '该台已被占用' : '没有这个台'; break;
    case 'released': station = 0; break;
    case 'state':
      $('state').textContent = stateText[m.state] || m.state;
      if (m.state === 'won' && navigator.vibrate) navigator.vibrate(300);
      break;
    case 'score': scores = m.scores; showScore(); break;
    case 'names': names = m.list; if (station > 0) $('team').textContent = names[station - 1] || ''; break;
    case 'question': $('question').textContent = m.text; $('answer').textContent = ''; break;
    case 'answer': $('answer').textContent = m.text; break;
    case 'countdown': $('countdown').textContent = m.s + ' 秒'; break;
    }
  }
  function connect() {
    ws = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/ws?k=' + encodeURIComponent(token));
    ws.onopen = () => {
      prev = null; send({ t: 'hello', device });
      let quick = 5;
      const burst = () => { sync(); if (--quick > 0) setTimeout(burst, 100); };
      burst();
      syncTimer = setInterval(sync, 2000);
    };
    ws.onmessage = e => { try { handle(JSON.parse(e.data)); } catch (err) { /* ignore */ } };
    ws.onclose = () => { clearInterval(syncTimer); setTimeout(connect, 1000); };
  }
  function press() { send({ t: 'buzz', at: performance.now() }); }
  $('buzz').addEventListener('pointerdown', e => { e.preventDefault(); press(); });
  document.addEventListener('keydown', e => {
    if (station > 0 && !e.repeat && (e.code === 'Space' || e.code === 'Enter')) { e.preventDefault(); press(); }
  });
  connect();
})();
