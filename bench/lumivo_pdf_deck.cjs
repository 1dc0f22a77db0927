// The PDF benchmark's deck, written by pptxgenjs: N slides, each with a 36 pt
// bold title, three 20 pt bullet lines and a filled ellipse.
// Usage: node lumivo_pdf_deck.cjs OUT.pptx [slides]
const PptxGenJS = require("pptxgenjs");

const out = process.argv[2];
const count = Number(process.argv[3] || 200);
const pptx = new PptxGenJS();
pptx.layout = "LAYOUT_16x9";
for (let i = 1; i <= count; i++) {
  const s = pptx.addSlide();
  s.addText(`Folie ${i}: Quartalsbericht`, { x: 0.5, y: 0.3, w: 9, h: 0.9, fontSize: 36, bold: true, color: "1F2933" });
  s.addText(
    [
      { text: "Umsatz im Plan, Kosten leicht darunter", options: { bullet: true, breakLine: true } },
      { text: "Neue Kunden in drei Regionen gewonnen", options: { bullet: true, breakLine: true } },
      { text: "Nächste Schritte: Planung für das Folgejahr", options: { bullet: true } },
    ],
    { x: 0.5, y: 1.5, w: 6, h: 2.5, fontSize: 20, color: "24364B" }
  );
  s.addShape(pptx.ShapeType.ellipse, { x: 7, y: 2, w: 2.2, h: 2.2, fill: { color: "D9822B" } });
}
pptx.writeFile({ fileName: out }).catch((e) => {
  console.error(e);
  process.exit(1);
});
