/*
 * Only words the message from the profile's path and name; finding the table missing is the
 * caller's part.
 */
#include "conversion/MissingIndex.h"

#include "conversion/TileGrid.h"

namespace tesselvar {

std::string MissingIndexMessage(const TGameInfo& game)
{
    return "Unable to load index file " + IndexTablePath(game) + "\r\n" +
           "Please check that you have set the path to " + game.Name + " correctly in the Settings!";
}

}  // namespace tesselvar
