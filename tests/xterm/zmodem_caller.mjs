// A caller as a web BBS client is one: a telnet connection to 127.0.0.1:PORT
// whose every byte passes zmodem.js's Sentry, which hands ZMODEM sessions to
// zmodem.js and the rest to the terminal.
//   node zmodem_caller.mjs PORT DIRECTORY [TERMINAL-TYPE]
// Standard output: the bytes for the terminal, as the Sentry passes them.
// Standard error: what happened, a line each ("offer NAME SIZE", "saved NAME
// SIZE", "skipped NAME [at BYTES]", "aborted NAME AT", "sent NAME SIZE", "not
// wanted NAME", "stopped by the host NAME AT", "session end", "closed",
// "error TEXT", ...).
// Standard input: a line each, carried out in order:
//   keys HEX             the bytes typed, as hex digits
//   accept | skip        what to do with the files the host offers
//   upload NAME...       the files of DIRECTORY to send when the host's side asks
//   abort-after BYTES    the next transfer is aborted once that much of a file passed
//   skip-after BYTES     the next download skips its file once that much of it came
//   hangup               closes the connection
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import readline from 'node:readline';
import zmodem from 'zmodem.js';

const [port, directory, terminalType = 'ANSI'] = process.argv.slice(2);

// zmodem.js writes its remarks with console; standard output is the terminal's.
for (const method of ['log', 'debug', 'info', 'warn', 'error']) {
  console[method] = (...words) => report('remark', words.join(' '));
}

function report(...words) {
  process.stderr.write(words.join(' ') + '\n');
}

const IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
const BINARY = 0, ECHO = 1, SGA = 3, TTYPE = 24, NAWS = 31;
const TTYPE_IS = 0, TTYPE_SEND = 1;
const ourOptions = new Set([BINARY, SGA, TTYPE, NAWS]);
const theirOptions = new Set([BINARY, ECHO, SGA]);

const plan = { download: 'accept', uploads: [], abortAfter: null, skipAfter: null };
const socket = net.connect(Number(port), '127.0.0.1');

function sendRaw(bytes) {
  socket.write(Buffer.from(bytes));
}

// Data for the host: IAC doubled.
function sendData(bytes) {
  const out = [];
  for (const byte of bytes) {
    out.push(byte);
    if (byte === IAC) out.push(IAC);
  }
  if (out.length > 0) sendRaw(out);
}

// The option states after each side's requests, answered only when they change.
const weDo = new Set();
const theyDo = new Set();

function answerOption(command, option) {
  if (command === DO) {
    if (!ourOptions.has(option)) return sendRaw([IAC, WONT, option]);
    if (!weDo.has(option)) sendRaw([IAC, WILL, option]);
    weDo.add(option);
    if (option === NAWS) sendRaw([IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE]);
  } else if (command === DONT) {
    if (weDo.delete(option)) sendRaw([IAC, WONT, option]);
  } else if (command === WILL) {
    if (!theirOptions.has(option)) return sendRaw([IAC, DONT, option]);
    if (!theyDo.has(option)) sendRaw([IAC, DO, option]);
    theyDo.add(option);
  } else if (command === WONT) {
    if (theyDo.delete(option)) sendRaw([IAC, DONT, option]);
  }
}

function answerSubnegotiation(bytes) {
  if (bytes.length === 2 && bytes[0] === TTYPE && bytes[1] === TTYPE_SEND) {
    sendRaw([IAC, SB, TTYPE, TTYPE_IS, ...Buffer.from(terminalType, 'latin1'), IAC, SE]);
  }
}

// Telnet taken off what the host sends: the data bytes are left.
const telnet = { state: 'data', command: 0, subnegotiation: [] };
function telnetData(chunk) {
  const data = [];
  for (const byte of chunk) {
    switch (telnet.state) {
      case 'data':
        if (byte === IAC) telnet.state = 'iac';
        else data.push(byte);
        break;
      case 'iac':
        telnet.state = 'data';
        if (byte === IAC) data.push(IAC);
        else if (byte === SB) {
          telnet.subnegotiation = [];
          telnet.state = 'sb';
        } else if (byte >= WILL && byte <= DONT) {
          telnet.command = byte;
          telnet.state = 'option';
        }
        break;
      case 'option':
        answerOption(telnet.command, byte);
        telnet.state = 'data';
        break;
      case 'sb':
        if (byte === IAC) telnet.state = 'sbIac';
        else telnet.subnegotiation.push(byte);
        break;
      case 'sbIac':
        if (byte === SE) {
          answerSubnegotiation(telnet.subnegotiation);
          telnet.state = 'data';
        } else {
          telnet.subnegotiation.push(byte);
          telnet.state = 'sb';
        }
        break;
    }
  }
  return data;
}

// The next transfer's abort point, taken by the transfer that uses it.
function takeAbortPoint() {
  const at = plan.abortAfter;
  plan.abortAfter = null;
  return at;
}

function saveWhole(name, chunks) {
  const target = path.join(directory, path.basename(name));
  const partial = target + '.part';
  fs.writeFileSync(partial, Buffer.concat(chunks.map((chunk) => Buffer.from(chunk))));
  fs.renameSync(partial, target);
}

function receiveFiles(session) {
  const abortAt = takeAbortPoint();
  const skipAt = plan.skipAfter;
  plan.skipAfter = null;
  session.on('offer', (offer) => {
    const { name, size } = offer.get_details();
    report('offer', name, size);
    if (plan.download === 'skip') {
      offer.skip();
      report('skipped', name);
      return;
    }
    const chunks = [];
    let received = 0;
    let skipped = false;
    const onInput = (payload) => {
      if (session.aborted() || skipped) return;
      chunks.push(payload);
      received += payload.length;
      if (skipAt !== null && received >= skipAt) {
        skipped = true;
        offer.skip();
        report('skipped', name, 'at', received);
      }
      if (abortAt !== null && received >= abortAt) {
        session.abort();
        report('aborted', name, received);
      }
    };
    offer.accept({ on_input: onInput }).then(() => {
      if (session.aborted() || skipped) return;
      saveWhole(name, chunks);
      report('saved', name, received);
    }, (error) => report('error', String(error)));
  });
  session.start();
}

// Resolves once the socket takes more.
function drained() {
  return socket.writableNeedDrain ? new Promise((resolve) => socket.once('drain', resolve)) : Promise.resolve();
}

async function sendFile(session, name, index, names, abortAt) {
  const bytes = fs.readFileSync(path.join(directory, name));
  const stat = fs.statSync(path.join(directory, name));
  const transfer = await session.send_offer({
    name,
    size: bytes.length,
    mtime: Math.floor(stat.mtimeMs / 1000),
    files_remaining: names.length - index,
  });
  if (!transfer) {
    report('not wanted', name);
    return true;
  }
  // The file goes in pieces, the last with the end of the file; the abort
  // point is checked before each.
  const pieceSize = 8192;
  let at = transfer.get_offset();
  for (;;) {
    // As zmodem.js's own browser helper does: nothing more once the host aborted.
    if (session.aborted()) {
      report('stopped by the host', name, at);
      return false;
    }
    if (abortAt !== null && at >= abortAt) {
      session.abort();
      report('aborted', name, at);
      return false;
    }
    if (bytes.length - at <= pieceSize) break;
    transfer.send(bytes.subarray(at, at + pieceSize));
    at += pieceSize;
    await drained();
  }
  await transfer.end(bytes.subarray(at));
  report('sent', name, bytes.length);
  return true;
}

async function sendFiles(session) {
  const names = plan.uploads;
  plan.uploads = [];
  const abortAt = takeAbortPoint();
  for (let index = 0; index < names.length; ++index) {
    if (!(await sendFile(session, names[index], index, names, abortAt))) return;
  }
  await session.close();
}

const sentry = new zmodem.Sentry({
  to_terminal: (octets) => process.stdout.write(Buffer.from(octets)),
  sender: (octets) => sendData(octets),
  on_retract: () => report('retracted'),
  on_detect: (detection) => {
    const role = detection.get_session_role();
    report('detected', role);
    if (role === 'send' && plan.uploads.length === 0) {
      detection.deny();
      report('denied');
      return;
    }
    const session = detection.confirm();
    session.on('session_end', () => report('session end'));
    if (role === 'receive') receiveFiles(session);
    else sendFiles(session).catch((error) => report('error', String(error)));
  },
});

socket.on('data', (chunk) => {
  try {
    sentry.consume(telnetData(chunk));
  } catch (error) {
    report('error', String(error));
  }
});
socket.on('error', (error) => report('error', error.message));
socket.on('close', () => {
  report('closed');
  process.exit(0);
});

function carryOut(line) {
  const [word, ...rest] = line.trim().split(/\s+/);
  if (word === 'keys') sendData(Buffer.from(rest.join(''), 'hex'));
  else if (word === 'accept' || word === 'skip') plan.download = word;
  else if (word === 'upload') plan.uploads = rest;
  else if (word === 'abort-after') plan.abortAfter = Number(rest[0]);
  else if (word === 'skip-after') plan.skipAfter = Number(rest[0]);
  else if (word === 'hangup') socket.destroy();
  else if (word !== undefined && word !== '') report('error', 'unknown command', line);
}

readline.createInterface({ input: process.stdin }).on('line', carryOut).on('close', () => socket.destroy());
