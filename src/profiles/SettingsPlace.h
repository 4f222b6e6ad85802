// Where the settings file is. A file beside the program always wins (the zip, the build
// folder, any portable copy). An installed program, known by the default settings file its
// installation ships, keeps the user's settings in the user's configuration folder instead,
// since its own folder may not be writable: that file is made from the default on first start.
#pragma once

#include "platform/Errors.h"

#include <optional>
#include <string>

namespace tesselvar {

// What the file system holds at the places a settings file can be.
struct SettingsPlaces {
    std::string BesideProgram;  // the portable file
    bool BesideProgramExists = false;
    std::string InstalledDefault;  // the default an installation ships
    bool InstalledDefaultExists = false;
    std::string UserFile;  // the user's own; empty when the system names no configuration folder
    bool UserFileExists = false;
};

struct SettingsChoice {
    std::string File;                // the settings file to read and write
    bool CreateFromDefault = false;  // make File from InstalledDefault first
    friend bool operator==(const SettingsChoice&, const SettingsChoice&) = default;
};

// The settings file to use for what the places hold.
SettingsChoice ChooseSettingsFile(const SettingsPlaces& places);

// The user's settings file from the environment's values (null: not set): on Windows
// %APPDATA%\Tesselvar\tesselvar.ini; elsewhere $XDG_CONFIG_HOME/tesselvar/tesselvar.ini,
// with ~/.config when XDG_CONFIG_HOME is unset, empty or not absolute. Empty when
// neither APPDATA (Windows) nor XDG_CONFIG_HOME and HOME give a folder.
std::string UserSettingsFileFrom(const char* xdgConfigHome, const char* home, const char* appData);
// ... from this process's environment.
std::string UserSettingsFile();

// The default settings file an installation puts under share/tesselvar beside the
// folder of the programs (programDirectory ends in a separator).
std::string InstalledDefaultFor(const std::string& programDirectory);

// Makes userFile (and its folders) from the installed default, the demo folder marker
// resolved to the installed demo folder, so that the user's copy finds the demo wherever
// it lies. Raises Error("Unable to write to <userFile>", cause) when it cannot be made.
void CreateUserSettings(const std::string& defaultFile, const std::string& userFile);

// The settings file in use for a program whose portable file is besideProgram: looks at the
// places, makes the user's file when it is chosen and missing. Problem holds the error when
// that failed (File then names the user's file, which reads as empty).
struct SettingsFileInUse {
    std::string File;
    std::optional<Error> Problem;
};
SettingsFileInUse FindSettingsFile(const std::string& besideProgram);

}  // namespace tesselvar
