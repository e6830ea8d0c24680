// Opens a PDF with pdf.js (pdfjs-dist's legacy build) and a password as a user types it, and
// prints the text of its first page. Exit 0: opened; 3: the password was refused; 4: another
// error; 77: pdf.js is not installed.
//   node pdfjs-open.cjs FILE [PASSWORD]
'use strict';
const fs = require('fs');
const path = require('path');
const { execSync } = require('child_process');

function loadPdfjs() {
  const roots = [];
  try {
    roots.push(execSync('npm root -g', { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim());
  } catch (e) { /* no npm */ }
  roots.push('/usr/lib/node_modules', '/usr/local/lib/node_modules');
  for (const root of roots) {
    const file = path.join(root, 'pdfjs-dist', 'legacy', 'build', 'pdf.js');
    if (fs.existsSync(file)) return require(file);
  }
  return null;
}

const pdfjs = loadPdfjs();
if (!pdfjs) {
  console.error('pdfjs-dist is not installed');
  process.exit(77);
}
const [file, password] = process.argv.slice(2);
const data = new Uint8Array(fs.readFileSync(file));
pdfjs.getDocument({ data, password, isEvalSupported: false, verbosity: 0 }).promise
  .then(async (doc) => {
    const page = await doc.getPage(1);
    const content = await page.getTextContent();
    process.stdout.write(content.items.map((item) => item.str).join(' ') + '\n');
    process.exit(0);
  })
  .catch((error) => {
    console.error(String(error && error.message || error));
    process.exit(error && error.name === 'PasswordException' ? 3 : 4);
  });
