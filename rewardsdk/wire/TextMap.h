#pragma once
// Text-to-text map kept in insertion order (business data, fixed headers); assigning an existing key
// replaces its value in place.
#include <string>

#include <nlohmann/ordered_map.hpp>

using TextMap = nlohmann::ordered_map<std::string, std::string>;
