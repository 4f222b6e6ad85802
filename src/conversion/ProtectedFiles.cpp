/*
 * Compares the save's target with the settings file first, then with the current game's index
 * table, and answers with the refusal text or an empty string when neither matches.
 */
#include "conversion/ProtectedFiles.h"

#include "conversion/IndexTable.h"
#include "platform/Files.h"

namespace tesselvar {

std::string RefusedSaveMessage(const std::string& fileName, const std::string& iniFileName, const TGameInfo* game)
{
    const std::string refusal = "; the picture is not saved over it.";
    if (SameFile(fileName, iniFileName))
        return fileName + " is the settings file" + refusal;
    if (game && game->IndexTable && SameFile(fileName, IndexTablePath(*game)))
        return fileName + " is the index table of " + game->Name + refusal;
    return {};
}

}  // namespace tesselvar
