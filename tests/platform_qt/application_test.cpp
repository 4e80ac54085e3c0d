// The application start: numbers stay in the C locale after Qt has applied the user's locale.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/application.h"

namespace {

constexpr const char* kGermanLocale = "de_DE.UTF-8";

TEST(QtApplicationTest, NumbersKeepTheDecimalPointAfterQtStarts) {
  // Qt takes the locale from the environment when the application is created, so the German
  // locale has to be in the environment before that (each test runs in its own process).
  const bool fresh = QCoreApplication::instance() == nullptr;
  const bool german = std::setlocale(LC_ALL, kGermanLocale) != nullptr;
  std::setlocale(LC_ALL, "C");
  if (fresh && german) setenv("LC_ALL", kGermanLocale, 1);
  platform::EnsureApplication();

  char text[32];
  std::snprintf(text, sizeof text, "%f", 1.5);
  EXPECT_STREQ(text, "1.500000");
  EXPECT_EQ(std::strtod("2.25", nullptr), 2.25);
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  if (!fresh || !german) GTEST_SKIP() << "German locale not available: only the C check ran";
  // The rest of the user's locale is in force.
  EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), kGermanLocale);
}

}  // namespace
