#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Template;

// Authored data under content/, loaded by relative path ("dolls/doll0.json"). A path that would
// leave the content folder (absolute, "..", a drive or a backslash) is refused.
class Resources {
public:
    static void setRoot(std::filesystem::path root);
    static const std::filesystem::path& root();

    // Whether a relative path is acceptable (no escape from the content folder).
    static bool isSafePath(std::string_view path);
    // The file for a path, or nothing if the path is unsafe.
    static std::optional<std::filesystem::path> resolve(std::string_view path);
    static bool exists(std::string_view path);
    // The files directly in a content folder whose names end in `extension` (".json"), as
    // relative paths ("poses/Ball.json"), sorted by name. Content that comes as a set of files
    // (one file per pose set) is found here rather than in a table of names. An unsafe or missing
    // folder has no files.
    static std::vector<std::string> list(std::string_view folder, std::string_view extension);

    // Throws ContentError when the file is missing, unsafe or not valid JSON (with line and column).
    static std::string loadText(std::string_view path);
    static nlohmann::json loadJson(std::string_view path);
    // The named members of a file whose top level is an object, read as far as the last of them and
    // no further: a catalogue learns what an entry is called and costs from the head of its file
    // without building the rest. Members that are missing are simply absent from the result; the
    // file is read to its end then. Throws ContentError as loadJson does, for faults in what is read.
    static nlohmann::json loadJsonMembers(std::string_view path, const std::vector<std::string>& names);

    // A template by path; ".json" is added when the path has no extension. Returns nothing when
    // the file does not exist; throws ContentError when it exists but is broken. Parsed templates
    // are cached by path.
    static std::shared_ptr<const Template> loadTemplate(std::string_view path);
    static std::shared_ptr<const Template> tryLoadTemplate(std::string_view path) noexcept;

    // Player content: a second folder laid out like the shipped one, addressed under the reserved
    // prefix "mods/" ("mods/levels/pit.json"). Empty: no mods. A path read while a mod file is
    // loaded or built ("props/crate") is looked for in the mods folder first, then in the shipped
    // content, so a mod can use shipped parts and bring its own. A mod file whose real place (after
    // symlinks) is outside the mods folder and the shipped content is refused.
    static void setModsRoot(std::filesystem::path root);
    static const std::filesystem::path& modsRoot();
    static constexpr std::string_view kModsPrefix = "mods/";
    static bool isModPath(std::string_view path);
    // The name a path is read under: "mods/<path>" when a mod file is being read and the mods
    // folder has that file, else the path itself.
    static std::string lookupName(std::string_view path);
    // While one lives, paths are looked up from `file` (mod first when it is a mod file).
    class ReadingFrom {
    public:
        explicit ReadingFrom(std::string file);
        ~ReadingFrom();
        ReadingFrom(const ReadingFrom&) = delete;
        ReadingFrom& operator=(const ReadingFrom&) = delete;
    };

    // How many files have been read from disk (tests use it to check caching).
    static int fileReads();
    static void clearCache();
};

} // namespace engine
