// The keys of a tool window, as a dialog has them: Return (or Enter) presses the focused button,
// else the window's Run button; Esc closes the window (which stops its work). Only keys the
// focused control leaves unused reach the window: an open list still takes its own Return and
// Esc, and a running tool's window-modal progress dialog takes every key.
#pragma once

class QAbstractButton;
class QWidget;

void UseToolKeys(QWidget& window, QAbstractButton& run);
