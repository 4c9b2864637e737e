import { serve, dumpDom, outputOf, scriptUrl } from '/work/wt22a/tests/web/browser.mjs';
import { readFileSync } from 'node:fs';
const s = await serve(['/tmp/trial22/build-web']);
const t0 = Date.now();
const dom = await dumpDom(scriptUrl(s.url, readFileSync(process.argv[2], 'utf8'), 1767225600), Number(process.argv[3] || 60000));
console.log('ms', Date.now() - t0);
const m = dom.match(/data-exit="[^"]*"/); console.log(m && m[0]);
process.stdout.write(outputOf(dom) || '(none)\n');
await s.close();
