// Copying report objects and comparing them property by property, through the class registry.
#pragma once

#include "report/DesignValue.h"
#include "report/TfrxComponent.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cf {

using PropertyValues = std::vector<std::pair<std::string, DesignValue>>;

// A new object of the same class with the same properties; with `deep`, copies of the children
// that `keep` accepts, recursively.
std::unique_ptr<TfrxComponent> CloneComponent(const TfrxComponent& source, bool deep,
                                              bool (*keep)(const TfrxComponent&) = nullptr);

// Copies every registered property of `source` onto `target` (same class).
void AssignProperties(TPersistentObject& target, const TPersistentObject& source);

// The properties of `object` whose values differ from those of `base` (same class).
PropertyValues DiffProperties(const TPersistentObject& object, const TPersistentObject& base);
// Every property of `object`.
PropertyValues AllProperties(const TPersistentObject& object);
// Applies stored property values by name.
void ApplyProperties(TPersistentObject& object, const PropertyValues& values);

} // namespace cf
