#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A content file that cannot be used. The message names the file, the JSON path and what was
// expected, so whoever wrote the file can fix it: "content/dolls/doll0.json: /children/2/mass:
// expected a number, found a string".
class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, const std::string& jsonPath, const std::string& what)
        : std::runtime_error(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + what), file_(file),
          path_(jsonPath), detail_(what) {}
    const std::string& file() const { return file_; }
    const std::string& jsonPath() const { return path_; }
    // What was wrong, without the file and path.
    const std::string& detail() const { return detail_; }

private:
    std::string file_;
    std::string path_;
    std::string detail_;
};

} // namespace engine
