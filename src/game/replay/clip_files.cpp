/*
 * Finds the player's pictures folder and saves files there without leaving half-written ones under
 * their final name. Both writers let a callback fill a temporary file beside the target and give
 * it the real name only once the callback succeeds. writeNewFile() does so with a hard link, which
 * refuses a taken name, while replaceFile() renames over the old file. Failures come back as an
 * empty path or false, with a message in `error`.
 */
#include "game/replay/clip_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace game {
namespace fs = std::filesystem;

std::string picturesDirFromUserDirs(const std::string& text, const std::string& home) {
    std::istringstream in(text);
    std::string line, found;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        const auto start = line.find_first_not_of(" \t");
        // The key must be the first thing after any indentation, so a line commented out with "#"
        // is passed over.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        // The file's own form: "$HOME/Pictures" or "/an/absolute/path", always quoted. Nothing else
        // in it is expanded, so the folder is never anything a line could make up.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        if (value.find('"') != std::string::npos || value.find('\\') != std::string::npos) continue;
        if (value.rfind("$HOME", 0) == 0) {
            // With home "/home/u", "$HOME/Pics" becomes "/home/u/Pics" and a bare "$HOME" becomes
            // "/home/u". "$HOMES/x" is skipped, because its sixth character is not a slash.
            if (home.empty() || (value.size() > 5 && value[5] != '/')) continue;
            value = home + value.substr(5);
        }
        if (value.empty() || value.front() != '/') continue;
        // A later valid line overrides an earlier one; an invalid one leaves it standing.
        found = value;
    }
    return found;
}

std::string picturesFolder(const std::string& home, const std::string& configHome) {
    // A relative configHome counts as not set, and the search goes on in ~/.config.
    const std::string config = !configHome.empty() && configHome.front() == '/' ? configHome
                               : home.empty()                                   ? std::string()
                                                                                : home + "/.config";
    if (!config.empty()) {
        std::ifstream file(config + "/user-dirs.dirs");
        if (file) {
            std::stringstream text;
            text << file.rdbuf();
            const std::string dir = picturesDirFromUserDirs(text.str(), home);
            if (!dir.empty()) return dir;
        }
    }
    return home.empty() ? std::string() : home + "/Pictures";
}

std::string picturesFolder() {
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return picturesFolder(home ? home : "", config ? config : "");
}

namespace {
std::string tempBeside(const std::string& folder) {
    static int counter = 0;
    // The process id keeps two running copies apart, the counter two saves of one copy. Staying in
    // the target's folder keeps both names on one file system, which link() and rename() need.
    return folder + "/.crashdoll-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".part";
}
} // namespace

std::string writeNewFile(const std::string& folder, const std::string& stem, const std::string& ext,
                         const std::function<bool(const std::string&, std::string&)>& write,
                         std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "the folder " + folder + " cannot be made (" + ec.message() + ")";
        return {};
    }
    const std::string temp = tempBeside(folder);
    if (!write(temp, error)) {
        fs::remove(temp, ec);
        return {};
    }
    // link() never replaces: a name another copy took a moment ago fails here and the next is tried.
    for (int n = 1; n < 1000; ++n) {
        const std::string path = folder + "/" + stem + (n == 1 ? "" : "-" + std::to_string(n)) + ext;
        if (::link(temp.c_str(), path.c_str()) == 0) {
            // The link gave the finished data a second name, so removing the temporary one leaves
            // the file in place.
            fs::remove(temp, ec);
            return path;
        }
        // Only a taken name is worth another try; a full disk or a denied permission would fail
        // for each number alike.
        if (errno != EEXIST) {
            error = "the file cannot be saved in " + folder + " (" + std::strerror(errno) + ")";
            break;
        }
    }
    if (error.empty()) error = "every name for the file is taken in " + folder;
    fs::remove(temp, ec);
    return {};
}

bool replaceFile(const std::string& path, const std::function<bool(const std::string&, std::string&)>& write,
                 std::string& error) {
    const fs::path target(path);
    // A bare file name has no parent path, so its temporary file goes in the current directory.
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    const std::string temp = tempBeside(folder);
    std::error_code ec;
    if (!write(temp, error)) {
        fs::remove(temp, ec);
        return false;
    }
    // Until this rename succeeds, the earlier file remains untouched.
    fs::rename(temp, target, ec);
    if (ec) {
        error = "the file " + path + " cannot be written (" + ec.message() + ")";
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace game
