// Property-wise copies and differences of report objects.
#include "report/ObjectCopy.h"

#include "platform/Exception.h"
#include "report/ClassRegistry.h"

namespace cf {

// Creates a registered instance by class name and takes it as a TfrxComponent. It copies Name and
// every registered property, then, when deep, clones each child that keep accepts (every child
// when keep is null), passing the same filter down.
std::unique_ptr<TfrxComponent> CloneComponent(const TfrxComponent& source, bool deep,
                                              bool (*keep)(const TfrxComponent&)) {
    const ClassInfo& info = ClassRegistry::Instance().Get(source.ClassName());
    std::unique_ptr<TPersistentObject> created = info.Create();
    auto* raw = dynamic_cast<TfrxComponent*>(created.get());
    // When this throws, `created` still owns the new object; ownership moves to `copy` only after
    // the cast has succeeded.
    if (!raw) throw Exception(std::string("Class ") + source.ClassName() + " is not a component");
    created.release();
    std::unique_ptr<TfrxComponent> copy(raw);
    copy->Name = source.Name;
    AssignProperties(*copy, source);
    if (deep)
        for (const TfrxComponent* child : source.Objects())
            if (!keep || keep(*child)) copy->AddChild(CloneComponent(*child, true, keep));
    return copy;
}

// The source's class property list is used on the target as well, so both must be of that class.
// Each value passes through a DesignValue.
void AssignProperties(TPersistentObject& target, const TPersistentObject& source) {
    const ClassInfo& info = ClassRegistry::Instance().Get(source.ClassName());
    for (const PropertyInfo* p : info.Properties()) p->Set(target, p->Get(source));
}

PropertyValues DiffProperties(const TPersistentObject& object, const TPersistentObject& base) {
    const ClassInfo& info = ClassRegistry::Instance().Get(object.ClassName());
    PropertyValues out;
    for (const PropertyInfo* p : info.Properties()) {
        DesignValue value = p->Get(object);
        // The result keeps the order of the registry's property list, and only base's values are
        // compared, not its class.
        if (!(value == p->Get(base))) out.emplace_back(p->Name, std::move(value));
    }
    return out;
}

PropertyValues AllProperties(const TPersistentObject& object) {
    const ClassInfo& info = ClassRegistry::Instance().Get(object.ClassName());
    PropertyValues out;
    for (const PropertyInfo* p : info.Properties()) out.emplace_back(p->Name, p->Get(object));
    return out;
}

void ApplyProperties(TPersistentObject& object, const PropertyValues& values) {
    const ClassInfo& info = ClassRegistry::Instance().Get(object.ClassName());
    for (const auto& [name, value] : values) {
        const PropertyInfo* p = info.FindProperty(name);
        // Properties that come earlier in `values` stay applied when a later name is unknown.
        if (!p) throw Exception("Property " + info.Name() + "." + name + " does not exist");
        p->Set(object, value);
    }
}

} // namespace cf
