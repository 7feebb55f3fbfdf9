#!/usr/bin/env python3
"""Plants one-line faults in a copy of the project, one build each, and shows which tests catch each.

Each fault in scripts/mutations.txt names a file, a line of it (a text that must occur exactly once)
and what that line becomes. For each fault the script copies the line's change into a private copy of
the sources (build-mutation/tree: the working tree is never touched), builds the test targets the
fault names in build-mutation/tree/build (with ccache, as the project's own build), runs them and
lists the tests that failed. A fault no test catches is "MISSED", and the script exits with 1.

    nice -n 10 python3 scripts/mutation-check.py                 # every fault
    python3 scripts/mutation-check.py --only labels-linked-2d,gridlines-over-series
    python3 scripts/mutation-check.py --list

It is slow (a build per fault) and meant to be run by hand, not in CI.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ENGINE_TESTS = "plotvane_engine_tests"


@dataclass
class Fault:
    id: str
    file: str
    find: str
    replace: str
    why: str
    targets: list = field(default_factory=lambda: [ENGINE_TESTS])
    filter: str = "*"


def read_faults(path):
    """Reads blocks of "key: value" lines separated by blank lines; '#' starts a comment line."""
    faults, block = [], {}

    def flush():
        if not block:
            return
        missing = {"id", "file", "find", "replace", "why"} - block.keys()
        if missing:
            sys.exit(f"{path}: fault {block.get('id', '?')} lacks {', '.join(sorted(missing))}")
        f = Fault(block["id"], block["file"], block["find"], block["replace"], block["why"])
        if "targets" in block:
            f.targets = block["targets"].split()
        if "filter" in block:
            f.filter = block["filter"]
        faults.append(f)
        block.clear()

    for raw in path.read_text(encoding="utf-8").splitlines():
        if raw.startswith("#"):
            continue
        if not raw.strip():
            flush()
            continue
        key, sep, value = raw.partition(":")
        if not sep:
            sys.exit(f"{path}: not a 'key: value' line: {raw}")
        block[key.strip()] = value[1:] if value.startswith(" ") else value
    flush()
    return faults


def run(cmd, cwd, log=None, env=None):
    out = subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if log is not None:
        log.write(out.stdout)
    return out.returncode, out.stdout


def sync_tree(tree):
    """Copies the project's sources (not its build folders) into \a tree. Only files that differ
    are written, so that the build of the copy stays incremental."""
    skip = {".git", "__pycache__"}
    seen = set()
    for folder, dirs, files in os.walk(ROOT):
        rel = Path(folder).relative_to(ROOT)
        dirs[:] = [d for d in dirs if d not in skip and not (rel == Path(".") and d.startswith("build"))]
        for name in files:
            source = Path(folder) / name
            target = tree / rel / name
            seen.add(target)
            if target.exists() and target.read_bytes() == source.read_bytes():
                continue
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(source, target)
            shutil.copymode(source, target)
    for folder, dirs, files in os.walk(tree):
        rel = Path(folder).relative_to(tree)
        dirs[:] = [d for d in dirs if not (rel == Path(".") and d.startswith("build"))]
        for name in files:
            if Path(folder) / name not in seen:
                (Path(folder) / name).unlink()


def configure(tree, build, log):
    if (build / "CMakeCache.txt").exists():
        return
    # The options of the project's own build (README), so that ccache finds what it compiled.
    cmd = ["cmake", "-S", str(tree), "-B", str(build), "-G", "Ninja", "-DPLOTVANE_TESTS=ON", "-DPLOTVANE_WERROR=ON",
           "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
    rc, out = run(cmd, tree, log)
    if rc != 0:
        sys.exit("configuring the mutation build failed; see " + log.name)


def failed_tests(build, target, gtest_filter, log):
    """Runs one test target; returns the names of the tests that failed, or None if it did not run."""
    exe = build / "bin" / target
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    with tempfile.TemporaryDirectory() as tmp:
        report = Path(tmp) / "report.json"
        rc, out = run([str(exe), f"--gtest_filter={gtest_filter}", f"--gtest_output=json:{report}", "--gtest_brief=1"],
                      build, log, env)
        if not report.exists():
            # A crash ends the run before the report: the test that was running caught it.
            last = [l for l in out.splitlines() if l.startswith("[ RUN      ]")]
            return [f"{last[-1][13:].strip()} (crashed)" if last else f"{target} (crashed)"]
        data = json.loads(report.read_text())
    names = []
    for suite in data.get("testsuites", []):
        for case in suite.get("testsuite", []):
            if case.get("failures"):
                names.append(f"{suite['name']}.{case['name']}")
    return names


def check(fault, tree, build, log):
    path = tree / fault.file
    original = path.read_text(encoding="utf-8") if path.exists() else ""
    if original.count(fault.find) != 1:
        # The file may have been split or renamed: look for the line in the other sources.
        holders = [p for p in (tree / "src").rglob("*.[ch]*") if p.read_text(encoding="utf-8").count(fault.find) == 1]
        if len(holders) != 1:
            return "STALE", [f"the line to change is not once in {fault.file} nor in exactly one other source"]
        path = holders[0]
        original = path.read_text(encoding="utf-8")
    path.write_text(original.replace(fault.find, fault.replace), encoding="utf-8")
    try:
        log.write(f"\n===== {fault.id}: {fault.file}\n-{fault.find}\n+{fault.replace}\n")
        rc, _ = run(["cmake", "--build", str(build), "-j2", "--target", *fault.targets], tree, log)
        if rc != 0:
            return "NO BUILD", ["the fault does not compile; change it so that it does"]
        caught = []
        for target in fault.targets:
            names = failed_tests(build, target, fault.filter, log)
            caught += names
        return ("CAUGHT" if caught else "MISSED"), caught
    finally:
        path.write_text(original, encoding="utf-8")
        # The restored file must not look older than its object, or the next build skips it.
        os.utime(path, None)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--faults", type=Path, default=ROOT / "scripts" / "mutations.txt")
    parser.add_argument("--only", help="comma-separated ids of the faults to plant")
    parser.add_argument("--list", action="store_true", help="list the faults and stop")
    parser.add_argument("--all-tests", action="store_true", help="run every test of a target for each fault, not only the fault's filter")
    parser.add_argument("--dir", type=Path, default=ROOT / "build-mutation",
                        help="where the copy of the sources and its build go")
    args = parser.parse_args()

    faults = read_faults(args.faults)
    if args.only:
        wanted = set(args.only.split(","))
        unknown = wanted - {f.id for f in faults}
        if unknown:
            sys.exit("no such fault: " + ", ".join(sorted(unknown)))
        faults = [f for f in faults if f.id in wanted]
    if args.all_tests:
        for f in faults:
            f.filter = "*"
    if args.list:
        for f in faults:
            print(f"{f.id:32} {f.file}\n{'':32} {f.why}")
        return 0

    tree = args.dir / "tree"
    build = tree / "build"
    args.dir.mkdir(parents=True, exist_ok=True)
    log_path = args.dir / "mutation-check.log"
    results = []
    with open(log_path, "w", encoding="utf-8") as log:
        sync_tree(tree)
        # Tests find the shared corpus beside the project; beside the copy, it is a link to it.
        shared = ROOT.parent / "shared"
        if shared.is_dir() and not (args.dir / "shared").exists():
            (args.dir / "shared").symlink_to(shared)
        configure(tree, build, log)
        # Build once unchanged, and check that the tests pass before any fault is planted.
        targets = sorted({t for f in faults for t in f.targets})
        rc, _ = run(["cmake", "--build", str(build), "-j2", "--target", *targets], tree, log)
        if rc != 0:
            sys.exit(f"the unchanged sources do not build; see {log_path}")
        for target in targets:
            filters = ":".join(sorted({f.filter for f in faults if target in f.targets}))
            broken = failed_tests(build, target, "*" if "*" in filters.split(":") else filters, log)
            if broken:
                sys.exit(f"tests fail before any fault is planted: {', '.join(broken)}")
        for i, fault in enumerate(faults, 1):
            start = time.monotonic()
            status, caught = check(fault, tree, build, log)
            seconds = time.monotonic() - start
            results.append((fault, status, caught))
            print(f"[{i}/{len(faults)}] {status:8} {fault.id} ({seconds:.0f} s)", flush=True)
            for name in caught[:12]:
                print(f"             {name}")
            if len(caught) > 12:
                print(f"             ... and {len(caught) - 12} more")

    print("\nfault                            caught by")
    for fault, status, caught in results:
        print(f"{fault.id:32} {status}: {len(caught) if status == 'CAUGHT' else '-'} "
              f"{'test' if len(caught) == 1 else 'tests'} — {fault.why}")
    print(f"\nbuild and test output: {log_path}")
    missed = [f.id for f, status, _ in results if status != "CAUGHT"]
    if missed:
        print("not caught: " + ", ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
