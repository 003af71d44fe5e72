/*
 * Checks where clips are saved and how their files are written. The folder comes from the text of
 * user-dirs.dirs, with a default below the home folder. Writing goes through a callback that fills
 * the path it is given and reports success, so the tests can play a writer that fails halfway and
 * look at what is left on disk.
 */
#include "game/replay/clip_files.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Only a quoted, absolute path, or one that starts with $HOME as a whole word, is taken; otherwise
// the result is empty. Leading spaces and a carriage return at the end do no harm.
TEST(ClipFilesTest, ThePicturesFolderIsReadFromUserDirsAndNothingElseIsExpanded) {
    const struct {
        const char* text;
        const char* folder;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ann/Bilder"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/srv/pics\"\r\n", "/srv/pics"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ann"},
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},    // unquoted: not the file's form
        {"XDG_PICTURES_DIR=\"relative/pics\"\n", ""}, // not absolute
        {"XDG_PICTURES_DIR=\"$(rm -rf ~)/x\"\n", ""}, // nothing but $HOME is expanded
        {"XDG_PICTURES_DIR=\"$HOMEX/pics\"\n", ""},
        {"XDG_PICTURES_DIR=\"/a\\\"b\"\n", ""},
        {"XDG_VIDEOS_DIR=\"/srv/videos\"\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::picturesDirFromUserDirs(c.text, "/home/ann"), c.folder) << c.text;

    testsupport::TempDir dir;
    const std::string home = dir.path().string();
    // Asked before any settings file is written, so this is the default.
    EXPECT_EQ(game::picturesFolder(home, ""), home + "/Pictures");
    dir.write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    EXPECT_EQ(game::picturesFolder(home, ""), home + "/Fotos");
    dir.write("cfg/user-dirs.dirs", "XDG_PICTURES_DIR=\"/elsewhere\"\n");
    // The given config folder wins, although the file under .config still names Fotos.
    EXPECT_EQ(game::picturesFolder(home, home + "/cfg"), "/elsewhere");
    // Without a home there is no folder at all, rather than /Pictures at the root.
    EXPECT_EQ(game::picturesFolder("", ""), "");
}

TEST(ClipFilesTest, ANewFileNeverReplacesOneThatIsThereAndAFailedOneLeavesNothing) {
    testsupport::TempDir dir;
    // Not created here, and an ofstream makes no folders, so writeNewFile has to.
    const std::string folder = (dir.path() / "Pictures").string();
    auto writing = [](const std::string& text) {
        // Captures the text by value: the returned lambda outlives the argument it was made from.
        return [text](const std::string& path, std::string&) {
            std::ofstream(path, std::ios::binary) << text;
            return true;
        };
    };
    std::string error;
    const std::string first = game::writeNewFile(folder, "crash", ".gif", writing("one"), error);
    const std::string second = game::writeNewFile(folder, "crash", ".gif", writing("two"), error);
    EXPECT_EQ(first, folder + "/crash.gif") << error;
    EXPECT_EQ(second, folder + "/crash-2.gif") << error;
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    EXPECT_EQ(read(first), "one");
    EXPECT_EQ(read(second), "two");

    const std::string failed = game::writeNewFile(
        folder, "crash", ".gif",
        [](const std::string& path, std::string& why) {
            // Leaves real bytes behind before failing, so there is something to clean up.
            std::ofstream(path) << "half";
            why = "disk full";
            return false;
        },
        error);
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(error, "disk full");
    // Only the two finished files: no temporary one is left behind.
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder)) files += e.is_regular_file() ? 1 : 0;
    // These are crash.gif and crash-2.gif; a leftover half file would make three.
    EXPECT_EQ(files, 2);

    // Replacing goes through a finished file too: a failed write keeps the old one.
    EXPECT_FALSE(game::replaceFile(
        first, [](const std::string&, std::string& why) { return why = "no", false; }, error));
    EXPECT_EQ(read(first), "one");
    EXPECT_TRUE(game::replaceFile(first, writing("three"), error)) << error;
    EXPECT_EQ(read(first), "three");
}
