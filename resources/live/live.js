// The live results: the timing laptop pushes the whole race once, then only what changed; the running
// time and the countdown are counted here. A phone that is cut off says so and comes back by itself.
'use strict';
(function () {
  const byId = (id) => document.getElementById(id);
  const silenceLimit = 40000; // the laptop sends a sign of life every 15 s
  const myNumberKey = 'quendrel-meine-nr';
  let race = null;
  let offset = 0; // this phone's clock minus the laptop's
  let events = null;
  let lastHeard = 0;
  let lastUpdate = null; // when this phone last got a state of the race
  let retryDelay = 1000;
  let retryTimer = null;
  let reloading = false;

  // "m.ss,hh" without leading zeros, hours left out, as the laptop writes times.
  function raceTime(ms) {
    const hundredths = Math.floor(ms / 10) % 100;
    const seconds = Math.floor(ms / 1000) % 60;
    const minutes = Math.floor(ms / 60000) % 60;
    const two = (n) => String(n).padStart(2, '0');
    return minutes > 0 ? minutes + '.' + two(seconds) + ',' + two(hundredths) : seconds + ',' + two(hundredths);
  }

  function laptopNow() {
    return Date.now() - offset;
  }

  function clockText() {
    const clock = race.uhr;
    if (clock.zustand === 'läuft')
      return 'läuft ' + raceTime(Math.max(0, laptopNow() - clock.seit));
    if (clock.zustand === 'Countdown')
      return 'Countdown ' + raceTime(Math.max(0, clock.ende - laptopNow()));
    if (clock.zustand === 'gestoppt')
      return 'gestoppt ' + clock.zeit;
    return clock.zustand;
  }

  function showClock() {
    const clock = byId('uhr');
    clock.textContent = clockText();
    clock.className = { 'läuft': 'laeuft', 'Countdown': 'countdown' }[race.uhr.zustand] || '';
  }

  function cell(tag, texts) {
    const made = document.createElement(tag);
    texts.forEach((text, index) => {
      if (index > 0)
        made.appendChild(document.createElement('br'));
      made.appendChild(document.createTextNode(text));
    });
    return made;
  }

  // As the laptop lays out the page: place and number, the name with the club beneath it, the other
  // numbers right-aligned; two runs share one cell. The style knows the cells by their position.
  function appendCells(line, cells, tag) {
    const count = cells.length;
    for (let index = 0; index < count; ++index) {
      if (index === 2) {
        const name = cell(tag, [cells[2]]);
        const club = document.createElement('small');
        club.textContent = cells[3];
        name.appendChild(club);
        line.appendChild(name);
        ++index;
      } else if (index === 5 && count > 8) {
        line.appendChild(cell(tag, [cells[5], cells[6]]));
        ++index;
      } else {
        line.appendChild(cell(tag, [cells[index]]));
      }
    }
  }

  function myNumber() {
    return byId('meine').value.trim();
  }

  function matches(cells, filter) {
    return filter === '' || cells.slice(1, 4).some((text) => text.toLowerCase().includes(filter));
  }

  function showTable() {
    const filter = byId('suche').value.trim().toLowerCase();
    const mine = myNumber();
    const table = race.protokoll;
    const head = document.createElement('tr');
    appendCells(head, table.spalten, 'th');
    const body = document.createElement('tbody');
    for (const row of table.zeilen) {
      if (!matches(row.zellen, filter))
        continue;
      const line = document.createElement('tr');
      const kinds = [];
      if (row.gestuerzt)
        kinds.push('gestuerzt');
      if (mine !== '' && row.zellen[1] === mine)
        kinds.push('meine');
      line.className = kinds.join(' ');
      appendCells(line, row.zellen, 'td');
      body.appendChild(line);
    }
    const shown = byId('protokoll');
    shown.tHead.replaceChildren(head);
    shown.tBodies[0].replaceWith(body);
    showMine();
  }

  // The pinned start number's own line.
  function showMine() {
    const line = byId('meinlauf');
    const mine = myNumber();
    line.hidden = mine === '';
    if (line.hidden)
      return;
    const table = race.protokoll;
    const row = table.zeilen.find((entry) => entry.zellen[1] === mine);
    if (!row) {
      line.textContent = 'Nr. ' + mine + ': noch kein Ergebnis';
      return;
    }
    const cells = row.zellen;
    const count = cells.length;
    line.textContent = 'Nr. ' + mine + ' ' + cells[2] + ': Platz ' + (cells[0] || '–') + ', Zeit ' +
      (cells[count - 2] || '–') + ', Differenz ' + (cells[count - 1] || '–');
  }

  function jumpToMine() {
    const row = document.querySelector('#protokoll tr.meine');
    if (row)
      row.scrollIntoView({ block: 'center' });
  }

  function lastFinisherText() {
    const last = race.zuletzt;
    if (!last)
      return '';
    return 'Zuletzt im Ziel: Nr. ' + last.nr + ' ' + last.name + ' – Platz ' + last.platz + ', Differenz ' +
      last.differenz;
  }

  function show(tableChanged) {
    byId('titel').textContent = race.titel;
    document.title = race.titel || 'Live';
    const runner = race.laeufer;
    byId('laeufer').textContent = runner.nr === '' && runner.name === '' ? '' :
      'Nr. ' + runner.nr + ' ' + runner.name + ', ' + runner.ort + ', Vorgabezeit ' + runner.vorgabezeit;
    byId('zuletzt').textContent = lastFinisherText();
    byId('bestzeit').textContent = 'Bestzeit: ' + race.bestzeit;
    showClock();
    if (tableChanged)
      showTable();
    lastUpdate = new Date();
  }

  function takeWhole(whole) {
    race = whole;
    show(true);
  }

  // The rows after a change, or null when the change does not fit the rows this phone has.
  function changedRows(rows, change) {
    const result = [];
    let incoming = 0;
    for (const [first, count] of change.reihenfolge) {
      for (let index = 0; index < count; ++index) {
        const row = first < 0 ? change.zeilen[incoming++] : rows[first + index];
        if (!row)
          return null;
        result.push(row);
      }
    }
    if (incoming !== change.zeilen.length)
      return null;
    let at = 0;
    for (const [text, count] of change.plaetze || []) {
      const number = /^[0-9]+$/.test(text) ? Number(text) : null;
      for (let index = 0; index < count; ++index, ++at) {
        if (at >= result.length)
          return null;
        const cells = result[at].zellen.slice();
        cells[0] = index === 0 || number === null ? text : String(number + index);
        result[at] = { zellen: cells, gestuerzt: result[at].gestuerzt };
      }
    }
    return result;
  }

  function takeChange(change) {
    if (!race || change.basis !== race.version) {
      reloadWhole();
      return;
    }
    let rows = race.protokoll.zeilen;
    if (change.aenderung) {
      rows = changedRows(rows, change.aenderung);
      if (!rows) {
        reloadWhole();
        return;
      }
    }
    // The fields that changed come along; the others stay.
    for (const [field, value] of Object.entries(change)) {
      if (field !== 'basis' && field !== 'aenderung')
        race[field] = value;
    }
    race.protokoll = { spalten: race.protokoll.spalten, zeilen: rows };
    show(Boolean(change.aenderung));
  }

  // A version was missed: the whole race, as the stream goes on; once, while changes keep coming.
  function reloadWhole() {
    if (reloading)
      return;
    reloading = true;
    fetch('/ergebnisse.json', { cache: 'no-store' })
      .then((answer) => (answer.ok ? answer.json() : Promise.reject(answer)))
      .then(takeWhole)
      .catch(cutOff)
      .finally(() => { reloading = false; });
  }

  function twoDigits(n) {
    return String(n).padStart(2, '0');
  }

  function showCutOff() {
    const note = byId('verbindung');
    const when = lastUpdate || new Date();
    note.textContent = 'Verbindung unterbrochen – Stand ' + twoDigits(when.getHours()) + ':' +
      twoDigits(when.getMinutes()) + ':' + twoDigits(when.getSeconds());
    note.hidden = false;
    byId('uhr').classList.add('alt');
  }

  function cutOff() {
    if (events) {
      events.close();
      events = null;
    }
    showCutOff();
    if (retryTimer === null)
      retryLater(retryDelay);
  }

  function retryLater(delay) {
    retryTimer = setTimeout(reconnect, delay + Math.random() * 500);
    retryDelay = Math.min(retryDelay * 2, 30000);
  }

  // Asks for the whole race first: a server that is full says when to come back (Retry-After).
  function reconnect() {
    retryTimer = null;
    fetch('/ergebnisse.json', { cache: 'no-store' })
      .then((answer) => {
        if (answer.ok)
          return answer.json().then((whole) => {
            takeWhole(whole);
            connect();
          });
        const wait = Number(answer.headers.get('Retry-After')) * 1000 || 0;
        retryLater(Math.max(wait, retryDelay));
        return null;
      })
      .catch(() => retryLater(retryDelay));
  }

  function heard() {
    lastHeard = Date.now();
  }

  function connect() {
    heard();
    events = new EventSource('/ereignisse');
    events.onopen = () => {
      heard();
      retryDelay = 1000;
      byId('verbindung').hidden = true;
      byId('uhr').classList.remove('alt');
    };
    events.onerror = cutOff;
    // The laptop's clock as it sends, just ahead of each new state of the race.
    events.addEventListener('zeit', (message) => {
      heard();
      offset = Date.now() - Number(message.data);
    });
    events.addEventListener('puls', heard);
    events.onmessage = (message) => {
      heard();
      takeWhole(JSON.parse(message.data));
    };
    events.addEventListener('aenderung', (message) => {
      heard();
      takeChange(JSON.parse(message.data));
    });
  }

  // Kept on the phone for the next visit, where the browser allows it.
  function remembered() {
    try {
      return localStorage.getItem(myNumberKey) || '';
    } catch (error) {
      return '';
    }
  }
  function remember(number) {
    try {
      localStorage.setItem(myNumberKey, number);
    } catch (error) {
      // Private browsing: the number lasts as long as the page.
    }
  }

  const mine = byId('meine');
  mine.value = remembered();
  mine.addEventListener('input', () => {
    remember(myNumber());
    if (race) {
      showTable();
      jumpToMine();
    }
  });
  byId('suche').addEventListener('input', () => { if (race) showTable(); });
  byId('werkzeuge').hidden = false;
  connect();
  setInterval(() => {
    if (race && !events)
      return;
    if (Date.now() - lastHeard > silenceLimit)
      cutOff();
    else if (race && (race.uhr.zustand === 'läuft' || race.uhr.zustand === 'Countdown'))
      showClock();
  }, 50);
})();
