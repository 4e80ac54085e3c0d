// Resources compiled into the program (menus, accelerator tables, dialog templates): the files
// of resources/ by name.
#pragma once
#include <map>
#include <string>

namespace platform {

const std::map<std::string, std::string>& EmbeddedResources();
// The text of a resource, or null when there is none of that name.
const std::string* Resource(const std::string& name);

}  // namespace platform
