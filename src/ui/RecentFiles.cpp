/*
 * Stores the list of recent files as an array in the user's preferences and reads it back. Loading
 * and saving each open the preferences anew and share no state but the three keys. Putting a file
 * on top only changes the list passed in, so the result has to be saved separately.
 */
#include "ui/RecentFiles.h"

#include "ui/UserPreferences.h"

#include <QSettings>

#include <algorithm>

namespace tesselvar {

namespace {

const QString ListKey = QStringLiteral("RecentFiles");
const QString FileKey = QStringLiteral("file");
const QString GameKey = QStringLiteral("game");
const QString TilesetKey = QStringLiteral("tileset");

}  // namespace

std::vector<RecentFile> LoadRecentFiles()
{
    const auto preferences = OpenUserPreferences();
    std::vector<RecentFile> files;
    const int count = preferences->beginReadArray(ListKey);
    for (int i = 0; i < count; ++i) {
        preferences->setArrayIndex(i);
        RecentFile file{preferences->value(FileKey).toString().toStdString(),
                        preferences->value(GameKey).toString().toStdString(), preferences->value(TilesetKey).toBool()};
        // Entries without a file name are skipped before counting, so they take none of the
        // places.
        if (!file.File.empty() && files.size() < MaxRecentFiles)
            files.push_back(std::move(file));
    }
    preferences->endArray();
    return files;
}

void SaveRecentFiles(const std::vector<RecentFile>& files)
{
    const auto preferences = OpenUserPreferences();
    // Without this, a list shorter than the stored one would leave the old entries behind its end.
    preferences->remove(ListKey);
    preferences->beginWriteArray(ListKey, static_cast<int>(files.size()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        preferences->setArrayIndex(static_cast<int>(i));
        preferences->setValue(FileKey, QString::fromStdString(files[i].File));
        preferences->setValue(GameKey, QString::fromStdString(files[i].Game));
        preferences->setValue(TilesetKey, files[i].Tileset);
    }
    preferences->endArray();
}

std::vector<RecentFile> WithRecentFile(std::vector<RecentFile> files, RecentFile file)
{
    // Paths are compared exactly: two spellings that differ in case stay two entries.
    std::erase_if(files, [&](const RecentFile& old) { return old.File == file.File; });
    files.insert(files.begin(), std::move(file));
    if (files.size() > MaxRecentFiles)
        files.resize(MaxRecentFiles);
    return files;
}

}  // namespace tesselvar
