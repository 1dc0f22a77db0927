// Writes tests/data/functions/formulajs_further.tsv: ROMAN, ARABIC, BASE,
// DECIMAL and further math (SQRTPI, FACTDOUBLE, COMBINA, PERMUTATIONA,
// MULTINOMIAL, the hyperbolic and reciprocal functions, GAMMA, GAMMALN, ERF,
// DELTA, GESTEP), computed by @formulajs/formulajs.
// Run: NODE_PATH=<dir>/node_modules node formulajs_further.cjs > ../data/functions/formulajs_further.tsv
const f = require('@formulajs/formulajs');

const cases = [];
const add = (name, args) => cases.push([name, f[name], args]);
const lit = (a) => (typeof a === 'string' ? '"' + a.replace(/"/g, '""') + '"' : typeof a === 'boolean' ? (a ? 'TRUE' : 'FALSE') : String(a));

for (const n of [0, 1, 4, 9, 14, 40, 49, 99, 444, 499, 1999, 2024, 3999, 4000, -1, 2.9]) add('ROMAN', [n]);
for (const [n, form] of [[499, 0], [499, 1], [499, 2], [499, 3], [499, 4], [1999, 4], [45, 1]]) add('ROMAN', [n, form]);
for (const t of ['XIV', 'mcmxcix', 'MMMCMXCIX', 'IIII', 'IC', 'X4', '-XIV', 'MMXXIV', ' XL ']) add('ARABIC', [t]);
for (const [n, r, m] of [[255, 16], [7, 2, 8], [0, 36], [35, 36], [123456789, 7], [5, 37], [-1, 2], [1e15, 36], [10, 2, 12]])
  add('BASE', m === undefined ? [n, r] : [n, r, m]);
for (const [t, r] of [['ff', 16], ['FF', 16], ['zz', 36], ['101', 2], ['12', 2], ['777', 8], ['', 10], ['7fffffff', 16]])
  add('DECIMAL', [t, r]);
for (const x of [0, 0.5, 2, 3.7]) add('SQRTPI', [x]);
for (const n of [0, 1, 6, 7, 20, 33]) add('FACTDOUBLE', [n]);
for (const [n, k] of [[4, 3], [10, 2], [1, 1], [6, 0]]) add('COMBINA', [n, k]);
for (const [n, k] of [[3, 2], [5, 3], [2, 10]]) add('PERMUTATIONA', [n, k]);
add('MULTINOMIAL', [2, 3, 4]);
add('MULTINOMIAL', [1, 1, 1, 1]);
for (const x of [-2, -0.5, 0.3, 1.7]) for (const name of ['SINH', 'COSH', 'TANH', 'ASINH', 'COT', 'COTH', 'CSC', 'CSCH', 'SEC', 'SECH', 'ACOT']) add(name, [x]);
for (const x of [1.5, 3, 10]) add('ACOSH', [x]);
for (const x of [-0.5, 0.3, 0.9]) add('ATANH', [x]);
for (const x of [1.5, -3, 10]) add('ACOTH', [x]);
for (const x of [0.5, 1.5, 4.6, 10, -0.5]) add('GAMMA', [x]);
for (const x of [0.5, 1.5, 4.6, 100]) add('GAMMALN', [x]);
for (const x of [0.3, 1.1, -0.7, 2.5]) { add('ERF', [x]); add('ERFC', [x]); }
for (const [a, b] of [[1, 1], [1, 2], [0.5, 0.5]]) { add('DELTA', [a, b]); add('GESTEP', [a, b]); }

const show = (v) => {
  if (v instanceof Error) return v.message;
  if (typeof v === 'boolean') return v ? 'TRUE' : 'FALSE';
  if (typeof v === 'number') return String(Number(v.toPrecision(15)));
  return String(v);
};
for (const [name, fn, args] of cases) {
  let result;
  try { result = fn(...args); } catch (e) { result = e; }
  console.log('=' + name + '(' + args.map(lit).join(',') + ')\t' + show(result));
}
