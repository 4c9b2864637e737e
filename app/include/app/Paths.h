#pragma once

#include <string>

// Where the program's files are on this desktop.
std::string ExecutableDir();
// $XDG_DATA_HOME/brickbox when that is an absolute path, else ~/.local/share/brickbox (the home
// folder from the password database without HOME); empty when there is no home folder either.
std::string DefaultDataDir();
// The resources folder: given by --assets (the folder itself or the one holding resources/), next to
// the program, or where it is installed. Empty when none is found.
std::string FindResources(const std::string& assetsOption);
// The Java host's jar: installed beside the resources, or in the build tree. Empty when none exists.
std::string FindHostJar();
// The window icon: installed with the desktop entry, or in the source tree. Empty when none exists.
std::string FindIcon();
