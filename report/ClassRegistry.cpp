// The class registry behind stored designs.
#include "report/ClassRegistry.h"

#include "platform/Exception.h"

namespace cf {

// Declared here so that Instance() can fill the registry with the report classes on first use.
void RegisterReportClasses(ClassRegistry& registry);

// The base version refuses every child with an exception naming both classes; the design reader
// turns this into a parse error with a line number.
void TPersistentObject::AddDesignChild(std::unique_ptr<TPersistentObject> child) {
    throw Exception(std::string(ClassName()) + " cannot hold a child of class " +
                    child->ClassName());
}

// The walk starts at this class itself, so a class counts as inheriting from its own name.
bool ClassInfo::InheritsFrom(const std::string& name) const {
    for (const ClassInfo* c = this; c; c = c->m_parent)
        if (c->m_name == name) return true;
    return false;
}

std::unique_ptr<TPersistentObject> ClassInfo::Create() const {
    if (!m_factory) throw Exception("Cannot create an instance of abstract class " + m_name);
    return m_factory();
}

// The class's own properties are searched before its parents', so a name registered again in a
// subclass hides the ancestor's entry.
const PropertyInfo* ClassInfo::FindProperty(const std::string& name) const {
    for (const ClassInfo* c = this; c; c = c->m_parent)
        for (const PropertyInfo& p : c->m_properties)
            if (p.Name == name) return &p;
    return nullptr;
}

std::vector<const PropertyInfo*> ClassInfo::Properties() const {
    std::vector<const ClassInfo*> chain;
    // Inserting at the front reverses the upward walk: for C derived from B derived from A, the
    // chain is A, B, C, and root properties come out first.
    for (const ClassInfo* c = this; c; c = c->m_parent) chain.insert(chain.begin(), c);
    std::vector<const PropertyInfo*> out;
    for (const ClassInfo* c : chain)
        for (const PropertyInfo& p : c->m_properties) out.push_back(&p);
    return out;
}

ClassRegistry& ClassRegistry::Instance() {
    // The lambda runs once, under the language's rule for local statics, and the registry is
    // filled before any caller gets it.
    static ClassRegistry* registry = [] {
        static ClassRegistry r;
        RegisterReportClasses(r);
        return &r;
    }();
    return *registry;
}

ClassInfo& ClassRegistry::Register(const std::string& name, const std::string& parent,
                                   std::function<std::unique_ptr<TPersistentObject>()> factory) {
    // The parent is looked up before anything is added, so an unregistered parent raises and
    // leaves the map unchanged. Registering a name again replaces its entry in the same slot.
    const ClassInfo* parentInfo = parent.empty() ? nullptr : &Get(parent);
    auto& slot = m_classes[name];
    slot = std::make_unique<ClassInfo>(name, parentInfo, std::move(factory));
    return *slot;
}

const ClassInfo* ClassRegistry::Find(const std::string& name) const {
    auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : it->second.get();
}

const ClassInfo& ClassRegistry::Get(const std::string& name) const {
    const ClassInfo* c = Find(name);
    if (!c) throw Exception("Class " + name + " not found");
    return *c;
}

// A linear search in which the first equal name wins; Names {"a", "b"} with "b" give 1.
int EnumNames::Ordinal(const std::string& name) const {
    for (size_t i = 0; i < Names.size(); ++i)
        if (name == Names[i]) return static_cast<int>(i);
    throw Exception("Invalid property value: '" + name + "'");
}

const char* EnumNames::Name(int ordinal) const {
    // Negative and too-large ordinals both raise, so the index below is always in range.
    if (ordinal < 0 || static_cast<size_t>(ordinal) >= Names.size())
        throw Exception("Enumeration value out of range: " + std::to_string(ordinal));
    return Names[static_cast<size_t>(ordinal)];
}

} // namespace cf
