/*
 * Replaces a leading demo marker by the full path of the "demo" folder beside the settings file;
 * other folders pass through untouched.
 */
#include "profiles/DemoFolder.h"

#include "platform/Utf8Path.h"
#include "profiles/GameInfo.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace tesselvar {

std::string ResolveDemoFolder(const std::string& folder, const std::string& iniFileName)
{
    const std::string_view marker = DemoFolderMarker;
    if (std::string_view(folder).substr(0, marker.size()) != marker)
        return folder;
    std::error_code ec;
    fs::path settings = PathFromUtf8(iniFileName);
    fs::path absolute = fs::absolute(settings, ec);
    // Without an absolute path the name as given still serves, so the result may be relative.
    if (ec)
        absolute = settings;
    std::string resolved = Utf8FromPath((absolute.parent_path() / "demo").lexically_normal());
    // Text after the marker is kept: "@DEMO_DIR@/maps" ends in "demo/maps".
    resolved += folder.substr(marker.size());
    if (resolved.size() > MaxPathLength)
        resolved.resize(MaxPathLength);
    return resolved;
}

}  // namespace tesselvar
