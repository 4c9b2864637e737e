#pragma once

#include <set>
#include <string>
#include <vector>

// The promoted games' icon files: a folder of their own inside the writable directory, shared by the
// start-up download and the panel's rows. The names come from a remote document, so a name that
// could point anywhere but into that folder is refused, and the program's own files stay out of reach.
// What the folder may hold is bounded (promo::kMaxIconFiles, promo::kMaxIconFolderBytes), so a service
// that renames its icons at every start cannot fill the disk.
class IconFile {
public:
    enum class Saved { Stored, Refused, Failed };

    // The file's path, or the empty text for a refused name: empty, "." or "..", or holding a
    // separator or a control character.
    static std::string pathFor(const std::string& fileName);
    static bool exists(const std::string& path);
    // Written whole or not at all, so a cut-short download never passes for an icon. Refused (one log
    // line) when the picture check would refuse to show it or when the folder has no room for it.
    static Saved save(const std::string& path, const std::vector<char>& data);
    // Removes the icons whose names are not in `names`: those no kept document names any more.
    static void keepOnly(const std::set<std::string>& names);
};
