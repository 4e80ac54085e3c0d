// The value of an attribute of one element of an SVG picture, as the SVG renderer writes it.
#pragma once
#include <string>

// "" when the element has no such attribute.
inline std::string SvgAttribute(const std::string& element, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t at = element.find(key);
  if (at == std::string::npos) return "";
  const size_t from = at + key.size();
  return element.substr(from, element.find('"', from) - from);
}
