// The default save folder, after the XDG base-directory rules.
#include "platform/SaveFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

std::filesystem::path DefaultSaveFolder() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome && std::filesystem::path(dataHome).is_absolute())
        return std::filesystem::path(dataHome) / "furlong";
    std::filesystem::path home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        home = std::filesystem::current_path();
    }
    return home / ".local" / "share" / "furlong";
}
