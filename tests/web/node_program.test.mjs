// The node program (build/web/node/looptrap.js, the headless game compiled to WebAssembly):
// every golden recording replays to its stored hash, and bad input ends with the desktop's exit
// status and message.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir, cpus } from 'node:os';
import { join } from 'node:path';
import { root, nodeProgram } from './page_tools.mjs';

const golden = join(root, 'tests', 'golden');
const content = join(root, 'content');
const scratch = mkdtempSync(join(tmpdir(), 'looptrap-web-node-'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));

// Runs the node program; resolves to { status, stdout, stderr }.
function runNode(args) {
  return new Promise((done) => {
    execFile('node', ['--no-experimental-fetch', nodeProgram, ...args], { maxBuffer: 64 << 20 },
             (error, stdout, stderr) => done({ status: error ? error.code : 0, stdout, stderr }));
  });
}

function runDesktop(args) {
  return new Promise((done) => {
    execFile(process.env.LOOPTRAP_DESKTOP, args, { maxBuffer: 64 << 20 },
             (error, stdout, stderr) => done({ status: error ? error.code : 0, stdout, stderr }));
  });
}

const levels = readdirSync(golden)
  .map((name) => /^level(\d+)\.input$/.exec(name))
  .filter(Boolean)
  .map((match) => Number(match[1]))
  .sort((a, b) => a - b);

test('every golden recording replays under node to its stored hash', async () => {
  assert.ok(levels.length > 0, 'tests/golden holds recordings');
  const failures = [];
  let next = 0;
  // A few at a time: each is one node process of its own.
  const workers = Array.from({ length: Math.min(3, cpus().length) }, async () => {
    while (next < levels.length) {
      const level = levels[next++];
      const events = join(scratch, `level${level}.jsonl`);
      const run = await runNode(['--headless', '--data-dir', join(scratch, `data${level}`),
                                 '--events', events, '--content', content,
                                 '--input', join(golden, `level${level}.input`)]);
      if (run.status !== 0) {
        failures.push(`level ${level}: exit status ${run.status}: ${run.stderr.trim()}`);
        continue;
      }
      const digest = createHash('sha256').update(readFileSync(events)).digest('hex');
      const stored = readFileSync(join(golden, `level${level}.sha256`), 'utf8').split(/\s+/)[0];
      if (digest !== stored) {
        failures.push(`level ${level}: SHA-256 ${digest}, stored ${stored}`);
      }
    }
  });
  await Promise.all(workers);
  assert.deepEqual(failures, [], `${levels.length - failures.length} of ${levels.length} match`);
  console.log(`golden under node: ${levels.length} of ${levels.length} recordings match their hashes`);
});

// Each case: the arguments, the exit status, a part of the one message on standard error.
const badInput = () => {
  const script = join(scratch, 'bad.input');
  writeFileSync(script, '10 down 1 2\n12 sideways 3 4\n');
  const badContent = join(scratch, 'bad-content');
  return [
    [['--frames', 'x'], 2, '--frames'],
    [['--headless', '--frames', '10', '--level', '0'], 2, '--level'],
    [['--headless', '--input', script, '--data-dir', join(scratch, 'd1')], 2, 'bad.input:2:'],
    [['--headless', '--frames', '5', '--content', badContent, '--data-dir', join(scratch, 'd2')],
     2, 'bad-content'],
    [['--frames', '5', '--data-dir', join(scratch, 'd3')], 1, '--headless'],
  ];
};

test('bad input ends under node with the exit status and message of the desktop', async () => {
  for (const [args, status, part] of badInput()) {
    const run = await runNode(args);
    assert.equal(run.status, status, `${args.join(' ')}: ${run.stderr}`);
    const lines = run.stderr.trim().split('\n');
    assert.equal(lines.length, 1, `one message for ${args.join(' ')}: ${run.stderr}`);
    assert.ok(lines[0].startsWith('looptrap: ') && lines[0].includes(part), lines[0]);
    if (process.env.LOOPTRAP_DESKTOP && status === 2) {
      const desktop = await runDesktop(args);
      assert.equal(desktop.status, status, `the desktop program on ${args.join(' ')}`);
      assert.equal(desktop.stderr.trim(), lines[0], 'the same message as the desktop program');
    }
  }
});
