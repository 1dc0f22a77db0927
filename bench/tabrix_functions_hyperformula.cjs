// The workbooks of tabrix_functions_bench, computed by the hyperformula npm
// package for comparison. usage: node tabrix_functions_hyperformula.cjs
// MODULE_DIR CASE ROWS; prints the milliseconds of building and computing.
'use strict';
const path = require('path');
const { HyperFormula } = require(path.join(process.argv[2], 'hyperformula'));
const which = process.argv[3];
const rows = Number(process.argv[4]);

function sheet() {
  const data = [];
  for (let i = 1; i <= rows; ++i) {
    const r = String(i);
    if (which === 'text_dates') {
      data.push([i, 'text ' + i, '=LEFT(B' + r + ',3)', '=LEN(B' + r + ')',
                 '=DATE(2000,MOD(A' + r + ',12)+1,MOD(A' + r + ',28)+1)', '=EDATE(45000+A' + r + ',3)',
                 '=POWER(A' + r + ',0.5)']);
    } else if (which === 'vlookup') {
      data.push([i * 7 % rows, i, '=VLOOKUP(A' + r + ',A$1:B$' + rows + ',2,FALSE)']);
    } else if (which === 'xlookup') {
      data.push([i * 7 % rows, i, '=XLOOKUP(A' + r + ',A$1:A$' + rows + ',B$1:B$' + rows + ')']);
    } else if (which === 'countif') {
      data.push([i % 100, '=COUNTIF(A$1:A$' + rows + ',A' + r + ')']);
    } else if (which === 'sort_unique') {
      data.push([(i * 7919) % rows, i % 1000]);
    }
  }
  if (which === 'sort_unique') {
    data[0].push('=SUM(SORT(A1:A' + rows + '))', '=ROWS(UNIQUE(B1:B' + rows + '))');
  }
  return data;
}

const data = sheet();
const start = process.hrtime.bigint();
const hf = HyperFormula.buildFromArray(data, { licenseKey: 'gpl-v3', maxRows: 1048576 });
const check = hf.getCellValue({ sheet: 0, row: 0, col: 2 });
const ms = Number(process.hrtime.bigint() - start) / 1e6;
process.stdout.write(ms.toFixed(1) + ' ' + JSON.stringify(check) + '\n');
