/*
 * Translates Qt input into the codes the platform messages use. VirtualKey computes letters,
 * digits and function keys by offset, as both sides number them consecutively, and looks up the
 * rest in a table. ModifierFlags reports the held buttons and modifiers separately, so a key code
 * itself says nothing about Shift.
 */
#include "platform/qt/key_codes.h"

#include "platform/message_queue.h"

namespace platform {

namespace {

// Several Qt keys may share one virtual key, so the table cannot be read backwards: semicolon and
// colon both give 0xBA.
struct KeyEntry {
  int qt;
  int vk;
};

// Keys that are neither letters, digits nor function keys. Shifted punctuation maps to the key
// that produces it on a US keyboard, as the virtual key names the key, not the character.
constexpr KeyEntry kKeys[] = {
    {Qt::Key_Backspace, Key::Back},   {Qt::Key_Tab, Key::Tab},
    {Qt::Key_Backtab, Key::Tab},      {Qt::Key_Return, Key::Return},
    {Qt::Key_Enter, Key::Return},     {Qt::Key_Shift, Key::Shift},
    {Qt::Key_Control, Key::Control},  {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},            {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, Key::Escape},    {Qt::Key_Space, Key::Space},
    {Qt::Key_PageUp, Key::PageUp},    {Qt::Key_PageDown, Key::PageDown},
    {Qt::Key_End, Key::End},          {Qt::Key_Home, Key::Home},
    {Qt::Key_Left, Key::Left},        {Qt::Key_Up, Key::Up},
    {Qt::Key_Right, Key::Right},      {Qt::Key_Down, Key::Down},
    {Qt::Key_Print, 0x2C},            {Qt::Key_Insert, Key::Insert},
    {Qt::Key_Delete, Key::Delete},    {Qt::Key_Help, 0x2F},
    {Qt::Key_Meta, 0x5B},             {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},          {Qt::Key_ScrollLock, 0x91},
    // Shifted digits.
    {Qt::Key_Exclam, '1'},            {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},        {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},           {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},         {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},         {Qt::Key_ParenRight, '0'},
    // The punctuation keys (VK_OEM_*), unshifted and shifted.
    {Qt::Key_Semicolon, 0xBA},        {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},            {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},            {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},            {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},           {Qt::Key_Greater, 0xBE},
    {Qt::Key_Slash, 0xBF},            {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},        {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},      {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},        {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},     {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},       {Qt::Key_QuoteDbl, 0xDE},
};

// Virtual keys exist for F1 to F24, while Qt numbers further ones. Without this bound, F25 would
// run on into codes that belong to other keys.
constexpr int kMaxFunctionKeys = 24;

}  // namespace

int VirtualKey(int qtKey) {
  // Qt names a letter key by its capital whether or not Shift is held, so "a" and "A" both give
  // 'A'.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  // F5 lies 4 above F1 in Qt and becomes Key::F1 + 4. F25 fails the test, is not in the table
  // either and ends as 0.
  if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kMaxFunctionKeys)
    return Key::F1 + (qtKey - Qt::Key_F1);
  for (const KeyEntry& e : kKeys)
    if (e.qt == qtKey) return e.vk;
  return 0;
}

// The flags combine by OR: a left drag with Shift held gives Mod::LButton | Mod::Shift. Other
// buttons and modifiers, such as Meta, are dropped.
unsigned ModifierFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  unsigned m = 0;
  if (buttons & Qt::LeftButton) m |= Mod::LButton;
  if (buttons & Qt::RightButton) m |= Mod::RButton;
  if (buttons & Qt::MiddleButton) m |= Mod::MButton;
  if (modifiers & Qt::ShiftModifier) m |= Mod::Shift;
  if (modifiers & Qt::ControlModifier) m |= Mod::Control;
  if (modifiers & Qt::AltModifier) m |= Mod::Alt;
  return m;
}

}  // namespace platform
