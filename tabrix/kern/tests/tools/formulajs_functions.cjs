// Writes tests/data/functions/formulajs_functions.tsv: CHAR, CODE and UNICHAR
// over the codes 0 to 300 and a table of text, date, rounding, lookup, bit
// and loan cases, computed by @formulajs/formulajs, an implementation no one
// here wrote.
// Run: npm install @formulajs/formulajs, then NODE_PATH=<dir>/node_modules node formulajs_functions.cjs > ../data/functions/formulajs_functions.tsv
const f = require('@formulajs/formulajs');

const cases = [];
const add = (name, fn, args) => cases.push([name, fn, args]);
const lit = (a) => (typeof a === 'string' ? '"' + a.replace(/"/g, '""') + '"' : typeof a === 'boolean' ? (a ? 'TRUE' : 'FALSE') : String(a));
// A one-character argument written as UNICHAR(n), so the table stays printable.
const charLit = (c) => 'UNICHAR(' + c.codePointAt(0) + ')';

for (let n = 0; n <= 300; ++n) {
  add('CHAR', f.CHAR, [n]);
  add('UNICHAR', f.UNICHAR, [n]);
  if (n >= 1 && n <= 255 && (n < 128 || n > 159)) cases.push(['CODE', f.CODE, [String.fromCodePoint(n)], true]);
}
for (const [t, n] of [['abc', 2], ['abc', 0], ['abc', 10], ['äbc', 1], ['abc', -1]]) {
  add('LEFT', f.LEFT, [t, n]);
  add('RIGHT', f.RIGHT, [t, n]);
}
for (const [t, s, n] of [['abc', 2, 1], ['abc', 5, 2], ['abc', 1, 3]]) add('MID', f.MID, [t, s, n]);
for (const t of ['', 'abc', 'äöü', ' a ']) add('LEN', f.LEN, [t]);
for (const t of ['  a   b  ', 'hello WORLD']) { add('TRIM', f.TRIM, [t]); add('PROPER', f.PROPER, [t]); }
for (const [t, n] of [['ab', 3], ['', 5], ['x', 0]]) add('REPT', f.REPT, [t, n]);
for (const [t, o, nw, i] of [['aaa', 'a', 'b'], ['aaa', 'a', 'b', 2], ['aaa', 'aa', 'b']])
  add('SUBSTITUTE', f.SUBSTITUTE, i === undefined ? [t, o, nw] : [t, o, nw, i]);
for (const [t, s, n, nw] of [['abc', 2, 1, 'X'], ['abc', 1, 0, 'X']]) add('REPLACE', f.REPLACE, [t, s, n, nw]);
for (const [x, d] of [[2.675, 2], [-2.5, 0], [1234.5678, -2], [0.5, 0], [-0.0001, 2]]) {
  add('ROUND', f.ROUND, [x, d]);
  add('ROUNDUP', f.ROUNDUP, [x, d]);
  add('ROUNDDOWN', f.ROUNDDOWN, [x, d]);
}
for (const [x, m] of [[-4, 2], [2.5, 1], [-2.5, 2], [6.7, 3]]) {
  add('MROUND', f.MROUND, [x, m]);
  add('FLOOR.PRECISE', f.FLOOR.PRECISE, [x, m]);
  add('CEILING.PRECISE', f.CEILING.PRECISE, [x, m]);
}
for (const [x, m, mode] of [[-5.5, 2, 1], [-5.5, 2, 0], [6.7, 1, 0]]) {
  add('CEILING.MATH', f.CEILING.MATH, [x, m, mode]);
  add('FLOOR.MATH', f.FLOOR.MATH, [x, m, mode]);
}
for (const [a, b] of [[-1, 3], [1, -3], [7, 2]]) { add('MOD', f.MOD, [a, b]); add('QUOTIENT', f.QUOTIENT, [a, b]); }
for (const [a, b] of [[2, 10], [0, 0], [4, 0.5]]) add('POWER', f.POWER, [a, b]);
for (const x of [5, 0, -1]) add('FACT', f.FACT, [x]);
for (const [n, k] of [[5, 2], [10, 3]]) { add('COMBIN', f.COMBIN, [n, k]); add('PERMUT', f.PERMUT, [n, k]); }
for (const [a, b] of [[5, 3], [12, 10], [281474976710655, 1]]) {
  add('BITAND', f.BITAND, [a, b]); add('BITOR', f.BITOR, [a, b]); add('BITXOR', f.BITXOR, [a, b]);
}
for (const [a, b] of [[1, 47], [13, 2], [4, -1]]) { add('BITLSHIFT', f.BITLSHIFT, [a, b]); add('BITRSHIFT', f.BITRSHIFT, [a, b]); }
for (const [r, n, pv] of [[0.05 / 12, 360, 200000], [0, 10, 1000]]) add('PMT', f.PMT, [r, n, pv]);
for (const [r, n, pmt] of [[0.1, 10, -100], [0, 10, -100]]) add('FV', f.FV, [r, n, pmt]);

const show = (v) => {
  if (v instanceof Error) return v.message;
  if (typeof v === 'boolean') return v ? 'TRUE' : 'FALSE';
  if (typeof v === 'number') return String(Number(v.toPrecision(15)));
  return String(v);
};
for (const [name, fn, args, chars] of cases) {
  let result;
  try { result = fn(...args); } catch (e) { result = e; }
  const text = '=' + name + '(' + args.map(chars ? charLit : lit).join(',') + ')';
  // Control characters would break the table's lines: their code points instead.
  const shown = show(result);
  const safe = /[\u0000-\u001f\u007f]/.test(shown) ? 'U+' + shown.codePointAt(0).toString(16) : shown;
  console.log(text + '\t' + safe);
}
