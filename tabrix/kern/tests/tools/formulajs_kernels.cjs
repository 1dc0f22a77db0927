// Writes tests/data/calc/formulajs_kernels.tsv: a boundary table of the
// radix conversions, COMPLEX, PERCENTRANK, FIND, SEARCH and EXACT computed by
// @formulajs/formulajs, an implementation no one here wrote.
// Run: npm install @formulajs/formulajs, then NODE_PATH=<dir>/node_modules node formulajs_kernels.cjs > ../data/calc/formulajs_kernels.tsv
const f = require('@formulajs/formulajs');

const cases = [];
const add = (name, fn, args) => cases.push([name, fn, args]);
const lit = (a) => (typeof a === 'string' ? JSON.stringify(a) : Array.isArray(a) ? '{' + a.join(',') + '}' : String(a));

for (const n of [0, 1, -1, 5, 255.9, 511, -512, 512, -513, 1e300, -1e300, 3.7, -3.7])
  for (const [fn, name] of [[f.DEC2BIN, 'DEC2BIN'], [f.DEC2OCT, 'DEC2OCT'], [f.DEC2HEX, 'DEC2HEX']]) add(name, fn, [n]);
for (const [n, p] of [[5, 4], [5, 2], [5, 10], [5, 11], [5, 0], [-1, 12], [255, 8], [7, 1]])
  for (const [fn, name] of [[f.DEC2BIN, 'DEC2BIN'], [f.DEC2OCT, 'DEC2OCT'], [f.DEC2HEX, 'DEC2HEX']]) add(name, fn, [n, p]);
for (const t of ['0', '1', '1111111111', '1000000000', '111111111', '2', '11111111111', '101'])
  for (const [fn, name] of [[f.BIN2DEC, 'BIN2DEC'], [f.BIN2OCT, 'BIN2OCT'], [f.BIN2HEX, 'BIN2HEX']]) add(name, fn, [t]);
for (const t of ['0', '7', '17', '7777777777', '7777777000', '4000000000', '3777777777', '8', 'ff'])
  for (const [fn, name] of [[f.OCT2DEC, 'OCT2DEC'], [f.OCT2BIN, 'OCT2BIN'], [f.OCT2HEX, 'OCT2HEX']]) add(name, fn, [t]);
for (const t of ['0', 'ff', 'FF', 'FFFFFFFFFF', '8000000000', '7FFFFFFFFF', '1FF', '200', 'FFFFFFFE00', 'g', '12345678901'])
  for (const [fn, name] of [[f.HEX2DEC, 'HEX2DEC'], [f.HEX2BIN, 'HEX2BIN'], [f.HEX2OCT, 'HEX2OCT']]) add(name, fn, [t]);
for (const [a, b, s] of [[3, 4], [3, -1], [0, 1], [0, -1], [2.5, 0], [0, 0], [1, -1, 'j'], [1, 1, 'I'], [-2, 3.5], [1e20, 1], [0, 2]])
  add('COMPLEX', f.COMPLEX, s === undefined ? [a, b] : [a, b, s]);
for (const [x, sig] of [[2.5], [1], [4], [5], [0], [2, 1], [3.3, 2], [3.33333, 5], [2, 0]])
  for (const [fn, name] of [[f.PERCENTRANK.INC, 'PERCENTRANK.INC'], [f.PERCENTRANK.EXC, 'PERCENTRANK.EXC']])
    cases.push([name, (...a) => fn([1, 2, 3, 4], ...a), sig === undefined ? [x] : [x, sig], '{1,2,3,4}']);
for (const [a, b, s] of [['', 'abc'], ['', 'abc', 4], ['', 'abc', 5], ['b', 'abc', 0], ['B', 'abc'], ['c', 'abcabc', 4], ['bc', 'abcbc', 3], ['x', 'abc']])
  add('FIND', f.FIND, s === undefined ? [a, b] : [a, b, s]);
for (const [a, b, s] of [['B', 'abc'], ['b*d', 'abcde'], ['?c', 'abc'], ['~*', 'a*b'], ['~', 'a~b'], ['C', 'abcabc', 4], ['z', 'abc'], ['a?c', 'xxabc']])
  add('SEARCH', f.SEARCH, s === undefined ? [a, b] : [a, b, s]);
for (const [a, b] of [['a', 'A'], ['abc', 'abc'], ['1', '1'], ['', '']]) add('EXACT', f.EXACT, [a, b]);

const show = (v) => {
  if (v instanceof Error) return v.message;
  if (typeof v === 'boolean') return v ? 'TRUE' : 'FALSE';
  if (typeof v === 'number') return String(Number(v.toPrecision(15)));
  return String(v);
};
for (const [name, fn, args, data] of cases) {
  let result;
  try { result = fn(...args); } catch (e) { result = e; }
  const text = '=' + name + '(' + (data ? [data, ...args.map(lit)] : args.map(lit)).join(',') + ')';
  console.log(text + '\t' + show(result));
}
