#pragma once

#include <QString>

namespace plotvane::platform {
class ListView;
class MainWindow;
struct Services;
} // namespace plotvane::platform

namespace plotvane::samples {

/// Location tag of "Load Sample/Example Files" in error reports.
inline const QString LoadSamplesTag = QStringLiteral("in Quillmere2021/08/31.Form1.PushButton9_Click ");
/// The setting that holds the recorded sample paths, joined with "|" and scrambled.
inline const QString SnapshotKey = QStringLiteral("Snapshot");
/// The scrambling key of the recorded sample paths. It hides nothing secret (the paths of files
/// that ship with the program); it only keeps the record from being read or edited at a glance.
inline const QString SnapshotScrambleKey = QStringLiteral("quinsell");
/// The question asked after the samples were added.
inline const QString OpenSamplesFolderQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so that you can view "
    "them before working with them)?");

/// Shown when the sample folder cannot be opened; %1 is the folder.
inline const QString NoFileManagerMessage =
    QStringLiteral("No file manager could be started to show the folder\n%1\n\nThe sample files are listed already; "
                   "you can open that folder yourself.");

// The sample workbooks come with the program, in the folder "Samples" beside it, but the user
// works with copies of them in a folder of the user's own: running a sample saves its chart
// sheets' images beside it, and the program's folder is never written.

/// The folder of the sample workbooks that come with the program: the program folder followed by
/// "/Samples". It is only read.
QString programSampleFolder(const platform::Services& services);

/// The folder of the user's copies of the sample workbooks, which are listed and opened:
/// "plotvane/Samples" in the user's data folder. Throws plotvane::Error when the shell knows no
/// such folder.
QString sampleFolder(const platform::Services& services);

/// Copies each sample workbook ("*.xl*") of the program's sample folder into sampleFolder(),
/// where the copy is missing or older than the program's: the copies stay from one run to the
/// next and follow the program's samples when those are renewed (a copy takes its original's
/// time). Without program samples nothing is made. Throws plotvane::Error, naming the folder or
/// file, when a copy cannot be written.
void RefreshSampleCopies(platform::Services& services);

/// Records the sample workbooks in the "Snapshot" setting: RefreshSampleCopies(), then the path
/// of the copy of every workbook ("*.xl*") in the program's sample folder, in listing order,
/// joined with "|" and scrambled. No sample files record the empty text, so that the next start
/// tries again. Runs at a start that finds the setting empty. Errors (a setting that cannot be
/// written, a copy that cannot be made) reach the caller.
void RecordSampleFiles(platform::Services& services);

/// Appends to \a list every recorded sample path that names an existing workbook ("*.xl*") and is
/// not listed yet, in recorded order. A path recorded in the program's sample folder (by an
/// earlier version) stands for the user's copy of that file. An absent setting reads as the word
/// False and, like any text that names no files, adds nothing. Errors reach the caller; entries
/// appended before them stay.
void AddSampleFiles(platform::Services& services, platform::ListView& list);

/// "Load Sample/Example Files": AddSampleFiles() on the window's list, then the question whether
/// to open the sample folder, which on Yes is opened in the file manager; when none can be
/// started, NoFileManagerMessage says so (exclamation icon). A failure is reported
/// with LoadSamplesTag and ends the command; the question is then not asked.
void LoadSampleFiles(platform::Services& services, platform::MainWindow& window);

/// True when the text of at least one entry of \a list equals \a text exactly (letter case
/// counts); false for an empty list.
bool ListContainsText(const platform::ListView& list, const QString& text);

} // namespace plotvane::samples
