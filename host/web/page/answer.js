// Every team answers at once: the phone's answer view. The host opens
// answering for the question on the stage; a choice question shows one button
// per option (tap to send; with several right letters, pick and press 提交),
// any other question a text box of up to 200 characters. The player may send
// again until answering ends; the page always shows what the host has taken.
// The socket and the station belong to app.js (window.quizPage).
'use strict';

(function () {
  var view = null, note, optionsBox, written, submit, sentLine, stateLine;
  var last = null;     // the last "answering" frame
  var picked = '';     // letters picked before 提交 (several may be chosen)
  var problem = '';    // why the last answer was not taken

  function make(tag, attrs, text) {
    var n = document.createElement(tag);
    for (var k in attrs) n.setAttribute(k, attrs[k]);
    if (text) n.textContent = text;
    return n;
  }

  var css = [
    '#answerView { margin: 10px 0; }',
    '#options { display: grid; grid-template-columns: 1fr; gap: 10px; }',
    'button.option { display: flex; align-items: center; gap: 12px; min-height: 64px; padding: 10px 14px;',
    '  border: 2px solid #ffd666; border-radius: 14px; background: linear-gradient(#fff3d6, #ffd98c);',
    '  color: #5a0a12; font: inherit; font-size: 18px; text-align: left; touch-action: manipulation; }',
    'button.option b { font-size: 28px; min-width: 1.2em; }',
    'button.option span { flex: 1; word-break: break-all; }',
    'button.option.picked { background: linear-gradient(#d8f5ff, #8fd3ff); border-color: #2b7bd6; }',
    'button.option.sent { background: linear-gradient(#c8f7d2, #62d884); border-color: #1f7a3a; }',
    'button.option:disabled { opacity: .75; }',
    '#written { width: 100%; font: inherit; font-size: 18px; padding: 10px; border-radius: 12px; border: 2px solid #ffd666; }',
    '#submit { width: 100%; margin-top: 10px; min-height: 56px; font: inherit; font-size: 22px; font-weight: bold;',
    '  border: 0; border-radius: 14px; background: #d98e00; color: #fff; touch-action: manipulation; }',
    '#submit:disabled { background: #6a5a50; color: #ccc; }',
    '#sent { margin-top: 10px; text-align: center; font-size: 22px; color: #ffd666; word-break: break-all; }',
    '#answerState { text-align: center; font-size: 20px; min-height: 1.4em; color: #ffe2b8; }',
    '#answerState.right { color: #7dff9c; } #answerState.wrong, #answerState.problem { color: #ff9a9a; }'
  ].join('\n');

  function build() {
    if (view) return true;
    var play = document.getElementById('play');
    if (!play) return false;
    var style = document.createElement('style');
    style.textContent = css;
    document.head.appendChild(style);
    view = make('section', { id: 'answerView', hidden: '' });
    note = make('p', { id: 'answerNote', 'class': 'note' });
    optionsBox = make('div', { id: 'options' });
    written = make('textarea', { id: 'written', maxlength: '200', rows: '3', placeholder: '在这里输入答案' });
    submit = make('button', { id: 'submit', type: 'button' }, '提交');
    sentLine = make('div', { id: 'sent', role: 'status', 'aria-live': 'polite' });
    stateLine = make('div', { id: 'answerState' });
    [note, optionsBox, written, submit, sentLine, stateLine].forEach(function (n) { view.appendChild(n); });
    var buzz = document.getElementById('buzz');
    play.insertBefore(view, buzz || play.firstChild);
    submit.addEventListener('click', function () {
      if (!last || last.phase !== 'open') return;
      if (last.kind === 'choice') send({ t: 'answer', choice: picked });
      else send({ t: 'answer', text: written.value });
    });
    written.addEventListener('input', function () {
      // The browser counts UTF-16 units; 200 characters is what the host takes.
      var chars = Array.from(written.value);
      if (chars.length > 200) written.value = chars.slice(0, 200).join('');
    });
    return true;
  }

  function send(msg) {
    var page = window.quizPage;
    if (page && page.station()) msg.station = page.station();
    problem = page && page.send(msg) ? '' : '未连接，未提交';
    render();
  }

  function renderOptions() {
    while (optionsBox.firstChild) optionsBox.removeChild(optionsBox.firstChild);
    var open = last.phase === 'open';
    (last.options || []).forEach(function (o) {
      if (!o || typeof o.k !== 'string' || !/^[A-F]$/.test(o.k)) return;
      var b = make('button', { type: 'button', 'class': 'option', 'data-option': o.k });
      b.appendChild(make('b', {}, o.k));
      b.appendChild(make('span', {}, typeof o.text === 'string' ? o.text : ''));
      if ((last.sent || '').indexOf(o.k) >= 0) b.classList.add('sent');
      if (picked.indexOf(o.k) >= 0) b.classList.add('picked');
      b.disabled = !open;
      b.addEventListener('click', function () {
        if (!last || last.phase !== 'open') return;
        if (last.multi) {
          picked = picked.indexOf(o.k) >= 0 ? picked.replace(o.k, '') : (picked + o.k).split('').sort().join('');
          renderOptions();
        } else {
          picked = o.k;
          send({ t: 'answer', choice: o.k });
        }
      });
      optionsBox.appendChild(b);
    });
  }

  function render() {
    if (!build()) return;
    var buzz = document.getElementById('buzz');
    var on = !!last && last.phase !== 'idle';
    view.hidden = !on;
    if (buzz) buzz.hidden = on;
    if (!on) return;
    var choice = last.kind === 'choice';
    var open = last.phase === 'open';
    note.textContent = choice ? (last.multi ? '本题可选多项，选好后点“提交”' : '单选题：点选项即提交')
                              : '请输入答案（最多 200 字），点“提交”';
    optionsBox.hidden = !choice;
    written.hidden = choice;
    written.disabled = !open;
    submit.hidden = choice && !last.multi;
    submit.disabled = !open;
    if (choice) renderOptions();
    sentLine.textContent = last.sent ? '已提交：' + last.sent : (open ? '尚未提交' : '');
    var state = open ? '' : '作答已结束';
    if (!open && last.mark) state += '　' + (last.mark === '对' ? '回答正确' : '回答错误');
    if (problem) state = problem + (state ? '　' + state : '');
    stateLine.textContent = state;
    stateLine.className = problem ? 'problem' : (last.mark === '对' ? 'right' : last.mark === '错' ? 'wrong' : '');
  }

  function handle(m) {
    if (m.t === 'answering') {
      var fresh = !last || last.number !== m.number || last.kind !== m.kind || last.phase === 'idle';
      if (last && m.sent !== last.sent) problem = ''; // taken since
      last = m;
      if (fresh) {
        picked = '';
        problem = '';
        if (written) written.value = '';
      }
      if (m.phase === 'open' && m.kind === 'choice' && m.multi && !picked && m.sent) picked = m.sent;
      render();
      return true;
    }
    if (m.t === 'answerRefused') {
      problem = typeof m.reason === 'string' ? m.reason : '答案未被接受';
      render();
      return true;
    }
    return false;
  }

  window.quizAnswer = { handle: handle };
})();
