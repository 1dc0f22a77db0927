// Writes a deck with pptxgenjs (an independent PowerPoint writer): texts,
// bullets, shapes, a table with merges, charts, notes, hyperlinks, a picture,
// custom geometry and sections. Usage: node pptxgenjs_deck.js OUT.pptx PICTURE.png
const PptxGenJS = require("pptxgenjs");
const fs = require("fs");

const out = process.argv[2];
const picture = process.argv[3];
const pptx = new PptxGenJS();
pptx.layout = "LAYOUT_16x9";
pptx.title = "Peer deck";
pptx.author = "Peer Author";
pptx.defineSlideMaster({
  title: "Peer Master",
  background: { color: "FFFFFF" },
  objects: [{ rect: { x: 0, y: 5.3, w: "100%", h: 0.325, fill: { color: "3B6E9C" } } }],
});

pptx.addSection({ title: "Intro" });
let s = pptx.addSlide({ sectionTitle: "Intro", masterName: "Peer Master" });
s.addText("Hello Peer", { x: 0.5, y: 0.4, w: 9, h: 1, fontSize: 32, bold: true, color: "1F2933" });
s.addText(
  [
    { text: "First bullet", options: { bullet: true } },
    { text: "Second bullet", options: { bullet: { code: "25A0" } } },
    { text: "Numbered item", options: { bullet: { type: "number" } } },
    { text: "Visit site", options: { hyperlink: { url: "https://example.org/peer" } } },
  ],
  { x: 0.5, y: 1.5, w: 6, h: 2.5, fontSize: 18 }
);
s.addNotes("Speaker notes for slide one");

pptx.addSection({ title: "Data" });
s = pptx.addSlide({ sectionTitle: "Data" });
s.addText("Table slide", { x: 0.5, y: 0.2, w: 9, h: 0.6, fontSize: 24 });
s.addTable(
  [
    [{ text: "Region" }, { text: "Q1" }, { text: "Q2" }],
    [{ text: "North", options: { rowspan: 2 } }, { text: "10" }, { text: "20" }],
    [{ text: "30" }, { text: "40" }],
    [{ text: "Total across", options: { colspan: 2 } }, { text: "100" }],
  ],
  { x: 0.5, y: 1.0, w: 6, colW: [2, 2, 2], border: { type: "solid", pt: 1, color: "000000" } }
);
s.addNotes("Table notes");

s = pptx.addSlide({ sectionTitle: "Data" });
s.addText("Chart slide", { x: 0.5, y: 0.2, w: 9, h: 0.6, fontSize: 24 });
s.addChart(
  pptx.ChartType.bar,
  [
    { name: "Sales", labels: ["Jan", "Feb", "Mar"], values: [5, 7, 9] },
    { name: "Costs", labels: ["Jan", "Feb", "Mar"], values: [3, 4, 6] },
  ],
  { x: 0.5, y: 1, w: 4.5, h: 3, barDir: "col", showLegend: true, showTitle: true, title: "Quarter" }
);
s.addChart(
  pptx.ChartType.pie,
  [{ name: "Share", labels: ["A", "B", "C"], values: [50, 30, 20] }],
  { x: 5.2, y: 1, w: 4, h: 3 }
);

s = pptx.addSlide({ sectionTitle: "Data" });
s.addText("Shapes slide", { x: 0.5, y: 0.2, w: 9, h: 0.6, fontSize: 24 });
s.addShape(pptx.ShapeType.ellipse, { x: 0.5, y: 1, w: 2, h: 1.5, fill: { color: "D9822B" }, line: { color: "000000", width: 2 } });
s.addShape(pptx.ShapeType.rightArrow, { x: 3, y: 1, w: 2, h: 1, fill: { color: "2E7D5B" } });
s.addShape(pptx.ShapeType.custGeom, {
  x: 5.5, y: 1, w: 2, h: 2, fill: { color: "8E5BA8" },
  points: [{ x: 0, y: 0 }, { x: 2, y: 0 }, { x: 1, y: 2 }, { close: true }],
});
s.addImage({ path: picture, x: 0.5, y: 3, w: 1, h: 1 });
s.addNotes("Shapes notes");

fs.mkdirSync(require("path").dirname(out), { recursive: true });
pptx.writeFile({ fileName: out }).then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
