// The text form of stored designs: reading objects by class and property name, and writing them.
#pragma once

#include "report/TPersistentObject.h"

#include <memory>
#include <string>
#include <string_view>

namespace cf {

// Reads one object (with its children) from the text form. Raises cf::Exception with the line
// number for a syntax error, an unknown class or an unknown property.
std::unique_ptr<TPersistentObject> ReadDesign(std::string_view text);

// Applies the text form of an object of the same class onto an existing object: its stored
// properties, and its children created anew.
void ReadDesignInto(std::string_view text, TPersistentObject& target);

// Writes an object and its children; only properties that differ from a fresh instance.
std::string WriteDesign(const TPersistentObject& object);

} // namespace cf
