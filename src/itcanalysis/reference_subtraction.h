// Subtraction of a reference titration from a sample titration (command 598).
#pragma once

namespace platform {
class AppWindow;
}

void SubtractRefITCCommand(platform::AppWindow* window);
