/*
 * Finds embedded text by exact name and points into the table itself, uncopied.
 */
#include "platform/resources.h"

namespace platform {

const std::string* Resource(const std::string& name) {
  const auto& table = EmbeddedResources();
  auto it = table.find(name);
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace platform
