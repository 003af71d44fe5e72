#pragma once

#include "engine/content/template.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// The values a content number may take. Content is written by hand, so a range catches a typo
// (a force of 1e30) at load instead of letting it blow up a round.
struct Range {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minOpen = false;        // min itself is not allowed
    const char* noun = "number"; // what the message calls the value: "a volume from 0 to 1"

    static Range any() { return {}; }
    static Range from(double lo, double hi) { return {lo, hi, false, "number"}; }
    static Range above(double lo, double hi) { return {lo, hi, true, "number"}; }
    Range named(const char* what) const {
        Range r = *this;
        r.noun = what;
        return r;
    }

    bool bounded() const { return std::isfinite(min) || std::isfinite(max); }
    bool contains(double v) const { return (minOpen ? v > min : v >= min) && v <= max; }
    // "a number from 0 to 100000", "a positive number up to 1000".
    std::string text(bool integer = false) const;
};

// A number as a person writes it: "0.5", "100000", "1e+30" (never three hundred digits).
std::string readableNumber(double v);

// One field as the reference lists it.
struct FieldInfo {
    std::string name;
    std::string kind;         // "number", "[x, y]", "node path to a Label", ...
    std::string defaultValue; // as written in a file, or "required"
    std::string range;        // empty when any value of the kind is accepted
    std::string note;
    // The fields of an object written in place (a hinge's "limits").
    std::shared_ptr<const class ComponentTable> nested;
};

// The fields of one component type, declared once: the check of unknown fields, the reads, the
// node-path wiring and the field reference all come from the same table.
class ComponentTable {
public:
    ComponentTable(std::string type, std::string summary)
        : type_(std::move(type)), summary_(std::move(summary)) {}
    virtual ~ComponentTable() = default;

    const std::string& type() const { return type_; }
    const std::string& summary() const { return summary_; }
    const std::vector<FieldInfo>& fields() const { return info_; }
    // The kinds this type also counts as where content asks for a component by kind: a launcher
    // is a "Vehicle" to the catalogue's vehicle list.
    const std::vector<std::string>& kinds() const { return kinds_; }
    // Every field name, and "type" for a component block (a table for an object written in place
    // has no type).
    std::vector<std::string> keys() const;

    virtual void build(SceneObject& o, const FieldReader& f, BuildContext& ctx) const = 0;

protected:
    std::vector<FieldInfo> info_;
    std::vector<std::string> kinds_;

private:
    std::string type_;
    std::string summary_;
};

namespace detail {
std::string componentTypeName(const std::type_info& type);
std::string colorText(const Color& c);
std::string vecText(const float* v, int n);
// Reads a number and checks its range; the message names the value and the range.
double checkedNumber(const FieldReader& f, const std::string& key, const Range& r, bool integer);
void checkRange(const FieldReader& f, const std::string& key, double value, const Range& r, bool integer);
} // namespace detail

template <typename C> class Fields final : public ComponentTable {
public:
    // Applied to the component once every field has been read, so a broken field leaves nothing
    // half-made behind.
    // Node paths register with the build's context; an object written in place has none.
    using Apply = std::function<void(C&, BuildContext*)>;
    using Read = std::function<Apply(const FieldReader&)>;

    explicit Fields(std::string type, std::string summary = {})
        : ComponentTable(std::move(type), std::move(summary)) {}

    // `to` is a data member (`&Doll::pushForce`), a setter (`&RigidBody::setMass`) or a callable
    // taking the component and the value.
    template <typename To> Fields& number(const char* name, To to, float def, Range r = {}) {
        return value<float>(name, "number", readableNumber(def), r.bounded() ? r.text() : "", to, def,
                            [r](const FieldReader& f, const std::string& k) {
                                return static_cast<float>(detail::checkedNumber(f, k, r, false));
                            });
    }
    template <typename To> Fields& integer(const char* name, To to, int def, Range r = {}) {
        return value<int>(name, "integer", std::to_string(def), r.bounded() ? r.text(true) : "", to, def,
                          [r](const FieldReader& f, const std::string& k) {
                              const int v = f.integer(k);
                              detail::checkRange(f, k, v, r, true);
                              return v;
                          });
    }
    template <typename To> Fields& boolean(const char* name, To to, bool def) {
        return value<bool>(name, "boolean", def ? "true" : "false", "", to, def,
                           [](const FieldReader& f, const std::string& k) { return f.boolean(k); });
    }
    template <typename To> Fields& string(const char* name, To to, std::string def) {
        const std::string shown = def.empty() ? "\"\"" : "\"" + def + "\"";
        return value<std::string>(name, "string", shown, "", to, std::move(def),
                                  [](const FieldReader& f, const std::string& k) { return f.string(k); });
    }
    template <typename To> Fields& color(const char* name, To to, Color def) {
        return value<Color>(name, "colour", detail::colorText(def), "", to, def,
                            [](const FieldReader& f, const std::string& k) { return f.color(k); });
    }
    template <typename To> Fields& vec2(const char* name, To to, glm::vec2 def, Range r = {}) {
        return vector(name, "[x, y]", to, def, r,
                      [](const FieldReader& f, const std::string& k) { return f.vec2(k); });
    }
    template <typename To> Fields& vec3(const char* name, To to, glm::vec3 def, Range r = {}) {
        return vector(name, "[x, y] or [x, y, z]", to, def, r,
                      [](const FieldReader& f, const std::string& k) { return f.vec3(k); });
    }
    // One of a set of names, each standing for a value (an enum, an index).
    template <typename To, typename E>
    Fields& choice(const char* name, To to, std::vector<std::pair<std::string, E>> options, E def) {
        std::vector<std::string> names;
        std::string shown;
        for (const auto& [n, v] : options) {
            names.push_back(n);
            if (v == def && shown.empty()) shown = "\"" + n + "\"";
        }
        std::string kind = "one of";
        for (std::size_t i = 0; i < names.size(); ++i) kind += (i ? ", " : " ") + names[i];
        return value<E>(name, kind, shown, "", to, def,
                        [names, options](const FieldReader& f, const std::string& k) {
                            const std::string n = f.choice(k, names, names.front());
                            for (const auto& [on, v] : options)
                                if (on == n) return v;
                            return options.front().second;
                        });
    }

    // An object written in place, read with a table of its own ({"min": -40, "max": 40}); absent,
    // the field keeps `def`.
    template <typename S, typename To>
    Fields& object(const char* name, To to, std::shared_ptr<const Fields<S>> table, S def = {}) {
        std::string kind = "object of";
        for (std::size_t i = 0; i < table->fields().size(); ++i)
            kind += std::string(i ? ", `" : " `") + table->fields()[i].name + "`";
        info_.push_back({name, kind, "see below", "", "", table});
        const std::string key = name;
        reads_.push_back([key, to, table, def](const FieldReader& f) -> Apply {
            S v = def;
            if (f.has(key)) table->readInto(v, f.object(key));
            return [to, v](C& c, BuildContext*) { assign<S>(c, to, v); };
        });
        return *this;
    }

    // A node path (see BuildContext::objectRef); absent or null leaves the field empty.
    Fields& node(const char* name, Ref<SceneObject> C::*member) {
        return path(
            name, "node path",
            [member](C& c, SceneObject& o, const FieldReader&, const std::string&) { c.*member = &o; });
    }
    // A node path to a node that carries a T; the node is checked when the paths resolve.
    template <typename T> Fields& component(const char* name, Ref<T> C::*member) {
        const std::string target = detail::componentTypeName(typeid(T));
        const bool vowel = std::string("AEIOU").find(target.front()) != std::string::npos;
        return path(name, std::string("node path to ") + (vowel ? "an " : "a ") + target,
                    [member](C& c, SceneObject& o, const FieldReader& f, const std::string& key) {
                        T* found = o.getComponent<T>();
                        if (!found)
                            f.fail(key, "the node \"" + o.name() + "\" lacks the component this needs");
                        c.*member = found;
                    });
    }
    // Several node-path fields of one kind at once.
    Fields& nodes(std::initializer_list<std::pair<const char*, Ref<SceneObject> C::*>> list) {
        for (const auto& [name, member] : list) node(name, member);
        return *this;
    }
    template <typename T>
    Fields& components(std::initializer_list<std::pair<const char*, Ref<T> C::*>> list) {
        for (const auto& [name, member] : list) component(name, member);
        return *this;
    }
    // A field whose value only a reader of its own can make (a sound, a template, a layer list):
    // absent or null leaves the component's value as it is.
    template <typename T, typename To, typename Parse>
    Fields& parsed(const char* name, std::string kind, std::string def, std::string range, To to,
                   Parse parse) {
        const std::string key = name;
        return custom(name, std::move(kind), std::move(def), std::move(range),
                      [key, to, parse](const FieldReader& f) -> Apply {
                          if (!f.has(key) || f.json()[key].is_null()) return {};
                          T v = parse(f, key);
                          return [to, v](C& c, BuildContext*) { assign<T>(c, to, v); };
                      });
    }

    // A list of node paths, handed over once every one of them resolves.
    Fields& nodeList(const char* name, std::function<void(C&, std::vector<SceneObject*>)> assign) {
        info_.push_back({name, "list of node paths", "[]", "", "", nullptr});
        const std::string key = name;
        reads_.push_back([key, assign](const FieldReader& f) -> Apply {
            if (!f.has(key)) return {};
            f.strings(key);
            return [f, key, assign](C& c, BuildContext* ctx) {
                ctx->objectRefs(
                    f, key, [&c, assign](std::vector<SceneObject*> found) { assign(c, std::move(found)); });
            };
        });
        return *this;
    }
    // A field with a reader of its own (a sound name, an effect template, a layer list). A field
    // without a reader is read by the component's `finish` step.
    Fields& custom(const char* name, std::string kind, std::string def, std::string range, Read read = {}) {
        info_.push_back({name, std::move(kind), std::move(def), std::move(range), "", nullptr});
        if (read) reads_.push_back(std::move(read));
        return *this;
    }

    // A component of this type is also one of `kind` (a type that shares the kind's fields and
    // behaviour); naming the type itself changes nothing.
    Fields& countsAs(const std::string& kind) {
        if (kind != type() && std::find(kinds_.begin(), kinds_.end(), kind) == kinds_.end())
            kinds_.push_back(kind);
        return *this;
    }

    // The last declared field must be written.
    Fields& required() {
        info_.back().defaultValue = "required";
        required_.push_back(info_.back().name);
        return *this;
    }
    Fields& note(std::string text) {
        info_.back().note = std::move(text);
        return *this;
    }

    // Checks on the node before anything is read (the doll's body parts).
    Fields& before(std::function<void(SceneObject&, const FieldReader&)> check) {
        before_ = std::move(check);
        return *this;
    }
    // How the component is added (by default addComponent<C>()).
    Fields& make(std::function<C&(SceneObject&, const FieldReader&)> make) {
        make_ = std::move(make);
        return *this;
    }
    // A check between fields, once they are applied ("min is above max").
    Fields& check(std::function<void(const C&, const FieldReader&)> check) {
        checks_.push_back(std::move(check));
        return *this;
    }
    // Runs once the fields are applied and checked: what a setter needs together, what depends
    // on the node.
    Fields& finish(std::function<void(C&, const FieldReader&, BuildContext&)> finish) {
        finish_.push_back(std::move(finish));
        return *this;
    }

    // Reads an object written in place into `out` (no node paths: they need a build).
    void readInto(C& out, const FieldReader& f) const {
        f.allowOnly(keys());
        for (const auto& key : required_)
            if (!f.has(key) || f.json()[key].is_null()) f.fail(key, "missing field");
        for (const auto& read : reads_)
            if (Apply a = read(f)) a(out, nullptr);
        for (const auto& fn : checks_) fn(out, f);
    }

    void build(SceneObject& o, const FieldReader& f, BuildContext& ctx) const override {
        f.allowOnly(keys());
        if (before_) before_(o, f);
        for (const auto& key : required_)
            if (!f.has(key) || f.json()[key].is_null()) f.fail(key, "missing field");
        std::vector<Apply> applies;
        applies.reserve(reads_.size());
        for (const auto& read : reads_)
            if (Apply a = read(f)) applies.push_back(std::move(a));
        if constexpr (std::is_base_of_v<Component, C>) {
            C& c = make_ ? make_(o, f) : o.addComponent<C>();
            for (const auto& a : applies) a(c, &ctx);
            for (const auto& fn : checks_) fn(c, f);
            for (const auto& fn : finish_) fn(c, f, ctx);
        } else {
            f.fail("type", "\"" + type() + "\" is not a component");
        }
    }

private:
    template <typename T, typename To> static void assign(C& c, const To& to, T v) {
        if constexpr (std::is_member_object_pointer_v<To>)
            c.*to = std::move(v);
        else
            std::invoke(to, c, std::move(v));
    }

    template <typename T, typename To, typename Get>
    Fields& value(const char* name, std::string kind, std::string shown, std::string range, To to, T def,
                  Get get) {
        info_.push_back({name, std::move(kind), std::move(shown), std::move(range), "", nullptr});
        const std::string key = name;
        reads_.push_back([key, to, def, get](const FieldReader& f) -> Apply {
            T v = f.has(key) ? get(f, key) : def;
            return [to, v](C& c, BuildContext*) { assign<T>(c, to, v); };
        });
        return *this;
    }

    template <typename V, typename To, typename ReadV>
    Fields& vector(const char* name, const char* kind, To to, V def, Range r, ReadV read) {
        return value<V>(name, kind, detail::vecText(&def.x, V::length()),
                        r.bounded() ? "each " + r.text() : "", to, def,
                        [r, read](const FieldReader& f, const std::string& k) {
                            const V v = read(f, k);
                            for (int i = 0; i < V::length(); ++i) detail::checkRange(f, k, v[i], r, false);
                            return v;
                        });
    }

    // A node path; `assign` gets the node once the paths resolve.
    template <typename Assign> Fields& path(const char* name, std::string kind, Assign assign) {
        info_.push_back({name, std::move(kind), "none", "", "", nullptr});
        const std::string key = name;
        reads_.push_back([key, assign](const FieldReader& f) -> Apply {
            if (!f.has(key) || f.json()[key].is_null()) return {};
            f.string(key); // a wrong kind fails now, with the other fields
            return [f, key, assign](C& c, BuildContext* ctx) {
                ctx->objectRef(
                    f, key, [&c, f, key, assign](SceneObject& o) { assign(c, o, f, key); }, true);
            };
        });
        return *this;
    }

    std::vector<Read> reads_;
    std::vector<std::string> required_;
    std::function<void(SceneObject&, const FieldReader&)> before_;
    std::function<C&(SceneObject&, const FieldReader&)> make_;
    std::vector<std::function<void(const C&, const FieldReader&)>> checks_;
    std::vector<std::function<void(C&, const FieldReader&, BuildContext&)>> finish_;
};

// The tables of one subsystem, in the order the reference lists them.
using ComponentTables = std::vector<std::shared_ptr<const ComponentTable>>;

template <typename C> std::shared_ptr<Fields<C>> fieldsOf(std::string type, std::string summary = {}) {
    return std::make_shared<Fields<C>>(std::move(type), std::move(summary));
}

// Registers each table's factory with the content loader.
void registerTables(const ComponentTables& tables);

// Whether a component block of `type` is one of `kind`: the kind itself, or a registered type
// that counts as it.
bool componentCountsAs(const std::string& type, const std::string& kind);

// The field reference (docs/content.md): every registered component, its fields, their kinds,
// defaults and ranges.
std::string contentReference();

} // namespace engine
