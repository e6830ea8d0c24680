// Prints the structure tree that pdf.js reads from each page of a PDF file: one line per
// element, indented by its depth, its role and the text of the marked content under it.
// usage: node pdfjs_struct_tree.mjs PDFJS-DIST-FOLDER FILE [PASSWORD]
import { readFileSync } from "node:fs";
import { pathToFileURL } from "node:url";

const [folder, file, password] = process.argv.slice(2);
const pdfjs = await import(pathToFileURL(`${folder}/legacy/build/pdf.mjs`).href);
const data = new Uint8Array(readFileSync(file));
const doc = await pdfjs.getDocument({ data, password, verbosity: 0, isEvalSupported: false }).promise;

for (let n = 1; n <= doc.numPages; ++n) {
  const page = await doc.getPage(n);
  // The text of each marked-content sequence, by the id the structure tree names it with.
  const text = new Map();
  const open = [];
  const content = await page.getTextContent({ includeMarkedContent: true });
  for (const item of content.items) {
    if (item.type === "beginMarkedContentProps" || item.type === "beginMarkedContent") {
      open.push(item.id ?? null);
    } else if (item.type === "endMarkedContent") {
      open.pop();
    } else if (typeof item.str === "string") {
      // A line's end is where pdf.js reads white space between words.
      const str = item.str + (item.hasEOL ? "\n" : "");
      for (const id of open) if (id) text.set(id, (text.get(id) ?? "") + str);
    }
  }
  const tree = await page.getStructTree();
  console.log(`page ${n}`);
  const walk = (node, depth) => {
    let own = "";
    for (const kid of node.children ?? []) {
      if (kid.type === "content") own += text.get(kid.id) ?? "";
    }
    console.log(`${"  ".repeat(depth)}${node.role}${own ? ` "${own.replace(/\s+/g, " ").trim()}"` : ""}`);
    for (const kid of node.children ?? []) if (kid.role) walk(kid, depth + 1);
  };
  if (tree) walk(tree, 0);
}
