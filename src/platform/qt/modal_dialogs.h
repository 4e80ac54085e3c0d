// Qt's modal dialogs for the platform's interactions: message boxes, the one-line prompt, open
// and save file dialogs and the modal text window. Each runs its own event loop and returns when
// the user (or a test driving the widgets) closes it. Object names let tests find the parts:
// "velcaro_prompt" with "prompt_edit", "velcaro_richtext" with "richtext_edit", and
// "velcaro_filedialog".
#pragma once
#include <QWidget>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform {

// defaultButton counts the buttons from 1 in the order OK, Cancel / Yes, No, Cancel.
Answer ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                      Buttons buttons, Icon icon, int defaultButton);
// maxChars 0: no limit.
bool ShowPrompt(QWidget* parent, const std::string& caption, const std::string& prompt,
                std::string& text, size_t maxChars);
bool ShowOpenFiles(QWidget* parent, const FileDialogSpec& spec, std::vector<std::string>& files);
bool ShowSaveFile(QWidget* parent, const FileDialogSpec& spec, std::string& file);
// The text as it stands when the window closes.
bool ShowTextWindow(QWidget* parent, const std::string& initial, std::string& result);

// The width (pixels) a window needs for its title bar to show the caption whole: the caption in
// the bold and somewhat larger font title bars use, beside the window's icon and its buttons.
int CaptionWidth(const QWidget& w, const std::string& caption);

// A file-dialog name filter for a filter ("scan files (*.ra*)", "*.ra*;*.ip*" →
// "scan files (*.ra* *.ip*)").
std::string NameFilter(const FileFilter& f);

}  // namespace platform
