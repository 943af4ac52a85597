// Memory and CPU of a program with all of its processes, read from /proc. A program is
// started in a session of its own, so its tree is every descendant of the first
// process plus anything still in that session (helpers that double-fork away).
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';

export const CLOCK_TICKS = Number(execFileSync('getconf', ['CLK_TCK']).toString());

function readStat(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    // the name may hold spaces and parentheses; the fields start after the last ')'
    const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return {
      pid,
      name,
      ppid: Number(fields[1]),
      session: Number(fields[3]),
      ticks: Number(fields[11]) + Number(fields[12]),
    };
  } catch {
    return null; // ended while we looked
  }
}

function allProcesses() {
  return readdirSync('/proc')
    .filter((entry) => /^\d+$/.test(entry))
    .map((entry) => readStat(Number(entry)))
    .filter(Boolean);
}

/** The live processes of the program whose first process is `rootPid`. */
export function processTree(rootPid) {
  const processes = allProcesses();
  const inTree = new Set([rootPid]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const p of processes) {
      if (!inTree.has(p.pid) && (inTree.has(p.ppid) || p.session === rootPid)) {
        inTree.add(p.pid);
        grew = true;
      }
    }
  }
  return processes.filter((p) => inTree.has(p.pid));
}

/**
 * Chromium's role of a process, from its --type= ("renderer", "gpu-process"...): "" for the
 * browser process itself, null once the process has ended. Chromium runs every role as
 * "chromium", and its children rewrite their command line, so the arguments may be joined
 * by spaces.
 */
export function chromiumRole(pid) {
  try {
    const type = /--type=([\w-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
    return type ? type[1] : '';
  } catch {
    return null; // ended while we looked
  }
}

function roleName(p) {
  const role = chromiumRole(p.pid);
  return role ? `${p.name}:${role}` : p.name;
}

/** Proportional set size of one process, in kB; 0 once it has ended. */
export function pssKb(pid) {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    return Number(/^Pss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
  } catch {
    return 0;
  }
}

/** Proportional set size of the whole tree, in kB, with the share of each process name. */
export function treePss(rootPid) {
  const byName = {};
  let totalKb = 0;
  for (const p of processTree(rootPid)) {
    const kb = pssKb(p.pid);
    totalKb += kb;
    const name = roleName(p);
    byName[name] = (byName[name] ?? 0) + kb;
  }
  return { totalKb, byName };
}

/** User + system CPU ticks the tree's live processes have used so far. */
export function treeCpuTicks(rootPid) {
  return processTree(rootPid).reduce((sum, p) => sum + p.ticks, 0);
}

/** Whether a process still runs (a zombie waiting for its parent does not). */
export function isRunning(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3) !== 'Z';
  } catch {
    return false;
  }
}
