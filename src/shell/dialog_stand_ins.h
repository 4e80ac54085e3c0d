// STAND-INS of the parameter dialogs for the application shell (replaced when they are built).
#pragma once
class TXLAWindow;
