// The workbook of tabrix_edit_recalc_bench built by the hyperformula npm
// package, then one input cell edited several times. usage: node
// tabrix_edit_recalc_hyperformula.cjs MODULE_DIR ROWS EDITS [FEEDING [undo]];
// prints the median milliseconds of one edit until its dependents' new
// values are read. With FEEDING, the first FEEDING rows also hold
// F = $G$1+B and the edit types into G1 (with "undo", each edit is undone
// and the undo timed instead).
'use strict';
const path = require('path');
const { HyperFormula } = require(path.join(process.argv[2], 'hyperformula'));
const rows = Number(process.argv[3]);
const edits = Number(process.argv[4]);
const feeding = process.argv.length > 5 ? Number(process.argv[5]) : -1;
const timeUndo = process.argv[6] === 'undo';

const data = [];
const half = String(rows);
for (let i = 1; i <= Math.max(rows, feeding); ++i) {
  if (i > rows) {
    data.push([null, null, null, null, null, '=$G$1+B' + String(i)]);
    continue;
  }
  const r = String(i);
  const row = [i, '=A' + r + '*2+1', '=IF(B' + r + '>' + half + ',B' + r + '-A' + r + ',A' + r + '+B' + r + ')'];
  if (i % 100 === 0) row.push('=SUM(C' + String(i - 99) + ':C' + r + ')');
  if (feeding >= 0) {
    while (row.length < 5) row.push(null);
    row.push(i <= feeding ? '=$G$1+B' + r : null);
    if (i === 1) row.push(1);
  }
  data.push(row);
}
const hf = HyperFormula.buildFromArray(data, { licenseKey: 'gpl-v3', maxRows: 1048576 });
const times = [];
let check = 0;
const at = feeding >= 0 ? { sheet: 0, row: 0, col: 6 } : { sheet: 0, row: 17, col: 0 };
const readBack = feeding > 0 ? { sheet: 0, row: feeding - 1, col: 5 } : { sheet: 0, row: 99, col: 3 };
for (let n = 1; n <= edits; ++n) {
  let start = process.hrtime.bigint();
  hf.setCellContents(at, [[n + 1]]);
  check += hf.getCellValue(readBack);
  if (timeUndo) {
    start = process.hrtime.bigint();
    hf.undo();
    check += hf.getCellValue(readBack);
  }
  times.push(Number(process.hrtime.bigint() - start) / 1e6);
}
times.sort((a, b) => a - b);
process.stdout.write(times[Math.floor(times.length / 2)].toFixed(3) + ' ' + String(check) + '\n');
