// Selection of a model by the window (shell/model_selection.cpp).
#pragma once

struct ModelCommand;
class TXLAWindow;

// Runs the selection of a command as its menu item does.
void SelectModel(TXLAWindow& window, const ModelCommand& command);
