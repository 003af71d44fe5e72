#pragma once

#include <functional>
#include <string>

namespace game {

// The player's pictures folder: XDG_PICTURES_DIR of the user's user-dirs.dirs (in
// $XDG_CONFIG_HOME, or ~/.config), else ~/Pictures. Empty when not even a home folder is known.
// `home` and `configHome` stand for $HOME and $XDG_CONFIG_HOME (empty: not set).
std::string picturesFolder(const std::string& home, const std::string& configHome);
// The same from this process's environment.
std::string picturesFolder();

// The folder's XDG_PICTURES_DIR line of a user-dirs.dirs text, with $HOME put in; empty when it has
// none or its value is not a plain absolute path under quotes.
std::string picturesDirFromUserDirs(const std::string& text, const std::string& home);

// Writes a new file in `folder` named `stem` + `ext` ("-2", "-3"... before `ext` when that name is
// taken) through `write`, which is given a temporary path beside it. A file that is already there is
// never replaced, also when another copy of the game saves at the same moment. Returns the path
// written, or empty (with `error`) when it could not be.
std::string writeNewFile(const std::string& folder, const std::string& stem, const std::string& ext,
                         const std::function<bool(const std::string& path, std::string& error)>& write,
                         std::string& error);

// Writes `path` through `write` via a temporary file beside it, so an earlier file of that name is
// replaced only by a finished one.
bool replaceFile(const std::string& path,
                 const std::function<bool(const std::string& path, std::string& error)>& write,
                 std::string& error);

} // namespace game
