/*
 * Decides which settings file the program uses and makes the user's own copy when it is first
 * needed. FindSettingsFile looks at the disk and the environment, fills a SettingsPlaces and hands
 * it to ChooseSettingsFile, which touches no file itself. If the choice asks for it,
 * CreateUserSettings then writes the copy from the installed default. An Error raised there is
 * handed back beside the file name, not thrown on.
 */
#include "profiles/SettingsPlace.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/ReplacingFileWriter.h"
#include "platform/SystemCauses.h"
#include "platform/Utf8Path.h"
#include "profiles/DemoFolder.h"
#include "profiles/Profiles.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace tesselvar {

SettingsChoice ChooseSettingsFile(const SettingsPlaces& places)
{
    // Not installed, or nowhere else to go: the file beside the program, as it always was.
    if (places.BesideProgramExists || !places.InstalledDefaultExists || places.UserFile.empty())
        return {places.BesideProgram, false};
    // The default is copied only while the user's file is missing; an existing one is used as it
    // stands, so later starts keep the user's changes.
    return {places.UserFile, !places.UserFileExists};
}

std::string UserSettingsFileFrom(const char* xdgConfigHome, const char* home, const char* appData)
{
#ifdef _WIN32
    (void)xdgConfigHome;
    (void)home;
    if (!appData || !*appData)
        return {};
    std::string folder = appData;
    if (folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder + "Tesselvar\\tesselvar.ini";
#else
    (void)appData;
    std::string folder;
    // A relative XDG_CONFIG_HOME counts as unset and HOME is tried. HOME "/home/u" gives
    // "/home/u/.config/tesselvar/tesselvar.ini"; with HOME "/" no second slash is added.
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        folder = xdgConfigHome;
    else if (home && home[0] == '/')
        folder = std::string(home) + (std::string_view(home).ends_with('/') ? "" : "/") + ".config";
    else
        return {};
    if (!folder.ends_with('/'))
        folder += '/';
    return folder + "tesselvar/tesselvar.ini";
#endif
}

std::string UserSettingsFile()
{
#ifdef _WIN32
    // The wide environment: APPDATA holds the user's name, in any script.
    const wchar_t* appData = _wgetenv(L"APPDATA");
    // Kept in a variable because the call below takes a pointer into it.
    const std::string utf8 = appData ? Utf8FromPath(fs::path(appData)) : std::string();
    return UserSettingsFileFrom(nullptr, nullptr, appData ? utf8.c_str() : nullptr);
#else
    return UserSettingsFileFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), nullptr);
#endif
}

std::string InstalledDefaultFor(const std::string& programDirectory)
{
    if (programDirectory.empty())
        return {};
    // The ".." is folded by text alone, without asking the disk: "/usr/bin/" gives
    // "/usr/share/tesselvar/tesselvar.ini".
    const fs::path file = PathFromUtf8(programDirectory) / ".." / "share" / "tesselvar" / "tesselvar.ini";
    return Utf8FromPath(file.lexically_normal());
}

void CreateUserSettings(const std::string& defaultFile, const std::string& userFile)
{
    const IniFile installed(defaultFile);
    if (installed.ReadError() != 0)
        throw Error(Messages::UnableToWrite(userFile), "the installed settings file " + defaultFile +
                                                           " cannot be read (" +
                                                           InOutErrorMessage(installed.ReadError()) + ")");
    IniFile copy(userFile, installed.Text());
    for (const std::string& name : ListProfileNames(installed)) {
        const std::string folder = installed.ReadString(GamesSection, name);
        // Resolved against the default file's place, since the copy lies in another folder. A
        // folder that comes back unchanged is not written again.
        const std::string resolved = ResolveDemoFolder(folder, defaultFile);
        if (resolved != folder)
            copy.WriteString(GamesSection, name, resolved);
    }
    std::error_code ec;
    // The folder has to exist before the writer can open a file in it; one that is there already
    // is no error.
    fs::create_directories(PathFromUtf8(userFile).parent_path(), ec);
    if (ec)
        throw Error(Messages::UnableToWrite(userFile), SystemCause(ec.value()));
    const std::string text = copy.Text();
    ReplacingFileWriter writer(userFile);
    // The first step that fails stops the rest, so Commit runs only after the whole text was
    // written.
    if (!writer.Open() || !writer.Write(text.data(), text.size()) || !writer.Commit())
        throw Error(Messages::UnableToWrite(userFile), SystemCause(writer.SystemError()));
}

SettingsFileInUse FindSettingsFile(const std::string& besideProgram)
{
    SettingsPlaces places;
    places.BesideProgram = besideProgram;
    // Passing ec keeps exists() from throwing; a place that cannot be looked at counts as missing.
    std::error_code ec;
    // Anything at that name counts: a folder or an unreadable file is reported when read.
    places.BesideProgramExists = fs::exists(PathFromUtf8(besideProgram), ec);
    places.InstalledDefault = InstalledDefaultFor(Utf8FromPath(PathFromUtf8(besideProgram).parent_path()) + "/");
    places.InstalledDefaultExists = !places.InstalledDefault.empty() && FileExists(places.InstalledDefault);
    places.UserFile = UserSettingsFile();
    places.UserFileExists = !places.UserFile.empty() && fs::exists(PathFromUtf8(places.UserFile), ec);
    const SettingsChoice choice = ChooseSettingsFile(places);
    SettingsFileInUse found{choice.File, {}};
    if (choice.CreateFromDefault) {
        try {
            CreateUserSettings(places.InstalledDefault, choice.File);
        } catch (const Error& error) {
            found.Problem = error;
        }
    }
    return found;
}

}  // namespace tesselvar
