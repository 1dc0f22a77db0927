// Writes tests/data/ssf_formats.tsv: value, code and the text that the npm
// package "ssf" shows for it, as an independent reference for the English
// value formatter. Run: NODE_PATH=<dir with node_modules> node ssf_table.js
const SSF = require("ssf");
const fs = require("fs");
const path = require("path");

const values = [0, 1, -1, 0.5, 1.005, 2.675, 1234.5, -1234.5, 0.00012, 12345, 9.996, 1234567, 45000.75, 0.75,
                1.5, 3.14159, 100, 0.001, 999999.999, 7, -0.001, 45292.5, 61, 25569.25];
const codes = ["0", "0.00", "#,##0", "#,##0.00", "0%", "0.00%", "0.00E+00", "##0.0E+0", "#.##", "0.0#",
               "#,##0;(#,##0)", "0.00;-0.00;\"zero\"", "DD.MM.YYYY", "yyyy-mm-dd", "hh:mm", "h:mm AM/PM",
               "[h]:mm", "hh:mm:ss", "dddd", "ddd", "mmm", "mmmm d, yyyy", "0,", "0.0,,", "000", "0.000",
               "d/m/yy h:mm", "[mm]:ss", "#,##0.00;[Red]-#,##0.00", "\"Total: \"0.00", "0.0%", "mm:ss",
               "General"];
const rows = [];
for (const code of codes) {
  for (const v of values) {
    let text;
    try { text = SSF.format(code, v); } catch (e) { continue; }
    rows.push([String(v), code, text].join("\t"));
  }
}
fs.writeFileSync(path.join(__dirname, "..", "data", "ssf_formats.tsv"), rows.join("\n") + "\n");
