// The main window's response table as data: window messages and commands with their handlers.
#pragma once
#include <span>

#include "platform/message_queue.h"

class TXLAWindow;

struct MessageEntry {
  platform::MsgType type;
  const char* name;
  void (TXLAWindow::*handler)(const platform::Message&);
};

struct CommandEntry {
  int id;
  const char* name;
  void (TXLAWindow::*handler)();  // every command of the table has one
};

std::span<const MessageEntry> MessageTable();
std::span<const CommandEntry> CommandTable();
// The entry of a command id, or null when the table has none (the command is ignored).
const CommandEntry* FindCommand(int id);
const MessageEntry* FindMessage(platform::MsgType type);
