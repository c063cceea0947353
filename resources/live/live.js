// The live results: new data is pushed by the timing laptop; the running time is counted here.
'use strict';
(function () {
  const byId = (id) => document.getElementById(id);
  let race = null;
  let offset = 0; // this phone's clock minus the laptop's
  let shownRows = '';

  // "m.ss,hh" without leading zeros, hours left out, as the laptop writes times.
  function raceTime(ms) {
    const hundredths = Math.floor(ms / 10) % 100;
    const seconds = Math.floor(ms / 1000) % 60;
    const minutes = Math.floor(ms / 60000) % 60;
    const two = (n) => String(n).padStart(2, '0');
    return minutes > 0 ? minutes + '.' + two(seconds) + ',' + two(hundredths) : seconds + ',' + two(hundredths);
  }

  function showClock() {
    const clock = byId('uhr');
    const state = race.uhr.zustand;
    let text = state;
    if (state === 'läuft')
      text += ' ' + raceTime(Math.max(0, Date.now() - offset - race.uhr.seit));
    else if (state === 'gestoppt')
      text += ' ' + race.uhr.zeit;
    clock.textContent = text;
    clock.className = state === 'läuft' ? 'laeuft' : '';
  }

  function matches(cells, filter) {
    return filter === '' || cells.slice(1, 4).some((cell) => cell.toLowerCase().includes(filter));
  }

  function showTable() {
    const filter = byId('suche').value.trim().toLowerCase();
    const table = race.protokoll;
    const head = document.createElement('tr');
    for (const heading of table.spalten) {
      const cell = document.createElement('th');
      cell.textContent = heading;
      head.appendChild(cell);
    }
    const body = document.createElement('tbody');
    for (const row of table.zeilen) {
      if (!matches(row.zellen, filter))
        continue;
      const line = document.createElement('tr');
      if (row.gestuerzt)
        line.className = 'gestuerzt';
      for (const text of row.zellen) {
        const cell = document.createElement('td');
        cell.textContent = text;
        line.appendChild(cell);
      }
      body.appendChild(line);
    }
    const shown = byId('protokoll');
    shown.tHead.replaceChildren(head);
    shown.tBodies[0].replaceWith(body);
  }

  function show() {
    byId('titel').textContent = race.titel;
    document.title = race.titel || 'Live';
    const runner = race.laeufer;
    byId('laeufer').textContent = 'Nr. ' + runner.nr + ' ' + runner.name + ', ' + runner.ort + ', Vorgabezeit ' + runner.vorgabezeit;
    byId('bestzeit').textContent = 'Bestzeit: ' + race.bestzeit;
    showClock();
    const rows = JSON.stringify(race.protokoll);
    if (rows !== shownRows) {
      shownRows = rows;
      showTable();
    }
  }

  const search = byId('suche');
  search.hidden = false;
  search.addEventListener('input', () => { if (race) showTable(); });
  const events = new EventSource('/ereignisse');
  // The laptop's clock as it sends, just ahead of each new state of the race.
  events.addEventListener('zeit', (message) => { offset = Date.now() - Number(message.data); });
  events.onmessage = (message) => {
    race = JSON.parse(message.data);
    show();
  };
  setInterval(() => { if (race && race.uhr.zustand === 'läuft') showClock(); }, 50);
})();
