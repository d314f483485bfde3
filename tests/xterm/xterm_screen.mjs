// Feeds standard input to a headless xterm.js terminal of 80 columns and as
// many rows as the argument says (25 without one) and prints what it shows,
// a row a line, a cell a word:
//   <code point, hex>,<foreground>,<background>,<bold><blink>
// where a colour is d (the terminal's default), p<index> (its palette) or
// r<rgb, hex>, and bold and blink are 0 or 1. With a second argument
// "resizes" it honours the window-size request CSI 8;rows;columns t as
// PuTTY does (xterm.js leaves that to the program embedding it, once
// windowOptions.setWinSizeChars allows it) and prints as many rows as it
// has then.
import xterm from '@xterm/headless';

const { Terminal } = xterm;

const colour = (isDefault, isPalette, value) =>
  isDefault ? 'd' : isPalette ? `p${value}` : `r${value.toString(16)}`;

function describeCell(cell) {
  const chars = cell.getChars();
  const code = chars === '' ? 0x20 : chars.codePointAt(0);
  const fg = colour(cell.isFgDefault(), cell.isFgPalette(), cell.getFgColor());
  const bg = colour(cell.isBgDefault(), cell.isBgPalette(), cell.getBgColor());
  return `${code.toString(16)},${fg},${bg},${cell.isBold() ? 1 : 0}${cell.isBlink() ? 1 : 0}`;
}

function describeScreen(terminal) {
  const buffer = terminal.buffer.active;
  const rows = [];
  for (let y = 0; y < terminal.rows; ++y) {
    const line = buffer.getLine(buffer.viewportY + y);
    const cells = [];
    for (let x = 0; x < terminal.cols; ++x) cells.push(describeCell(line.getCell(x)));
    rows.push(cells.join(' '));
  }
  return rows.join('\n') + '\n';
}

const chunks = [];
for await (const chunk of process.stdin) chunks.push(chunk);
const rows = Number(process.argv[2] ?? 25);
const resizes = process.argv[3] === 'resizes';
const terminal = new Terminal({ cols: 80, rows, allowProposedApi: true, windowOptions: { setWinSizeChars: resizes } });
if (resizes) {
  terminal.parser.registerCsiHandler({ final: 't' }, (params) => {
    if (params[0] !== 8) return false;
    terminal.resize(params[2] || terminal.cols, params[1] || terminal.rows);
    return true;
  });
}
terminal.write(new Uint8Array(Buffer.concat(chunks)), () => process.stdout.write(describeScreen(terminal)));
