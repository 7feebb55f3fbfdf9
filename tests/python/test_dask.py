"""The README's Dask recipe: a folder of workbooks exported over a local cluster of two worker
processes writes the same images, byte for byte, as one plotvane-export run."""

import os
import unittest

import support

try:
    from dask.distributed import Client, LocalCluster
except ImportError:  # a machine without Debian's python3-distributed
    Client = LocalCluster = None

import plotvane


def export_chunk(workbooks, out_dir):
    """One task of the recipe: a chunk of workbooks exported on a worker, one after another."""
    return plotvane.export(workbooks, out_dir, jobs=1)


def chunks(items, size):
    return [items[i:i + size] for i in range(0, len(items), size)]


@unittest.skipIf(LocalCluster is None, "Dask's distributed scheduler is not installed (Debian package python3-distributed)")
class DaskTest(support.TempFolderTest):
    def test_a_local_cluster_writes_what_one_export_run_writes(self):
        # Several copies of the samples under different names, so that the chunks are many.
        program_books = []
        cluster_books = []
        for copy in range(3):
            for book in self.copy_samples("program-%d" % copy):
                renamed = book.replace(".xlsx", " %d.xlsx" % copy)
                os.rename(book, renamed)
                program_books.append(renamed)
            for book in self.copy_samples("cluster-%d" % copy):
                renamed = book.replace(".xlsx", " %d.xlsx" % copy)
                os.rename(book, renamed)
                cluster_books.append(renamed)
        program_out = os.path.join(self.folder, "program-out")
        cluster_out = os.path.join(self.folder, "cluster-out")
        os.makedirs(program_out)
        os.makedirs(cluster_out)

        code, _ = self.run_export_program(["--out", program_out] + program_books)
        self.assertEqual(code, 0)

        with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                          host="127.0.0.1") as cluster, Client(cluster) as client:
            client.wait_for_workers(2)
            futures = client.map(export_chunk, chunks(cluster_books, 4), out_dir=cluster_out)
            records = [record for chunk in client.gather(futures) for record in chunk]

        self.assertEqual([r["type"] for r in records], ["image"] * len(records))
        cluster_images = support.files_of(cluster_out)
        self.assertEqual(len(records), len(cluster_images) + 3)  # and a chart sheet per copy
        self.assertEqual(cluster_images, support.files_of(program_out))
        for copy in range(3):
            self.assertEqual(support.files_of(os.path.join(self.folder, "cluster-%d" % copy)),
                             support.files_of(os.path.join(self.folder, "program-%d" % copy)))


if __name__ == "__main__":
    support.main()
