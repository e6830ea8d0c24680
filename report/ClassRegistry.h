// Classes and their properties by name, for loading and writing stored designs.
#pragma once

#include "report/DesignValue.h"
#include "report/TPersistentObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cf {

struct PropertyInfo {
    std::string Name; // may be dotted: "Font.Name", "PreviewOptions.Zoom"
    std::function<DesignValue(const TPersistentObject&)> Get;
    std::function<void(TPersistentObject&, const DesignValue&)> Set;
};

class ClassInfo {
public:
    ClassInfo(std::string name, const ClassInfo* parent,
              std::function<std::unique_ptr<TPersistentObject>()> factory)
        : m_name(std::move(name)), m_parent(parent), m_factory(std::move(factory)) {}

    const std::string& Name() const { return m_name; }
    const ClassInfo* Parent() const { return m_parent; }
    bool InheritsFrom(const std::string& name) const;

    // Creates a fresh instance with its constructor's defaults; raises for abstract classes.
    std::unique_ptr<TPersistentObject> Create() const;
    bool IsAbstract() const { return !m_factory; }

    // Finds a property of this class or an ancestor; null when there is none.
    const PropertyInfo* FindProperty(const std::string& name) const;
    // Every property, ancestors' first, in registration order.
    std::vector<const PropertyInfo*> Properties() const;

    // Adds a property whose accessors take the concrete class T. The accessors are kept as they
    // are (not wrapped in functions of their own), so that registering the classes at start
    // allocates little.
    template <class T, class Get, class Set> void Add(std::string name, Get get, Set set) {
        m_properties.push_back(PropertyInfo{
            std::move(name),
            [get](const TPersistentObject& o) -> DesignValue {
                return get(static_cast<const T&>(o));
            },
            [set](TPersistentObject& o, const DesignValue& v) { set(static_cast<T&>(o), v); }});
    }

private:
    std::string m_name;
    const ClassInfo* m_parent;
    std::function<std::unique_ptr<TPersistentObject>()> m_factory;
    std::vector<PropertyInfo> m_properties;
};

class ClassRegistry {
public:
    // The process-wide registry, with the report classes registered.
    static ClassRegistry& Instance();

    // Registers a class; the parent (empty for a root) must be registered already.
    ClassInfo& Register(const std::string& name, const std::string& parent,
                        std::function<std::unique_ptr<TPersistentObject>()> factory);
    template <class T> ClassInfo& Register(const std::string& name, const std::string& parent) {
        return Register(name, parent, [] { return std::make_unique<T>(); });
    }
    ClassInfo& RegisterAbstract(const std::string& name, const std::string& parent) {
        return Register(name, parent, nullptr);
    }

    const ClassInfo* Find(const std::string& name) const;
    // Raises cf::Exception "Class <name> not found" for an unknown class.
    const ClassInfo& Get(const std::string& name) const;

private:
    ClassRegistry() = default;
    std::map<std::string, std::unique_ptr<ClassInfo>> m_classes;
};

// Reads and writes named enumeration values.
struct EnumNames {
    std::vector<const char*> Names;
    int Ordinal(const std::string& name) const; // raises for an unknown name
    const char* Name(int ordinal) const;
};

} // namespace cf
