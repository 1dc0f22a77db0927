// Writes a document with the npm package "docx" (an independent writer).
// Usage: node docx_npm.js OUT
const fs = require("fs");
const d = require("docx");

const doc = new d.Document({
  title: "Aus npm docx",
  numbering: {
    config: [{
      reference: "zahlen",
      levels: [{ level: 0, format: d.LevelFormat.DECIMAL, text: "%1.", alignment: d.AlignmentType.START }],
    }],
  },
  sections: [{
    properties: { page: { size: { width: 11906, height: 16838 } } },
    footers: {
      default: new d.Footer({
        children: [new d.Paragraph({ children: [new d.TextRun("Seite "), new d.TextRun({ children: [d.PageNumber.CURRENT] })] })],
      }),
    },
    children: [
      new d.Paragraph({ text: "Titel aus npm", heading: d.HeadingLevel.HEADING_1 }),
      new d.Paragraph({ children: [new d.TextRun("Normal, "), new d.TextRun({ text: "fett", bold: true }), new d.TextRun({ text: " und kursiv", italics: true })] }),
      new d.Paragraph({ text: "Aufzählung eins", bullet: { level: 0 } }),
      new d.Paragraph({ text: "Aufzählung zwei", bullet: { level: 1 } }),
      new d.Paragraph({ text: "Nummer eins", numbering: { reference: "zahlen", level: 0 } }),
      new d.Table({
        rows: [
          new d.TableRow({ children: [new d.TableCell({ children: [new d.Paragraph("Z1S1")] }), new d.TableCell({ children: [new d.Paragraph("Z1S2")] })] }),
          new d.TableRow({ children: [new d.TableCell({ children: [new d.Paragraph("Z2S1")] }), new d.TableCell({ children: [new d.Paragraph("Z2S2")] })] }),
        ],
      }),
      new d.Paragraph({ children: [new d.ExternalHyperlink({ link: "https://example.org/npm", children: [new d.TextRun("Verweis")] })] }),
      new d.Paragraph({ text: "Zentriert & fertig", alignment: d.AlignmentType.CENTER }),
    ],
  }],
});

d.Packer.toBuffer(doc).then((buf) => fs.writeFileSync(process.argv[2], buf));
