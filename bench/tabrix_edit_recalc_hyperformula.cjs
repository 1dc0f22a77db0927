// The workbook of tabrix_edit_recalc_bench built by the hyperformula npm
// package, then one input cell edited several times. usage: node
// tabrix_edit_recalc_hyperformula.cjs MODULE_DIR ROWS EDITS; prints the median
// milliseconds of one edit until its dependents' new values are read.
'use strict';
const path = require('path');
const { HyperFormula } = require(path.join(process.argv[2], 'hyperformula'));
const rows = Number(process.argv[3]);
const edits = Number(process.argv[4]);

const data = [];
const half = String(rows);
for (let i = 1; i <= rows; ++i) {
  const r = String(i);
  const row = [i, '=A' + r + '*2+1', '=IF(B' + r + '>' + half + ',B' + r + '-A' + r + ',A' + r + '+B' + r + ')'];
  if (i % 100 === 0) row.push('=SUM(C' + String(i - 99) + ':C' + r + ')');
  data.push(row);
}
const hf = HyperFormula.buildFromArray(data, { licenseKey: 'gpl-v3', maxRows: 1048576 });
const times = [];
let check = 0;
for (let n = 1; n <= edits; ++n) {
  const start = process.hrtime.bigint();
  hf.setCellContents({ sheet: 0, row: 17, col: 0 }, [[n]]);
  check += hf.getCellValue({ sheet: 0, row: 99, col: 3 });
  times.push(Number(process.hrtime.bigint() - start) / 1e6);
}
times.sort((a, b) => a - b);
process.stdout.write(times[Math.floor(times.length / 2)].toFixed(3) + ' ' + String(check) + '\n');
