#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One language's texts, key by key. A key the pack lacks reads as the empty text; a pack that
// was loaded over a fallback has already taken the fallback's text for every key it lacked.
class LanguagePack {
public:
    LanguagePack() = default;
    explicit LanguagePack(std::map<std::string, std::string, std::less<>> texts) : texts_(std::move(texts)) {}

    // The text of a key; empty when the pack has none.
    std::string operator[](std::string_view key) const;
    bool has(std::string_view key) const { return texts_.find(key) != texts_.end(); }
    // An item's display name: the pack's text keyed by the item's English name, or that name.
    std::string itemName(const std::string& english) const;
    std::size_t size() const { return texts_.size(); }
    bool empty() const { return texts_.empty(); }

    // Parses a pack's text. A text that is not a JSON object, or a member that is not a string,
    // is reported in `problems` (and the member dropped); the keys of `languageKeys()` that the
    // text lacks are taken from `fallback` when one is given, and named in `problems` either way.
    static LanguagePack parse(std::string_view text, const std::string& name, const LanguagePack* fallback,
                              std::vector<std::string>& problems);
    // Reads and parses the pack at a content path ("lang/ru.json"). A file that is missing or
    // cannot be read is reported as such (not as a text that does not parse) and gives the
    // fallback's texts, or an empty pack without one.
    static LanguagePack load(const std::string& path, const LanguagePack* fallback,
                             std::vector<std::string>& problems);

private:
    std::map<std::string, std::string, std::less<>> texts_;
};

// Every key a pack must carry, in the order of the key table.
const std::vector<std::string>& languageKeys();

// "{0}" / "{1}" / "{2}" composite formatting; a format that does not fit its arguments is shown as it
// stands rather than lost.
std::string formatText(const std::string& format, const std::vector<long long>& args);

// The pack to use for a language: "de", "it", "ru", "es" or "en" for everything else. Takes a
// locale name as the system gives it ("de_DE.UTF-8", "pt_BR", "C").
std::string packForLanguage(std::string_view locale);

// The system's language from the locale environment (LC_ALL, LC_MESSAGES, LANG), empty when unset.
std::string systemLanguage();

} // namespace game
