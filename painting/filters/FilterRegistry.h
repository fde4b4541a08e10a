// Filter node classes by name, as brush files name them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "painting/filters/IFilter.h"

namespace kivvo::FilterRegistry {

// A new node of the class named `type`; null for an unknown name.
std::unique_ptr<IFilter> Create(std::string_view type);
std::vector<std::string> Names();

}  // namespace kivvo::FilterRegistry
