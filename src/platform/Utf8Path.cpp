// The Windows half of the UTF-8 name conversions.
#ifdef _WIN32

#include "platform/Utf8Path.h"

#include <windows.h>

namespace tesselvar {

std::wstring WideFromUtf8(const std::string& text)
{
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

}  // namespace tesselvar

#endif
