#pragma once

namespace plotvane::platform {

class RuntimeServices;
class SettingsStore;
class FileSystem;
class Shell;
class FileDialog;
class FolderBrowser;
class SkinFramework;
class SpreadsheetHostFactory;

/// The platform services one main window works with. The program hands it the real ones;
/// tests hand it scripted stand-ins. None is owned here. Without a spreadsheet host factory no
/// chart host can be started.
struct Services
{
    RuntimeServices& runtime;
    SettingsStore& settings;
    FileSystem& fileSystem;
    Shell& shell;
    FileDialog& fileDialog;
    FolderBrowser& folderBrowser;
    SkinFramework& skin;
    SpreadsheetHostFactory* spreadsheetHost = nullptr;
};

} // namespace plotvane::platform
