// Writes tests/data/functions/formulajs_finance.tsv: depreciation, cash-flow,
// day-count, bill and discount formulas over generated arguments, computed
// by @formulajs/formulajs, an implementation no one here wrote. Lines:
// formula, value (an error by its name).
// Run: npm install @formulajs/formulajs@4, then NODE_PATH=<dir>/node_modules node formulajs_finance.cjs > ../data/functions/formulajs_finance.tsv
const f = require('@formulajs/formulajs');

let seed = 5202;
const rnd = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
const pick = (a) => a[Math.floor(rnd() * a.length)];
const int = (lo, hi) => lo + Math.floor(rnd() * (hi - lo + 1));
const lit = (a) => (Array.isArray(a) ? '{' + a.join(',') + '}' : typeof a === 'boolean' ? (a ? 'TRUE' : 'FALSE') : String(a));

const cases = [];
const add = (name, args) => cases.push([name, args]);
for (let i = 0; i < 20; ++i) {
  const cost = pick([1000, 2400, 10000]), salvage = pick([0, 100, 300]), life = pick([3, 5, 6, 10]);
  const per = int(1, life);
  add('SLN', [cost, salvage, life]);
  add('SYD', [cost, salvage, life, per]);
  add('DB', [cost, salvage, life, per, int(1, 12)]);
  add('DDB', [cost, salvage, life, per, pick([1.5, 2, 3])]);
  const r = pick([0.03, 0.0525, 0.1]), n = pick([1, 2, 4, 12]);
  add('EFFECT', [r, n]);
  add('NOMINAL', [r, n]);
  add('PDURATION', [r, int(100, 2000), int(2100, 5000)]);
  add('RRI', [int(1, 100), int(100, 2000), int(100, 5000)]);
  add('ISPMT', [r, int(1, 10), int(10, 40), int(1000, 90000)]);
  const nper = pick([12, 36, 360]), a = int(1, nper), b = int(a, nper);
  add('CUMIPMT', [r / 12, nper, int(1000, 300000), a, b, pick([0, 1])]);
  add('CUMPRINC', [r / 12, nper, int(1000, 300000), a, b, pick([0, 1])]);
  add('DOLLARDE', [int(1, 300) + int(1, 15) / 100, pick([2, 4, 8, 16, 32])]);
  add('DOLLARFR', [int(100, 30000) / 100, pick([2, 4, 8, 16, 32])]);
  add('FVSCHEDULE', [int(1, 100), [0.01, pick([0.05, 0.09]), -0.02]]);
  const flows = [-int(1000, 100000)];
  for (let k = int(2, 6); k > 0; --k) flows.push(int(-5000, 40000));
  const dates = [int(36000, 47000)];
  for (let k = 1; k < flows.length; ++k) dates.push(dates[k - 1] + int(1, 400));
  add('MIRR', [flows, r, pick([0.08, 0.12])]);
  add('XNPV', [r, flows, dates]);
  add('XIRR', [flows, dates]);
  const s = int(36000, 47000), m = s + int(1, 9000), bill = s + int(1, 365);
  add('DAYS360', [s, m, pick([false, true])]);
  add('YEARFRAC', [s, m, int(0, 4)]);
  add('TBILLPRICE', [s, bill, pick([0.05, 0.09])]);
  add('TBILLYIELD', [s, bill, pick([97, 98.5])]);
  add('TBILLEQ', [s, bill, pick([0.05, 0.0914])]);
  add('DISC', [s, m, pick([90, 97.5]), 100, int(0, 4)]);
  add('PRICEDISC', [s, m, pick([0.0525, 0.1]), 100, int(0, 4)]);
}
for (const [name, args] of cases) {
  let shown;
  try {
    const v = f[name](...args);
    shown = v instanceof Error ? v.message : typeof v === 'number' ? String(v) : String(v);
  } catch (e) {
    shown = 'throws';
  }
  console.log('=' + name + '(' + args.map(lit).join(', ') + ')\t' + shown);
}
