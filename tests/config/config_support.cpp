/*
 * Builds factory configuration text from a fixture, with CRLF line ends.
 */
#include "config_fixture.h"

std::string ConfigTest::FactoryText() const {
  std::string text = testing_support::ReadFile(testing_support::FixturePath("config/factory_startup.velcaro"));
  // 13 is the placeholder's length; without the placeholder, replace throws.
  text.replace(text.find("@SPECIESFILE@"), 13, SPECIESFILE);
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}
