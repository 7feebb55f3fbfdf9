#pragma once

#include "export/WorkbookExport.h"

#include <QString>
#include <QStringList>

namespace plotvane::cli {

/// The command line of plotvane-export, as the user wrote it.
struct Arguments
{
    QString outputFolder;
    QStringList workbooks; ///< as written, relative or absolute
    QStringList filesFrom; ///< lists of workbook paths to read ("-": standard input)
    QString jsonFile;      ///< where to write the JSON records ("-": standard output); empty: none
    chartexport::ImageKind image;
    int jobs = 0; ///< how many workbooks are exported side by side; 0: as many as the machine has cores
    bool quiet = false;
    bool help = false;
    bool version = false;
    QString error; ///< why the command line is wrong; empty when it is right
};

/// Parses \a arguments (without the program name). Options may be given as "--name value" or
/// "--name=value"; "--" ends them and "-" alone is a workbook. Sets Arguments::error at the first
/// thing wrong. --help and --version need nothing else.
Arguments parseArguments(const QStringList& arguments);

/// The usage text, listing every option.
QString usage();

} // namespace plotvane::cli
