/* Holds a file open as another Windows program would, for reading and writing, until a release file
   appears (or a minute has passed). Usage: hold_open FILE shared|exclusive RELEASE
   Prints "open" once the file is held, or "error N" with the system's error number. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const DWORD share = strcmp(argv[2], "exclusive") == 0 ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE file = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, share, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        printf("error %lu\n", GetLastError());
        return 1;
    }
    printf("open\n");
    fflush(stdout);
    for (int waited = 0; waited < 60000 && GetFileAttributesA(argv[3]) == INVALID_FILE_ATTRIBUTES; waited += 50)
        Sleep(50);
    CloseHandle(file);
    return 0;
}
