// Base of every object that a stored design can create and fill by class and property name.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace cf {

class TPersistentObject {
public:
    virtual ~TPersistentObject() = default;

    virtual const char* ClassName() const = 0;

    // Component name as stored after "object".
    virtual std::string ComponentName() const { return {}; }
    virtual void SetComponentName(const std::string&) {}

    // Children written below the object in a stored design, in order.
    virtual std::vector<TPersistentObject*> DesignChildren() const { return {}; }
    // Takes a child read from a stored design; raises cf::Exception when the class cannot hold it.
    virtual void AddDesignChild(std::unique_ptr<TPersistentObject> child);
    // Called once all stored properties and children have been applied.
    virtual void Loaded() {}
};

} // namespace cf
