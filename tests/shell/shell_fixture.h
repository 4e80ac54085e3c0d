// Fixture of the shell tests: a fresh program directory and helpers to start the main window.
#pragma once
#include <memory>
#include <string>

#include "model/state.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/state.h"
#include "support/testing.h"
#include "support/window_test.h"

class ShellTest : public testing_support::WindowTest {};
