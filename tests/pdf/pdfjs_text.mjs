// Prints the text pdf.js reads from each page of a PDF file, a page's items in the order it
// gives them, a line's end where pdf.js sees one.
// usage: node pdfjs_text.mjs PDFJS-DIST-FOLDER FILE [PASSWORD]
import { readFileSync } from "node:fs";
import { pathToFileURL } from "node:url";

// pdf.js says what it misses for drawing on the console: not on standard output.
console.log = console.error;
const [folder, file, password] = process.argv.slice(2);
const pdfjs = await import(pathToFileURL(`${folder}/legacy/build/pdf.mjs`).href);
const data = new Uint8Array(readFileSync(file));
const doc = await pdfjs.getDocument({ data, password, verbosity: 0, isEvalSupported: false })
  .promise;
for (let n = 1; n <= doc.numPages; ++n) {
  const page = await doc.getPage(n);
  const content = await page.getTextContent();
  let text = "";
  for (const item of content.items) text += item.str + (item.hasEOL ? "\n" : "");
  process.stdout.write(text + "\n");
}
