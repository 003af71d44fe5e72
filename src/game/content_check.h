#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace game {

// Checks a whole content folder with the code that loads it: every template builds (without
// waking), every scene builds, the catalogue's entries, the language packs, the pose sets and the
// host's placement table read without a complaint. Returns every problem found, each naming its
// file and JSON path; empty when the folder is clean. Needs the content types registered and
// leaves the content root at `dir`.
std::vector<std::string> contentProblems(const std::filesystem::path& dir, int* filesChecked = nullptr);

// --check-content [DIR]: the problems on stderr, a summary line, 0 when clean, 1 otherwise (2 when
// DIR is no folder).
int runContentCheck(const std::string& dir);

} // namespace game
