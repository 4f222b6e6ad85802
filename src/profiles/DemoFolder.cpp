#include "profiles/DemoFolder.h"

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
    fs::path settings(std::u8string(iniFileName.begin(), iniFileName.end()));
    fs::path absolute = fs::absolute(settings, ec);
    if (ec)
        absolute = settings;
    const std::u8string demo = (absolute.parent_path() / "demo").lexically_normal().u8string();
    std::string resolved(demo.begin(), demo.end());
    resolved += folder.substr(marker.size());
    if (resolved.size() > MaxPathLength)
        resolved.resize(MaxPathLength);
    return resolved;
}

}  // namespace tesselvar
