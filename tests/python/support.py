"""What the Python suites share: the build's programs and sample workbooks, private folders, and a
main() that tells ctest when every test was skipped."""

import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM_DIR = os.environ["PLOTVANE_PROGRAM_DIR"]
EXPORT_PROGRAM = os.path.join(PROGRAM_DIR, "plotvane-export")
SAMPLES = os.path.join(PROGRAM_DIR, "Samples")


def sample_workbooks():
    """The sample workbooks' paths, sorted."""
    return sorted(os.path.join(SAMPLES, name) for name in os.listdir(SAMPLES) if name.endswith(".xlsx"))


class TempFolderTest(unittest.TestCase):
    """A test with a private folder, self.folder, removed afterwards."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="pv-test-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def copy_samples(self, name):
        """Copies the sample workbooks into a new subfolder name (chart sheets' images are written
        beside their workbook); returns the copies' paths, sorted."""
        target = os.path.join(self.folder, name)
        os.makedirs(target)
        for path in sample_workbooks():
            shutil.copy(path, target)
        return sorted(os.path.join(target, n) for n in os.listdir(target))

    def run_export_program(self, arguments):
        """Runs the build's plotvane-export; returns its exit code and standard output."""
        done = subprocess.run([EXPORT_PROGRAM] + arguments, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              check=False)
        return done.returncode, done.stdout.decode()


def files_of(folder):
    """{relative path: SHA-256 of its bytes} of every file under folder (digests, so that a
    difference is reported in a line, not in megabytes)."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = digest(f.read())
    return found


def digest(data):
    """The SHA-256 of data, in hex."""
    return hashlib.sha256(data).hexdigest()


def main():
    """Runs the module's tests; exits with 77 when every test was skipped, 1 when one failed."""
    program = unittest.main(exit=False, verbosity=2)
    result = program.result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.testsRun and len(result.skipped) == result.testsRun:
        sys.exit(77)
    sys.exit(0)


def json_record(line):
    """One JSON record of plotvane-export's --json output, as a dict."""
    return json.loads(line)


def child_processes():
    """The process ids of this process's children (the chart hosts it keeps)."""
    children = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == os.getpid() and fields[0] != "Z":
                children.append(int(entry))
    return children
