// VELCARO entry point. The application shell is not built yet: the program says so and ends.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  bool headless = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--headless") == 0) headless = true;
  std::printf("VELCARO Analysis: the main window is not available yet in this build%s.\n",
              headless ? " (headless mode)" : "");
  return 0;
}
