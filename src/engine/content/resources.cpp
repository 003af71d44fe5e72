/*
 * Turns relative content names into files on disk and hands them back as text, JSON or parsed
 * templates. A load first settles its name through lookupName, which may redirect it to the mods
 * folder, and then passes it to resolve, which yields a disk path or refuses it. The two folders,
 * the stack of files being read, the template cache and the read counter are process-wide, so a
 * change of folder affects later calls everywhere. Templates nest: parsing one may load others,
 * and the stack tells those inner loads which file they come from.
 */
#include "engine/content/resources.h"

#include "engine/content/content_error.h"
#include "engine/content/template.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace engine {
namespace {
std::filesystem::path& rootPath() {
    static std::filesystem::path p = CRASHDOLL_CONTENT_DIR;
    return p;
}
std::filesystem::path& modsPath() {
    static std::filesystem::path p;
    return p;
}
// The files being read or built, innermost last; a mod file among them makes lookups mod-first.
std::vector<std::string>& readingStack() {
    static std::vector<std::string> stack;
    return stack;
}
// Compares real places, with symlinks followed, so a link counts as where it points. Against
// /c/mods, the file /c/mods/a.json gives "a.json" and is inside, while /c/mods2/a.json gives
// "../mods2/a.json" and is not. A path that cannot be worked out counts as outside.
bool inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code ec;
    const auto dir = std::filesystem::weakly_canonical(folder, ec);
    if (ec || dir.empty()) return false;
    const auto real = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    const auto rel = real.lexically_relative(dir);
    return !rel.empty() && *rel.begin() != "..";
}
int gReads = 0;
std::map<std::string, std::shared_ptr<const Template>, std::less<>>& templateCache() {
    static std::map<std::string, std::shared_ptr<const Template>, std::less<>> cache;
    return cache;
}
} // namespace

void Resources::setRoot(std::filesystem::path root) {
    rootPath() = std::move(root);
    // Cached templates are keyed by name, not by folder, so entries from the old folder would
    // otherwise answer for the new one.
    clearCache();
}
const std::filesystem::path& Resources::root() { return rootPath(); }

// Judges the text alone and never touches the disk, so a path that passes may still name nothing.
bool Resources::isSafePath(std::string_view path) {
    if (path.empty() || path.size() > 512) return false;
    if (path.front() == '/' || path.front() == '~') return false;
    if (path.find('\\') != std::string_view::npos || path.find(':') != std::string_view::npos) return false;
    // System calls end a name at a zero byte, so the file opened could differ from the name
    // checked.
    if (path.find('\0') != std::string_view::npos) return false;
    // No ".." segment anywhere; "." segments are harmless.
    std::size_t start = 0;
    // Running up to and including size() covers the last segment: "a/.." gives "a", then ".." from
    // position 2, and is refused. Whole segments are compared, so "a..b" passes.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

void Resources::setModsRoot(std::filesystem::path root) {
    modsPath() = std::move(root);
    clearCache();
}
const std::filesystem::path& Resources::modsRoot() { return modsPath(); }

bool Resources::isModPath(std::string_view path) { return path.substr(0, kModsPrefix.size()) == kModsPrefix; }

// Looking up a name that was already looked up gives the same name while the files stay put, so
// callers may pass the result on to another load.
std::string Resources::lookupName(std::string_view path) {
    const auto& stack = readingStack();
    // The innermost file alone decides: a shipped template included by a mod file finds its own
    // parts in the shipped content.
    if (modsPath().empty() || isModPath(path) || stack.empty() || !isModPath(stack.back()))
        return std::string(path);
    std::string modded = std::string(kModsPrefix) + std::string(path);
    // exists goes through resolve, so a refused mod file falls back to the plain name like a
    // missing one.
    if (exists(modded)) return modded;
    // A mod path written without its extension ("props/crate") finds "props/crate.json" too.
    if (std::filesystem::path(std::string(path)).extension().empty() && exists(modded + ".json"))
        return modded;
    return std::string(path);
}

Resources::ReadingFrom::ReadingFrom(std::string file) { readingStack().push_back(std::move(file)); }
// Pops whatever is on top, so these objects must end in the reverse order of their creation, as
// scoped locals do.
Resources::ReadingFrom::~ReadingFrom() { readingStack().pop_back(); }

std::optional<std::filesystem::path> Resources::resolve(std::string_view path) {
    if (!isSafePath(path)) return std::nullopt;
    if (isModPath(path)) {
        const std::string_view rest = path.substr(kModsPrefix.size());
        // "mods//etc" would join as an absolute path and replace the folder.
        if (modsPath().empty() || rest.empty() || rest.front() == '/') return std::nullopt;
        auto file = modsPath() / std::filesystem::path(std::string(rest));
        // A symlink in the mods folder may point into the shipped content, never elsewhere.
        std::error_code ec;
        // A path that does not exist skips this check and is returned, leaving the caller to
        // report it as missing.
        if (std::filesystem::exists(file, ec) && !inside(file, modsPath()) && !inside(file, rootPath()))
            return std::nullopt;
        return file;
    }
    return rootPath() / std::filesystem::path(std::string(path));
}

bool Resources::exists(std::string_view path) {
    auto p = resolve(path);
    std::error_code ec;
    return p && std::filesystem::is_regular_file(*p, ec);
}

// Takes the folder as written, without lookupName: mod files are listed only when the folder
// itself starts with "mods/".
std::vector<std::string> Resources::list(std::string_view folder, std::string_view extension) {
    std::vector<std::string> out;
    auto dir = resolve(folder);
    if (!dir) return out;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(*dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // Kept apart from ec, which ends the loop, so one unreadable entry is skipped and the rest
        // are still listed.
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        // The check on the folder says nothing about its entries, each of which may be a symlink
        // leading elsewhere.
        if (isModPath(folder) && !resolve(std::string(folder) + "/" + it->path().filename().string()))
            continue;
        const std::string name = it->path().filename().string();
        // With ".json", a file called just ".json" is left out (5 <= 5), and "a.json" is kept.
        if (name.size() <= extension.size() ||
            name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        std::string rel(folder);
        if (!rel.empty() && rel.back() != '/') rel += '/';
        out.push_back(rel + name);
    }
    // Directory iteration has no set order, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::string Resources::loadText(std::string_view path) {
    const std::string name = lookupName(path);
    auto p = resolve(name);
    if (!p) throw ContentError(name, "", "refused: a content path must stay inside the content folder");
    std::ifstream in(*p, std::ios::binary);
    if (!in) throw ContentError(name, "", "no such content file");
    // Counted after the open succeeds, so missing and refused files do not add to it.
    ++gReads;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

nlohmann::json Resources::loadJson(std::string_view path) {
    // Looked up here as well so that a syntax error names the file really read.
    const std::string name = lookupName(path);
    const std::string text = loadText(name);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax: a number too large for a double ("1e999") is refused as well.
        throw ContentError(name, "", std::string("not valid JSON: ") + e.what());
    }
}

namespace {

// Keeps the wanted top-level members, skips the others without building them, and stops the parse
// once every wanted member is in.
class MemberReader : public nlohmann::json::json_sax_t {
public:
    using json = nlohmann::json;
    // The names are held by reference and must outlive the reader.
    MemberReader(const std::vector<std::string>& names, std::string file)
        : wanted_(names), file_(std::move(file)) {}

    json out = json::object();

    bool null() override {
        return value([](auto& d) { return d.null(); });
    }
    bool boolean(bool v) override {
        return value([&](auto& d) { return d.boolean(v); });
    }
    bool number_integer(number_integer_t v) override {
        return value([&](auto& d) { return d.number_integer(v); });
    }
    bool number_unsigned(number_unsigned_t v) override {
        return value([&](auto& d) { return d.number_unsigned(v); });
    }
    bool number_float(number_float_t v, const string_t& s) override {
        return value([&](auto& d) { return d.number_float(v, s); });
    }
    bool string(string_t& v) override {
        return value([&](auto& d) { return d.string(v); });
    }
    bool binary(binary_t& v) override {
        return value([&](auto& d) { return d.binary(v); });
    }
    bool start_object(std::size_t n) override {
        return open([&](auto& d) { return d.start_object(n); });
    }
    bool start_array(std::size_t n) override {
        return open([&](auto& d) { return d.start_array(n); });
    }
    bool end_object() override {
        return close([](auto& d) { return d.end_object(); });
    }
    bool end_array() override {
        return close([](auto& d) { return d.end_array(); });
    }
    bool key(string_t& k) override {
        if (depth_ == 1) {
            // At depth 1 a key starts a top-level member. A name already in the result is skipped,
            // so the first of two equal keys wins.
            keeping_ = std::find(wanted_.begin(), wanted_.end(), k) != wanted_.end() && !out.contains(k);
            if (keeping_) {
                key_ = k;
                member_ = json();
                // The builder writes straight into member_, which therefore has to be emptied
                // first and left in place until the value is complete.
                dom_.emplace(member_, true);
            }
            return true;
        }
        return !keeping_ || dom_->key(k);
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        // Throws instead of returning false, because false is also how a finished read stops.
        throw ContentError(file_, "", std::string("not valid JSON: ") + e.what());
    }

private:
    template <typename F> bool value(F&& f) {
        if (depth_ == 0) return true;
        if (!keeping_) return true;
        f(*dom_);
        // At depth 1 a plain value is the whole member; deeper, it is one piece of a kept array or
        // object.
        return depth_ == 1 ? finish() : true;
    }
    template <typename F> bool open(F&& f) {
        // Only an object has members: a top level of another kind is read as having none of them.
        if (depth_++ == 0) return true;
        return !keeping_ || f(*dom_);
    }
    template <typename F> bool close(F&& f) {
        // Lowered first, so 1 means a member's own container has just closed. For "pos": [1, 2]
        // the depth goes from 1 to 2, both numbers are passed on, and the bracket brings it back
        // to 1 and finishes the member.
        --depth_;
        if (depth_ == 0) return true;
        if (!keeping_) return true;
        f(*dom_);
        return depth_ == 1 ? finish() : true;
    }
    bool finish() {
        out[key_] = std::move(member_);
        keeping_ = false;
        dom_.reset();
        // Everything wanted is in: stop reading.
        return out.size() < wanted_.size();
    }

    const std::vector<std::string>& wanted_;
    std::string file_;
    int depth_ = 0;
    bool keeping_ = false;
    std::string key_;
    json member_;
    std::optional<nlohmann::detail::json_sax_dom_parser<json>> dom_;
};

} // namespace

nlohmann::json Resources::loadJsonMembers(std::string_view path, const std::vector<std::string>& names) {
    const std::string text = loadText(path);
    MemberReader reader(names, std::string(path));
    try {
        // The returned bool is ignored: it is false after a deliberate early stop, and real faults
        // arrive as exceptions.
        nlohmann::json::sax_parse(text, &reader);
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(std::string(path), "", std::string("not valid JSON: ") + e.what());
    }
    return std::move(reader.out);
}

std::shared_ptr<const Template> Resources::loadTemplate(std::string_view path) {
    std::string file(path);
    // Added before the lookup so that "props/crate" and "props/crate.json" share one cache entry.
    if (std::filesystem::path(file).extension().empty()) file += ".json";
    file = lookupName(file);
    auto& cache = templateCache();
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    // Must come before exists, which answers false for an unsafe path and would turn the refusal
    // into a plain "not found".
    if (!isSafePath(file))
        throw ContentError(file, "", "refused: a content path must stay inside the content folder");
    if (!exists(file)) return nullptr;
    // Lives until the parse is over, so templates included by a mod file are looked up mod-first.
    const ReadingFrom reading(file);
    auto t = Template::parse(loadJson(file), file);
    // Stored only once the parse has succeeded: a missing or broken file is tried afresh on the
    // next call.
    cache.emplace(file, t);
    return t;
}

// A missing file and a broken one both give null, and the reason is dropped; call loadTemplate
// where the difference matters.
std::shared_ptr<const Template> Resources::tryLoadTemplate(std::string_view path) noexcept {
    try {
        return loadTemplate(path);
    } catch (...) {
        return nullptr;
    }
}

int Resources::fileReads() { return gReads; }
// Templates already handed out stay alive through their shared pointers, and the read counter
// keeps its value.
void Resources::clearCache() { templateCache().clear(); }

} // namespace engine
