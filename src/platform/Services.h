#pragma once

namespace plotvane::platform {

class RuntimeServices;
class SettingsStore;
class FileSystem;
class Shell;
class FileDialog;
class FolderBrowser;
class SkinFramework;

/// The platform services one main window works with. The program hands it the real ones;
/// tests hand it scripted stand-ins. None is owned here.
struct Services
{
    RuntimeServices& runtime;
    SettingsStore& settings;
    FileSystem& fileSystem;
    Shell& shell;
    FileDialog& fileDialog;
    FolderBrowser& folderBrowser;
    SkinFramework& skin;
};

} // namespace plotvane::platform
