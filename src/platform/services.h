// The platform services as free functions: each runs on the window thread through the backend.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform {

Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons = Buttons::Ok,
                  Icon icon = Icon::None, Window* owner = nullptr, int defaultButton = 1);
// How many message boxes whose text holds these words were shown so far: a command compares the
// count before and after its work to tell whether the work has already said it.
int MessageBoxesMentioning(const std::string& words);
bool Prompt(const std::string& caption, const std::string& prompt, std::string& text,
            size_t maxChars, Window* owner = nullptr);
bool OpenFilesDialog(const FileDialogSpec& spec, std::vector<std::string>& files,
                     Window* owner = nullptr);
// A save dialog. A proposal (spec.initialName, relative to spec.initialDir) that holds data the
// program has loaded (HeldDataOf) is not offered: the dialog opens on its folder without a name.
// Where the chosen file holds such data, the dialog's overwrite question names them
// (OverwriteQuestion), whatever the caller asked for, and No keeps the file.
bool SaveFileDialog(const FileDialogSpec& spec, std::string& file, Window* owner = nullptr);
// What the file at path holds that a save over it would lose, as the program tells it ("the
// measured data of experiment #1"; "" for any other file). The program installs the teller
// (SetHeldDataTeller) when its window is made; without one every file is an ordinary one.
using HeldDataTeller = std::function<std::string(const std::string& path)>;
void SetHeldDataTeller(HeldDataTeller teller);
std::string HeldDataOf(const std::string& path);
// The overwrite question of a save dialog on an existing file (fileName without its folder),
// with what the file holds where held is not empty.
std::string OverwriteQuestion(const std::string& fileName, const std::string& held);
bool ShowRichText(const std::string& initial, std::string& result);
// Runs a templated dialog on the buffer (see dialog.h). Bindings name the transferring controls
// in buffer order; empty: every transferring control in template order. A template that lacks a
// bound control, or a buffer of the wrong length, is reported ("ERROR") and gives Cancel.
Answer RunDialog(const DialogTemplate& t, TransferBuffer& buffer,
                 const DialogCallbacks& callbacks = {},
                 const std::vector<DialogBinding>& bindings = {}, Window* owner = nullptr);
void Beep(BeepKind kind = BeepKind::Default);

void PlaySoundFile(const std::string& path, bool async);
void StopSound();

void SetClipboardText(const std::string& text);
bool GetClipboardText(std::string& text);
void SetClipboardPicture(const Metafile& mf, Size size);

bool StartProgram(const std::string& program, const std::vector<std::string>& args, bool wait,
                  int* exitCode = nullptr);
// Shows a written file in the desktop's viewer; where none can be started, a message names the
// file instead. False then.
bool OpenInEditor(const std::string& path, Window* owner = nullptr);
// The same without the message (for callers that say it their own way).
bool TryOpenInEditor(const std::string& path);
bool OpenUrl(const std::string& url);
void SetCursor(CursorShape shape);
// Text drawn straight onto the window, told where there is no screen (Backend::TellShownText).
void TellShownText(const std::string& caption, const std::string& text);
// Captures the mouse for a window until ReleaseCapture.
void SetCapture(Window& w);
void ReleaseCapture();

}  // namespace platform
